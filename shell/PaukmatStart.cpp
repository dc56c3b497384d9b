#include "shell/PaukmatStart.h"

#include "editor/uChoose.h"
#include "editor/uEditName.h"
#include "editor/uEditor.h"
#include "platform/Application.h"
#include "shell/uMainForm.h"
#include "trainer/uChoose2.h"
#include "trainer/uLexikon.h"
#include "trainer/uSettings.h"
#include "trainer/uTrainer.h"

#include <QGuiApplication>

namespace {
template <class T>
void Create(T*& variable, const char* name, const std::function<void(const char*)>& onCreated) {
    App::Guard([&] { variable = new T(); });
    if (onCreated)
        onCreated(name);
}

template <class T> void Release(T*& variable) {
    delete variable;
    variable = nullptr;
}
} // namespace

void CreatePaukmatWindows(const std::function<void(const char*)>& onCreated) {
    // The halves are hidden, not closed, while the main window is away, so the last visible window
    // closing says nothing: only closing the main window ends the program.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    Create(fMainForm, "fMainForm", onCreated);
    TForm::SetMainForm(fMainForm);
    Create(fEditor, "fEditor", onCreated);
    Create(fChoose, "fChoose", onCreated);
    Create(fEditName, "fEditName", onCreated);
    Create(fTrainer, "fTrainer", onCreated);
    Create(fSettings, "fSettings", onCreated);
    Create(fLexikon, "fLexikon", onCreated);
    Create(fChoose2, "fChoose2", onCreated);
}

void ReleasePaukmatWindows() {
    TForm::SetMainForm(nullptr);
    Release(fChoose2);
    Release(fLexikon);
    Release(fSettings);
    Release(fTrainer);
    Release(fEditName);
    Release(fChoose);
    Release(fEditor);
    Release(fMainForm);
}
