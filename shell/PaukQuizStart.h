#pragma once
// The windows of PaukQuiz, created at start in their fixed order and released at the end. In this
// program the quiz lesson selection dialog is the class TfChoose with the instance fChoose; the trainer
// reaches it through fChoose2 as in paukmat.

#include "trainer/TrainerVariant.h"
#include "trainer/uChoose2.h"

class TfChoose : public TfChoose2 {
    Q_OBJECT
public:
    TfChoose() : TfChoose2(QStringLiteral("fChoose")) {}
};

extern TfChoose* fChoose;

// Creates fTrainer, fSettings, fChoose and fLexikon, hidden, in this order, and makes fTrainer the main
// window. An error while one of them is created is shown and the start goes on with the next.
void CreatePaukQuizWindows(const TTrainerVariant& variant);

// Releases the windows in the reverse order and clears their variables.
void ReleasePaukQuizWindows();
