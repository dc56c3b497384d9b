#pragma once
// Reading aloud in the editor: "Vo&rlesen" speaks the selected entry's word and then its meanings, each
// in the language chosen for the lesson file under "&Sprachen..." (both at the end of the Lektionen menu).

#include <QObject>
#include <QString>

class QAction;
class TfEditor;

class TEditorSpeech : public QObject {
    Q_OBJECT
public:
    // Adds the items to the editor's Lektionen menu; the object belongs to the editor.
    explicit TEditorSpeech(TfEditor& editor);

    void Vorlesen1Click();
    void Sprachen1Click();
    // Enables the items as speech and the languages allow, with the reason as tooltip.
    void UpdateItems();

    QAction* NVorlesen1 = nullptr;
    QAction* Vorlesen1 = nullptr;
    QAction* Sprachen1 = nullptr;

private:
    // The voice's language for the words or the meanings; "" when none was chosen or there is no voice.
    QString VoiceFor(bool words, QString* reason) const;

    TfEditor& editor;
};
