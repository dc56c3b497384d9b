#include "editor/PaukPultStart.h"

#include "editor/uChoose.h"
#include "editor/uEditName.h"
#include "editor/uEditor.h"
#include "platform/Application.h"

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

void CreatePaukPultWindows(const std::function<void(const char*)>& onCreated) {
    Create(fEditor, "fEditor", onCreated);
    TForm::SetMainForm(fEditor);
    Create(fChoose, "fChoose", onCreated);
    Create(fEditName, "fEditName", onCreated);
}

bool ShowPaukPultMainWindow() {
    if (!fEditor)
        return false;
    fEditor->CenterOnScreen();
    fEditor->show();
    return true;
}

void ReleasePaukPultWindows() {
    TForm::SetMainForm(nullptr);
    Release(fEditName);
    Release(fChoose);
    Release(fEditor);
}
