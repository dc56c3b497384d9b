// A large collection is written in parts side by side and a large text checked for UTF-8 in parts:
// the parts join in order and nothing is lost or misjudged at their borders.

#include "ExchangeTestSupport.h"
#include "exchange/TextCodec.h"

#include <algorithm>

namespace {

// Enough entries that the writing is split over several threads.
std::unique_ptr<TLessons> LargeLessons(int lessonCount, int entriesPerLesson) {
    std::string text;
    for (int l = 0; l < lessonCount; ++l) {
        if (l > 0)
            text += "\r\n";
        text += "Lektion " + std::to_string(l) +
                (l % 5 == 0 ? " \xDC"
                              "bung; \"Teil\""
                            : "") +
                "\r\n";
        for (int e = 0; e < entriesPerLesson; ++e) {
            const std::string n = std::to_string(l * entriesPerLesson + e);
            text += "W\xF6rter " + n + "^M\xE4use " + n +
                    (e % 3 ? "^Stra\xDF"
                             "e \"" +
                                 n + "\""
                           : "") +
                    "^" + (e % 4 == 0 ? "Bem; " + n : "") + "\r\n";
        }
    }
    auto lessons = std::make_unique<TLessons>();
    lessons->LoadFromText(text);
    return lessons;
}

TEST(LargeCsv, PartsJoinInLessonOrderAndReadBackTheSame) {
    auto lessons = LargeLessons(120, 500);
    const std::string csv = WriteCsv(*lessons, ';');
    // The same records, each lesson written alone.
    std::string expected;
    for (size_t l = 0; l < lessons->GetLessons().size(); ++l) {
        TLessons one;
        one.AddLesson(std::make_unique<TVocabulary>(*lessons->GetLessons()[l]));
        const std::string alone = WriteCsv(one, ';');
        const size_t header = alone.find("\r\n") + 2;
        expected += alone.substr(l == 0 ? 0 : header);
    }
    // Compared whole, reported by the first difference (the texts are megabytes).
    const auto differ = std::mismatch(csv.begin(), csv.end(), expected.begin(), expected.end());
    EXPECT_TRUE(csv == expected) << "first difference at byte " << (differ.first - csv.begin()) << " of "
                                 << csv.size() << " / " << expected.size();

    TImportReport report;
    const auto back = ReadCsv(csv, "Import", report);
    ConvertLessons(*lessons, TEncoding::Utf8);
    EXPECT_EQ(Flat(*back), Flat(*lessons));
    EXPECT_EQ(report.lessons, 120);
    EXPECT_EQ(report.entries, 120 * 500);
    EXPECT_EQ(report.skippedLines, 0);
}

TEST(LargeCsv, EntriesOfALessonInSeveralPlacesGatherUnderItsFirst) {
    TImportReport report;
    const auto lessons =
        ReadCsv("a;1;;A\r\nb;2;;B\r\nc;3;;A\r\nd;4;;\r\ne;5;;B\r\n;;;C\r\n", "Datei", report);
    EXPECT_EQ(Flat(*lessons),
              Flat(*ReadCsv("a;1;;A\r\nc;3;;A\r\nb;2;;B\r\ne;5;;B\r\nd;4;;\r\n;;;C\r\n", "Datei", report)));
    ASSERT_EQ(lessons->GetLessons().size(), 4u);
    EXPECT_EQ(lessons->GetLessons()[0]->GetEntries().size(), 2u);
    EXPECT_EQ(lessons->GetLessons()[2]->GetName(), "Datei");
    EXPECT_TRUE(lessons->GetLessons()[3]->GetEntries().empty());
    EXPECT_EQ(report.entries, 5);
}

TEST(LargeUtf8, CheckedInPartsValidTextStaysValidAndEveryBadByteIsFound) {
    // Three- and two-byte characters over 20 MB, so that part borders fall inside characters.
    std::string text;
    while (text.size() < (size_t(20) << 20))
        text += "\xE2\x82\xAC"
                "a\xC3\xA4"
                "bc";
    EXPECT_TRUE(Exchange::IsValidUtf8(text));
    for (const size_t at :
         {size_t(0), text.size() / 4 + 1, text.size() / 2, text.size() / 3 * 2 + 2, text.size() - 1}) {
        std::string broken = text;
        broken[at] = '\xFF';
        EXPECT_FALSE(Exchange::IsValidUtf8(broken)) << at;
    }
    // A character cut short at the very end.
    EXPECT_FALSE(Exchange::IsValidUtf8(text + "\xE2\x82"));
}

} // namespace
