// The two forms of the registration: their registry keys in order, the failure at a step, removal,
// and what a desktop makes of it (gio resolves the type, the default application and starts it).

#include "shell/uFileType.h"

#include "TestEnvironment.h"
#include "platform/Errors.h"
#include "platform/ProgramPath.h"
#include "platform/Registry.h"
#include "platform/SafeFileTesting.h"
#include "shell/DesktopEntry.h"
#include "shell/DesktopIntegration.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

using TKeys = std::vector<std::pair<std::string, std::string>>;

// Keys with their default values as the store holds them, in store order; keys without a value
// (parents created on the way) are left out.
TKeys StoredValues() {
    TRegistry registry;
    TKeys keys;
    for (const auto& key : registry.AllKeys()) {
        if (const auto value = registry.ReadDefault(key))
            keys.emplace_back(key, *value);
    }
    return keys;
}

struct TForm {
    const char* name;
    std::function<void(const std::string&)> registerType;
    std::string programPath;
    TKeys keys;        // the table, in its order
    std::string opens; // program in the desktop entry's Exec
    std::string edits; // program of the edit action, "" for none
};

void PrintTo(const TForm& form, std::ostream* out) {
    *out << form.name;
}

const std::string kDir = "/opt/Pauk omat/bin/";

std::vector<TForm> Forms() {
    return {
        {"paukmat",
         uFileType::Paukmat::RegisterFileType,
         kDir + "paukmat",
         {{".lek", "lek_file"},
          {"lek_file", "Lektionsdatei"},
          {"lek_file\\DefaultIcon", kDir + "paukmat"},
          {"lek_file\\shell", "open"},
          {"lek_file\\shell\\open\\command", "\"" + kDir + "paukmat\" \"%1\""}},
         kDir + "paukmat",
         ""},
        {"PaukQuiz",
         uFileType::PaukQuiz::RegisterFileType,
         kDir + "PaukQuiz",
         {{".lek", "lek_file"},
          {"lek_file", "Lektionsdatei"},
          {"lek_file\\DefaultIcon", kDir + "PaukPult"},
          {"lek_file\\shell", "open"},
          {"lek_file\\shell\\open\\command", "\"" + kDir + "PaukQuiz\" \"%1\""},
          {"lek_file\\shell\\edit", "Bearbeiten"},
          {"lek_file\\shell\\edit\\command", "\"" + kDir + "PaukPult\" \"%1\""}},
         kDir + "PaukQuiz",
         kDir + "PaukPult"},
    };
}

// Reads the value of key in the group of the desktop entry.
std::optional<std::string> EntryValue(const std::string& entry, const std::string& group,
                                      const std::string& key) {
    const auto at = entry.find("[" + group + "]\n");
    if (at == std::string::npos)
        return std::nullopt;
    const auto end = entry.find("\n[", at + 1);
    const auto line = entry.find("\n" + key + "=", at);
    if (line == std::string::npos || (end != std::string::npos && line > end))
        return std::nullopt;
    const auto start = line + key.size() + 2;
    return entry.substr(start, entry.find('\n', start) - start);
}

class FileTypeFormTest : public testing::TestWithParam<TForm> {
protected:
    TDesktopHome home;
    void TearDown() override { ResetSafeFileOps(); }
};

TEST_P(FileTypeFormTest, WritesTheTableInOrder) {
    const auto& form = GetParam();
    form.registerType(form.programPath);
    EXPECT_EQ(StoredValues(), form.keys);
}

TEST_P(FileTypeFormTest, TheDesktopEntryStartsTheRegisteredPrograms) {
    const auto& form = GetParam();
    form.registerType(form.programPath);
    const auto entry = ReadFile(DesktopIntegration::DesktopEntryPath());
    ASSERT_TRUE(entry);
    const auto exec = EntryValue(*entry, "Desktop Entry", "Exec");
    ASSERT_TRUE(exec);
    EXPECT_EQ(UnquoteExec(*exec, "/x.lek"), (std::vector<std::string>{form.opens, "/x.lek"}));
    const auto edit = EntryValue(*entry, "Desktop Action Bearbeiten", "Exec");
    if (form.edits.empty()) {
        EXPECT_FALSE(edit);
    } else {
        ASSERT_TRUE(edit);
        EXPECT_EQ(UnquoteExec(*edit, "/x.lek"), (std::vector<std::string>{form.edits, "/x.lek"}));
    }
}

TEST_P(FileTypeFormTest, RegisteringTwiceEqualsOnce) {
    const auto& form = GetParam();
    form.registerType(form.programPath);
    const auto once = TreeContents(home.Root());
    form.registerType(form.programPath);
    EXPECT_EQ(TreeContents(home.Root()), once);
}

TEST_P(FileTypeFormTest, RemovingTakesAwayEverythingBelowTheKeys) {
    const auto& form = GetParam();
    {
        TRegistry other;
        other.OpenKey(".txt", true);
        other.WriteString("", "txtfile");
    }
    form.registerType(form.programPath);
    uFileType::Paukmat::UnregisterFileType();
    EXPECT_EQ(TRegistry().AllKeys(), std::vector<std::string>{".txt"});
    EXPECT_FALSE(FileExists(DesktopIntegration::DesktopEntryPath()));
    EXPECT_FALSE(FileExists(DesktopIntegration::MimePackagePath()));
    const auto list = ReadFile(DesktopIntegration::MimeAppsListPath());
    EXPECT_EQ(list.value_or("").find("paukomat"), std::string::npos);
}

TEST_P(FileTypeFormTest, AnUnwritableStoreFailsAtTheFirstStep) {
    const auto& form = GetParam();
    WriteFile(home.Root() + "/plain", "");
    SetEnv("XDG_DATA_HOME", home.Root() + "/plain/data");
    try {
        form.registerType(form.programPath);
        FAIL() << "no error";
    } catch (const ERegistryError& error) {
        EXPECT_EQ(std::string(error.what()), "Konnte Daten f\xFCr '' nicht setzen");
    }
    EXPECT_TRUE(TRegistry().AllKeys().empty());
}

// Each write of the store fails in turn (the rename that would put the new store in place); the
// routine must stop at that step with the registry's error and keep exactly the steps before it.
int renamesLeft = 0;
int FailingRename(const char* from, const char* to) {
    if (renamesLeft-- > 0)
        return ::rename(from, to);
    errno = EIO;
    return -1;
}

TEST_P(FileTypeFormTest, AFailureStopsAtItsStepAndKeepsTheStepsBefore) {
    const auto& form = GetParam();
    std::size_t lastKept = 0;
    for (int allowed = 0;; ++allowed) {
        uFileType::Paukmat::UnregisterFileType();
        renamesLeft = allowed;
        TSafeFileOps ops;
        ops.rename = FailingRename;
        SetSafeFileOps(ops);
        bool failed = false;
        try {
            form.registerType(form.programPath);
        } catch (const ERegistryError& error) {
            failed = true;
            EXPECT_EQ(std::string(error.what()), "Konnte Daten f\xFCr '' nicht setzen");
        } catch (const EFCreateError&) {
            // The keys are all written; the desktop files come after them.
            failed = true;
            EXPECT_EQ(StoredValues(), form.keys);
        }
        ResetSafeFileOps();
        const TKeys stored = StoredValues();
        ASSERT_LE(stored.size(), form.keys.size());
        EXPECT_EQ(stored, TKeys(form.keys.begin(), form.keys.begin() + static_cast<long>(stored.size())))
            << "after " << allowed << " writes";
        EXPECT_GE(stored.size(), lastKept) << "a later failure keeps at least as much";
        lastKept = stored.size();
        if (!failed)
            break;
        ASSERT_LT(allowed, 100);
    }
    EXPECT_EQ(StoredValues(), form.keys);
}

TEST_P(FileTypeFormTest, APathNoExecLineCanNameStartsThroughALink) {
    const auto& form = GetParam();
    const std::string dir = "/opt/j\xF6rg 100%/";
    form.registerType(dir + form.name);
    EXPECT_EQ(TRegistry().ReadDefault("lek_file\\shell\\open\\command"),
              "\"" + dir + (form.edits.empty() ? "paukmat" : "PaukQuiz") + "\" \"%1\"");
    const auto entry = ReadFile(DesktopIntegration::DesktopEntryPath());
    ASSERT_TRUE(entry);
    const auto exec = UnquoteExec(EntryValue(*entry, "Desktop Entry", "Exec").value_or(""), "/x.lek");
    ASSERT_TRUE(exec);
    std::error_code error;
    EXPECT_EQ(std::filesystem::read_symlink(exec->front(), error).string(),
              dir + ExtractFileName(form.opens));
}

INSTANTIATE_TEST_SUITE_P(Forms, FileTypeFormTest, testing::ValuesIn(Forms()),
                         [](const testing::TestParamInfo<TForm>& info) {
                             return std::string(info.param.name);
                         });

class FileTypeTest : public testing::Test {
protected:
    TDesktopHome home;
};

TEST_F(FileTypeTest, RemovingWhenNothingIsRegisteredDoesNothing) {
    EXPECT_NO_THROW(uFileType::Paukmat::UnregisterFileType());
    EXPECT_FALSE(FileExists(home.Data()));
    EXPECT_FALSE(FileExists(home.Config()));
}

TEST_F(FileTypeTest, TheLastRegistrationDecides) {
    uFileType::PaukQuiz::RegisterFileType(kDir + "PaukQuiz");
    uFileType::Paukmat::RegisterFileType("/usr/bin/paukmat");
    EXPECT_EQ(StoredValues(), (TKeys{{".lek", "lek_file"},
                                     {"lek_file", "Lektionsdatei"},
                                     {"lek_file\\DefaultIcon", "/usr/bin/paukmat"},
                                     {"lek_file\\shell", "open"},
                                     {"lek_file\\shell\\open\\command", "\"/usr/bin/paukmat\" \"%1\""},
                                     {"lek_file\\shell\\edit", "Bearbeiten"},
                                     {"lek_file\\shell\\edit\\command", "\"" + kDir + "PaukPult\" \"%1\""}}))
        << "paukmat overwrites its keys and writes no others";
    const auto entry = ReadFile(DesktopIntegration::DesktopEntryPath());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->find("Bearbeiten"), std::string::npos) << "the desktop entry is paukmat's alone";
}

// As a desktop sees it: gio resolves x.lek to our type, names our entry as its default application,
// and opening the file starts the registered program, here a script under a path full of characters
// that need quoting, which records how it was called.
class DesktopViewTest : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (!HaveTool("gio"))
            GTEST_SKIP() << "gio (libglib2.0-bin) is not installed";
        if (!HaveTool("update-mime-database"))
            GTEST_SKIP() << "update-mime-database (shared-mime-info) is not installed";
        lesson = home.Root() + "/Meine Lektion.lek";
        WriteFile(lesson, "Lektion 1\r\n");
        programDir = home.Root() + GetParam();
        MakeDirs(programDir);
    }

    std::string ContentType() const {
        const auto result = RunTool({"gio", "info", "-a", "standard::content-type", lesson});
        const std::string key = "standard::content-type: ";
        const auto at = result.output.find(key);
        if (at == std::string::npos)
            return result.output;
        return result.output.substr(at + key.size(), result.output.find('\n', at) - at - key.size());
    }

    std::string DefaultApplication() const {
        const auto result = RunTool({"gio", "mime", DesktopIntegration::kMimeType});
        const auto line = result.output.substr(0, result.output.find('\n'));
        const std::string prefix = "Default application for";
        if (line.compare(0, prefix.size(), prefix) != 0)
            return "";
        return line.substr(line.rfind(' ') + 1);
    }

    // A program that writes its name and arguments, each ended by NUL, to record.
    void MakeRecorder(const std::string& path) {
        WriteFile(path,
                  "#!/bin/sh\nprintf '%s\\0' \"$0\" \"$@\" > \"" + home.Root() + "/record.tmp\" && mv \"" +
                      home.Root() + "/record.tmp\" \"" + home.Root() + "/record\"\n",
                  true);
    }

    // The program that ran, through any link, and its arguments.
    std::vector<std::string> WaitForRecord() const {
        for (int i = 0; i < 200; ++i) {
            if (const auto text = ReadFile(home.Root() + "/record")) {
                std::vector<std::string> parts;
                std::size_t start = 0;
                for (std::size_t end; (end = text->find('\0', start)) != std::string::npos; start = end + 1)
                    parts.push_back(text->substr(start, end - start));
                if (!parts.empty())
                    parts[0] = std::filesystem::canonical(parts[0]).string();
                return parts;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return {};
    }

    TDesktopHome home;
    std::string lesson;
    std::string programDir;
};

TEST_P(DesktopViewTest, PaukmatOpensTheLessonFileAndRemovalForgetsTheType) {
    const std::string program = programDir + "paukmat";
    MakeRecorder(program);
    const std::string typeBefore = ContentType();
    ASSERT_NE(typeBefore, DesktopIntegration::kMimeType);

    uFileType::Paukmat::RegisterFileType(program);
    EXPECT_EQ(ContentType(), DesktopIntegration::kMimeType);
    EXPECT_EQ(DefaultApplication(), DesktopIntegration::kDesktopId);
    const auto opened = RunTool({"gio", "open", lesson});
    ASSERT_EQ(opened.exitCode, 0) << opened.output;
    EXPECT_EQ(WaitForRecord(), (std::vector<std::string>{program, lesson}));

    uFileType::Paukmat::UnregisterFileType();
    EXPECT_EQ(ContentType(), typeBefore);
    EXPECT_EQ(DefaultApplication(), "");
}

TEST_P(DesktopViewTest, PaukQuizOpensWithTheQuizProgram) {
    MakeRecorder(programDir + "PaukQuiz");
    MakeRecorder(programDir + "PaukPult");
    uFileType::PaukQuiz::RegisterFileType(programDir + "PaukQuiz");
    EXPECT_EQ(ContentType(), DesktopIntegration::kMimeType);
    EXPECT_EQ(DefaultApplication(), DesktopIntegration::kDesktopId);
    const auto opened = RunTool({"gio", "open", lesson});
    ASSERT_EQ(opened.exitCode, 0) << opened.output;
    EXPECT_EQ(WaitForRecord(), (std::vector<std::string>{programDir + "PaukQuiz", lesson}));
}

// Program directories: blanks only; every character that needs quoting (and a percent sign, which
// takes the launch link); a name that is no UTF-8.
std::string DirectoryCaseName(const testing::TestParamInfo<std::string>& info) {
    const char* const names[] = {"Blanks", "QuotedCharacters", "NoUtf8"};
    return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(ProgramDirectories, DesktopViewTest,
                         testing::Values("/Meine Programme/",
                                         "/bin \"dir\" $HOME `x` back\\slash 100% it's;&|/", "/j\xF6rg/"),
                         DirectoryCaseName);

} // namespace
