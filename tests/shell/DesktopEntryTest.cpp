// The Exec line of the desktop entry: a program path with any character the file system allows
// (bar NUL) must start exactly that program, with the lesson file as its one argument.

#include "shell/DesktopEntry.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>

namespace {

const std::string kFile = "/home/u/Lektion 1.lek";

struct TExecCase {
    const char* what;
    std::string program;
    std::string exec; // as it stands in the file
};

void PrintTo(const TExecCase& c, std::ostream* out) {
    *out << c.what;
}

class ExecValueTest : public testing::TestWithParam<TExecCase> {};

TEST_P(ExecValueTest, QuotesThePathAndReadsBackAsThatProgramAndTheFile) {
    const auto& c = GetParam();
    EXPECT_EQ(ExecValue(c.program), c.exec);
    const auto argv = UnquoteExec(c.exec, kFile);
    ASSERT_TRUE(argv.has_value());
    EXPECT_EQ(*argv, (std::vector<std::string>{c.program, kFile}));
}

// In the file a quoted backslash takes four: the string escape doubles what the quoting doubled.
INSTANTIATE_TEST_SUITE_P(
    Paths, ExecValueTest,
    testing::Values(
        TExecCase{"plain", "/opt/paukomat/paukmat", R"("/opt/paukomat/paukmat" %f)"},
        TExecCase{"blanks", "/home/u/Mein Programm/paukmat", R"("/home/u/Mein Programm/paukmat" %f)"},
        TExecCase{"double quote", R"(/x/"q"/paukmat)", R"("/x/\\"q\\"/paukmat" %f)"},
        TExecCase{"dollar", "/x/$HOME/paukmat", R"("/x/\\$HOME/paukmat" %f)"},
        TExecCase{"backquote", "/x/`id`/paukmat", R"("/x/\\`id\\`/paukmat" %f)"},
        TExecCase{"backslash", R"(/x/a\b/paukmat)", R"("/x/a\\\\b/paukmat" %f)"},
        TExecCase{"percent", "/x/100%/paukmat", R"("/x/100%%/paukmat" %f)"},
        TExecCase{"field code in the path", "/x/%f %u/paukmat", R"("/x/%%f %%u/paukmat" %f)"},
        TExecCase{"shell characters", "/x/it's;&|<>*?#()~=/paukmat", R"("/x/it's;&|<>*?#()~=/paukmat" %f)"},
        TExecCase{"line feed and tab", "/x/a\nb\tc/paukmat", R"("/x/a\nb\tc/paukmat" %f)"},
        TExecCase{"carriage return", "/x/a\rb/paukmat", R"("/x/a\rb/paukmat" %f)"},
        TExecCase{"umlauts", "/home/j\xC3\xB6rg/paukmat", "\"/home/j\xC3\xB6rg/paukmat\" %f"},
        TExecCase{"everything", "/a b/\"$`\\%'\n/p", R"("/a b/\\"\\$\\`\\\\%%'\n/p" %f)"}),
    [](const testing::TestParamInfo<TExecCase>& info) {
        std::string name;
        for (const char c : std::string(info.param.what))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(ExecValue, EveryPrintablePathReadsBackUnchanged) {
    // Random paths over all printable ASCII characters and the escaped controls.
    const std::string alphabet = [] {
        std::string chars = "\t\n\r";
        for (char c = 0x20; c < 0x7F; ++c)
            chars += c;
        return chars;
    }();
    std::mt19937 random(4711);
    for (int round = 0; round < 5000; ++round) {
        std::string program = "/";
        const int length = 1 + static_cast<int>(random() % 24);
        for (int i = 0; i < length; ++i)
            program += alphabet[random() % alphabet.size()];
        const auto argv = UnquoteExec(ExecValue(program), kFile);
        ASSERT_TRUE(argv.has_value()) << ExecValue(program);
        ASSERT_EQ(*argv, (std::vector<std::string>{program, kFile})) << ExecValue(program);
    }
}

TEST(QuoteExecArgument, EscapesOnlyTheFourCharactersAndDoublesPercent) {
    EXPECT_EQ(QuoteExecArgument(""), "\"\"");
    EXPECT_EQ(QuoteExecArgument("a b"), "\"a b\"");
    EXPECT_EQ(QuoteExecArgument("\"`$\\"), "\"\\\"\\`\\$\\\\\"");
    EXPECT_EQ(QuoteExecArgument("50%"), "\"50%%\"");
    EXPECT_EQ(QuoteExecArgument("'~#"), "\"'~#\"");
}

TEST(EscapeStringValue, EscapesBackslashControlsAndALeadingBlank) {
    EXPECT_EQ(EscapeStringValue("a\\b"), "a\\\\b");
    EXPECT_EQ(EscapeStringValue("a\nb\tc\rd"), "a\\nb\\tc\\rd");
    EXPECT_EQ(EscapeStringValue(" a b"), "\\sa b");
}

struct TBadExec {
    const char* what;
    std::string exec;
};

void PrintTo(const TBadExec& c, std::ostream* out) {
    *out << c.what;
}

class UnquoteExecRejects : public testing::TestWithParam<TBadExec> {};

TEST_P(UnquoteExecRejects, MalformedValue) {
    EXPECT_FALSE(UnquoteExec(GetParam().exec, kFile).has_value());
}

INSTANTIATE_TEST_SUITE_P(Values, UnquoteExecRejects,
                         testing::Values(TBadExec{"empty", ""}, TBadExec{"only blanks", "   "},
                                         TBadExec{"open quote", R"("/a b %f)"},
                                         TBadExec{"string escape not defined", R"("/a\$b" %f)"},
                                         TBadExec{"quote escape not defined", R"("/a\\nb" %f)"},
                                         TBadExec{"trailing backslash", "/a\\"},
                                         TBadExec{"reserved character unquoted", "/a$b %f"},
                                         TBadExec{"quote inside a word", R"(/a"b" %f)"},
                                         TBadExec{"text right after a quote", R"("/a"b %f)"},
                                         TBadExec{"field code inside quotes", R"("/a %f")"},
                                         TBadExec{"unknown field code", "/a %u"},
                                         TBadExec{"lone percent", "/a 50%"}));

TEST(UnquoteExec, ReadsUnquotedWordsAndLiteralPercent) {
    EXPECT_EQ(UnquoteExec("paukmat --x 100%% %f", kFile),
              (std::vector<std::string>{"paukmat", "--x", "100%", kFile}));
    EXPECT_EQ(UnquoteExec("\\sp %f", kFile), (std::vector<std::string>{"p", kFile}));
}

struct TTextCase {
    const char* what;
    std::string text;
    bool allowed;
};

void PrintTo(const TTextCase& c, std::ostream* out) {
    *out << c.what;
}

class DesktopTextTest : public testing::TestWithParam<TTextCase> {};

TEST_P(DesktopTextTest, ValidUtf8WithoutUnescapableControls) {
    EXPECT_EQ(IsDesktopText(GetParam().text), GetParam().allowed);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DesktopTextTest,
    testing::Values(TTextCase{"ascii", "/opt/paukmat", true}, TTextCase{"umlaut", "/j\xC3\xB6rg", true},
                    TTextCase{"four bytes", "/\xF0\x9F\x98\x80", true},
                    TTextCase{"escapable controls", "/a\tb\nc\rd", true},
                    TTextCase{"Windows-1252 byte", "/j\xF6rg", false},
                    TTextCase{"truncated sequence", "/a\xC3", false},
                    TTextCase{"overlong", "/\xC0\xAF", false}, TTextCase{"surrogate", "/\xED\xA0\x80", false},
                    TTextCase{"past U+10FFFF", "/\xF4\x90\x80\x80", false},
                    TTextCase{"escape control", "/a\x1B", false}, TTextCase{"delete", "/a\x7F", false},
                    TTextCase{"C1 control", "/a\xC2\x85", false}));

} // namespace
