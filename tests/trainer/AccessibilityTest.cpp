// A screen reader names every control of PaukQuiz's windows.

#include "TrainerFixture.h"

#include "tests/common/AccessibleNames.h"

TEST_F(TTrainerTest, EveryControlOfEveryWindowHasAnAccessibleName) {
    EXPECT_EQ(UnnamedControls().join(QLatin1Char('\n')).toStdString(), "");
}
