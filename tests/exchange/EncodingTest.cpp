// Conversion of whole collections between Windows-1252 and UTF-8, and finding what does not fit.

#include "ExchangeTestSupport.h"

namespace {

TEST(FindUnencodable, NamesTheFirstCharacterWithLessonEntryAndLine) {
    TLessons lessons;
    lessons.SetEncoding(TEncoding::Utf8);
    lessons.ParseLines({"Eins", "K\xC3\xA4se^cheese^", "\xE2\x82\xAC^euro^", "", "Zwei", "a^b^",
                        "c^\xD0\xB4\xD0\xBE\xD0\xBC^\xCE\xB1"});
    const auto problem = FindUnencodable(lessons, TEncoding::Windows1252);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->character, "\xD0\xB4");
    EXPECT_EQ(problem->lesson, 1);
    EXPECT_EQ(problem->entry, 1);
    EXPECT_EQ(problem->line, 7);
    EXPECT_FALSE(FindUnencodable(lessons, TEncoding::Utf8));
}

TEST(FindUnencodable, LessonNamesAndInvalidBytesCount) {
    TLessons lessons;
    lessons.SetEncoding(TEncoding::Utf8);
    lessons.ParseLines({"\xCE\xA9mega", "a^b^"});
    auto problem = FindUnencodable(lessons, TEncoding::Windows1252);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->entry, -1);
    EXPECT_EQ(problem->line, 1);

    lessons.ParseLines({"L", "a^b^", "ok^\xFF^"});
    problem = FindUnencodable(lessons, TEncoding::Windows1252);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->character, "\xEF\xBF\xBD");
    EXPECT_EQ(problem->line, 3);
}

TEST(ConvertLessons, BothWaysEveryEntryOnceEvenWhenShared) {
    TLessons lessons;
    lessons.ParseLines({"\xDC"
                        "bung",
                        "K\xE4se^M\xE4use^\x80", "", "Zwei", "\x81^x^"});
    lessons.GetLessons()[1]->Merge(*lessons.GetLessons()[0]);
    ConvertLessons(lessons, TEncoding::Utf8);
    EXPECT_EQ(lessons.GetEncoding(), TEncoding::Utf8);
    EXPECT_EQ(lessons.GetLessons()[0]->GetEncoding(), TEncoding::Utf8);
    EXPECT_EQ(Flat(lessons),
              (std::vector<std::string>{"#\xC3\x9C"
                                        "bung",
                                        "K\xC3\xA4se^M\xC3\xA4use^\xE2\x82\xAC",
                                        "#Zwei, \xC3\x9C"
                                        "bung",
                                        "\xC2\x81^x^", "K\xC3\xA4se^M\xC3\xA4use^\xE2\x82\xAC"}));
    ConvertLessons(lessons, TEncoding::Windows1252);
    EXPECT_EQ(lessons.GetLessons()[0]->GetEntries()[0]->GetLine(), "K\xE4se^M\xE4use^\x80");
    EXPECT_EQ(lessons.GetLessons()[1]->GetEntries()[0]->GetLine(), "\x81^x^");
}

TEST(ConvertLesson, OneLessonForInsertingFromAFile) {
    TVocabulary lesson;
    lesson.ParseLines({"Gr\xFC\xDF"
                       "e",
                       "Tsch\xFC\xDF^bye^"});
    ConvertLesson(lesson, TEncoding::Windows1252, TEncoding::Utf8);
    EXPECT_EQ(lesson.GetName(), "Gr\xC3\xBC\xC3\x9F"
                                "e");
    EXPECT_EQ(lesson.GetEntries()[0]->GetWord(), "Tsch\xC3\xBC\xC3\x9F");
    EXPECT_EQ(lesson.GetEncoding(), TEncoding::Utf8);
}

TEST(ConvertText, DropsWhatWindows1252CannotHold) {
    EXPECT_EQ(ConvertText("a\xD0\xB4"
                          "b\xE2\x82\xAC",
                          TEncoding::Utf8, TEncoding::Windows1252),
              "ab\x80");
    EXPECT_EQ(ConvertText("\xE4\x9D", TEncoding::Windows1252, TEncoding::Utf8), "\xC3\xA4\xC2\x9D");
}

} // namespace
