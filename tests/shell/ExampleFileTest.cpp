// The example lesson file that is installed for a first try: it must read as the lessons it was
// written as, and be in the form the programs write (Windows-1252, CR LF), so that opening and saving
// it in the editor changes no byte.

#include "model/Lessons.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace {

const std::string examplePath = std::string(PAUK_SOURCE_DIR) + "/examples/englisch.lek";

std::string Bytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

TEST(ExampleFile, HoldsSeveralLessonsWithUmlautsSeveralMeaningsAndRemarks) {
    TLessons lessons;
    lessons.LoadFromFile(examplePath);
    ASSERT_GE(lessons.GetLessons().size(), 3u);
    size_t severalMeanings = 0, remarks = 0, umlauts = 0;
    for (const auto& lesson : lessons.GetLessons()) {
        EXPECT_FALSE(lesson->GetName().empty());
        EXPECT_GE(lesson->GetEntries().size(), 8u) << lesson->GetName();
        for (const auto& entry : lesson->GetEntries()) {
            EXPECT_FALSE(entry->GetWord().empty()) << lesson->GetName();
            EXPECT_FALSE(entry->GetMeanings().empty()) << entry->GetWord();
            severalMeanings += entry->GetMeanings().size() > 1;
            remarks += !entry->GetRemark().empty();
            for (const std::string& meaning : entry->GetMeanings())
                umlauts += meaning.find_first_of("\xE4\xF6\xFC\xDF\xC4\xD6\xDC") != std::string::npos;
        }
    }
    EXPECT_GE(severalMeanings, 5u);
    EXPECT_GE(remarks, 5u);
    EXPECT_GE(umlauts, 5u);
}

TEST(ExampleFile, IsWindows1252WithCrLfAndSavesBackUnchanged) {
    const std::string bytes = Bytes(examplePath);
    ASSERT_FALSE(bytes.empty());
    // no UTF-8: an umlaut is one byte, never the lead byte 0xC3 of a two-byte sequence
    EXPECT_EQ(bytes.find('\xC3'), std::string::npos);
    EXPECT_NE(bytes.find("\xFC"), std::string::npos);
    size_t lf = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ++lf;
            EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at byte " << i;
        }
    }
    EXPECT_EQ(lf, static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\r')));
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");

    TLessons lessons;
    lessons.LoadFromFile(examplePath);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string copy = dir.filePath(QStringLiteral("copy.lek")).toStdString();
    lessons.SaveToFile(copy);
    EXPECT_EQ(Bytes(copy), bytes);
}

} // namespace
