/*
 * Checks both splitting steps against tables of input and expected output. Line cases compare
 * whole vectors. Word cases first pass through texts, which folds the quoted flag into the text so
 * that one comparison covers both, and then check the redirection separately. Each check prints
 * its input, since the loops would otherwise not show which case failed.
 */
#include "interpreter/script/script.h"

#include <gtest/gtest.h>

namespace sorvane::cmd {
namespace {

TEST(SplitScriptLines, EndsLinesAtCrLfOrLfAndSkipsEmptyOnes) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // The last line of "mixed" ends in a CR with no LF after it, and that CR must go too.
    const Case cases[] = {
        {"", {}},
        {"dir \"a\"\r\nstart x \"b\"\r\n", {"dir \"a\"", "start x \"b\""}},
        {"one\ntwo", {"one", "two"}},
        {"\r\n\r\n  \t \r\nonly\r\n\r\n", {"only"}},
        {"mixed\r\nends\nhere\r", {"mixed", "ends", "here"}},
        // A CR inside a line is not a line end.
        {"a\rb\r\n", {"a\rb"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitScriptLines(c.text), c.lines) << c.text;
    }
}

std::vector<std::string> texts(const CommandLine& line) {
    std::vector<std::string> out;
    for (const auto& word : line.words) {
        // The mark keeps an empty quoted word visible: the "" after start becomes "Q:", and a lost
        // flag would show as a plain empty text.
        out.push_back((word.quoted ? "Q:" : "") + word.text);
    }
    return out;
}

TEST(SplitCommandLine, SplitsWordsAsTheInterpreterDoes) {
    struct Case {
        std::string line;
        std::vector<std::string> words; // "Q:" marks a quoted word
        std::optional<std::string> target;
        // Compared only when a target is expected.
        bool append;
    };
    // Runs of blanks must not yield empty words. In the ">>" case only "log file" is the target,
    // and "/B" after it is an ordinary word again.
    const Case cases[] = {
        {"dir \"/home/u/My Docs\" /O:G  /V /L   > \"/opt/s/PrintDirectory.txt\"",
         {"dir", "Q:/home/u/My Docs", "/O:G", "/V", "/L"},
         "/opt/s/PrintDirectory.txt",
         false},
        {"dir \"/d\" /O:GN    /A:H /S /L   > lpt1:",
         {"dir", "Q:/d", "/O:GN", "/A:H", "/S", "/L"},
         "lpt1:",
         false},
        {"start \"\" \"/opt/my tools/view\" \"/p/PrintDirectory.txt\"",
         {"start", "Q:", "Q:/opt/my tools/view", "Q:/p/PrintDirectory.txt"},
         std::nullopt,
         false},
        // %% reads as %, inside and outside quotes; a lone % stays.
        {"dir \"/a/100%% sure\" 50%%x %y",
         {"dir", "Q:/a/100% sure", "50%x", "%y"},
         std::nullopt,
         false},
        // Quotes may open and close inside a word; > inside quotes is text.
        {"copy a\"b c\"d \"x>y\"", {"copy", "Q:ab cd", "Q:x>y"}, std::nullopt, false},
        {"dir>out.txt", {"dir"}, "out.txt", false},
        {"dir >> \"log file\" /B", {"dir", "/B"}, "log file", true},
        {"\tdir\t\"x\"  ", {"dir", "Q:x"}, std::nullopt, false},
        // An unclosed quote runs to the end of the line.
        {"dir \"/a b", {"dir", "Q:/a b"}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        CommandLine line = splitCommandLine(c.line);
        EXPECT_EQ(texts(line), c.words) << c.line;
        // ASSERT leaves the test at once, so the dereference below never meets an empty output.
        ASSERT_EQ(line.output.has_value(), c.target.has_value()) << c.line;
        if (c.target) {
            EXPECT_EQ(line.output->target.text, *c.target) << c.line;
            EXPECT_EQ(line.output->append, c.append) << c.line;
        }
        // Every case in the table has either a complete redirection or none.
        EXPECT_FALSE(line.redirectionWithoutTarget) << c.line;
    }
}

TEST(SplitCommandLine, ARedirectionWithoutTargetIsMarked) {
    EXPECT_TRUE(splitCommandLine("dir \"x\" >").redirectionWithoutTarget);
    // The second sign finds the first still waiting. The word y then becomes the target, but the
    // mark must stay.
    EXPECT_TRUE(splitCommandLine("dir > > y").redirectionWithoutTarget);
}

} // namespace
} // namespace sorvane::cmd
