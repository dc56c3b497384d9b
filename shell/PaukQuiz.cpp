// PaukQuiz: the trainer alone. Its trainer window is the main window; the lesson selection dialog is
// named TfChoose here.

#include "platform/Application.h"
#include "platform/FormCreation.h"
#include "platform/ProgramPath.h"
#include "resources/Pictures.h"
#include "shell/uFileType.h"
#include "trainer/TrainerVariant.h"
#include "trainer/uChoose2.h"
#include "trainer/uLexikon.h"
#include "trainer/uSettings.h"
#include "trainer/uTrainer.h"

#include <QApplication>
#include <string>
#include <vector>

// The quiz lesson selection dialog of this program: the trainer's dialog under the name PaukQuiz gives it.
class TfChoose : public TfChoose2 {
    Q_OBJECT
public:
    TfChoose() : TfChoose2(QStringLiteral("fChoose")) {}
};

TfChoose* fChoose = nullptr;

int main(int argc, char** argv) {
    App::RequireDisplayOrExit();
    QApplication app(argc, argv);
    App::InitializeLook(app);
    app.setWindowIcon(PictureIcon(TPicture::LogoTrain));
    app.setDesktopFileName(QStringLiteral("PaukQuiz"));
    // Closing the trainer window ends the program; the dialogs only hide.
    app.setQuitOnLastWindowClosed(false);

    // What is left after Qt has taken its own options; the first of them may name a lesson file.
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    App::SetArguments(arguments);

    TTrainerVariant variant;
    variant.quizProgram = true;
    variant.registerFileType = [] { uFileType::PaukQuiz::RegisterFileType(ProgramFilePath()); };

    CreateForm(fTrainer, variant);
    TForm::SetMainForm(fTrainer);
    CreateForm(fSettings);
    CreateForm(fChoose);
    fChoose2 = fChoose;
    CreateForm(fLexikon, variant);
    if (!fTrainer)
        return 1;

    fTrainer->show();
    const int result = app.exec();

    TForm::SetMainForm(nullptr);
    fChoose2 = nullptr;
    ReleaseForm(fLexikon);
    ReleaseForm(fChoose);
    ReleaseForm(fSettings);
    ReleaseForm(fTrainer);
    return result;
}

#include "PaukQuiz.moc"
