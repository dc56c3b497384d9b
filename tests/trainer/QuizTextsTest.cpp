#include "trainer/QuizTexts.h"

#include <gtest/gtest.h>

namespace {
struct TPanelCase {
    int right;
    int wrong;
    const char* expected;
};

TEST(QuizTexts, ScorePanelRoundsHalvesToEven) {
    const TPanelCase cases[] = {
        {3, 1, "3 von 4 richtig (75%)"},
        {1, 7, "1 von 8 richtig (12%)"}, // 12.5 -> 12
        {3, 5, "3 von 8 richtig (38%)"}, // 37.5 -> 38
        {5, 3, "5 von 8 richtig (62%)"}, // 62.5 -> 62
        {7, 1, "7 von 8 richtig (88%)"}, // 87.5 -> 88
        {1, 2, "1 von 3 richtig (33%)"},
        {2, 1, "2 von 3 richtig (67%)"},
        {0, 1, "0 von 1 richtig (0%)"},
        {1, 0, "1 von 1 richtig (100%)"},
        {1, 199, "1 von 200 richtig (0%)"}, // 0.5 -> 0
        {3, 197, "3 von 200 richtig (2%)"}, // 1.5 -> 2
        {2000000000, 0, "2000000000 von 2000000000 richtig (100%)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScorePanelText(c.right, c.wrong), QString::fromUtf8(c.expected))
            << c.right << " " << c.wrong;
}

struct TProgressCase {
    int remaining;
    int right;
    bool emptyCountsOne;
    const char* expected;
};

TEST(QuizTexts, ProgressPanel) {
    const TProgressCase cases[] = {
        {5, 3, false, "noch 5 Vokabeln (38% erledigt)"}, // 37.5 -> 38
        {5, 3, true, "noch 5 Vokabeln (38% erledigt)"},  {0, 3, false, "noch 0 Vokabeln (100% erledigt)"},
        {0, 3, true, "noch 0 Vokabeln (75% erledigt)"}, // PaukQuiz counts an empty queue as one left
        {0, 0, false, "noch 0 Vokabeln (0% erledigt)"},  {0, 0, true, "noch 0 Vokabeln (0% erledigt)"},
        {7, 1, false, "noch 7 Vokabeln (12% erledigt)"}, // 12.5 -> 12
        {12, 0, true, "noch 12 Vokabeln (0% erledigt)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgressPanelText(c.remaining, c.right, c.emptyCountsOne), QString::fromUtf8(c.expected))
            << c.remaining << " " << c.right << " " << c.emptyCountsOne;
}

struct TScoreCase {
    int right;
    int total;
    const char* percent;
};

TEST(QuizTexts, ScorePercentHasOneDecimalHalvesUpPaddedToFour) {
    const TScoreCase cases[] = {
        {3, 4, "75.0"},    {4, 4, "100.0"}, {1, 3, "33.3"},   {2, 3, "66.7"},    {1, 16, " 6.3"}, // 6.25 up
        {0, 5, " 0.0"},    {1, 80, " 1.3"},                                                       // 1.25 up
        {3, 80, " 3.8"},                                                                          // 3.75 up
        {1, 8, "12.5"},    {1, 6, "16.7"},  {1, 200, " 0.5"}, {1, 2000, " 0.1"},                  // 0.05 up
        {1, 2001, " 0.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScorePercentText(c.right, c.total), QString::fromUtf8(c.percent))
            << c.right << "/" << c.total;
}

TEST(QuizTexts, ScoreBoxText) {
    EXPECT_EQ(
        ScoreBoxText(1, 16),
        QStringLiteral("Fertig!\nDu hast 1 Vokabeln von 16 Versuchen richtig beantwortet.\nDas sind  6.3%!"));
    EXPECT_EQ(
        ScoreBoxText(0, 4),
        QStringLiteral("Fertig!\nDu hast 0 Vokabeln von 4 Versuchen richtig beantwortet.\nDas sind  0.0%!"));
    EXPECT_EQ(
        ScoreBoxText(4, 4),
        QStringLiteral("Fertig!\nDu hast 4 Vokabeln von 4 Versuchen richtig beantwortet.\nDas sind 100.0%!"));
}

TEST(QuizTexts, ElapsedTime) {
    const struct {
        int minutes, seconds;
        const char* expected;
    } cases[] = {{0, 0, "00:00"}, {0, 1, "00:01"}, {9, 59, "09:59"}, {10, 0, "10:00"}, {123, 5, "123:05"}};
    for (const auto& c : cases)
        EXPECT_EQ(ElapsedText(c.minutes, c.seconds), QString::fromUtf8(c.expected));
}

TEST(QuizTexts, InfoBox) {
    EXPECT_EQ(InfoBoxText(false, 12), QStringLiteral("Es werden 12 Vokabeln abgefragt."));
    EXPECT_EQ(InfoBoxText(true, 7), QStringLiteral("Es werden noch 7 Vokabeln abgefragt."));
}

TEST(QuizTexts, RoundHalfEven) {
    const struct {
        long long numerator, denominator, expected;
    } cases[] = {{0, 1, 0}, {1, 2, 0}, {3, 2, 2}, {5, 2, 2}, {7, 2, 4}, {2, 3, 1}, {1, 3, 0}, {250, 2, 125}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven(c.numerator, c.denominator), c.expected)
            << c.numerator << "/" << c.denominator;
}
} // namespace
