/*
 * Checks the problem records and the heading as plain functions, then the activity an Interpreter
 * attaches to a problem. The first test sends problems through encodeProblems and decodeProblems
 * and also feeds the decoder empty and cut-off input. The second compares headings word for word.
 * The third runs single command lines that must fail, each in a new Interpreter, so a count of one
 * means that line reported exactly once.
 */
#include "interpreter/interpreter.h"
#include "interpreter/output/problem_report.h"

#include <gtest/gtest.h>

namespace sorvane::cmd {
namespace {

TEST(ProblemReport, EncodedProblemsComeBackAsTheyWere) {
    // The texts cover what the format must carry unchanged: a line break, a tab, bytes that are
    // not valid UTF-8, and no text at all, which is encoded as the letter and the NUL alone.
    const std::vector<Problem> problems = {
        {Activity::Listing, "File Not Found: /data/*.txt"},
        {Activity::Viewing, "Cannot start \"gedit\": No such file or directory"},
        {Activity::Printing, "line\nbreak, tab\t, bytes \xff\xfe"},
        {Activity::Listing, ""},
    };
    auto decoded = decodeProblems(encodeProblems(problems));
    ASSERT_EQ(decoded.size(), problems.size());
    for (std::size_t i = 0; i < problems.size(); ++i) {
        EXPECT_EQ(decoded[i].activity, problems[i].activity) << i;
        EXPECT_EQ(decoded[i].text, problems[i].text) << i;
    }
    // A NUL inside a text cannot end its record early.
    auto withNul = decodeProblems(encodeProblems({{Activity::Listing, std::string("a\0b", 3)}}));
    // The length 3 keeps the NUL in the input string; the bare literal would stop at "a".
    ASSERT_EQ(withNul.size(), 1u);
    EXPECT_EQ(withNul[0].text, "a?b");
    EXPECT_TRUE(decodeProblems("").empty());
    // Seven characters are the letter P and "no end", with no NUL after them.
    auto cut = decodeProblems(std::string("Pno end", 7));
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].activity, Activity::Printing);
    EXPECT_EQ(cut[0].text, "no end");
}

TEST(ProblemReport, TheHeadingSaysWhatFailed) {
    const Problem listing{Activity::Listing, "x"};
    const Problem viewing{Activity::Viewing, "x"};
    const Problem printing{Activity::Printing, "x"};
    // The mixed cases hold their problems out of script order, so the order of the words must come
    // from problemHeading, not from the list.
    const struct {
        std::vector<Problem> problems;
        const char* heading;
    } cases[] = {
        {{listing}, "The listing had a problem:"},
        {{listing, listing}, "The listing had 2 problems:"},
        {{viewing}, "Viewing the listing had a problem:"},
        {{printing, printing, printing}, "Printing the listing had 3 problems:"},
        {{printing, listing}, "Making and printing the listing had 2 problems:"},
        {{viewing, listing, printing}, "Making, viewing and printing the listing had 3 problems:"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(problemHeading(c.problems), c.heading);
    }
}

// Each command's problems carry what the script was doing. (Problems also go
// to standard error; the test's output shows them.)
TEST(ProblemReport, CommandsSayWhatTheyWereDoing) {
    // The two copy lines name the same missing source; only the target, printer or file, decides
    // between Printing and Listing.
    const struct {
        const char* line;
        Activity activity;
    } cases[] = {
        {"dir \"/nonexistent-sorvane-folder/*.txt\" /B", Activity::Listing},
        {"frobnicate", Activity::Listing},
        {"dir /Z", Activity::Listing},
        {"start nosuchviewer \"x\"", Activity::Viewing},
        {"copy \"/nonexistent-sorvane-folder/listing.txt\" lpt1:", Activity::Printing},
        {"copy \"/nonexistent-sorvane-folder/listing.txt\" \"/nonexistent-sorvane-folder/b\"",
         Activity::Listing},
    };
    for (const auto& c : cases) {
        Interpreter interpreter([](const std::vector<std::string>&, bool) {
            return std::optional<std::string>("refused");
        });
        interpreter.runLine(c.line);
        ASSERT_EQ(interpreter.problems().all().size(), 1u) << c.line;
        EXPECT_EQ(interpreter.problems().all()[0].activity, c.activity) << c.line;
    }
}

} // namespace
} // namespace sorvane::cmd
