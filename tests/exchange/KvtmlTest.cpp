// KVTML 2 import as KWordQuiz and Parley write it, and the export read back.

#include "ExchangeTestSupport.h"

namespace {

std::string Document(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE kvtml PUBLIC \"kvtml2.dtd\" \"http://edu.kde.org/kvtml/kvtml2.dtd\">\n"
           "<kvtml version=\"2.0\">\n" +
           body + "</kvtml>\n";
}

const std::string kIdentifiers = "<identifiers><identifier id=\"0\"><name>Deutsch</name></identifier>"
                                 "<identifier id=\"1\"><name>Englisch</name></identifier></identifiers>\n";

std::string Entry(int id, const std::string& translations) {
    return "<entry id=\"" + std::to_string(id) + "\">" + translations + "</entry>\n";
}

std::string Translation(int id, const std::string& inner) {
    return "<translation id=\"" + std::to_string(id) + "\">" + inner + "</translation>";
}

struct TKvtmlCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lessons;
    int skipped = 0;
};

void PrintTo(const TKvtmlCase& c, std::ostream* out) {
    *out << c.name;
}

class KvtmlRead : public testing::TestWithParam<TKvtmlCase> {};

TEST_P(KvtmlRead, ReadsTheLessons) {
    const TKvtmlCase& c = GetParam();
    TImportReport report;
    const auto lessons = ReadKvtml(c.bytes, "Datei", report);
    EXPECT_EQ(Flat(*lessons), c.lessons);
    EXPECT_EQ(report.skippedLines, c.skipped) << testing::PrintToString(report.skipped);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, KvtmlRead,
    testing::Values(
        TKvtmlCase{
            "LessonsWithComments",
            Document(kIdentifiers + "<entries>" +
                     Entry(0, Translation(0, "<text>Hund</text><comment>Tier</comment>") +
                                  Translation(1, "<text>dog</text>")) +
                     Entry(1, Translation(0, "<text>Katze</text>") + Translation(1, "<text>cat</text>")) +
                     "</entries><lessons><container><name>Tiere</name><entry id=\"1\"/><entry id=\"0\"/>"
                     "</container></lessons>"),
            {"#Tiere", "Katze^cat^", "Hund^dog^Tier"}},
        TKvtmlCase{"NestedLessonsFlattened",
                   Document(kIdentifiers + "<entries>" +
                            Entry(0, Translation(0, "<text>a</text>") + Translation(1, "<text>b</text>")) +
                            Entry(1, Translation(0, "<text>c</text>") + Translation(1, "<text>d</text>")) +
                            "</entries><lessons><container><name>Ober</name>"
                            "<container><name>Unter</name><entry id=\"0\"/>"
                            "<container><name>Tief</name><entry id=\"1\"/></container></container>"
                            "</container></lessons>"),
                   {"#Ober / Unter", "a^b^", "#Ober / Unter / Tief", "c^d^"}},
        TKvtmlCase{"SeveralTranslationsAndSynonyms",
                   Document(kIdentifiers + "<entries>" +
                            Entry(0, Translation(0, "<text>Bank</text>") +
                                         Translation(1, "<text>bank</text><text>bench</text>"
                                                        "<synonym>shore</synonym>"
                                                        "<synonym><text>seat</text></synonym>")) +
                            "</entries>"),
                   {"#Datei", "Bank^bank^bench^shore^seat^"}},
        TKvtmlCase{
            "IdentifiersChooseTheLanguages",
            Document("<identifiers><identifier id=\"5\"/><identifier id=\"2\"/><identifier id=\"0\"/>"
                     "</identifiers><entries>" +
                     Entry(0, Translation(0, "<text>drei</text>") + Translation(2, "<text>two</text>") +
                                  Translation(5, "<text>five</text>")) +
                     "</entries>"),
            {"#Datei", "five^two^"}},
        TKvtmlCase{
            "EntriesInNoLessonGoToTheTitle",
            Document("<information><title>Tiere \xC3\xBC"
                     "ben</title></information>" +
                     kIdentifiers + "<entries>" +
                     Entry(0, Translation(0, "<text>a</text>") + Translation(1, "<text>b</text>")) +
                     Entry(1, Translation(0, "<text>lose</text>") + Translation(1, "<text>loose</text>")) +
                     "</entries><lessons><container><name>L</name><entry id=\"0\"/></container>"
                     "<container><name>Leer</name></container></lessons>"),
            {"#L", "a^b^", "#Leer",
             "#Tiere \xC3\xBC"
             "ben",
             "lose^loose^"}},
        TKvtmlCase{"MissingPartsAreSkippedOrLeftEmpty",
                   Document("<entries>" + Entry(0, Translation(0, "<text>nur Wort</text>")) +
                            Entry(1, Translation(1, "<text>only meaning</text>")) +
                            Entry(2, "<translation id=\"0\"/>") +
                            "</entries>"
                            "<lessons><container><entry id=\"0\"/><entry id=\"1\"/><entry id=\"7\"/>"
                            "<entry id=\"2\"/></container></lessons>"),
                   {"#Datei", "nur Wort^", "^only meaning^"},
                   2},
        TKvtmlCase{
            "TextMadeFitForALessonFile",
            Document(kIdentifiers + "<entries>" +
                     Entry(0, Translation(0, "<text>a^b\nc</text>") + Translation(1, "<text>x\ny</text>")) +
                     "</entries>"),
            {"#Datei", "ab c^x^y^"}}));

class KvtmlBroken : public testing::TestWithParam<std::pair<std::string, std::string>> {};

TEST_P(KvtmlBroken, FailsWithAGermanMessage) {
    TImportReport report;
    try {
        ReadKvtml(GetParam().first, "Datei", report);
        FAIL() << "no error";
    } catch (const EExchangeError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().second), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Broken, KvtmlBroken,
    testing::Values(std::make_pair(std::string("Haus;house\n"), std::string("keine KVTML-Datei")),
                    std::make_pair(std::string("<html><body/></html>"), std::string("beginnt mit <html>")),
                    std::make_pair(Document("<entries><entry id=\"0\"><translation id=\"0\"><text>a</text>"),
                                   std::string("besch\xC3\xA4"
                                               "digt (Zeile")),
                    std::make_pair(std::string("<kvtml version=\"1.0\"><e><o>a</o></e></kvtml>"),
                                   std::string("KVTML-Version 1.0")),
                    std::make_pair(Document(kIdentifiers), std::string("keine Vokabeln")),
                    std::make_pair(std::string(), std::string("keine KVTML-Datei"))));

TEST(KvtmlWrite, OneContainerPerLessonNamedIdentifiersSynonymsForFurtherMeanings) {
    TLessons lessons;
    lessons.ParseLines({"Tiere & Co", "Hund^dog^hound^Tier", "", "Leer"});
    const std::string xml = WriteKvtml(lessons, "Titel");
    for (const char* part : {"<kvtml version=\"2.0\">", "<title>Titel</title>", "<identifier id=\"0\">",
                             "<name>Vokabel</name>", "<name>Bedeutung</name>", "<text>Hund</text>",
                             "<comment>Tier</comment>", "<text>dog</text>", "<synonym>hound</synonym>",
                             "<name>Tiere &amp; Co</name>", "<entry id=\"0\"/>", "<name>Leer</name>"})
        EXPECT_NE(xml.find(part), std::string::npos) << part << "\n" << xml;
    TImportReport report;
    const auto back = ReadKvtml(xml, "Datei", report);
    EXPECT_EQ(Flat(*back), (std::vector<std::string>{"#Tiere & Co", "Hund^dog^hound^Tier", "#Leer"}));
}

} // namespace
