// PaukQuiz: the trainer alone. Its trainer window is the main window; the lesson selection dialog is
// named TfChoose here.

#include "platform/Application.h"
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

namespace {
// An error while a window is created is shown, and the start goes on with the next window.
template <class T, class... Args> void Create(T*& variable, const Args&... args) {
    App::Guard([&] { variable = new T(args...); });
}

template <class T> void Release(T*& variable) {
    delete variable;
    variable = nullptr;
}
} // namespace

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

    Create(fTrainer, variant);
    TForm::SetMainForm(fTrainer);
    Create(fSettings);
    Create(fChoose);
    fChoose2 = fChoose;
    Create(fLexikon, variant);
    if (!fTrainer)
        return 1;

    fTrainer->show();
    const int result = app.exec();

    TForm::SetMainForm(nullptr);
    fChoose2 = nullptr;
    Release(fLexikon);
    Release(fChoose);
    Release(fSettings);
    Release(fTrainer);
    return result;
}

#include "PaukQuiz.moc"
