// The lesson management dialog and the rename dialog, and how they disable the windows beneath.

#include "EditorFixture.h"

#include <QWindow>

namespace {
using Lines = std::vector<std::string>;

// A lesson of twelve entries, then two more lessons.
const std::string kTwelve = "Zw\xF6lf\r\n"
                            "w1^m^\r\nw2^m^\r\nw3^m^\r\nw4^m^\r\nw5^m^\r\nw6^m^\r\n"
                            "w7^m^\r\nw8^m^\r\nw9^m^\r\nw10^m^\r\nw11^m^\r\nw12^m^\r\n"
                            "\r\nB\r\n\r\nC\r\n";
} // namespace

class TChooseTest : public TEditorTest {
protected:
    // Starts with the sample file on the command line: the lesson dialog is then shown.
    void StartWithSample(const std::string& bytes = kSampleFile) {
        WriteFile(Path("sample.lek"), bytes);
        Start({Path("sample.lek")});
        ASSERT_TRUE(fChoose->isVisible());
    }

    static QStringList ListNames() { return fChoose->listLessons->Items(); }
};

TEST_F(TChooseTest, WindowsHaveTheirCaptionsAndSizes) {
    Start();
    EXPECT_EQ(fChoose->windowTitle(), QStringLiteral("Lektion auswählen"));
    EXPECT_EQ(fChoose->OuterSize(), QSize(376, 375));
    EXPECT_EQ(fChoose->listLessons->size(), QSize(217, 273));
    for (QPushButton* b : {fChoose->btnEdit, fChoose->btnChange, fChoose->btnDelete, fChoose->btnNew,
                           fChoose->btnLoad, fChoose->btnSave, fChoose->btnCancel})
        EXPECT_EQ(b->width(), 105) << b->objectName().toStdString();
    EXPECT_EQ(fChoose->btnSave->text(), QStringLiteral("in Datei speichern ..."));
    EXPECT_EQ(fChoose->btnLoad->text(), QStringLiteral("aus Datei einfügen..."));
    EXPECT_EQ(fChoose->btnCancel->text(), QStringLiteral("Schließen"));
    EXPECT_EQ(fChoose->DefaultButton(), fChoose->btnEdit);
    EXPECT_EQ(fChoose->CancelButton(), nullptr);
    EXPECT_EQ(fEditName->windowTitle(), QStringLiteral("Lektionsname bearbeiten"));
    EXPECT_EQ(fEditName->OuterSize(), QSize(348, 106));
    EXPECT_EQ(fEditName->Label1->text(), QStringLiteral("Neuer Lektionsname:"));
    EXPECT_EQ(fEditName->edtNewName->width(), 337);
    EXPECT_EQ(fEditName->btnClose->text(), QStringLiteral("&OK"));
    EXPECT_EQ(fEditName->DefaultButton(), nullptr);
}

TEST_F(TChooseTest, HeadingShowsTheNamePartOfTheFileName) {
    const QString previousDirectory = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    struct Case {
        std::string argument;
        QString heading;
    };
    const std::vector<Case> cases = {
        {Path("sample.lek"), QStringLiteral("Lektionen in der Datei sample.lek:")},
        {"sub/Englisch.lek", QStringLiteral("Lektionen in der Datei Englisch.lek:")},
        // On this platform only '/' separates directories: a backslash is part of the name.
        {"C:\\Lernen\\Englisch.lek", QStringLiteral("Lektionen in der Datei C:\\Lernen\\Englisch.lek:")},
        {"\xC3\xBC"
         "bung.lek",
         QString::fromUtf8("Lektionen in der Datei übung.lek:")},
    };
    for (const auto& c : cases) {
        WriteFile(c.argument[0] == '/' ? c.argument
                                       : dir.filePath(QString::fromStdString(c.argument)).toStdString(),
                  kSampleFile);
        Start({c.argument});
        ASSERT_TRUE(fChoose->isVisible()) << c.argument;
        EXPECT_EQ(fChoose->labelDatei->text(), c.heading) << c.argument;
        ReleasePaukPultWindows();
    }
    QDir::setCurrent(previousDirectory);

    // A new file has no name yet.
    Start();
    Action("NeueLektionsdateierstelle1")->trigger();
    Action("Auswhlen1")->trigger();
    EXPECT_EQ(fChoose->labelDatei->text(), QStringLiteral("Lektionen in der Datei :"));
    EXPECT_EQ(fChoose->listLessons->Count(), 0);
}

TEST_F(TChooseTest, ButtonsThatNeedASelectedLineDoNothingWithoutOne) {
    StartWithSample();
    ASSERT_EQ(fChoose->listLessons->ItemIndex(), -1);
    for (QAbstractButton* button :
         std::vector<QAbstractButton*>{fChoose->btnEdit, fChoose->btnChange, fChoose->btnDelete,
                                       fChoose->btnSave, fChoose->SpeedButton1, fChoose->SpeedButton2}) {
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(fChoose->isVisible()) << button->objectName().toStdString();
        EXPECT_FALSE(fEditName->isVisible()) << button->objectName().toStdString();
    }
    QTest::mouseDClick(fChoose->listLessons->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 250));
    EXPECT_TRUE(fChoose->isVisible());
    EXPECT_EQ(Names(), (Lines{"Tiere", "Farben", "Zahlen"}));
    EXPECT_TRUE(fEditor->IsSaved());
    EXPECT_FALSE(fEditor->IsLessonSelected());
    EXPECT_TRUE(answerer->Requests().empty());
}

TEST_F(TChooseTest, ANewFileOffersOnlyNewInsertAndClose) {
    Start();
    Action("NeueLektionsdateierstelle1")->trigger();
    Action("Auswhlen1")->trigger();
    for (QAbstractButton* button :
         std::vector<QAbstractButton*>{fChoose->btnEdit, fChoose->btnChange, fChoose->btnDelete,
                                       fChoose->btnSave, fChoose->SpeedButton1, fChoose->SpeedButton2})
        QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(answerer->Requests().empty());
    EXPECT_FALSE(fEditName->isVisible());
    QTest::mouseClick(fChoose->btnNew, Qt::LeftButton);
    EXPECT_TRUE(fEditName->isVisible());
    EXPECT_TRUE(fEditName->IsNewLesson());
    fEditName->close();
    answerer->QueueFile(std::nullopt);
    QTest::mouseClick(fChoose->btnLoad, Qt::LeftButton);
    EXPECT_EQ(answerer->Files().size(), 1u);
    QTest::mouseClick(fChoose->btnCancel, Qt::LeftButton);
    EXPECT_FALSE(fChoose->isVisible());
    EXPECT_TRUE(fEditor->isEnabled());
    EXPECT_TRUE(fEditor->IsSaved());
}

TEST_F(TChooseTest, EditChoosesTheLessonForTheEditor) {
    struct Case {
        const char* way;
    };
    for (const char* way : {"Bearbeiten", "double click", "Enter in the list"}) {
        StartWithSample(kTwelve);
        ClickLine(fChoose->listLessons, 0);
        if (std::string(way) == "Bearbeiten") {
            QTest::mouseClick(fChoose->btnEdit, Qt::LeftButton);
        } else if (std::string(way) == "double click") {
            const QRect rect = fChoose->listLessons->visualRect(fChoose->listLessons->model()->index(0, 0));
            QTest::mouseDClick(fChoose->listLessons->viewport(), Qt::LeftButton, Qt::NoModifier,
                               rect.center());
        } else {
            fChoose->listLessons->setFocus();
            QTest::keyClick(fChoose->listLessons, Qt::Key_Return);
        }
        EXPECT_FALSE(fChoose->isVisible()) << way;
        EXPECT_TRUE(fEditor->isEnabled()) << way;
        EXPECT_TRUE(fEditor->IsLessonSelected()) << way;
        EXPECT_EQ(fEditor->CurrentLesson(), 0) << way;
        EXPECT_EQ(fEditor->listVokabel->Count(), 12) << way;
        EXPECT_EQ(fEditor->listVokabel->Item(11), QStringLiteral("w12")) << way;
        EXPECT_EQ(fEditor->listVokabel->ItemIndex(), -1) << way;
        EXPECT_EQ(fEditor->labelAnzahl->text(), QStringLiteral("Anzahl: 12")) << way;
        EXPECT_EQ(fEditor->edtLektionsname->text(), QString::fromUtf8("Zwölf")) << way;
        EXPECT_TRUE(fEditor->IsSaved()) << way;
        ReleasePaukPultWindows();
    }
}

TEST_F(TChooseTest, EscapeDoesNothingAndCloseLeavesTheEditorAsItWas) {
    StartWithSample();
    ClickLine(fChoose->listLessons, 1);
    QTest::keyClick(fChoose->listLessons, Qt::Key_Escape);
    EXPECT_TRUE(fChoose->isVisible());
    QTest::mouseClick(fChoose->btnEdit, Qt::LeftButton);
    ASSERT_EQ(fEditor->CurrentLesson(), 1);

    for (const char* way : {"Schließen", "close box"}) {
        Action("Auswhlen1")->trigger();
        ASSERT_FALSE(fEditor->isEnabled());
        ClickLine(fChoose->listLessons, 2);
        if (std::string(way) == "close box")
            fChoose->close();
        else
            QTest::mouseClick(fChoose->btnCancel, Qt::LeftButton);
        EXPECT_FALSE(fChoose->isVisible()) << way;
        EXPECT_TRUE(fEditor->isEnabled()) << way;
        EXPECT_EQ(fEditor->CurrentLesson(), 1) << way;
        EXPECT_EQ(fEditor->edtLektionsname->text(), QStringLiteral("Farben")) << way;
    }
}

TEST_F(TChooseTest, DeleteRemovesTheSelectedLessonAtOnce) {
    StartWithSample();
    ClickLine(fChoose->listLessons, 1);
    QTest::mouseClick(fChoose->btnDelete, Qt::LeftButton);
    EXPECT_EQ(Names(), (Lines{"Tiere", "Zahlen"}));
    EXPECT_EQ(ListNames(), (QStringList{"Tiere", "Zahlen"}));
    EXPECT_EQ(fChoose->listLessons->ItemIndex(), -1);
    EXPECT_TRUE(fEditor->Caption().endsWith(QStringLiteral(" *")));
    for (int i = 0; i < 2; ++i) {
        ClickLine(fChoose->listLessons, 0);
        QTest::mouseClick(fChoose->btnDelete, Qt::LeftButton);
    }
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(fChoose->listLessons->Count(), 0);
    EXPECT_TRUE(answerer->Requests().empty());
}

TEST_F(TChooseTest, MoveButtonsSwapLessonsAndKeepTheSelection) {
    struct Case {
        const char* name;
        int selected;
        bool up;
        Lines names;
        int selectedAfter;
        bool changed;
    };
    const std::vector<Case> cases = {
        {"second down", 1, false, {"Tiere", "Zahlen", "Farben"}, 2, true},
        {"second up", 1, true, {"Farben", "Tiere", "Zahlen"}, 0, true},
        {"first up", 0, true, {"Tiere", "Farben", "Zahlen"}, 0, false},
        {"last down", 2, false, {"Tiere", "Farben", "Zahlen"}, 2, false},
        {"none up", -1, true, {"Tiere", "Farben", "Zahlen"}, -1, false},
        {"none down", -1, false, {"Tiere", "Farben", "Zahlen"}, -1, false},
    };
    for (const auto& c : cases) {
        StartWithSample();
        if (c.selected >= 0)
            ClickLine(fChoose->listLessons, c.selected);
        QTest::mouseClick(c.up ? fChoose->SpeedButton1 : fChoose->SpeedButton2, Qt::LeftButton);
        EXPECT_EQ(Names(), c.names) << c.name;
        EXPECT_EQ(ListNames().size(), 3) << c.name;
        EXPECT_EQ(fChoose->listLessons->ItemIndex(), c.selectedAfter) << c.name;
        EXPECT_EQ(fEditor->Caption().endsWith(QStringLiteral(" *")), c.changed) << c.name;
        ReleasePaukPultWindows();
    }
}

TEST_F(TChooseTest, MovedLessonsAreSavedInTheirNewOrder) {
    StartWithSample();
    ClickLine(fChoose->listLessons, 0);
    QTest::mouseClick(fChoose->SpeedButton2, Qt::LeftButton);
    QTest::mouseClick(fChoose->SpeedButton2, Qt::LeftButton);
    fChoose->close();
    Action("Lektionsdateispeichern1")->trigger();
    EXPECT_EQ(ReadFile(Path("sample.lek")), "Farben\r\nred^rot^\r\n\r\nZahlen\r\n\r\nTiere\r\ndog^Hund^"
                                            "\r\ncat^Katze^Mieze^s\xFC\xDF\r\nbird^Vogel^\r\n");
}

TEST_F(TChooseTest, InsertFromFileAddsTheWholeFileAsOneLesson) {
    StartWithSample();
    WriteFile(Path("several.lek"), kSampleFile);
    answerer->QueueFile(QString::fromStdString(Path("several.lek")));
    QTest::mouseClick(fChoose->btnLoad, Qt::LeftButton);
    EXPECT_EQ(Names(), (Lines{"Tiere", "Farben", "Zahlen", "Tiere"}));
    EXPECT_EQ(ListNames().last(), QStringLiteral("Tiere"));
    EXPECT_EQ(fChoose->listLessons->ItemIndex(), -1);
    EXPECT_EQ(EntryLines(3), (Lines{"dog^Hund^", "cat^Katze^Mieze^s\xFC\xDF", "bird^Vogel^", "^", "^Farben",
                                    "red^rot^", "^", "^Zahlen"}));
    EXPECT_TRUE(fEditor->Caption().endsWith(QStringLiteral(" *")));
    EXPECT_EQ(fEditor->GetLessonFileName(), Path("sample.lek"));
}

TEST_F(TChooseTest, AnInsertedFileWithAnEmptyFirstLineIsNamedAfterTheFile) {
    StartWithSample();
    WriteFile(Path("Verben.lek"), "\r\ngehen^to go^\r\n");
    answerer->QueueFile(QString::fromStdString(Path("Verben.lek")));
    QTest::mouseClick(fChoose->btnLoad, Qt::LeftButton);
    EXPECT_EQ(Names(), (Lines{"Tiere", "Farben", "Zahlen", "Verben"}));
    EXPECT_EQ(EntryLines(3), Lines{"gehen^to go^"});
    // Saved and read back, the lesson is still there.
    fChoose->close();
    Action("Lektionsdateispeichern1")->trigger();
    TLessons reread;
    reread.LoadFromFile(Path("sample.lek"));
    EXPECT_EQ(reread.GetNames(), (Lines{"Tiere", "Farben", "Zahlen", "Verben"}));
}

TEST(NameForUnnamedLesson, IsTheFileNameWithoutExtensionAndNeverEmpty) {
    struct Case {
        std::string fileName;
        std::string name;
    };
    const std::vector<Case> cases = {
        {"/x/Verben.lek", "Verben"},
        {"/x/a.b.lek", "a.b"},
        {"/x/ohne", "ohne"},
        {"/x/.lek", "Lektion"},
        {"/x/\xC3\xBC"
         "bung.lek",
         "\xFC"
         "bung"},                              // UTF-8 file name, Windows-1252 lesson name
        {"/x/\xE4\xB8\xAD.lek", "Lektion"},    // nothing of it fits Windows-1252
        {"/x/zwei\nZeilen.lek", "zweiZeilen"}, // a line break cannot be part of a name line
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameForUnnamedLesson(c.fileName), c.name) << c.fileName;
}

TEST_F(TChooseTest, AFileThatCannotBeReadAsALessonAddsNothing) {
    StartWithSample();
    WriteFile(Path("empty.lek"), "");
    WriteFile(Path("nul.lek"), std::string("\0abc\r\n", 6));
    struct Case {
        std::string path;
        QString text;
    };
    const std::vector<Case> cases = {
        {Path("empty.lek"), QStringLiteral("Der Index der Liste überschreitet das Maximum (0).")},
        {Path("nul.lek"), QStringLiteral("Der Index der Liste überschreitet das Maximum (0).")},
        {Path("missing.lek"), QStringLiteral("Datei %1 kann nicht geöffnet werden.")
                                  .arg(QString::fromStdString(Path("missing.lek")))},
    };
    for (const auto& c : cases) {
        answerer->Clear();
        answerer->QueueFile(QString::fromStdString(c.path));
        ExpectBoxes(1);
        QTest::mouseClick(fChoose->btnLoad, Qt::LeftButton);
        EXPECT_EQ(MessageTexts(), QStringList{c.text}) << c.path;
        EXPECT_EQ(answerer->Messages().at(0).kind, TMsgKind::Error);
        EXPECT_EQ(Names(), (Lines{"Tiere", "Farben", "Zahlen"})) << c.path;
        EXPECT_EQ(ListNames().size(), 3);
        EXPECT_TRUE(fEditor->IsSaved()) << c.path;
    }
}

TEST_F(TChooseTest, SaveToFileWritesOneLessonAndInsertReadsItBack) {
    StartWithSample();
    ClickLine(fChoose->listLessons, 0);
    answerer->QueueFile(QString::fromStdString(Path("tiere.lek")));
    QTest::mouseClick(fChoose->btnSave, Qt::LeftButton);
    EXPECT_EQ(ReadFile(Path("tiere.lek")),
              "Tiere\r\ndog^Hund^\r\ncat^Katze^Mieze^s\xFC\xDF\r\nbird^Vogel^\r\n");
    ASSERT_EQ(answerer->Files().size(), 1u);
    EXPECT_TRUE(answerer->Files()[0].save);
    EXPECT_TRUE(fEditor->IsSaved());
    EXPECT_EQ(fEditor->GetLessonFileName(), Path("sample.lek"));

    answerer->QueueFile(QString::fromStdString(Path("tiere.lek")));
    QTest::mouseClick(fChoose->btnLoad, Qt::LeftButton);
    EXPECT_EQ(Names(), (Lines{"Tiere", "Farben", "Zahlen", "Tiere"}));
    EXPECT_EQ(EntryLines(3), EntryLines(0));
    // The same name twice is allowed, and the editor opens the one-lesson file as a lesson file.
    fChoose->close();
    OpenFile(Path("tiere.lek"));
    EXPECT_EQ(Names(), Lines{"Tiere"});
}

TEST_F(TChooseTest, AFailedLessonWriteIsShownAndChangesNothing) {
    StartWithSample();
    ClickLine(fChoose->listLessons, 0);
    answerer->QueueFile(dir.path());
    ExpectBoxes(1);
    QTest::mouseClick(fChoose->btnSave, Qt::LeftButton);
    EXPECT_EQ(MessageTexts(),
              QStringList{QStringLiteral("Datei %1 kann nicht erstellt werden.").arg(dir.path())});
    EXPECT_TRUE(fChoose->isVisible());
    EXPECT_EQ(Names(), (Lines{"Tiere", "Farben", "Zahlen"}));
    EXPECT_TRUE(fEditor->IsSaved());
}

// --- the rename dialog --------------------------------------------------------------------------------

TEST_F(TChooseTest, RenameDialogTakesTheNameHoweverItCloses) {
    enum class Use { NewNamed, NewEmpty, RenameEdited, RenameUnedited, RenameEmptied };
    struct Case {
        const char* name;
        Use use;
        Lines names;
        int selectedAfter;
        bool changed;
    };
    const std::vector<Case> cases = {
        {"new, named", Use::NewNamed, {"Tiere", "Farben", "Zahlen", "Verben"}, -1, true},
        {"new, empty", Use::NewEmpty, {"Tiere", "Farben", "Zahlen"}, -1, false},
        {"rename, edited", Use::RenameEdited, {"Tiere", "Farben", "Zahlen2"}, 2, true},
        {"rename, unedited", Use::RenameUnedited, {"Tiere", "Farben", "Zahlen"}, 2, true},
        {"rename, emptied", Use::RenameEmptied, {"Tiere", "Farben", "Zahlen"}, 2, false},
    };
    for (const char* way : {"OK", "Alt+O", "close box"}) {
        for (const auto& c : cases) {
            StartWithSample();
            const bool isNew = c.use == Use::NewNamed || c.use == Use::NewEmpty;
            if (isNew) {
                QTest::mouseClick(fChoose->btnNew, Qt::LeftButton);
            } else {
                ClickLine(fChoose->listLessons, 2);
                QTest::mouseClick(fChoose->btnChange, Qt::LeftButton);
            }
            ASSERT_TRUE(fEditName->isVisible());
            EXPECT_EQ(fEditName->edtNewName->text(), isNew ? QString() : QStringLiteral("Zahlen"));
            EXPECT_TRUE(WaitFor([] { return fEditName->edtNewName->hasFocus(); }));
            auto* field = fEditName->edtNewName;
            if (c.use == Use::NewNamed)
                QTest::keyClicks(field, QStringLiteral("Verben"));
            if (c.use == Use::RenameEdited) {
                field->end(false);
                QTest::keyClicks(field, QStringLiteral("2"));
            }
            if (c.use == Use::RenameEmptied)
                field->clear();
            if (std::string(way) == "OK")
                QTest::mouseClick(fEditName->btnClose, Qt::LeftButton);
            else if (std::string(way) == "Alt+O")
                QTest::keyClick(field, Qt::Key_O, Qt::AltModifier); // presses the button, shown briefly
            else
                fEditName->close();
            EXPECT_TRUE(WaitFor([] { return !fEditName->isVisible(); }));
            EXPECT_FALSE(fEditName->isVisible()) << way << ": " << c.name;
            EXPECT_EQ(Names(), c.names) << way << ": " << c.name;
            EXPECT_EQ(ListNames().size(), static_cast<qsizetype>(c.names.size()));
            EXPECT_EQ(fChoose->listLessons->ItemIndex(), c.selectedAfter) << way << ": " << c.name;
            EXPECT_EQ(fEditor->Caption().endsWith(QStringLiteral(" *")), c.changed) << way << ": " << c.name;
            EXPECT_TRUE(fChoose->isEnabled());
            if (c.use == Use::NewNamed) {
                EXPECT_TRUE(fEditor->editedLessons->GetLessons().back()->GetEntries().empty());
            }
            ReleasePaukPultWindows();
        }
    }
}

TEST_F(TChooseTest, RenameDialogTakesAnyNameButTheEmptyOneAsTyped) {
    for (const QString& typed : {QStringLiteral("Tiere"), QStringLiteral("   "), QStringLiteral("a^b")}) {
        StartWithSample();
        QTest::mouseClick(fChoose->btnNew, Qt::LeftButton);
        QTest::keyClicks(fEditName->edtNewName, typed);
        QTest::keyClick(fEditName->edtNewName, Qt::Key_Return); // Enter does nothing here
        EXPECT_TRUE(fEditName->isVisible());
        QTest::mouseClick(fEditName->btnClose, Qt::LeftButton);
        EXPECT_EQ(Names().back(), typed.toStdString());
        EXPECT_EQ(Names().size(), 4u);
        ReleasePaukPultWindows();
    }
}

TEST_F(TChooseTest, ANewNameForTheShownLessonReachesTheNameFieldOnlyWhenItIsChosenAgain) {
    StartWithSample();
    ClickLine(fChoose->listLessons, 1);
    QTest::mouseClick(fChoose->btnEdit, Qt::LeftButton);
    Action("Auswhlen1")->trigger();
    ClickLine(fChoose->listLessons, 1);
    QTest::mouseClick(fChoose->btnChange, Qt::LeftButton);
    fEditName->edtNewName->setText(QStringLiteral("Farbtöne"));
    QTest::mouseClick(fEditName->btnClose, Qt::LeftButton);
    QTest::mouseClick(fChoose->btnCancel, Qt::LeftButton);
    EXPECT_EQ(fEditor->edtLektionsname->text(), QStringLiteral("Farben"));
    EXPECT_EQ(Names()[1], "Farbt\xF6ne");
    Action("Auswhlen1")->trigger();
    ClickLine(fChoose->listLessons, 1);
    QTest::mouseClick(fChoose->btnEdit, Qt::LeftButton);
    EXPECT_EQ(fEditor->edtLektionsname->text(), QStringLiteral("Farbtöne"));
}

TEST_F(TChooseTest, NewInTheEditorMenuOpensTheRenameDialogForANewLesson) {
    StartWithSample();
    fChoose->close();
    Action("Neu1")->trigger();
    EXPECT_TRUE(fChoose->isVisible());
    EXPECT_TRUE(fEditName->isVisible());
    EXPECT_TRUE(fEditName->IsNewLesson());
    EXPECT_TRUE(fEditName->edtNewName->text().isEmpty());
}

// --- disabling chain and focus ------------------------------------------------------------------------

TEST_F(TChooseTest, EachDialogDisablesTheWindowBeneathWhileItIsShown) {
    Start();
    WriteFile(Path("sample.lek"), kSampleFile);
    OpenFile(Path("sample.lek"));
    EXPECT_FALSE(fEditor->isEnabled());
    EXPECT_TRUE(fChoose->isEnabled());

    ClickLine(fChoose->listLessons, 0);
    QTest::mouseClick(fChoose->btnChange, Qt::LeftButton);
    EXPECT_FALSE(fEditor->isEnabled());
    EXPECT_FALSE(fChoose->isEnabled());
    EXPECT_TRUE(fChoose->isVisible());
    EXPECT_TRUE(fEditName->isEnabled());
    EXPECT_TRUE(fEditName->IsTopmost());
    // The dialogs are windows of their own, not Qt children of the windows they disable.
    EXPECT_EQ(fChoose->parentWidget(), nullptr);
    EXPECT_EQ(fEditName->parentWidget(), nullptr);

    fEditName->close();
    EXPECT_TRUE(fChoose->isEnabled());
    EXPECT_FALSE(fEditor->isEnabled());

    fChoose->close();
    EXPECT_TRUE(fEditor->isEnabled());
}

TEST_F(TChooseTest, TheLessonDialogTakesTheFocusBackFromTheEditor) {
    StartWithSample();
    EXPECT_TRUE(WaitFor([] { return QApplication::activeWindow() == fChoose; }));
    QStringList activated;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, fChoose, [&activated](QWindow* window) {
        activated.append(window ? window->objectName() : QStringLiteral("-"));
    });
    fEditor->activateWindow();
    EXPECT_TRUE(WaitFor([&] { return activated.size() >= 2; }));
    QTest::qWait(50);
    ASSERT_GE(activated.size(), 2);
    EXPECT_EQ(activated.first(), fEditor->windowHandle()->objectName());
    EXPECT_EQ(QApplication::activeWindow(), static_cast<QWidget*>(fChoose));

    // While the rename dialog is open the lesson dialog is disabled and leaves the focus to it.
    ClickLine(fChoose->listLessons, 0);
    QTest::mouseClick(fChoose->btnChange, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([] { return QApplication::activeWindow() == fEditName; }));
    QTest::qWait(100);
    EXPECT_EQ(QApplication::activeWindow(), static_cast<QWidget*>(fEditName));
}

// A click on a disabled window must not bury the dialog that disabled it: the lesson dialog belongs to
// the editor and the rename dialog to the lesson dialog (transient windows, kept above their owners),
// and an activation of a disabled window goes on up the chain to the dialog that takes input.
TEST_F(TChooseTest, DialogsStayAboveTheWindowsTheyDisable) {
    StartWithSample();
    ASSERT_TRUE(fChoose->isVisible());
    QTest::mouseClick(fChoose->btnNew, Qt::LeftButton);
    ASSERT_TRUE(fEditName->isVisible());
    ASSERT_NE(fChoose->windowHandle(), nullptr);
    ASSERT_NE(fEditName->windowHandle(), nullptr);
    EXPECT_EQ(fChoose->windowHandle()->transientParent(), fEditor->windowHandle());
    EXPECT_EQ(fEditName->windowHandle()->transientParent(), fChoose->windowHandle());
    for (TForm* dialog : {static_cast<TForm*>(fChoose), static_cast<TForm*>(fEditName)}) {
        EXPECT_EQ(dialog->windowType(), Qt::Dialog) << dialog->objectName().toStdString();
        EXPECT_EQ(dialog->parentWidget(), nullptr) << dialog->objectName().toStdString();
    }
    for (TForm* clicked : {static_cast<TForm*>(fEditor), static_cast<TForm*>(fChoose)}) {
        clicked->activateWindow();
        EXPECT_TRUE(WaitFor([] { return QApplication::activeWindow() == fEditName; }))
            << clicked->objectName().toStdString();
    }
    fEditName->close();
    fEditor->activateWindow();
    EXPECT_TRUE(WaitFor([] { return QApplication::activeWindow() == fChoose; }));
}
