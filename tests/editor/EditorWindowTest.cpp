// The editor window: start, file commands, closing, entry commands and field guards.

#include "EditorFixture.h"

#include "platform/SafeFileTesting.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QTextCursor>
#include <cerrno>

namespace {
using Lines = std::vector<std::string>;

bool MenuEnabled(const char* name) {
    return Find<QAction>(fEditor, name)->isEnabled();
}

// Types text into a field that has the focus, key by key.
void TypeInto(QWidget* field, const QString& text) {
    field->setFocus();
    QTest::keyClicks(field, text);
}

// Pastes text into a field through the clipboard, as Ctrl+V does.
void PasteInto(QWidget* field, const QString& text) {
    QApplication::clipboard()->setText(text);
    field->setFocus();
    QTest::keySequence(field, QKeySequence::Paste);
}

// This helper and the two after it serve both kinds of field. Whatever is not a QPlainTextEdit is
// cast to QLineEdit without a check, so no other widget may be passed.
QString FieldText(QWidget* field) {
    if (auto* memo = qobject_cast<QPlainTextEdit*>(field))
        return memo->toPlainText();
    return static_cast<QLineEdit*>(field)->text();
}

// In the memo the position counts through the whole text, with a line break as one character: in
// "Katze\nMieze" position 5 is behind "Katze" and 6 is before "Mieze".
int CaretPosition(QWidget* field) {
    if (auto* memo = qobject_cast<QPlainTextEdit*>(field))
        return memo->textCursor().position();
    return static_cast<QLineEdit*>(field)->cursorPosition();
}

// textCursor returns a copy, so the moved cursor has to be set back on the memo or nothing would
// change. Setting the position without keeping the anchor also drops a selection.
void SetCaret(QWidget* field, int position) {
    if (auto* memo = qobject_cast<QPlainTextEdit*>(field)) {
        QTextCursor cursor = memo->textCursor();
        cursor.setPosition(position);
        memo->setTextCursor(cursor);
    } else {
        static_cast<QLineEdit*>(field)->setCursorPosition(position);
    }
}

// Replaces the whole text in one step, without key events. A QLineEdit reports this through
// textChanged but not through textEdited, so what a test sees afterwards does not depend on
// typing.
void SetField(QWidget* field, const QString& text) {
    if (auto* memo = qobject_cast<QPlainTextEdit*>(field))
        memo->setPlainText(text);
    else
        static_cast<QLineEdit*>(field)->setText(text);
}
} // namespace

// --- start ---------------------------------------------------------------------------------------------

TEST_F(TEditorTest, CreatesItsWindowsInOrderAndStartsWithoutAFile) {
    Start();
    // The names were collected by the callback that Start passes to CreatePaukPultWindows, so
    // their order is the order of creation. The editor has to come first, as it is also expected
    // to be the main form.
    EXPECT_EQ(created, (std::vector<std::string>{"fEditor", "fChoose", "fEditName"}));
    EXPECT_EQ(TForm::MainForm(), fEditor);
    EXPECT_TRUE(fEditor->isVisible());
    EXPECT_FALSE(fChoose->isVisible());
    EXPECT_EQ(fEditor->Caption(), QStringLiteral("Editor"));
    EXPECT_EQ(fEditor->windowTitle(), QStringLiteral("Editor"));
    EXPECT_EQ(fEditor->labelAnzahl->text(), QStringLiteral("Anzahl: 0"));
    EXPECT_EQ(fEditor->OuterSize(), QSize(639, 460));
    EXPECT_TRUE(MenuEnabled("NeueLektionsdateierstelle1"));
    EXPECT_TRUE(MenuEnabled("VorhandeneLektionsdateiffnen1"));
    EXPECT_TRUE(MenuEnabled("Beenden1"));
    for (const char* item : {"Lektionsdateispeichern1", "Lektionsdateispeichernunter1", "Neu1", "Auswhlen1"})
        EXPECT_FALSE(MenuEnabled(item)) << item;
    EXPECT_TRUE(fEditor->IsSaved());
    EXPECT_FALSE(fEditor->IsFileOpen());
    EXPECT_EQ(fEditor->CurrentLesson(), -1);
    EXPECT_TRUE(fEditor->returnForm.isNull());

    // The answer is queued before the click because the box is answered from the script while the
    // click is still being handled. A box without a queued answer would be counted and make
    // TearDown fail.
    ExpectBoxes(1);
    QTest::mouseClick(fEditor->btnAdd, Qt::LeftButton);
    const auto messages = answerer->Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, TMsgKind::Plain);
    EXPECT_EQ(messages[0].title, QStringLiteral("PaukPult"));
    EXPECT_EQ(messages[0].text, kChooseFirst);
    EXPECT_EQ(messages[0].buttons, std::vector<TMsgButton>{TMsgButton::OK});
}

TEST_F(TEditorTest, ControlsHaveTheirCaptionsAndTheMemoItsBehaviour) {
    Start();
    EXPECT_EQ(fEditor->btnAdd->text(), QStringLiteral("&hinzufügen"));
    EXPECT_EQ(fEditor->btnChange->text(), QStringLiteral("ä&ndern"));
    EXPECT_EQ(fEditor->btnDelete->text(), QStringLiteral("&löschen"));
    EXPECT_EQ(fEditor->btnClear->text(), QStringLiteral("&Felder leeren"));
    EXPECT_EQ(Find<QLabel>(fEditor, "labelLektionsname")->text(), QStringLiteral("Lektionsname:"));
    EXPECT_EQ(Find<QLabel>(fEditor, "labelVokabelliste")->text(), QStringLiteral("Vokabelliste:"));
    EXPECT_EQ(Action("mnuLeerzeichen")->text(), QStringLiteral("&Leerzeichen am Ende entfernen"));
    EXPECT_EQ(Action("VorhandeneLektionsdateiffnen1")->text(),
              QStringLiteral("&Vorhandene Lektionsdatei öffnen..."));
    EXPECT_TRUE(Action("N1")->isSeparator());
    EXPECT_TRUE(Action("N2")->isSeparator());
    EXPECT_EQ(fEditor->DefaultButton(), fEditor->btnAdd);
    EXPECT_EQ(fEditor->CancelButton(), fEditor->btnDelete);
    // Only the Tab bit is looked at: the name field is left out of the tab order, whatever other
    // ways there are to give it the focus.
    EXPECT_EQ(fEditor->edtLektionsname->focusPolicy() & Qt::TabFocus, 0);
    EXPECT_EQ(fEditor->SpeedButton1->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(fEditor->btnAdd->icon().isNull());
    EXPECT_EQ(fEditor->listVokabel->size(), QSize(161, 265));
    EXPECT_EQ(fEditor->memoBedeutungen->size(), QSize(403, 105));
    EXPECT_EQ(fEditor->panelVokabelliste->width(), 193);
    EXPECT_EQ(fEditor->panelLektionsname->height(), 41);
    EXPECT_EQ(fEditor->panelButtons->height(), 46);
    EXPECT_TRUE(fEditor->memoBedeutungen->tabChangesFocus());
    for (const TFileDialog* dialog : {&fEditor->OpenDialog1, &fEditor->SaveDialog1}) {
        EXPECT_EQ(dialog->Filter(), QStringLiteral("Lektionsdateien (*.lek)|*.lek|Alle Dateien (*.*)|*.*"));
        EXPECT_EQ(dialog->DefaultExt(), QStringLiteral("lek"));
    }
    EXPECT_FALSE(fEditor->OpenDialog1.IsSave());
    EXPECT_TRUE(fEditor->SaveDialog1.IsSave());
}

TEST_F(TEditorTest, PanelsFollowTheWindowSize) {
    Start();
    fEditor->resize(900, 700);
    QApplication::processEvents();
    const int clientWidth = fEditor->Client()->width();
    const int clientHeight = fEditor->Client()->height();
    EXPECT_EQ(fEditor->panelLektionsname->width(), clientWidth);
    // QRect::bottom and right name the last pixel inside, so a panel flush with the edge of a
    // client area 600 high ends at 599. That is the reason for the - 1 here and below.
    EXPECT_EQ(fEditor->panelButtons->geometry().bottom(), clientHeight - 1);
    EXPECT_EQ(fEditor->panelEingabe->geometry().right(), clientWidth - 1);
    EXPECT_EQ(fEditor->panelVokabelliste->width(), 193);
}

// Each round starts the windows anew, since the setting is read only when they are created. No
// file and a value that is no number both give the default, which is on; of these cases only a
// stored 0 turns it off.
TEST_F(TEditorTest, TrailingBlankSettingIsReadAtCreationAndWrittenOnEachToggle) {
    struct Case {
        const char* stored; // nullptr: no settings file
        bool checked;
    };
    const std::vector<Case> cases = {{nullptr, true},
                                     {"[edit]\r\nleerzeichen=0\r\n", false},
                                     {"[Edit]\r\nLeerzeichen=1\r\n", true},
                                     {"[edit]\r\nleerzeichen=nein\r\n", true}};
    for (const auto& c : cases) {
        // The toggle at the end of the round before has written a settings file, which would
        // otherwise spoil the case that needs none.
        QFile::remove(QString::fromStdString(Path("vokabel.ini")));
        if (c.stored)
            WriteFile(Path("vokabel.ini"), c.stored);
        Start();
        EXPECT_EQ(Action("mnuLeerzeichen")->isChecked(), c.checked) << (c.stored ? c.stored : "no file");
        Action("mnuLeerzeichen")->trigger();
        EXPECT_EQ(Action("mnuLeerzeichen")->isChecked(), !c.checked);
        // The default given to ReadBool is the opposite of what is expected, so a key that was not
        // written makes the check fail instead of passing by chance.
        EXPECT_EQ(TIniFile(Path("vokabel.ini")).ReadBool("edit", "leerzeichen", c.checked), !c.checked);
        ReleasePaukPultWindows();
    }
}

TEST_F(TEditorTest, AFailedSettingsWriteIsShownAndTheCheckMarkStaysTurned) {
    // The directory "missing" does not exist. Reading therefore falls back to the default, on,
    // while writing cannot succeed.
    SetSettingsPathOverride(Path("missing/vokabel.ini"));
    Start();
    ASSERT_TRUE(Action("mnuLeerzeichen")->isChecked());
    ExpectBoxes(1);
    Action("mnuLeerzeichen")->trigger();
    EXPECT_FALSE(Action("mnuLeerzeichen")->isChecked());
    const auto messages = answerer->Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, TMsgKind::Error);
    EXPECT_EQ(messages[0].text, QStringLiteral("nach %1 kann nicht geschrieben werden.")
                                    .arg(QString::fromStdString(Path("missing/vokabel.ini"))));
}

TEST_F(TEditorTest, CommandLineFileIsLoadedAndTheLessonDialogStandsInFront) {
    WriteFile(Path("sample.lek"), kSampleFile);
    const QString previousDirectory = QDir::currentPath();
    // The relative names in the table are looked up from the current directory, so it is moved to
    // the temporary one and put back after the loop.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    struct Case {
        std::string argument;
        bool loaded;
        QString caption;
    };
    const std::vector<Case> cases = {
        {Path("sample.lek"), true, QString::fromStdString(Path("sample.lek"))},
        {"sample.lek", true, QStringLiteral("sample.lek")}, // a relative name stays relative
        {"./sample.lek", true, QStringLiteral("./sample.lek")},
        {"missing.lek", false, QStringLiteral("Editor")},            // names no file: passed over
        {dir.path().toStdString(), false, QStringLiteral("Editor")}, // a directory is no file
    };
    for (const auto& c : cases) {
        Start({c.argument, "second argument is ignored"});
        EXPECT_EQ(fEditor->Caption(), c.caption) << c.argument;
        EXPECT_EQ(fEditor->IsFileOpen(), c.loaded) << c.argument;
        EXPECT_EQ(fChoose->isVisible(), c.loaded) << c.argument;
        // The lesson dialog locks the editor while it is shown, so the editor is enabled exactly
        // in the cases where no file was loaded.
        EXPECT_EQ(fEditor->isEnabled(), !c.loaded) << c.argument;
        EXPECT_TRUE(fEditor->IsSaved());
        if (c.loaded) {
            EXPECT_TRUE(fChoose->IsTopmost());
            // The name is kept just as it was given and is not made absolute; the label in the
            // lesson dialog shows only the last part, "sample.lek", for all three spellings.
            EXPECT_EQ(fEditor->GetLessonFileName(), c.argument);
            EXPECT_EQ(Names(), (Lines{"Tiere", "Farben", "Zahlen"}));
            EXPECT_EQ(fChoose->listLessons->Items(), (QStringList{"Tiere", "Farben", "Zahlen"}));
            EXPECT_EQ(fChoose->labelDatei->text(), QStringLiteral("Lektionen in der Datei sample.lek:"));
            EXPECT_TRUE(MenuEnabled("Lektionsdateispeichern1"));
        }
        EXPECT_TRUE(answerer->Messages().empty());
        ReleasePaukPultWindows();
    }
    QDir::setCurrent(previousDirectory);
}

// --- file commands ------------------------------------------------------------------------------------

TEST_F(TEditorTest, NewFileSavesUnsavedChangesWithoutAskingAndStartsEmpty) {
    Start();
    OpenSampleAndChoose(1);
    TypeInto(fEditor->edtVokabel, QStringLiteral("blue"));
    QTest::mouseClick(fEditor->btnAdd, Qt::LeftButton);
    ASSERT_TRUE(fEditor->Caption().endsWith(QStringLiteral(" *")));
    // Text still standing in a field is not part of the collection. The new file discards it,
    // while "blue", which was added, has to arrive in the old file.
    TypeInto(fEditor->edtVokabel, QStringLiteral("half typed"));

    answerer->Clear();
    Action("NeueLektionsdateierstelle1")->trigger();
    EXPECT_TRUE(answerer->Requests().empty());
    // "blue" was added without meanings or a remark and is therefore stored as the word and a
    // single ^. It stands at the end of "Farben", in front of the next lesson.
    EXPECT_NE(ReadFile(Path("sample.lek")).find("Farben\r\nred^rot^\r\nblue^\r\n"), std::string::npos);
    EXPECT_EQ(fEditor->Caption(), QStringLiteral("Editor"));
    EXPECT_TRUE(fEditor->IsSaved());
    EXPECT_TRUE(fEditor->IsFileOpen());
    EXPECT_FALSE(fEditor->IsLessonSelected());
    EXPECT_TRUE(fEditor->editedLessons->GetLessons().empty());
    EXPECT_TRUE(fEditor->GetLessonFileName().empty());
    EXPECT_TRUE(fEditor->edtVokabel->text().isEmpty());
    EXPECT_TRUE(fEditor->edtLektionsname->text().isEmpty());
    EXPECT_EQ(fEditor->listVokabel->Count(), 0);
    EXPECT_TRUE(MenuEnabled("Neu1"));
    EXPECT_TRUE(MenuEnabled("Auswhlen1"));

    ExpectBoxes(1);
    QTest::mouseClick(fEditor->btnAdd, Qt::LeftButton);
    EXPECT_EQ(MessageTexts(), QStringList{kChooseFirst});
}

TEST_F(TEditorTest, NewFileWithUnsavedChangesOfANamelessFileOffersTheSaveDialog) {
    Start();
    Action("NeueLektionsdateierstelle1")->trigger();
    // Creates a lesson and opens the rename dialog for it. The typed name is taken while that
    // dialog is closed, and the new lesson is what makes the collection unsaved.
    Action("Neu1")->trigger();
    ASSERT_TRUE(fEditName->isVisible());
    QTest::keyClicks(fEditName->edtNewName, QStringLiteral("Verben"));
    fEditName->close();
    fChoose->close();
    ASSERT_FALSE(fEditor->IsSaved());

    answerer->QueueFile(std::nullopt); // cancelled: nothing is written and the command goes on
    Action("NeueLektionsdateierstelle1")->trigger();
    ASSERT_EQ(answerer->Files().size(), 1u);
    EXPECT_TRUE(answerer->Files()[0].save);
    EXPECT_TRUE(fEditor->editedLessons->GetLessons().empty());
    // This speaks of the new, empty collection, which starts out as saved. "Verben" was written
    // nowhere.
    EXPECT_TRUE(fEditor->IsSaved());
}

TEST_F(TEditorTest, OpenLoadsTheChosenFileAndShowsTheLessonDialog) {
    Start();
    WriteFile(Path("sample.lek"), kSampleFile);
    OpenFile(Path("sample.lek"));
    const auto files = answerer->Files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_FALSE(files[0].save);
    EXPECT_EQ(files[0].defaultExt, QStringLiteral("lek"));
    EXPECT_EQ(files[0].filter, QStringLiteral("Lektionsdateien (*.lek)|*.lek|Alle Dateien (*.*)|*.*"));
    EXPECT_EQ(fEditor->Caption(), QString::fromStdString(Path("sample.lek")));
    EXPECT_TRUE(fChoose->isVisible());
    EXPECT_FALSE(fEditor->isEnabled());
    EXPECT_EQ(Names(), (Lines{"Tiere", "Farben", "Zahlen"}));
    EXPECT_TRUE(fEditor->IsSaved());

    // Cancelling the dialog changes nothing.
    fChoose->close();
    answerer->QueueFile(std::nullopt);
    Action("VorhandeneLektionsdateiffnen1")->trigger();
    EXPECT_FALSE(fChoose->isVisible());
    EXPECT_EQ(fEditor->Caption(), QString::fromStdString(Path("sample.lek")));
}

TEST_F(TEditorTest, FileDialogsRememberTheLastChoiceAndAreSharedWithTheLessonDialog) {
    Start();
    WriteFile(Path("sample.lek"), kSampleFile);
    OpenFile(Path("sample.lek"));
    // "aus Datei einfügen..." uses the same open dialog, which starts at the file chosen before.
    answerer->QueueFile(std::nullopt);
    QTest::mouseClick(fChoose->btnLoad, Qt::LeftButton);
    const auto files = answerer->Files();
    ASSERT_EQ(files.size(), 2u);
    // The path chosen before is split for the dialog: its directory becomes the start directory
    // and "sample.lek" the file offered.
    EXPECT_EQ(files[1].initialDir, dir.path());
    EXPECT_EQ(files[1].initialFile, QStringLiteral("sample.lek"));
    EXPECT_FALSE(files[1].save);
}

// A lesson index belongs to the file it was chosen in. Were the old index 0 kept, the next
// "hinzufügen" would add to "Andere" without the user having chosen it.
TEST_F(TEditorTest, OpeningAnotherFileReturnsToNoLessonChosen) {
    Start();
    OpenSampleAndChoose(0);
    ASSERT_EQ(Words(), (QStringList{"dog", "cat", "bird"}));
    WriteFile(Path("other.lek"), "Andere\r\nsun^Sonne^\r\n");
    OpenFile(Path("other.lek"));
    EXPECT_FALSE(fEditor->IsLessonSelected());
    EXPECT_EQ(fEditor->CurrentLesson(), -1);
    EXPECT_EQ(fEditor->listVokabel->Count(), 0);
    EXPECT_TRUE(fEditor->edtLektionsname->text().isEmpty());
    EXPECT_EQ(fEditor->labelAnzahl->text(), QStringLiteral("Anzahl: 0"));
    fChoose->close();
    // Clear drops the requests recorded so far, so that the comparison below sees only the box
    // caused by this click.
    answerer->Clear();
    ExpectBoxes(1);
    QTest::mouseClick(fEditor->btnAdd, Qt::LeftButton);
    EXPECT_EQ(MessageTexts(), QStringList{kChooseFirst});
    EXPECT_EQ(EntryLines(0), (Lines{"sun^Sonne^"}));
}

TEST_F(TEditorTest, SaveWritesTheWholeCollectionAndClearsTheMarker) {
    Start();
    OpenSampleAndChoose(2);
    TypeInto(fEditor->edtVokabel, QStringLiteral("one"));
    TypeInto(fEditor->memoBedeutungen, QStringLiteral("eins"));
    QTest::mouseClick(fEditor->btnAdd, Qt::LeftButton);
    // The fields are empty after the first click, so the second one adds an entry with no word and
    // no meanings, which is stored as a lone ^.
    QTest::mouseClick(fEditor->btnAdd, Qt::LeftButton);
    EXPECT_EQ(fEditor->Caption(), QString::fromStdString(Path("sample.lek")) + QStringLiteral(" *"));
    Action("Lektionsdateispeichern1")->trigger();
    EXPECT_TRUE(answerer->Requests().empty()); // the file has a name: no dialog
    // "Zahlen" is the last lesson and had no entries, so the two new lines can simply be expected
    // behind the old bytes; the rest of the file must come out unchanged.
    EXPECT_EQ(ReadFile(Path("sample.lek")), kSampleFile + "one^eins^\r\n^\r\n");
    EXPECT_EQ(fEditor->Caption(), QString::fromStdString(Path("sample.lek")));
    EXPECT_TRUE(fEditor->IsSaved());
}

TEST_F(TEditorTest, SaveAsTakesTheNewNameAndANamelessFileAsksForOne) {
    Start();
    OpenSampleAndChoose(1);
    answerer->QueueFile(QString::fromStdString(Path("copy.lek")));
    Action("Lektionsdateispeichernunter1")->trigger();
    EXPECT_EQ(ReadFile(Path("copy.lek")), kSampleFile);
    EXPECT_EQ(fEditor->Caption(), QString::fromStdString(Path("copy.lek")));
    EXPECT_EQ(fEditor->GetLessonFileName(), Path("copy.lek"));
    ASSERT_EQ(answerer->Files().size(), 1u);
    EXPECT_TRUE(answerer->Files()[0].save);
    EXPECT_EQ(answerer->Files()[0].defaultExt, QStringLiteral("lek"));

    Action("NeueLektionsdateierstelle1")->trigger();
    answerer->QueueFile(QString::fromStdString(Path("empty.lek")));
    Action("Lektionsdateispeichern1")->trigger();
    // A collection without lessons is written as a file of zero bytes. The file is still created
    // and its name taken over.
    EXPECT_EQ(ReadFile(Path("empty.lek")), "");
    EXPECT_EQ(fEditor->Caption(), QString::fromStdString(Path("empty.lek")));
}

TEST_F(TEditorTest, CaptionShowsAFileNameHoldingQtsTitlePlaceholderAsItIs) {
    Start();
    const std::string path = Path("a[*]b.lek");
    WriteFile(path, kSampleFile);
    OpenFile(path);
    fChoose->close();
    EXPECT_EQ(fEditor->Caption(), QString::fromStdString(path));
    // Qt reads [*] in a window title as the place of its own change marker, and doubling it yields
    // the characters themselves. Caption returns the name as it is, and only windowTitle carries
    // the doubled form.
    EXPECT_TRUE(fEditor->windowTitle().contains(QStringLiteral("a[*][*]b.lek")));
}

TEST_F(TEditorTest, ClosingAsksOnlyWithUnsavedChanges) {
    struct Case {
        const char* name;
        TMsgButton answer;
        bool written;
    };
    // A box that ends without a button, TMsgButton::None, is treated like "Nein": the window
    // closes and nothing is written. Only "Ja" saves.
    const std::vector<Case> cases = {
        {"Ja", TMsgButton::Yes, true},
        {"Nein", TMsgButton::No, false},
        {"Esc", TMsgButton::No, false}, // what the box's escape button answers
        {"close box", TMsgButton::None, false},
    };
    for (const auto& c : cases) {
        Start();
        OpenSampleAndChoose(1);
        TypeInto(fEditor->edtVokabel, QStringLiteral("green"));
        QTest::mouseClick(fEditor->btnAdd, Qt::LeftButton);
        QWidget returnTo;
        // returnForm is the window to be shown once the editor has closed. A bare widget is enough
        // here, as only its visibility is checked, and it is taken out again before it goes out of
        // scope at the end of the round.
        fEditor->returnForm = &returnTo;
        answerer->Clear();
        answerer->QueueMessage(c.answer);
        EXPECT_TRUE(fEditor->close()) << c.name;
        EXPECT_FALSE(fEditor->isVisible()) << c.name;
        EXPECT_TRUE(returnTo.isVisible()) << c.name;
        const auto messages = answerer->Messages();
        ASSERT_EQ(messages.size(), 1u) << c.name;
        EXPECT_EQ(messages[0].kind, TMsgKind::Confirmation);
        EXPECT_EQ(messages[0].title, QStringLiteral("Bestätigen"));
        EXPECT_EQ(messages[0].text, QStringLiteral("Lektionsdatei nicht gespeichert!\nJetzt speichern?"));
        EXPECT_EQ(messages[0].buttons, (std::vector<TMsgButton>{TMsgButton::Yes, TMsgButton::No}));
        EXPECT_EQ(messages[0].defaultButton, TMsgButton::Yes);
        EXPECT_EQ(messages[0].escapeButton, TMsgButton::No);
        const bool written = ReadFile(Path("sample.lek")).find("green") != std::string::npos;
        EXPECT_EQ(written, c.written) << c.name;
        // Closing with "Nein" gives the changes up without calling them saved, so IsSaved still
        // answers false after the window has gone.
        EXPECT_EQ(fEditor->IsSaved(), c.written) << c.name;
        fEditor->returnForm = nullptr;
        ReleasePaukPultWindows();
    }
}

TEST_F(TEditorTest, ClosingWithoutChangesAsksNothingAndBeendenClosesTheSameWay) {
    Start();
    // Choosing a lesson counts as no change by itself, so there is nothing to ask about when the
    // window closes.
    OpenSampleAndChoose(0);
    Action("Beenden1")->trigger();
    EXPECT_FALSE(fEditor->isVisible());
    EXPECT_TRUE(answerer->Requests().empty());
}

TEST_F(TEditorTest, ClosingANewFileWithJaAndACancelledSaveDialogClosesWithoutWriting) {
    Start();
    Action("NeueLektionsdateierstelle1")->trigger();
    Action("Neu1")->trigger();
    QTest::keyClicks(fEditName->edtNewName, QStringLiteral("Verben"));
    fEditName->close();
    fChoose->close();
    // Two questions follow one another: "Ja" to saving, then a save dialog, as the file has no
    // name. Cancelling that dialog still lets the window close, unlike a write that fails, which
    // keeps it open.
    answerer->QueueMessage(TMsgButton::Yes);
    answerer->QueueFile(std::nullopt);
    EXPECT_TRUE(fEditor->close());
    EXPECT_FALSE(fEditor->isVisible());
    EXPECT_EQ(answerer->Files().size(), 1u);
    EXPECT_FALSE(fEditor->IsSaved());
    // The listing covers the whole temporary directory, so a settings file would be noticed here
    // as well.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{}); // nothing written
}

// --- failures -----------------------------------------------------------------------------------------

TEST_F(TEditorTest, AFailedReadChangesNothingAndKeepsTheFileName) {
    Start();
    OpenSampleAndChoose(0);
    TypeInto(fEditor->edtLektionsname, QStringLiteral("X")); // an unsaved change
    ASSERT_FALSE(fEditor->IsSaved());
    const QString caption = fEditor->Caption();
    // Two ways to fail: a path that names nothing and a path that exists but is a directory. Both
    // have to end in the same message.
    for (const std::string& bad : {Path("missing.lek"), dir.path().toStdString()}) {
        answerer->Clear();
        answerer->QueueFile(QString::fromStdString(bad));
        ExpectBoxes(1);
        // The unsaved change is written first, as the command says; then the read fails.
        Action("VorhandeneLektionsdateiffnen1")->trigger();
        const auto messages = answerer->Messages();
        ASSERT_EQ(messages.size(), 1u) << bad;
        EXPECT_EQ(messages[0].kind, TMsgKind::Error);
        EXPECT_EQ(messages[0].title, QStringLiteral("PaukPult"));
        EXPECT_EQ(messages[0].text,
                  QStringLiteral("Datei %1 kann nicht geöffnet werden.").arg(QString::fromStdString(bad)));
        EXPECT_FALSE(fChoose->isVisible());
        EXPECT_EQ(fEditor->GetLessonFileName(), Path("sample.lek"));
        // The caption kept from before ends with " *", and left drops those two characters:
        // "sample.lek *" becomes "sample.lek". In the second round nothing is unsaved any more,
        // and the same caption is expected.
        EXPECT_EQ(fEditor->Caption(), caption.left(caption.size() - 2)); // saved before the open failed
        // Typing went on behind the name already in the field, so "Tiere" became "TiereX". The
        // failed read must leave the collection with this change in it.
        EXPECT_EQ(Names(), (Lines{"TiereX", "Farben", "Zahlen"}));
        EXPECT_TRUE(fEditor->IsLessonSelected());
    }
}

TEST_F(TEditorTest, AFailedWriteKeepsTheMarkerTheNameAndTheOldFile) {
    Start();
    OpenSampleAndChoose(1);
    TypeInto(fEditor->edtVokabel, QStringLiteral("green"));
    QTest::mouseClick(fEditor->btnAdd, Qt::LeftButton);
    const QString marked = QString::fromStdString(Path("sample.lek")) + QStringLiteral(" *");

    // Save as into a missing directory, and onto a directory.
    for (const std::string& bad : {Path("missing/new.lek"), dir.path().toStdString()}) {
        // Emptied in each round, so that the single message checked below belongs to this path.
        answerer->Clear();
        answerer->QueueFile(QString::fromStdString(bad));
        ExpectBoxes(1);
        Action("Lektionsdateispeichernunter1")->trigger();
        const auto messages = answerer->Messages();
        ASSERT_EQ(messages.size(), 1u) << bad;
        EXPECT_EQ(messages[0].kind, TMsgKind::Error);
        EXPECT_EQ(messages[0].text,
                  QStringLiteral("Datei %1 kann nicht erstellt werden.").arg(QString::fromStdString(bad)));
        EXPECT_EQ(fEditor->Caption(), marked);
        EXPECT_FALSE(fEditor->IsSaved());
        // The new name may be taken over only after a successful write. Otherwise the next plain
        // save would go to the path that has just failed.
        EXPECT_EQ(fEditor->GetLessonFileName(), Path("sample.lek"));
    }

    // Save over the existing file, failing half way (a full disk): the old file stays whole.
    TSafeFileOps ops;
    // Each write through these operations now fails as on a full disk. The replacement holds for
    // later saves too, so ResetSafeFileOps has to follow before anything else is to be stored.
    ops.write = [](int, const void*, size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    };
    SetSafeFileOps(ops);
    answerer->Clear();
    ExpectBoxes(1);
    Action("Lektionsdateispeichern1")->trigger();
    ResetSafeFileOps();
    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("Datei %1 kann nicht erstellt werden.")
                                              .arg(QString::fromStdString(Path("sample.lek")))});
    EXPECT_EQ(ReadFile(Path("sample.lek")), kSampleFile);
    EXPECT_EQ(fEditor->Caption(), marked);
    EXPECT_FALSE(fEditor->IsSaved());
}

TEST_F(TEditorTest, AFailedWriteWhileClosingKeepsTheWindowOpen) {
    Start();
    OpenSampleAndChoose(1);
    TypeInto(fEditor->edtVokabel, QStringLiteral("green"));
    QTest::mouseClick(fEditor->btnAdd, Qt::LeftButton);
    // Putting a directory in the place of the file makes the save fail without depending on access
    // rights, which would not stop a test run as root.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(Path("sample.lek"))));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sample.lek"))); // the target is now a directory
    QWidget returnTo;
    fEditor->returnForm = &returnTo;
    answerer->Clear();
    answerer->QueueMessage(TMsgButton::Yes);
    ExpectBoxes(1);
    // QWidget::close returns false when the window refuses to close. Here the user wanted the
    // changes kept and they could not be written, so closing would lose them; for the same reason
    // returnForm stays hidden.
    EXPECT_FALSE(fEditor->close());
    EXPECT_TRUE(fEditor->isVisible());
    EXPECT_FALSE(returnTo.isVisible());
    const auto messages = answerer->Messages();
    // The first box is the question about saving, the second the error of the failed write.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].kind, TMsgKind::Error);
    EXPECT_FALSE(fEditor->IsSaved());
    EXPECT_TRUE(fEditor->Caption().endsWith(QStringLiteral(" *")));
    fEditor->returnForm = nullptr;
}

// New and open write unsaved changes first; when that write fails they end there and nothing is given up.
TEST_F(TEditorTest, AFailedWriteBeforeNewOrOpenEndsTheCommandAndKeepsTheChanges) {
    // Both commands share the step that saves first. No answer for a file dialog is queued, so an
    // open dialog that came up all the same would also be counted as unexpected in TearDown.
    for (const char* command : {"NeueLektionsdateierstelle1", "VorhandeneLektionsdateiffnen1"}) {
        Start();
        OpenSampleAndChoose(1);
        TypeInto(fEditor->edtVokabel, QStringLiteral("green"));
        QTest::mouseClick(fEditor->btnAdd, Qt::LeftButton);
        ASSERT_TRUE(QFile::remove(QString::fromStdString(Path("sample.lek"))));
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sample.lek")));
        answerer->Clear();
        ExpectBoxes(1);
        Action(command)->trigger();
        EXPECT_TRUE(answerer->Files().empty()) << command; // no open dialog after the failed write
        const auto messages = answerer->Messages();
        ASSERT_EQ(messages.size(), 1u) << command;
        EXPECT_EQ(messages[0].kind, TMsgKind::Error) << command;
        EXPECT_EQ(Names(), (Lines{"Tiere", "Farben", "Zahlen"})) << command;
        // "green" is still in the lesson, so the user can save under another name and has lost
        // nothing.
        EXPECT_EQ(EntryLines(1), (Lines{"red^rot^", "green^"})) << command;
        EXPECT_TRUE(fEditor->IsLessonSelected()) << command;
        EXPECT_EQ(fEditor->GetLessonFileName(), Path("sample.lek")) << command;
        EXPECT_TRUE(fEditor->Caption().endsWith(QStringLiteral(" *"))) << command;
        ReleasePaukPultWindows();
        // The next round writes "sample.lek" as a file again, which needs the directory gone.
        // rmdir removes only an empty directory, so it also shows that nothing was left inside.
        ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("sample.lek")));
    }
}

// --- entry commands -----------------------------------------------------------------------------------

TEST_F(TEditorTest, EntryCommandsWithoutALessonAnswerWithTheMessage) {
    Start();
    // "No lesson" arises in two ways, without a file and with a new file that holds no lessons;
    // the commands have to behave alike in both.
    for (bool withFile : {false, true}) {
        if (withFile)
            Action("NeueLektionsdateierstelle1")->trigger();
        answerer->Clear();
        ExpectBoxes(3);
        TypeInto(fEditor->edtVokabel, QStringLiteral("word^"));
        for (QPushButton* button : {fEditor->btnAdd, fEditor->btnChange, fEditor->btnDelete})
            QTest::mouseClick(button, Qt::LeftButton);
        // Five buttons are pressed but three boxes expected: the two move buttons do nothing and
        // say nothing without a lesson.
        QTest::mouseClick(fEditor->SpeedButton1, Qt::LeftButton);
        QTest::mouseClick(fEditor->SpeedButton2, Qt::LeftButton);
        EXPECT_EQ(MessageTexts(), (QStringList{kChooseFirst, kChooseFirst, kChooseFirst})) << withFile;
        EXPECT_EQ(fEditor->edtVokabel->text(), QStringLiteral("word^")); // no guard without a lesson
        EXPECT_TRUE(fEditor->IsSaved());
        fEditor->edtVokabel->clear();
    }
}

TEST_F(TEditorTest, AddAppendsTheFieldsAsTheyStand) {
    Start();
    OpenSampleAndChoose(2); // "Zahlen", no entries
    struct Case {
        QString word, meanings, remark;
        std::string line;
    };
    // The lines are compared as stored, in Windows-1252, where ü is FC, ß is DF and € is 80. The
    // last literal is split behind \xDF because the following e would otherwise be read as one
    // more hex digit.
    const std::vector<Case> cases = {
        {"one", "eins", "", "one^eins^"},
        {"", "", "", "^"},                   // empty word, no meanings
        {"one", "a\n\nb", "r", "one^a^b^r"}, // an empty memo line is no meaning
        {"two", "zwei\n", "", "two^zwei^"},  // a final line break adds nothing
        {QString::fromUtf8("Gr\u00FC\u00DFe"), QString::fromUtf8("\u20AC"), "",
         "Gr\xFC\xDF"
         "e^\x80^"},
    };
    // The entries pile up in one lesson, so each round checks the new line and also that the
    // earlier ones stayed as they were.
    Lines expected;
    QStringList words;
    for (const auto& c : cases) {
        fEditor->edtVokabel->setText(c.word);
        fEditor->memoBedeutungen->setPlainText(c.meanings);
        fEditor->edtBemerkung->setText(c.remark);
        QTest::mouseClick(fEditor->btnAdd, Qt::LeftButton);
        expected.push_back(c.line);
        words.append(c.word);
        EXPECT_EQ(EntryLines(2), expected);
        EXPECT_EQ(Words(), words);
        EXPECT_EQ(fEditor->labelAnzahl->text(), QStringLiteral("Anzahl: %1").arg(expected.size()));
        // The new entry is not selected. Were it selected, "ändern" pressed right afterwards would
        // overwrite it.
        EXPECT_EQ(fEditor->listVokabel->ItemIndex(), -1);
        EXPECT_TRUE(fEditor->edtVokabel->text().isEmpty());
        EXPECT_TRUE(fEditor->memoBedeutungen->toPlainText().isEmpty());
        EXPECT_TRUE(fEditor->edtBemerkung->text().isEmpty());
        EXPECT_TRUE(fEditor->edtVokabel->hasFocus());
    }
    // Five changes were made, but the marker may stand in the caption only once.
    EXPECT_EQ(fEditor->Caption().count(QStringLiteral(" *")), 1);
}

TEST_F(TEditorTest, ClickingALineShowsTheEntryAndChangesNothing) {
    Start();
    OpenSampleAndChoose(0);
    // Text that was typed but not added is replaced by the clicked entry without a question.
    fEditor->edtVokabel->setText(QStringLiteral("lost"));
    ClickLine(fEditor->listVokabel, 1);
    EXPECT_EQ(fEditor->edtVokabel->text(), QStringLiteral("cat"));
    EXPECT_EQ(fEditor->memoBedeutungen->toPlainText(), QStringLiteral("Katze\nMieze"));
    EXPECT_EQ(fEditor->edtBemerkung->text(), QString::fromUtf8("süß"));
    EXPECT_TRUE(fEditor->IsSaved());
    // Moving the selection with the keyboard shows the entry as well.
    fEditor->listVokabel->setFocus();
    QTest::keyClick(fEditor->listVokabel, Qt::Key_Down);
    EXPECT_EQ(fEditor->listVokabel->ItemIndex(), 2);
    EXPECT_EQ(fEditor->edtVokabel->text(), QStringLiteral("bird"));
    EXPECT_EQ(fEditor->memoBedeutungen->toPlainText(), QStringLiteral("Vogel"));
    EXPECT_TRUE(fEditor->edtBemerkung->text().isEmpty());
}

TEST_F(TEditorTest, ChangeReplacesTheSelectedEntryInPlace) {
    Start();
    // Five entries, so that a change in the middle would reveal a neighbour that was touched or an
    // entry that moved.
    OpenSampleAndChoose(0, "Five\r\na^1^\r\nb^2^\r\nc^3^\r\nd^4^\r\ne^5^\r\n");
    ClickLine(fEditor->listVokabel, 2);
    fEditor->edtVokabel->setText(QStringLiteral("C"));
    fEditor->memoBedeutungen->setPlainText(QStringLiteral("drei\ntrois"));
    QTest::mouseClick(fEditor->btnChange, Qt::LeftButton);
    EXPECT_EQ(EntryLines(0), (Lines{"a^1^", "b^2^", "C^drei^trois^", "d^4^", "e^5^"}));
    EXPECT_EQ(Words(), (QStringList{"a", "b", "C", "d", "e"}));
    EXPECT_EQ(fEditor->labelAnzahl->text(), QStringLiteral("Anzahl: 5"));
    // After the change no line is selected and the fields are empty, as after adding.
    EXPECT_EQ(fEditor->listVokabel->ItemIndex(), -1);
    EXPECT_TRUE(fEditor->edtVokabel->text().isEmpty());
    EXPECT_FALSE(fEditor->IsSaved());
}

TEST_F(TEditorTest, ChangeWithoutASelectedLineTrimsButChangesNothing) {
    Start();
    OpenSampleAndChoose(0);
    fEditor->edtVokabel->setText(QStringLiteral("Haus  "));
    QTest::mouseClick(fEditor->btnChange, Qt::LeftButton);
    EXPECT_EQ(EntryLines(0), (Lines{"dog^Hund^", "cat^Katze^Mieze^s\xFC\xDF", "bird^Vogel^"}));
    EXPECT_EQ(fEditor->edtVokabel->text(), QStringLiteral("Haus")); // trimmed all the same
    // Trimming touched only the field. The collection is the same, so neither the saved state nor
    // the caption may change.
    EXPECT_TRUE(fEditor->IsSaved());
    EXPECT_EQ(fEditor->Caption(), QString::fromStdString(Path("sample.lek")));
}

TEST_F(TEditorTest, DeleteRemovesTheSelectedEntryAndKeepsTheFields) {
    Start();
    OpenSampleAndChoose(1);                                // "Farben": one entry
    QTest::mouseClick(fEditor->btnDelete, Qt::LeftButton); // no line selected: nothing
    EXPECT_EQ(EntryLines(1).size(), 1u);
    EXPECT_TRUE(fEditor->IsSaved());
    ClickLine(fEditor->listVokabel, 0);
    QTest::mouseClick(fEditor->btnDelete, Qt::LeftButton);
    EXPECT_TRUE(EntryLines(1).empty());
    EXPECT_EQ(fEditor->listVokabel->Count(), 0);
    EXPECT_EQ(fEditor->labelAnzahl->text(), QStringLiteral("Anzahl: 0"));
    EXPECT_TRUE(fEditor->Caption().endsWith(QStringLiteral(" *")));
    // The fields keep the deleted entry, so "hinzufügen" pressed now would append it again at the
    // end.
    EXPECT_EQ(fEditor->edtVokabel->text(), QStringLiteral("red"));
    EXPECT_EQ(fEditor->memoBedeutungen->toPlainText(), QStringLiteral("rot"));
    EXPECT_TRUE(fEditor->edtVokabel->hasFocus());
    EXPECT_TRUE(answerer->Messages().empty());
}

TEST_F(TEditorTest, MoveButtonsSwapWithTheNeighbourAndKeepTheSelection) {
    struct Case {
        const char* name;
        int selected; // -1: none
        bool up;
        QStringList words;
        int selectedAfter;
        bool changed;
    };
    // Moving down from index 2 swaps "c" with "d" and takes the selection along to 3. At either
    // end, or with no line selected, nothing is moved and the file must not be marked as changed.
    const std::vector<Case> cases = {
        {"third down", 2, false, {"a", "b", "d", "c", "e"}, 3, true},
        {"third up", 2, true, {"a", "c", "b", "d", "e"}, 1, true},
        {"first up", 0, true, {"a", "b", "c", "d", "e"}, 0, false},
        {"last down", 4, false, {"a", "b", "c", "d", "e"}, 4, false},
        {"none up", -1, true, {"a", "b", "c", "d", "e"}, -1, false},
        {"none down", -1, false, {"a", "b", "c", "d", "e"}, -1, false},
    };
    for (const auto& c : cases) {
        Start();
        OpenSampleAndChoose(0, "Five\r\na^1^\r\nb^2^\r\nc^3^\r\nd^4^\r\ne^5^\r\n");
        if (c.selected >= 0)
            ClickLine(fEditor->listVokabel, c.selected);
        const QString fields = fEditor->edtVokabel->text();
        QTest::mouseClick(c.up ? fEditor->SpeedButton1 : fEditor->SpeedButton2, Qt::LeftButton);
        EXPECT_EQ(Words(), c.words) << c.name;
        // The list box and the lesson each hold the order of the words, and both have to be
        // swapped. If only one of them were, the selected line would later stand for a different
        // entry.
        QStringList modelWords;
        for (const auto& w : fEditor->editedLessons->GetLessons()[0]->GetWords())
            modelWords.append(QString::fromStdString(w));
        EXPECT_EQ(modelWords, c.words) << c.name;
        EXPECT_EQ(fEditor->listVokabel->ItemIndex(), c.selectedAfter) << c.name;
        EXPECT_EQ(fEditor->IsSaved(), !c.changed) << c.name;
        EXPECT_EQ(fEditor->Caption().endsWith(QStringLiteral(" *")), c.changed) << c.name;
        EXPECT_EQ(fEditor->edtVokabel->text(), fields) << c.name; // the fields stay
        ReleasePaukPultWindows();
    }
}

TEST_F(TEditorTest, MovingDownTwiceMovesTheSameEntryFurther) {
    Start();
    OpenSampleAndChoose(0, "Five\r\na^1^\r\nb^2^\r\nc^3^\r\nd^4^\r\ne^5^\r\n");
    ClickLine(fEditor->listVokabel, 2);
    QTest::mouseClick(fEditor->SpeedButton2, Qt::LeftButton);
    // This click works on the line selected by the one before: "c" goes from index 2 to 3 and then
    // to 4.
    QTest::mouseClick(fEditor->SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(Words(), (QStringList{"a", "b", "d", "e", "c"}));
    EXPECT_EQ(fEditor->listVokabel->ItemIndex(), 4);
}

TEST_F(TEditorTest, ClearEmptiesTheFieldsOnly) {
    Start();
    OpenSampleAndChoose(0);
    ClickLine(fEditor->listVokabel, 1);
    QTest::mouseClick(fEditor->btnClear, Qt::LeftButton);
    EXPECT_TRUE(fEditor->edtVokabel->text().isEmpty());
    EXPECT_TRUE(fEditor->memoBedeutungen->toPlainText().isEmpty());
    EXPECT_TRUE(fEditor->edtBemerkung->text().isEmpty());
    EXPECT_TRUE(fEditor->edtVokabel->hasFocus());
    EXPECT_EQ(EntryLines(0).size(), 3u);
    EXPECT_TRUE(fEditor->IsSaved());
}

TEST_F(TEditorTest, TrailingBlanksAreRemovedOnlyWithTheSetting) {
    struct Case {
        bool setting;
        QString word, meanings, remark;
        std::string line;
    };
    // The memo is trimmed line by line. With the setting on, "a  ", "   " and "b" become "a", an
    // empty line and "b", and the empty one drops out as no meaning; with it off, the line of
    // three spaces is kept as a meaning of its own.
    const std::vector<Case> cases = {
        {true, "Haus  ", "a  \n   \nb", "x ", "Haus^a^b^x"},
        {true, "  Haus", "", "", "  Haus^"},         // leading spaces stay
        {true, "Haus\t", "c\t ", "", "Haus\t^c\t^"}, // a tab stays, the space after it goes
        {false, "Haus  ", "a  \n   \nb", "x ", "Haus  ^a  ^   ^b^x "},
    };
    for (const auto& c : cases) {
        // The file has to be there before Start, because the setting is read while the windows are
        // created.
        WriteFile(Path("vokabel.ini"),
                  c.setting ? "[edit]\r\nleerzeichen=1\r\n" : "[edit]\r\nleerzeichen=0\r\n");
        Start();
        OpenSampleAndChoose(2);
        ASSERT_EQ(Action("mnuLeerzeichen")->isChecked(), c.setting);
        fEditor->edtVokabel->setText(c.word);
        fEditor->memoBedeutungen->setPlainText(c.meanings);
        fEditor->edtBemerkung->setText(c.remark);
        QTest::mouseClick(fEditor->btnAdd, Qt::LeftButton);
        EXPECT_EQ(EntryLines(2), Lines{c.line}) << c.word.toStdString() << " setting " << c.setting;
        ReleasePaukPultWindows();
    }
}

TEST_F(TEditorTest, TheSettingTakesEffectAtTheNextAdd) {
    Start();
    OpenSampleAndChoose(2);
    ASSERT_TRUE(Action("mnuLeerzeichen")->isChecked());
    // Turned off after the lesson was chosen. The add below must go by the present state of the
    // menu item and not by the one found at the start.
    Action("mnuLeerzeichen")->trigger();
    fEditor->edtVokabel->setText(QStringLiteral("Haus "));
    QTest::mouseClick(fEditor->btnAdd, Qt::LeftButton);
    // "Haus " keeps its space, and the ^ behind it ends the word.
    EXPECT_EQ(EntryLines(2), Lines{"Haus ^"});
}

// Showing an entry and pressing "ändern" without an edit must give back the same bytes.
// QPlainTextEdit::toPlainText returns a no-break space as an ordinary one, so the meanings are the
// part most easily damaged; the check therefore looks at the stored line, where the character is
// \xA0.
TEST_F(TEditorTest, ANoBreakSpaceInAnEntrySurvivesShowingAndChanging) {
    Start();
    OpenSampleAndChoose(0, "Fr\r\nmerci\xA0!^danke\xA0sch\xF6n^Bemerkung\xA0x\r\n");
    ClickLine(fEditor->listVokabel, 0);
    QTest::mouseClick(fEditor->btnChange, Qt::LeftButton);
    EXPECT_EQ(EntryLines(0), Lines{"merci\xA0!^danke\xA0sch\xF6n^Bemerkung\xA0x"});
}

// --- field guards -------------------------------------------------------------------------------------

TEST_F(TEditorTest, ACaretTypedIntoAFieldVanishesAndTheCaretStays) {
    Start();
    OpenSampleAndChoose(0);
    for (QWidget* field : std::vector<QWidget*>{fEditor->edtVokabel, fEditor->memoBedeutungen,
                                                fEditor->edtBemerkung, fEditor->edtLektionsname}) {
        SetField(field, QStringLiteral("Haus"));
        field->setFocus();
        SetCaret(field, 2);
        QTest::keyClicks(field, QStringLiteral("^"));
        EXPECT_EQ(FieldText(field), QStringLiteral("Haus")) << field->objectName().toStdString();
        EXPECT_EQ(CaretPosition(field), 2) << field->objectName().toStdString();
        // From position 2 in "Haus" the x and the y are inserted and the ^ between them goes,
        // which gives "Haxyus". The position moves by the two characters that stayed, to 4.
        QTest::keyClicks(field, QStringLiteral("x^y"));
        EXPECT_EQ(FieldText(field), QStringLiteral("Haxyus")) << field->objectName().toStdString();
        EXPECT_EQ(CaretPosition(field), 4) << field->objectName().toStdString();
    }
    // The name field was the last in the loop and writes through to the lesson, so the lesson has
    // to carry the filtered name too.
    EXPECT_EQ(Names()[0], "Haxyus");
}

TEST_F(TEditorTest, APastedTextLosesEveryCaret) {
    Start();
    OpenSampleAndChoose(0);
    for (QWidget* field : std::vector<QWidget*>{fEditor->edtVokabel, fEditor->memoBedeutungen,
                                                fEditor->edtBemerkung, fEditor->edtLektionsname}) {
        SetField(field, QStringLiteral("[]"));
        field->setFocus();
        SetCaret(field, 1);
        PasteInto(field, QStringLiteral("a^b^c"));
        EXPECT_EQ(FieldText(field), QStringLiteral("[abc]")) << field->objectName().toStdString();
        // Three of the five pasted characters remain, so the position goes from 1 to 4, in front
        // of the closing bracket, and not to where five characters would have put it.
        EXPECT_EQ(CaretPosition(field), 4) << field->objectName().toStdString();
    }
}

TEST_F(TEditorTest, AHugePasteOfCaretsIsHandledInOnePass) {
    Start();
    OpenSampleAndChoose(0);
    QString text;
    // This makes 200000 characters, half of them to be removed. Removing them one at a time, each
    // with a pass over the remaining text, would be quadratic work and miss the bound.
    for (int i = 0; i < 100000; ++i)
        text += QStringLiteral("^a");
    for (QWidget* field : std::vector<QWidget*>{fEditor->edtVokabel, fEditor->memoBedeutungen,
                                                fEditor->edtBemerkung, fEditor->edtLektionsname}) {
        SetField(field, QString());
        QElapsedTimer timer;
        // Started after the field was emptied, so only the paste and its filtering are measured.
        timer.start();
        PasteInto(field, text);
        EXPECT_LT(timer.elapsed(), 3000) << field->objectName().toStdString();
        EXPECT_EQ(FieldText(field), QString(100000, QLatin1Char('a'))) << field->objectName().toStdString();
        EXPECT_EQ(CaretPosition(field), 100000) << field->objectName().toStdString();
    }
}

TEST_F(TEditorTest, CaretsTypedWhileNoLessonIsChosenNeverReachAnEntry) {
    Start();
    TypeInto(fEditor->edtVokabel, QStringLiteral("a^b"));
    TypeInto(fEditor->memoBedeutungen, QStringLiteral("c^d"));
    TypeInto(fEditor->edtBemerkung, QStringLiteral("^e"));
    EXPECT_EQ(fEditor->edtVokabel->text(), QStringLiteral("a^b")); // no guard without a lesson
    OpenSampleAndChoose(2);
    EXPECT_EQ(fEditor->edtVokabel->text(), QStringLiteral("a^b")); // choosing touches no field
    QTest::mouseClick(fEditor->btnAdd, Qt::LeftButton);
    // The guards were not active while this was typed, so adding has to filter for itself. A ^
    // that got through would split the word when the file is read again: "a^b" would turn into the
    // word "a" with further fields.
    EXPECT_EQ(EntryLines(2), Lines{"ab^cd^e"});
}

// A caret typed before a lesson was chosen goes before the trailing blanks are looked at, as the field
// guards would have removed it while it was typed: "Haus ^" is stored as "Haus" with the setting on.
TEST_F(TEditorTest, CaretsLeftFromBeforeALessonWasChosenGoBeforeTheBlanksAreTrimmed) {
    struct Case {
        bool setting;
        bool change; // false: "&hinzufügen" at the end; true: "ä&ndern" on the first entry
        std::string line;
    };
    // With the setting on, "Haus ^" first loses the ^ and then the space. Trimming first would
    // find no blank at the end and leave "Haus " behind. With the setting off only the ^ goes.
    const std::vector<Case> cases = {
        {true, false, "Haus^a^b^x"},
        {true, true, "Haus^a^b^x"},
        {false, false, "Haus ^a ^b^x "},
        {false, true, "Haus ^a ^b^x "},
    };
    for (const auto& c : cases) {
        WriteFile(Path("vokabel.ini"),
                  c.setting ? "[edit]\r\nleerzeichen=1\r\n" : "[edit]\r\nleerzeichen=0\r\n");
        Start();
        // Typed before a lesson is chosen, because the guards would otherwise remove the ^ at once
        // and leave nothing for the command to filter.
        TypeInto(fEditor->edtVokabel, QStringLiteral("Haus ^"));
        TypeInto(fEditor->memoBedeutungen, QStringLiteral("a ^"));
        QTest::keyClick(fEditor->memoBedeutungen, Qt::Key_Return);
        QTest::keyClicks(fEditor->memoBedeutungen, QStringLiteral("b"));
        TypeInto(fEditor->edtBemerkung, QStringLiteral("x ^"));
        OpenSampleAndChoose(1); // "Farben": one entry
        if (c.change) {
            // The line is selected without a click, since clicking it would load its entry into
            // the fields and overwrite the text typed above.
            fEditor->listVokabel->SetItemIndex(0);
            QTest::mouseClick(fEditor->btnChange, Qt::LeftButton);
        } else {
            QTest::mouseClick(fEditor->btnAdd, Qt::LeftButton);
        }
        const Lines lines = EntryLines(1);
        // The last line is the entry in question in both cases: the one just appended, or the only
        // one, changed in place.
        EXPECT_EQ(lines.back(), c.line) << "setting " << c.setting << " change " << c.change;
        EXPECT_EQ(lines.size(), c.change ? 1u : 2u);
        ReleasePaukPultWindows();
    }
}

TEST_F(TEditorTest, TheNameFieldFollowsKeystrokesAndNeverEmptiesTheName) {
    Start();
    OpenSampleAndChoose(1);
    ASSERT_EQ(fEditor->edtLektionsname->text(), QStringLiteral("Farben"));
    ASSERT_TRUE(fEditor->IsSaved());
    fEditor->edtLektionsname->setFocus();
    fEditor->edtLektionsname->selectAll();
    // Emptying the field is a step on the way to a new name, so the lesson keeps "Farben" and
    // nothing counts as changed until a character is typed.
    QTest::keyClick(fEditor->edtLektionsname, Qt::Key_Backspace);
    EXPECT_TRUE(fEditor->edtLektionsname->text().isEmpty());
    EXPECT_EQ(Names()[1], "Farben"); // the lesson keeps its name
    EXPECT_TRUE(fEditor->IsSaved());
    QTest::keyClicks(fEditor->edtLektionsname, QStringLiteral("Fa"));
    // The name follows each keystroke, with no button in between: after "F" and "a" the lesson is
    // called "Fa".
    EXPECT_EQ(Names()[1], "Fa");
    QTest::keyClicks(fEditor->edtLektionsname, QStringLiteral("rbe"));
    EXPECT_EQ(Names()[1], "Farbe");
    EXPECT_EQ(fEditor->Caption(), QString::fromStdString(Path("sample.lek")) + QStringLiteral(" *"));
}

// Showing the name in the field sends it through the guard, which also corrects the lesson.
// Choosing a lesson can therefore change the collection, and the file has to be marked as unsaved.
TEST_F(TEditorTest, ChoosingALessonWhoseNameHoldsACaretRemovesIt) {
    Start();
    OpenSampleAndChoose(0, "Ti^ere\r\ndog^Hund^\r\n");
    EXPECT_EQ(fEditor->edtLektionsname->text(), QStringLiteral("Tiere"));
    EXPECT_EQ(Names()[0], "Tiere");
    EXPECT_FALSE(fEditor->IsSaved());
}

TEST_F(TEditorTest, CharactersALessonFileCannotHoldNeverReachAnEntry) {
    Start();
    OpenSampleAndChoose(2);
    // The check mark does not exist in Windows-1252 and goes, and the word field holds a single
    // line, so the line break goes too. The memo loses its foreign character but keeps the break,
    // which gives the two meanings x and y.
    PasteInto(fEditor->edtVokabel, QString::fromUtf8("a\u2713b\nc"));
    PasteInto(fEditor->memoBedeutungen, QString::fromUtf8("x\u4E2D\ny"));
    EXPECT_EQ(fEditor->edtVokabel->text(), QStringLiteral("abc"));
    QTest::mouseClick(fEditor->btnAdd, Qt::LeftButton);
    EXPECT_EQ(EntryLines(2), Lines{"abc^x^y^"});

    // Both filters at once: a caret and a character outside Windows-1252 in one paste.
    for (QWidget* field : std::vector<QWidget*>{fEditor->edtVokabel, fEditor->memoBedeutungen,
                                                fEditor->edtBemerkung, fEditor->edtLektionsname}) {
        SetField(field, QStringLiteral("[]"));
        SetCaret(field, 1);
        PasteInto(field, QString::fromUtf8("a^b\u2713c^"));
        // Each of the two filters must leave the other's work alone: "a^b✓c^" has to come down to
        // "abc" between the brackets.
        EXPECT_EQ(FieldText(field), QStringLiteral("[abc]")) << field->objectName().toStdString();
    }
}

TEST_F(TEditorTest, EnterAndEscapeInEachField) {
    struct Case {
        const char* focus;
        Qt::Key key;
        size_t entriesAfter; // the lesson holds 3 entries before
        QString memoAfter;   // the memo holds "Katze\nMieze" before
    };
    const QString shown = QStringLiteral("Katze\nMieze");
    // An entry is selected in each case, yet Enter in a field appends a new one and does not
    // change the selected one, so 3 entries become 4.
    const std::vector<Case> cases = {
        {"edtVokabel", Qt::Key_Return, 4, ""},
        {"edtVokabel", Qt::Key_Enter, 4, ""},
        {"edtBemerkung", Qt::Key_Return, 4, ""},
        {"edtLektionsname", Qt::Key_Return, 4, ""},
        {"listVokabel", Qt::Key_Return, 4, ""},
        {"memoBedeutungen", Qt::Key_Return, 3, QStringLiteral("Katze\n\nMieze")}, // a new line
        {"btnClear", Qt::Key_Return, 3, ""}, // Enter on another button presses that one
        {"btnChange", Qt::Key_Return, 3, ""},
        {"edtVokabel", Qt::Key_Escape, 2, shown}, // deletes the selected entry, the fields stay
        {"edtBemerkung", Qt::Key_Escape, 2, shown},
        {"listVokabel", Qt::Key_Escape, 2, shown},
        {"memoBedeutungen", Qt::Key_Escape, 3, shown},
    };
    for (const auto& c : cases) {
        Start();
        OpenSampleAndChoose(0);
        ClickLine(fEditor->listVokabel, 1); // fills the fields with "cat"
        ASSERT_EQ(fEditor->memoBedeutungen->toPlainText(), shown);
        QTextCursor cursor = fEditor->memoBedeutungen->textCursor();
        // The position matters only for Enter in the memo, where the new line then falls between
        // the two meanings.
        cursor.setPosition(5); // after "Katze"
        fEditor->memoBedeutungen->setTextCursor(cursor);
        auto* focus = Find<QWidget>(fEditor, c.focus);
        focus->setFocus();
        // Enter goes to the default button btnAdd and Escape to the cancel button btnDelete even
        // when the focus is elsewhere. The memo keeps Enter for itself, and Escape in it deletes
        // nothing.
        QTest::keyClick(focus, c.key);
        EXPECT_EQ(EntryLines(0).size(), c.entriesAfter) << c.focus << " key " << c.key;
        EXPECT_EQ(fEditor->memoBedeutungen->toPlainText(), c.memoAfter) << c.focus << " key " << c.key;
        ReleasePaukPultWindows();
    }
}

TEST_F(TEditorTest, AltLettersPressTheButtons) {
    Start();
    OpenSampleAndChoose(2);
    fEditor->edtVokabel->setFocus();
    QTest::keyClicks(fEditor->edtVokabel, QStringLiteral("one"));
    // The letter is the one behind the & in the caption, "&hinzufügen". The word field has the
    // focus and must not take the key as text.
    QTest::keyClick(fEditor->edtVokabel, Qt::Key_H, Qt::AltModifier);
    EXPECT_EQ(EntryLines(2), Lines{"one^"});
    fEditor->edtVokabel->setText(QStringLiteral("x"));
    QTest::keyClick(fEditor->edtVokabel, Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(fEditor->edtVokabel->text().isEmpty());
    // "&löschen" shares its letter with the menu "&Lektionen": the button wins.
    ClickLine(fEditor->listVokabel, 0);
    fEditor->memoBedeutungen->setFocus();
    QTest::keyClick(fEditor->memoBedeutungen, Qt::Key_L, Qt::AltModifier);
    EXPECT_TRUE(EntryLines(2).empty());
    // An opened menu would be the active popup, so this shows that Alt+L went to the button alone.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // "ä&ndern"
    fEditor->edtVokabel->setText(QStringLiteral("two"));
    QTest::mouseClick(fEditor->btnAdd, Qt::LeftButton);
    ClickLine(fEditor->listVokabel, 0);
    // The click has loaded "two" into the fields and selected its line; only the word is replaced
    // before Alt+N changes the entry.
    fEditor->edtVokabel->setText(QStringLiteral("zwei"));
    QTest::keyClick(fEditor->edtVokabel, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(EntryLines(2), Lines{"zwei^"});
}

// --- following the lesson shown -----------------------------------------------------------------------

TEST_F(TEditorTest, TheEditorFollowsItsLessonWhenTheLessonDialogMovesOrDeletesLessons) {
    Start();
    OpenSampleAndChoose(1); // "Farben"
    Action("Auswhlen1")->trigger();
    ClickLine(fChoose->listLessons, 1);
    QTest::mouseClick(fChoose->SpeedButton1, Qt::LeftButton); // "Farben" becomes the first lesson
    ClickLine(fChoose->listLessons, 2);
    QTest::mouseClick(fChoose->btnDelete, Qt::LeftButton); // another lesson goes
    fChoose->close();
    EXPECT_TRUE(fEditor->IsLessonSelected());
    // The index went from 1 to 0 along with the lesson. An editor that had kept 1 would now add
    // "blue" to "Tiere".
    EXPECT_EQ(fEditor->CurrentLesson(), 0);
    TypeInto(fEditor->edtVokabel, QStringLiteral("blue"));
    QTest::mouseClick(fEditor->btnAdd, Qt::LeftButton);
    EXPECT_EQ(Names(), (Lines{"Farben", "Tiere"}));
    EXPECT_EQ(EntryLines(0), (Lines{"red^rot^", "blue^"}));

    // Deleting the lesson shown returns the editor to no lesson chosen, with an empty view.
    Action("Auswhlen1")->trigger();
    ClickLine(fChoose->listLessons, 0);
    QTest::mouseClick(fChoose->btnDelete, Qt::LeftButton);
    fChoose->close();
    EXPECT_FALSE(fEditor->IsLessonSelected());
    EXPECT_EQ(fEditor->CurrentLesson(), -1);
    // The view must be emptied as well; lines left from the deleted lesson would invite clicks on
    // entries that no longer exist.
    EXPECT_EQ(fEditor->listVokabel->Count(), 0);
    EXPECT_TRUE(fEditor->edtLektionsname->text().isEmpty());
    EXPECT_EQ(fEditor->labelAnzahl->text(), QStringLiteral("Anzahl: 0"));
    answerer->Clear();
    ExpectBoxes(1);
    QTest::mouseClick(fEditor->btnAdd, Qt::LeftButton);
    EXPECT_EQ(MessageTexts(), QStringList{kChooseFirst});
    // "Tiere" has moved up to index 0, the place of the deleted lesson. It must not have received
    // an entry from the click above.
    EXPECT_EQ(EntryLines(0), (Lines{"dog^Hund^", "cat^Katze^Mieze^s\xFC\xDF", "bird^Vogel^"}));
}

// --- a lesson file made from nothing ------------------------------------------------------------------

TEST_F(TEditorTest, ALessonFileMadeFromNothingReadsBackAsItWasLeft) {
    Start();
    Action("NeueLektionsdateierstelle1")->trigger();
    Action("Neu1")->trigger(); // the lesson dialog, then the rename dialog for a new lesson
    QTest::keyClicks(fEditName->edtNewName, QStringLiteral("Verben"));
    QTest::mouseClick(fEditName->btnClose, Qt::LeftButton);
    QTest::mouseClick(fChoose->btnNew, Qt::LeftButton);
    QTest::keyClicks(fEditName->edtNewName, QStringLiteral("Nomen"));
    QTest::mouseClick(fEditName->btnClose, Qt::LeftButton);
    ClickLine(fChoose->listLessons, 0);
    QTest::mouseClick(fChoose->btnEdit, Qt::LeftButton);
    TypeInto(fEditor->edtVokabel, QStringLiteral("gehen"));
    TypeInto(fEditor->memoBedeutungen, QStringLiteral("to go"));
    // Enter in the memo starts a new line, and so a second meaning, while Enter in the word field
    // below presses "hinzufügen".
    QTest::keyClick(fEditor->memoBedeutungen, Qt::Key_Return);
    QTest::keyClicks(fEditor->memoBedeutungen, QStringLiteral("to walk"));
    fEditor->edtVokabel->setFocus();
    QTest::keyClick(fEditor->edtVokabel, Qt::Key_Return);
    TypeInto(fEditor->edtVokabel, QStringLiteral("laufen"));
    QTest::keyClick(fEditor->edtVokabel, Qt::Key_Return);
    answerer->QueueFile(QString::fromStdString(Path("neu.lek")));
    Action("Lektionsdateispeichern1")->trigger();
    // An empty line separates the lessons and none follows the last one. "Nomen" has no entries
    // and consists of its name alone.
    EXPECT_EQ(ReadFile(Path("neu.lek")), "Verben\r\ngehen^to go^to walk^\r\nlaufen^\r\n\r\nNomen\r\n");
    EXPECT_TRUE(fEditor->IsSaved());

    ReleasePaukPultWindows();
    // The windows are created anew and the file comes in through the command line, so what is
    // compared was read from the disk and not left over in memory.
    Start({Path("neu.lek")});
    EXPECT_EQ(Names(), (Lines{"Verben", "Nomen"}));
    EXPECT_EQ(EntryLines(0), (Lines{"gehen^to go^to walk^", "laufen^"}));
}

TEST_F(TEditorTest, ALessonOfAMillionEntriesIsEditedWithoutAPause) {
    std::string bytes = "Gross\r\n";
    for (int i = 0; i < 1000000; ++i)
        bytes += "word" + std::to_string(i) + "^Wort^zweite^Bemerkung\r\n";
    WriteFile(Path("big.lek"), bytes);
    Start();
    // Generous bounds: a step that were linear per entry shown or quadratic would take minutes.
    const qint64 bound = 5000;
    QElapsedTimer timer;
    timer.start();
    OpenFile(Path("big.lek"));
    ClickLine(fChoose->listLessons, 0);
    QTest::mouseClick(fChoose->btnEdit, Qt::LeftButton);
    // restart returns the time passed and starts again from zero, so each bound covers only the
    // steps since the last check.
    EXPECT_LT(timer.restart(), bound) << "open and choose";
    ASSERT_EQ(fEditor->listVokabel->Count(), 1000000);

    fEditor->edtVokabel->setText(QStringLiteral("neu"));
    QTest::mouseClick(fEditor->btnAdd, Qt::LeftButton);
    // Setting the index from code is followed by calling the click handler, which loads the entry
    // into the fields. Only the word is then replaced, so the entry keeps its meanings and remark.
    fEditor->listVokabel->SetItemIndex(500000);
    fEditor->listVokabelClick();
    fEditor->edtVokabel->setText(QStringLiteral("mitte"));
    QTest::mouseClick(fEditor->btnChange, Qt::LeftButton);
    fEditor->listVokabel->SetItemIndex(3);
    QTest::mouseClick(fEditor->btnDelete, Qt::LeftButton);
    fEditor->listVokabel->SetItemIndex(999990);
    QTest::mouseClick(fEditor->SpeedButton2, Qt::LeftButton);
    EXPECT_LT(timer.restart(), bound) << "add, change, delete, move";
    Action("Lektionsdateispeichern1")->trigger();
    EXPECT_LT(timer.restart(), bound) << "save";

    // One entry was added and one deleted, so the count is back at a million.
    EXPECT_EQ(fEditor->labelAnzahl->text(), QStringLiteral("Anzahl: 1000000"));
    EXPECT_EQ(fEditor->listVokabel->Item(499999), QStringLiteral("mitte")); // one line above after the delete
    EXPECT_EQ(fEditor->listVokabel->Item(999991), QStringLiteral("word999991"));
    EXPECT_EQ(fEditor->listVokabel->Item(999990), QStringLiteral("word999992"));
    EXPECT_EQ(fEditor->listVokabel->Items().last(), QStringLiteral("neu"));
    // The lesson is checked at the same places as the list box, because each keeps its own order
    // and both must have followed the four commands.
    const auto words = fEditor->editedLessons->GetLessons()[0]->GetWords();
    ASSERT_EQ(words.size(), 1000000u);
    EXPECT_EQ(words[499999], "mitte");
    EXPECT_EQ(words[999990], "word999992");
    EXPECT_EQ(words.back(), "neu");
}
