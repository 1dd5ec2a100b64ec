// The page layout of printed listings, their pages, and the title of a
// printed file.
#include "interpreter/files/file_access.h"
#include "interpreter/printing/printer.h"
#include "testing/cmd_test_support.h"

#include <ctime>
#include <gtest/gtest.h>
#include <sstream>

namespace sorvane::cmd {
namespace {

TEST(PageLayout, TypeShrinksThenThePageTurns) {
    struct Case {
        std::size_t columns;
        PageLayout layout;
    };
    // Upright pages hold 7.26 inches of text across, turned ones 10.
    for (const Case& c :
         {Case{0, {10, 6, false}}, Case{72, {10, 6, false}}, Case{73, {11, 6, false}},
          Case{100, {14, 8, false}}, Case{123, {17, 10, false}}, Case{124, {13, 7, true}},
          Case{170, {17, 10, true}}, Case{400, {17, 10, true}}}) {
        EXPECT_EQ(pageLayoutFor(c.columns), c.layout) << c.columns;
        EXPECT_GE(columnsOf(pageLayoutFor(c.columns)), std::min<std::size_t>(c.columns, 170));
    }
    EXPECT_EQ(columnsOf({10, 6, false}), 72u);
    // The spooler counts 60 lines on an upright Letter page and 72 on a
    // turned A4 page; a form feed after a page it counts as full comes out as
    // a blank sheet, so the pages hold one line less.
    EXPECT_EQ(linesOf({10, 6, false}), 59u);
    EXPECT_EQ(columnsOf({17, 10, true}), 170u);
    EXPECT_EQ(linesOf({17, 10, true}), 71u);
}

TEST(PageLayout, OptionsAskForTypeAndMargins) {
    EXPECT_EQ(
        spoolerOptions({14, 8, false}),
        (std::vector<std::string>{"-o", "cpi=14", "-o", "lpi=8", "-o", "page-left=36", "-o",
                                  "page-right=36", "-o", "page-top=36", "-o", "page-bottom=36"}));
    std::vector<std::string> turned = spoolerOptions({13, 7, true});
    EXPECT_NE(std::find(turned.begin(), turned.end(), "landscape"), turned.end());
}

TEST(PageLayout, LongestLineCountsCharacters) {
    struct Case {
        const char* text;
        std::size_t longest;
    };
    // Wide East Asian characters take two cells, as on the screen.
    for (const Case& c : {Case{"", 0}, Case{"abc", 3}, Case{"ab\r\nabcd\r\nx\r\n", 4},
                          Case{"\xc3\xa9t\xc3\xa9\n", 3}, Case{"a\tb\n", 9},
                          Case{"short\nthe last line has no end", 24},
                          Case{"\xe6\x9d\xb1\xe4\xba\xac\n", 4}, Case{"\xe6\x9d\xb1\tx", 9}}) {
        EXPECT_EQ(longestLine(c.text), c.longest) << c.text;
    }
}

std::vector<std::string> pagesOf(const std::string& printed) {
    std::vector<std::string> pages;
    std::istringstream in(printed);
    for (std::string page; std::getline(in, page, '\f');) {
        pages.push_back(page);
    }
    return pages;
}

std::vector<std::string> linesIn(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(Paginate, EveryPageHasItsHeaderAndEveryLineItsPlace) {
    const PageLayout layout{10, 6, false}; // 72 columns, 60 lines
    std::string text;
    for (int i = 1; i <= 130; ++i) {
        text += "entry " + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
    }
    const std::string printed =
        paginate(text, "Sorvane listing of /data", layout, "2026-12-22 09:41");
    const std::vector<std::string> pages = pagesOf(printed);
    ASSERT_EQ(pages.size(), 3u) << "56 lines a page below the header";
    std::vector<std::string> body;
    for (std::size_t n = 0; n < pages.size(); ++n) {
        std::vector<std::string> lines = linesIn(pages[n]);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_LE(lines.size(), linesOf(layout));
        std::string number = "Page " + std::to_string(n + 1) + " of 3";
        EXPECT_EQ(lines[0],
                  "Sorvane listing of /data" + std::string(72 - 24 - number.size(), ' ') + number);
        EXPECT_EQ(lines[1], "Printed 2026-12-22 09:41");
        EXPECT_EQ(lines[2], "");
        body.insert(body.end(), lines.begin() + 3, lines.end());
        EXPECT_EQ(pages[n].find('\r'), std::string::npos) << "lines end as the listing's do";
    }
    ASSERT_EQ(body.size(), 130u);
    for (int i = 1; i <= 130; ++i) {
        EXPECT_EQ(body[static_cast<std::size_t>(i - 1)], "entry " + std::to_string(i));
    }
}

TEST(Paginate, LinesLongerThanThePageWrapWholeAndTitlesMakeRoom) {
    const PageLayout layout{17, 10, true}; // 170 columns
    const std::string longLine = std::string(169, 'a') + "\xc3\xa9" + std::string(30, 'b');
    const std::string title = "Sorvane listing of /" + std::string(160, 't');
    std::vector<std::string> lines = linesIn(paginate(longLine + "\n", title, layout, "now"));
    ASSERT_EQ(lines.size(), 6u);
    // A title longer than the page wraps like any line; the page number
    // stands at the right of its last line.
    EXPECT_EQ(lines[0], title.substr(0, 170));
    EXPECT_EQ(lines[1], title.substr(170) + std::string(170 - 10 - 11, ' ') + "Page 1 of 1");
    EXPECT_EQ(lines[2], "Printed now");
    EXPECT_EQ(lines[4], std::string(169, 'a') + "\xc3\xa9") << "cut between characters";
    EXPECT_EQ(lines[5], "    " + std::string(30, 'b')) << "the continuation is indented";

    // The pages hold fewer lines for a title of three lines; the number goes
    // on a line of its own where the title's last line leaves no room.
    const std::string longer = "Sorvane listing of /" + std::string(170 * 3 - 20 - 5, 'u');
    std::string many;
    for (int i = 0; i < 200; ++i) {
        many += "x\n";
    }
    for (const std::string& page : pagesOf(paginate(many, longer, layout, "now"))) {
        std::vector<std::string> onPage = linesIn(page);
        EXPECT_LE(onPage.size(), linesOf(layout));
        ASSERT_GE(onPage.size(), 5u);
        EXPECT_EQ(onPage[0] + onPage[1] + onPage[2], longer);
        EXPECT_EQ(onPage[3].find_first_not_of(' '), 170u - 11);
        for (const std::string& line : onPage) {
            EXPECT_LE(line.size(), 170u);
        }
    }
}

TEST(Paginate, AnEmptyTextIsOnePageWithItsHeader) {
    std::vector<std::string> lines = linesIn(paginate("", "T", {10, 6, false}, "now"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "T" + std::string(72 - 1 - 11, ' ') + "Page 1 of 1");
}

// A text handed over in pieces of a few bytes each, so that characters and
// line ends fall across the pieces; it counts the bytes read.
class TrickledText : public PrintedText {
public:
    explicit TrickledText(std::string text) : text_(std::move(text)) {}
    bool restart() override {
        offset_ = 0;
        ++passes;
        return true;
    }
    long read(std::string& piece) override {
        std::size_t size = std::min<std::size_t>(text_.size() - offset_, 1 + offset_ % 7);
        piece.assign(text_, offset_, size);
        offset_ += size;
        bytesRead += size;
        return static_cast<long>(size);
    }
    std::string error() const override { return "unreadable"; }
    std::size_t bytesRead = 0;
    int passes = 0;

private:
    std::string text_;
    std::size_t offset_ = 0;
};

// Collects the printed lines and tells the longest held at once.
class CollectedPages : public PageSink {
public:
    bool startPage() override {
        pages.emplace_back();
        return true;
    }
    bool line(std::string_view text) override {
        pages.back().emplace_back(text);
        return true;
    }
    bool endPage() override { return true; }
    std::vector<std::vector<std::string>> pages;
};

// The cells of a printed line: two for the wide characters used here.
std::size_t cellsOf(const std::string& line) {
    return longestLine(line);
}

// A line of a million characters without a line end (the mix of one-, two-,
// three- and four-byte characters and wide ones, split across the pieces the
// text is read in) wraps into lines that fill the page and keep every
// character whole, each continuation indented; the text is read three times
// (measured, counted, laid out) and no more.
TEST(Paginate, AHugeLineWrapsWholeInOnePassPerStep) {
    const PageLayout layout{17, 10, true};
    const std::size_t columns = columnsOf(layout);
    const std::string unit =
        "a\xc3\xa9\xe6\x9d\xb1\xf0\x9d\x84\x9ez"; // 6 cells: a, e-acute, wide, G clef, z
    std::string line;
    for (int i = 0; i < 200000; ++i) {
        line += unit;
    }
    TrickledText text(line);
    CollectedPages pages;
    ASSERT_EQ(paginate(text, "T", layout, "now", pages), std::nullopt);
    EXPECT_EQ(text.passes, 2) << "counted and laid out";
    EXPECT_EQ(text.bytesRead, 2 * line.size());
    std::string joined;
    std::size_t printed = 0;
    for (const auto& page : pages.pages) {
        ASSERT_GE(page.size(), 4u);
        EXPECT_LE(page.size(), linesOf(layout));
        for (std::size_t i = 3; i < page.size(); ++i, ++printed) {
            const std::string& piece = page[i];
            EXPECT_LE(cellsOf(piece), columns);
            // Full lines but the last: a wide character that does not fit
            // leaves one cell free.
            if (&page != &pages.pages.back() || i + 1 < page.size()) {
                EXPECT_GE(cellsOf(piece), columns - 1) << piece;
            }
            std::string_view rest = piece;
            if (printed > 0) {
                ASSERT_EQ(rest.substr(0, kContinuationIndent), "    ");
                rest.remove_prefix(kContinuationIndent);
                ASSERT_NE(rest.front(), ' ');
            }
            joined += rest;
        }
    }
    EXPECT_EQ(joined, line) << "every character whole, in its order";
    EXPECT_TRUE(pages.pages.front()[0].ends_with(" of " + std::to_string(pages.pages.size())));

    TrickledText measured(line);
    EXPECT_EQ(longestLine(measured), std::optional<std::size_t>(200000 * 6));
    EXPECT_EQ(measured.bytesRead, line.size());
}

// Short lines, tabs and a last line without its end, read in small pieces,
// come out as paginate() of the whole text does.
TEST(Paginate, PiecesMakeNoDifference) {
    std::string text;
    for (int i = 0; i < 300; ++i) {
        text += "entry\t" + std::to_string(i) + (i % 3 ? "\r\n" : "\n") +
                (i % 50 == 0 ? std::string(250, 'w') + "\n" : "");
    }
    text += "last";
    const PageLayout layout{10, 6, false};
    TrickledText trickled(text);
    CollectedPages pages;
    ASSERT_EQ(paginate(trickled, "T", layout, "now", pages), std::nullopt);
    std::string joined;
    for (const auto& page : pages.pages) {
        joined += joined.empty() ? "" : "\f";
        for (const std::string& line : page) {
            joined += line + "\n";
        }
    }
    EXPECT_EQ(joined, paginate(text, "T", layout, "now"));
    EXPECT_EQ(pages.pages.back().back(), "last");
    EXPECT_EQ(pages.pages[0][3], "entry   0");
}

TEST(Paginate, AnUnreadableTextIsAProblem) {
    class Unreadable : public PrintedText {
    public:
        bool restart() override { return true; }
        long read(std::string&) override { return -1; }
        std::string error() const override { return "Input/output error"; }
    } text;
    CollectedPages pages;
    EXPECT_EQ(paginate(text, "T", {10, 6, false}, "now", pages),
              std::optional<std::string>("Input/output error"));
    EXPECT_EQ(longestLine(text), std::nullopt);
    EXPECT_TRUE(pages.pages.empty());
}

TEST(PrintedAt, FollowsTheListingsFormats) {
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 22;
    local.tm_hour = 10;
    local.tm_min = 16;
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    LocaleFormats formats; // the C locale's, as in the listing's lines
    EXPECT_EQ(printedAtText(formats, when), "12/22/2026 10:16 AM");
    formats.dateFormat = "%d.%m.%Y";
    formats.timeFormat = "%H:%M";
    EXPECT_EQ(printedAtText(formats, when), "22.12.2026 10:16");
}

TEST(ListingFileTitle, IsTheFolderTheHeadingNames) {
    test::TempDir folder;
    auto titleOf = [&](const std::string& text) {
        testing::writeFile(folder / "f.txt", text);
        bool regular = false;
        int fd = openSource((folder / "f.txt").string(), &regular);
        std::string title = listingFileTitle(fd, "PrintDirectory.txt");
        closeFile(fd);
        return title;
    };
    EXPECT_EQ(titleOf(" Volume on / has no label.\r\n\r\n Directory of /home/a b\r\n"
                      "\r\n Directory of /home/a b/sub\r\n"),
              "Sorvane listing of /home/a b");
    EXPECT_EQ(titleOf("/home/x/a.txt\n/home/x/b.txt\n"), "Sorvane listing PrintDirectory.txt");
}

} // namespace
} // namespace sorvane::cmd
