// The per-file language store for reading aloud: one section per lesson file by its canonical path,
// other sections kept, names that would break a section line, the default place, and failed writes.

#include "platform/SpeechLanguages.h"

#include "platform/Errors.h"
#include "platform/SafeFileTesting.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <unistd.h>

namespace {
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Touch(const std::string& path) {
    std::ofstream(path, std::ios::binary) << "x";
}

class LanguageStoreTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/sprachen.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override {
        ResetSafeFileOps();
        std::filesystem::remove_all(root);
    }
    std::string root;
};

TEST_F(LanguageStoreTest, RemembersEachFileByItsCanonicalPathAndKeepsTheOthers) {
    const std::string a = root + "/englisch.lek", b = root + "/russisch.lek", link = root + "/link.lek";
    Touch(a);
    Touch(b);
    ASSERT_EQ(::symlink(a.c_str(), link.c_str()), 0);
    TLanguageStore store(root + "/data/paukomat/sprachen.ini");
    EXPECT_EQ(store.Read(a), std::nullopt) << "no store yet";

    store.Write(a, {"en_GB", "de_DE"});
    store.Write(b, {"ru_RU", "de_DE"});
    EXPECT_EQ(store.Read(a), (TLessonLanguages{"en_GB", "de_DE"}));
    EXPECT_EQ(store.Read(b), (TLessonLanguages{"ru_RU", "de_DE"}));
    // The same file reached through a link or a relative path is the same file.
    EXPECT_EQ(store.Read(link), (TLessonLanguages{"en_GB", "de_DE"}));
    const std::string cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(root);
    EXPECT_EQ(store.Read("englisch.lek"), (TLessonLanguages{"en_GB", "de_DE"}));
    std::filesystem::current_path(cwd);

    // A change replaces the file's section only.
    store.Write(link, {"en_US", ""});
    EXPECT_EQ(store.Read(a), (TLessonLanguages{"en_US", ""}));
    EXPECT_EQ(store.Read(b), (TLessonLanguages{"ru_RU", "de_DE"}));
    const std::string text = ReadAll(store.FileName());
    EXPECT_EQ(text, "[" + a + "]\r\nVokabeln=en_US\r\nBedeutungen=\r\n[" + b +
                        "]\r\nVokabeln=ru_RU\r\nBedeutungen=de_DE\r\n");
    // A second store object on the same file sees it: every read goes to the file.
    EXPECT_EQ(TLanguageStore(store.FileName()).Read(b), (TLessonLanguages{"ru_RU", "de_DE"}));
}

TEST_F(LanguageStoreTest, PathsThatWouldBreakASectionLineAreEscaped) {
    const std::string odd = root + "/a]b\n[c%d\x7F.lek";
    const std::string plain = root + "/a.lek";
    Touch(odd);
    Touch(plain);
    TLanguageStore store(root + "/sprachen.ini");
    store.Write(odd, {"fr_FR", "de_DE"});
    store.Write(plain, {"en_GB", "de_DE"});
    EXPECT_EQ(store.Read(odd), (TLessonLanguages{"fr_FR", "de_DE"}));
    EXPECT_EQ(store.Read(plain), (TLessonLanguages{"en_GB", "de_DE"}));
    EXPECT_NE(ReadAll(store.FileName()).find("[" + root + "/a%5Db%0A%5Bc%25d%7F.lek]\r\n"),
              std::string::npos);
    EXPECT_EQ(EscapeSectionName("/ä ö/x"), "/ä ö/x") << "bytes above 0x7F stay as they are";
}

TEST_F(LanguageStoreTest, TheDefaultStoreLiesInTheUsersDataDirectory) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::optional<std::string> before = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("XDG_DATA_HOME", (root + "/share").c_str(), 1);
    EXPECT_EQ(TLanguageStore().FileName(), root + "/share/paukomat/sprachen.ini");
    TLanguageStore().Write(root + "/x.lek", {"en_GB", "de_DE"});
    EXPECT_TRUE(std::filesystem::exists(root + "/share/paukomat/sprachen.ini"));
    if (before)
        ::setenv("XDG_DATA_HOME", before->c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST_F(LanguageStoreTest, AFailedWriteThrowsWithTheStoresNameAndKeepsTheOldStore) {
    Touch(root + "/file");
    TLanguageStore blocked(root + "/file/sprachen.ini");
    try {
        blocked.Write(root + "/a.lek", {"en_GB", "de_DE"});
        FAIL() << "no error";
    } catch (const EFCreateError& error) {
        EXPECT_EQ(error.Argument(), root + "/file/sprachen.ini");
    }

    TLanguageStore store(root + "/sprachen.ini");
    store.Write(root + "/a.lek", {"en_GB", "de_DE"});
    const std::string before = ReadAll(store.FileName());
    TSafeFileOps ops;
    ops.fsync = [](int) {
        errno = EIO;
        return -1;
    };
    SetSafeFileOps(ops);
    EXPECT_THROW(store.Write(root + "/a.lek", {"fr_FR", "de_DE"}), EFCreateError);
    ResetSafeFileOps();
    EXPECT_EQ(ReadAll(store.FileName()), before);
    EXPECT_EQ(store.Read(root + "/a.lek"), (TLessonLanguages{"en_GB", "de_DE"}));
}
} // namespace
