// Not a check: saves pictures of paukmat's windows in the states a learner sees, for looking at them.
//   PAUK_SHOT_DIR=/tmp/shots QT_QPA_PLATFORM=offscreen:configfile=screen.json shell_tests
// (screen.json can give the offscreen screen a desktop's size.) Skipped unless PAUK_SHOT_DIR is set.

#include "PaukmatFixture.h"

#include "editor/uChoose.h"
#include "editor/uEditName.h"
#include "editor/uEditor.h"
#include "trainer/uChoose2.h"
#include "trainer/uLexikon.h"
#include "trainer/uSettings.h"
#include "trainer/uTrainer.h"

#include <QAbstractItemView>
#include <QAction>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace {

class PaukmatShots : public TPaukmatTest {
protected:
    void SetUp() override {
        TPaukmatTest::SetUp();
        shotDir = qEnvironmentVariable("PAUK_SHOT_DIR");
        if (shotDir.isEmpty())
            GTEST_SKIP() << "PAUK_SHOT_DIR is not set";
        QDir().mkpath(shotDir);
    }

    // The visible windows as the screen stacks them (the given order, last on top).
    void Shot(const QString& name, const std::vector<QWidget*>& windows) {
        QCoreApplication::processEvents();
        const QRect area = fMainForm->screen()->geometry();
        QPixmap screen(area.size());
        screen.fill(QColor(0x30, 0x40, 0x50));
        QPainter painter(&screen);
        for (QWidget* w : windows) {
            if (!w->isVisible())
                continue;
            const QPixmap picture = w->grab();
            painter.drawPixmap(w->geometry().topLeft() - area.topLeft(), picture);
            picture.save(shotDir + QStringLiteral("/%1-%2.png").arg(name, w->objectName()));
        }
        painter.end();
        screen.save(shotDir + QStringLiteral("/%1.png").arg(name));
    }

    QString shotDir;
};

TEST_F(PaukmatShots, WindowsAsALearnerSeesThem) {
    const std::string example = std::string(PAUK_SOURCE_DIR) + "/examples/englisch.lek";
    App::SetArguments({example});
    Start();
    Shot(QStringLiteral("01-main"), {fMainForm});

    // the editor with the example file: the lesson dialog in front, then one lesson chosen
    QTest::mouseClick(fMainForm->btnEdit, Qt::LeftButton);
    Shot(QStringLiteral("02-editor-choose"), {fEditor, fChoose});
    auto* lessons = Find<QAbstractItemView>(fChoose, "listLessons");
    lessons->setCurrentIndex(lessons->model()->index(1, 0));
    QTest::mouseClick(Find<QPushButton>(fChoose, "btnEdit"), Qt::LeftButton);
    auto* words = Find<QAbstractItemView>(fEditor, "listVokabel");
    const QModelIndex third = words->model()->index(2, 0);
    QTest::mouseClick(words->viewport(), Qt::LeftButton, {}, words->visualRect(third).center());
    Shot(QStringLiteral("03-editor"), {fEditor});
    fEditor->Neu1->trigger();
    Shot(QStringLiteral("04-editor-editname"), {fEditor, fChoose, fEditName});
    QTest::mouseClick(Find<QPushButton>(fEditName, "btnClose"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>(fChoose, "btnCancel"), Qt::LeftButton);
    fEditor->close();

    // the trainer: lesson choice, a wrong answer, the settings and the lexicon
    QTest::mouseClick(fMainForm->btnTrain, Qt::LeftButton);
    auto* fileList = Find<QAbstractItemView>(fChoose2, "listFile");
    fileList->setCurrentIndex(fileList->model()->index(0, 0));
    QTest::mouseClick(Find<QToolButton>(fChoose2, "SpeedButton2"), Qt::LeftButton);
    Shot(QStringLiteral("05-trainer-choose"), {fTrainer, fChoose2});
    QTest::mouseClick(Find<QPushButton>(fChoose2, "btnOK"), Qt::LeftButton);
    QTest::mouseClick(fTrainer->btnGo, Qt::LeftButton);
    TypeText(fTrainer->direction == 0 ? static_cast<QWidget*>(fTrainer->memoBedeutungen)
                                      : static_cast<QWidget*>(fTrainer->edtVokabel),
             QStringLiteral("falsch"));
    QTest::mouseClick(fTrainer->btnGo, Qt::LeftButton);
    Shot(QStringLiteral("06-trainer"), {fTrainer});
    fTrainer->Abfrage1->trigger();
    Shot(QStringLiteral("07-trainer-settings"), {fTrainer, fSettings});
    fSettings->close();
    fTrainer->Benutzen1->trigger();
    auto* seek = Find<QLineEdit>(fLexikon, "edtSuchtext");
    seek->selectAll();
    TypeText(seek, QStringLiteral("train"));
    QTest::mouseClick(Find<QPushButton>(fLexikon, "btnSeek"), Qt::LeftButton);
    Shot(QStringLiteral("08-trainer-lexikon"), {fTrainer, fLexikon});
    fLexikon->close();
    answerer->QueueMessage(TMsgButton::OK);
    fTrainer->close();
    Shot(QStringLiteral("09-main-again"), {fMainForm});
}

} // namespace
