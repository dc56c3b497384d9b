// The desktop side of the registration: the MIME package, the desktop entry and mimeapps.list,
// checked as files and, where the tools are installed, as a desktop sees them.

#include "shell/DesktopIntegration.h"

#include "TestEnvironment.h"
#include "platform/Errors.h"
#include "shell/DesktopEntry.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace DesktopIntegration;

const std::string kDefaultLine = "application/x-paukomat-lektion=paukomat-lektion.desktop";
const std::string kAddedLine = "application/x-paukomat-lektion=paukomat-lektion.desktop;";

struct TListCase {
    const char* what;
    std::string before;
    std::string registered; // WithDefaultApplication(before)
    std::string removed;    // WithoutOurAssociation(registered)
};

void PrintTo(const TListCase& c, std::ostream* out) {
    *out << c.what;
}

class MimeAppsTest : public testing::TestWithParam<TListCase> {};

TEST_P(MimeAppsTest, SetsAndTakesBackOnlyOurAssociation) {
    const auto& c = GetParam();
    const std::string registered = WithDefaultApplication(c.before);
    EXPECT_EQ(registered, c.registered);
    EXPECT_EQ(WithDefaultApplication(registered), registered) << "registering twice";
    const std::string removed = WithoutOurAssociation(registered);
    EXPECT_EQ(removed, c.removed);
    EXPECT_EQ(WithoutOurAssociation(removed), removed) << "removing twice";
}

INSTANTIATE_TEST_SUITE_P(
    Lists, MimeAppsTest,
    testing::Values(
        TListCase{"no file", "",
                  "[Default Applications]\n" + kDefaultLine + "\n\n[Added Associations]\n" + kAddedLine +
                      "\n",
                  "[Default Applications]\n\n[Added Associations]\n"},
        TListCase{"other lines and groups stay, CR LF too",
                  "# mine\r\n[Default Applications]\r\ntext/plain=vim.desktop\r\n\r\n[Other]\r\nx=y",
                  "# mine\r\n[Default Applications]\r\ntext/plain=vim.desktop\r\n" + kDefaultLine +
                      "\r\n\r\n[Other]\r\nx=y\r\n\r\n[Added Associations]\r\n" + kAddedLine + "\r\n",
                  "# mine\r\n[Default Applications]\r\ntext/plain=vim.desktop\r\n\r\n[Other]\r\nx=y\r\n\r\n"
                  "[Added Associations]\r\n"},
        TListCase{
            "another default for the type is replaced",
            "[Default Applications]\napplication/x-paukomat-lektion=vim.desktop\n"
            "[Added Associations]\napplication/x-paukomat-lektion=vim.desktop;\n",
            "[Default Applications]\n" + kDefaultLine + "\n[Added Associations]\n" +
                "application/x-paukomat-lektion=paukomat-lektion.desktop;vim.desktop;\n",
            "[Default Applications]\n[Added Associations]\napplication/x-paukomat-lektion=vim.desktop;\n"},
        TListCase{"no longer among the removed ones",
                  "[Removed Associations]\napplication/x-paukomat-lektion=paukomat-lektion.desktop;\n"
                  "text/plain=paukomat-lektion.desktop;\n",
                  "[Removed Associations]\ntext/plain=paukomat-lektion.desktop;\n\n[Default Applications]\n" +
                      kDefaultLine + "\n\n[Added Associations]\n" + kAddedLine + "\n",
                  "[Removed Associations]\ntext/plain=paukomat-lektion.desktop;\n\n[Default Applications]\n\n"
                  "[Added Associations]\n"},
        TListCase{
            "other removed apps stay removed",
            "[Removed Associations]\napplication/x-paukomat-lektion=a.desktop;paukomat-lektion.desktop;\n",
            "[Removed Associations]\napplication/x-paukomat-lektion=a.desktop;\n\n[Default Applications]\n" +
                kDefaultLine + "\n\n[Added Associations]\n" + kAddedLine + "\n",
            "[Removed Associations]\napplication/x-paukomat-lektion=a.desktop;\n\n[Default Applications]\n\n"
            "[Added Associations]\n"}),
    [](const testing::TestParamInfo<TListCase>& info) { return "Case" + std::to_string(info.index); });

TEST(MimeApps, RemovingLeavesAListWithoutUsByteForByte) {
    const std::string list = "[Default Applications]\r\ntext/plain=vim.desktop;\r\n  # note \r\n"
                             "[Added Associations]\r\napplication/x-paukomat-lektion = other.desktop ;\r\n";
    EXPECT_EQ(WithoutOurAssociation(list), list);
}

// A private desktop home for each test.
class DesktopTest : public testing::Test {
protected:
    TDesktopHome home;
    const TAssociation quiz{"Lektionsdatei", "/opt/pauk omat/PaukQuiz", "/opt/pauk omat/PaukPult"};
};

TEST_F(DesktopTest, InstallWritesTheThreeFilesWhereTheDesktopLooks) {
    Install(quiz);
    EXPECT_EQ(MimePackagePath(), home.Data() + "/mime/packages/paukomat-lektion.xml");
    EXPECT_EQ(DesktopEntryPath(), home.Data() + "/applications/paukomat-lektion.desktop");
    EXPECT_EQ(MimeAppsListPath(), home.Config() + "/mimeapps.list");

    const auto package = ReadFile(MimePackagePath());
    ASSERT_TRUE(package);
    EXPECT_NE(package->find("<mime-type type=\"application/x-paukomat-lektion\">"), std::string::npos);
    EXPECT_NE(package->find("<glob pattern=\"*.lek\"/>"), std::string::npos);
    EXPECT_NE(package->find("<comment>Lektionsdatei</comment>"), std::string::npos);

    const auto entry = ReadFile(DesktopEntryPath());
    ASSERT_TRUE(entry);
    EXPECT_NE(entry->find("\nExec=\"/opt/pauk omat/PaukQuiz\" %f\n"), std::string::npos);
    EXPECT_NE(entry->find("\nMimeType=application/x-paukomat-lektion;\n"), std::string::npos);
    EXPECT_NE(entry->find("\nActions=Bearbeiten;\n\n[Desktop Action Bearbeiten]\nName=Bearbeiten\n"
                          "Exec=\"/opt/pauk omat/PaukPult\" %f\n"),
              std::string::npos);

    const auto list = ReadFile(MimeAppsListPath());
    ASSERT_TRUE(list);
    EXPECT_NE(list->find("[Default Applications]\n" + kDefaultLine + "\n"), std::string::npos);
}

TEST_F(DesktopTest, WithoutEditProgramThereIsNoAction) {
    Install({"Lektionsdatei", "/opt/paukmat", ""});
    const auto entry = ReadFile(DesktopEntryPath());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->find("Actions"), std::string::npos);
    EXPECT_EQ(entry->find("PaukPult"), std::string::npos);
}

TEST_F(DesktopTest, TypeNameInWindows1252ArrivesAsUtf8Xml) {
    Install({"Lekt\xFC<&>", "/opt/paukmat", ""});
    const auto package = ReadFile(MimePackagePath());
    ASSERT_TRUE(package);
    EXPECT_NE(package->find("<comment>Lekt\xC3\xBC&lt;&amp;&gt;</comment>"), std::string::npos);
}

TEST_F(DesktopTest, InstallTwiceLeavesTheSameTree) {
    Install(quiz);
    const auto once = TreeContents(home.Root());
    Install(quiz);
    EXPECT_EQ(TreeContents(home.Root()), once);
}

TEST_F(DesktopTest, RemoveTakesItAllAwayAndKeepsOtherLines) {
    MakeDirs(home.Config());
    WriteFile(MimeAppsListPath(), "[Default Applications]\ntext/plain=vim.desktop\n");
    Install(quiz);
    Remove();
    EXPECT_FALSE(FileExists(MimePackagePath()));
    EXPECT_FALSE(FileExists(DesktopEntryPath()));
    EXPECT_EQ(ReadFile(MimeAppsListPath()),
              "[Default Applications]\ntext/plain=vim.desktop\n\n[Added Associations]\n");
    // The caches the tools built no longer know the type or the entry.
    EXPECT_FALSE(FileExists(home.Data() + "/mime/application/x-paukomat-lektion.xml"));
    const auto cache = ReadFile(home.Data() + "/applications/mimeinfo.cache");
    if (cache) {
        EXPECT_EQ(cache->find("paukomat-lektion"), std::string::npos);
    }
}

TEST_F(DesktopTest, RemoveWhenNothingIsInstalledTouchesNothing) {
    Remove();
    EXPECT_FALSE(FileExists(home.Data()));
    EXPECT_FALSE(FileExists(home.Config()));
}

struct TLinkCase {
    const char* what;
    std::string program;
    std::string link; // below the launch directory of the role; "" where the path is named directly
};

void PrintTo(const TLinkCase& c, std::ostream* out) {
    *out << c.what;
}

class LaunchLinkTest : public testing::TestWithParam<TLinkCase> {
protected:
    TDesktopHome home;
};

// Exec names the program itself where every launcher takes it, else a link to it.
TEST_P(LaunchLinkTest, ExecNamesTheProgramOrALinkToIt) {
    const auto& c = GetParam();
    Install({"Lektionsdatei", "/opt/PaukQuiz", c.program});
    const std::string launch = c.link.empty() ? c.program : home.Data() + "/paukomat/launch/edit/" + c.link;
    EXPECT_EQ(LaunchPath(c.program, "edit"), launch);
    const auto entry = ReadFile(DesktopEntryPath());
    ASSERT_TRUE(entry);
    EXPECT_NE(entry->find("\nExec=" + ExecValue(launch) + "\n"), std::string::npos) << *entry;
    if (!c.link.empty()) {
        std::error_code error;
        EXPECT_EQ(std::filesystem::read_symlink(launch, error).string(), c.program);
    }
    EXPECT_FALSE(FileExists(home.Data() + "/paukomat/launch/open")) << "the open program needs no link";

    // Registering a path that needs no link, and removing, take the link away again.
    Install({"Lektionsdatei", "/opt/PaukQuiz", "/opt/PaukPult"});
    EXPECT_FALSE(FileExists(home.Data() + "/paukomat/launch"));
    Install({"Lektionsdatei", "/opt/PaukQuiz", c.program});
    Remove();
    EXPECT_FALSE(FileExists(home.Data() + "/paukomat/launch"));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, LaunchLinkTest,
    testing::Values(TLinkCase{"plain", "/opt/Pauk omat/PaukPult", ""},
                    TLinkCase{"quotes and shell characters", "/o/\"$`\\'/PaukPult", ""},
                    TLinkCase{"umlaut in UTF-8", "/home/j\xC3\xB6rg/PaukPult", ""},
                    TLinkCase{"percent sign", "/opt/100%/PaukPult", "PaukPult"},
                    TLinkCase{"percent sign in the name", "/opt/Pauk%Pult", "Pauk_Pult"},
                    TLinkCase{"Windows-1252 byte", "/home/j\xF6rg/PaukPult", "PaukPult"},
                    TLinkCase{"control byte in the name", "/opt/Pauk\x01Pult", "Pauk_Pult"}),
    [](const testing::TestParamInfo<TLinkCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(DesktopTest, ADataHomeThatIsNoTextRefusesOnlyPathsThatNeedALink) {
    SetEnv("XDG_DATA_HOME", home.Root() + "/d\xF6");
    EXPECT_NO_THROW(Install({"Lektionsdatei", "/opt/paukmat", ""}));
    try {
        Install({"Lektionsdatei", "/opt/PaukQuiz", "/opt/j\xF6rg/PaukPult"});
        FAIL() << "no error";
    } catch (const EFCreateError& error) {
        EXPECT_EQ(std::string(error.what()), "Datei " + DesktopEntryPath() + " kann nicht erstellt werden");
    }
    EXPECT_EQ(ReadFile(DesktopEntryPath()).value_or("").find("PaukPult"), std::string::npos)
        << "the entry written before stays";
}

TEST_F(DesktopTest, AnUnwritableDataHomeGivesTheFileOfTheFirstFailure) {
    WriteFile(home.Root() + "/plain", "");
    SetEnv("XDG_DATA_HOME", home.Root() + "/plain/data");
    try {
        Install(quiz);
        FAIL() << "no error";
    } catch (const EFCreateError& error) {
        EXPECT_EQ(error.Argument(), home.Root() + "/plain/data/mime/packages/paukomat-lektion.xml");
    }
    EXPECT_FALSE(FileExists(MimeAppsListPath()));
}

TEST_F(DesktopTest, GeneratedEntriesPassDesktopFileValidate) {
    if (!HaveTool("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate is not installed";
    const std::vector<TAssociation> cases = {
        {"Lektionsdatei", "/opt/paukomat/paukmat", ""},
        quiz,
        {"Lektionsdatei", "/h/a b/\"q\"/$x/`y`/back\\slash/100%/it's;&|()/j\xC3\xB6rg/\n/PaukQuiz",
         "/h/a b/\"q\"/$x/`y`/back\\slash/100%/it's;&|()/j\xC3\xB6rg/\n/PaukPult"},
        {"Lektionsdatei", "/opt/j\xF6rg/Pauk\xF6mat", "/opt/Pauk\x01Pult"},
    };
    for (const auto& association : cases) {
        Install(association);
        const auto result = RunTool({"desktop-file-validate", DesktopEntryPath()});
        ASSERT_TRUE(result.started);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_EQ(result.output, "") << ReadFile(DesktopEntryPath()).value_or("");
    }
}

} // namespace
