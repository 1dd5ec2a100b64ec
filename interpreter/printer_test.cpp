// The page layout of printed listings, the measure of their longest line and
// the title of a printed file.
#include "interpreter/cmd_test_support.h"
#include "interpreter/printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace sorvane::cmd {
namespace {

// 72 columns fit upright at 10 per inch (72.6), 73 need 11. 123 need 16.9 and get 17; 124 would
// need more than 17, so the page turns and 12.4 is rounded up to 13. From 170 on the type stays at
// 17, even for 400 columns. Lines per inch are 0.6 times the characters per inch in each case.
TEST(PageLayout, TypeShrinksThenThePageTurns) {
    struct Case {
        std::size_t columns;
        PageLayout layout;
    };
    // Upright pages hold 7.26 inches of text, turned ones 10.
    for (const Case& c :
         {Case{0, {10, 6, false}}, Case{72, {10, 6, false}}, Case{73, {11, 6.6, false}},
          Case{100, {14, 8.4, false}}, Case{123, {17, 10.2, false}}, Case{124, {13, 7.8, true}},
          Case{170, {17, 10.2, true}}, Case{400, {17, 10.2, true}}}) {
        PageLayout got = pageLayoutFor(c.columns);
        EXPECT_EQ(got.cpi, c.layout.cpi) << c.columns;
        EXPECT_DOUBLE_EQ(got.lpi, c.layout.lpi) << c.columns;
        EXPECT_EQ(got.landscape, c.layout.landscape) << c.columns;
    }
}

TEST(PageLayout, OptionsAskForHeadersTypeAndMargins) {
    EXPECT_EQ(spoolerOptions({14, 8.4, false}),
              (std::vector<std::string>{"-o", "prettyprint", "-o", "cpi=14", "-o", "lpi=8.4", "-o",
                                        "page-left=36", "-o", "page-right=36", "-o", "page-top=36",
                                        "-o", "page-bottom=36"}));
    // Only the presence of "landscape" is checked here, not its place among the options.
    std::vector<std::string> turned = spoolerOptions({13, 7.8, true});
    EXPECT_NE(std::find(turned.begin(), turned.end(), "landscape"), turned.end());
}

// Writes a text to a temporary file and keeps it open for the test. TearDown closes the last
// descriptor only: a test that calls open() again must close the earlier one itself, as fd_ is
// overwritten.
class OpenedText : public ::testing::Test {
protected:
    int open(const std::string& text) {
        testing::writeFile(folder_ / "f.txt", text);
        fd_ = ::open((folder_ / "f.txt").c_str(), O_RDONLY | O_CLOEXEC);
        return fd_;
    }
    void TearDown() override {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    testing::TempFolder folder_;
    int fd_ = -1;
};

TEST_F(OpenedText, LongestLineCountsCharacters) {
    struct Case {
        const char* text;
        std::size_t longest;
    };
    // An accented letter of two bytes counts once, CR and LF count nothing, and the tab after "a"
    // moves on to column 8, so "b" is the ninth.
    for (const Case& c : {Case{"", 0}, Case{"abc", 3}, Case{"ab\r\nabcd\r\nx\r\n", 4},
                          Case{"\xc3\xa9t\xc3\xa9\n", 3}, Case{"a\tb\n", 9},
                          Case{"short\nthe last line has no end", 24}}) {
        EXPECT_EQ(longestLine(open(c.text)), c.longest) << c.text;
        ::close(fd_);
        // Without this, TearDown would close the same number again after the last case.
        fd_ = -1;
    }
}

TEST_F(OpenedText, AFileIsTitledWithTheFolderItsHeadingNames) {
    // Of the two folder headings the first gives the title, with the blank in its name kept.
    EXPECT_EQ(listingFileTitle(open(" Volume on / has no label.\r\n\r\n Directory of /home/a b\r\n"
                                    "\r\n Directory of /home/a b/sub\r\n"),
                               "PrintDirectory.txt"),
              "Sorvane listing of /home/a b");
    ::close(fd_);
    // Bare paths hold no folder heading, so the title falls back to the given file name.
    EXPECT_EQ(listingFileTitle(open("/home/x/a.txt\n/home/x/b.txt\n"), "PrintDirectory.txt"),
              "Sorvane listing PrintDirectory.txt");
}

} // namespace
} // namespace sorvane::cmd
