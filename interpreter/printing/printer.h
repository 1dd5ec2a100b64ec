// The printer device "lpt1:": on Linux the print spooler's default
// destination, reached through CUPS's `lp` command; on Windows the default
// printer, drawn on through the system's graphics. The pages are laid out
// here the same way for both.
#pragma once

#include "interpreter/locale/locale_formats.h"

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::cmd {

// True for the names that stand for the printer: "lpt1:" to "lpt9:" and
// "prn", with or without the colon, in any case.
bool isPrinterDevice(std::string_view name);
// True for "nul" / "nul:" in any case.
bool isNullDevice(std::string_view name);

// An unnamed temporary file to collect output for the printer; -1 with
// *error set on failure.
int createSpoolFile(std::string* error);

// How a listing is laid out on paper: characters and lines per inch, and
// whether the page is turned.
struct PageLayout {
    int cpi = 10;
    int lpi = 6;
    bool landscape = false;
    bool operator==(const PageLayout&) const = default;
};

// The layout that prints lines of up to `columns` characters each on one line:
// the usual 10 characters per inch where they fit, else smaller type, and a
// turned page where the smallest readable type is not enough. Only lines
// longer than the turned page holds at that size wrap.
PageLayout pageLayoutFor(std::size_t columns);

// Characters a line and lines a page of text that every common paper (A4,
// Letter) holds at the layout, inside half-inch margins. The lines are the
// spooler's count for the smaller paper less one: its text printing turns a
// form feed after a page it counts as full into a blank sheet.
std::size_t columnsOf(const PageLayout& layout);
std::size_t linesOf(const PageLayout& layout);

// The spooler's job options for a layout: the type size, the turn of the page
// and half-inch margins.
std::vector<std::string> spoolerOptions(const PageLayout& layout);

// A text to print, read from its start in pieces: UTF-8 with the listing's
// line ends. It is read once to measure it and twice to lay it out, so that
// no more than a piece and a line of it is held at a time.
class PrintedText {
public:
    virtual ~PrintedText() = default;
    // Back to the start; false on failure.
    virtual bool restart() = 0;
    // The next piece into `piece`: its size, 0 at the end, -1 on failure.
    virtual long read(std::string& piece) = 0;
    // Why the last call failed.
    virtual std::string error() const = 0;
};

// The text of a file descriptor, as the file holds it.
class FilePrintedText : public PrintedText {
public:
    explicit FilePrintedText(int fd) : fd_(fd) {}
    bool restart() override;
    long read(std::string& piece) override;
    std::string error() const override;

private:
    int fd_;
};

// Where the pages of a job go, one printed line at a time (UTF-8, no line
// end). A false return ends the job.
class PageSink {
public:
    virtual ~PageSink() = default;
    virtual bool startPage() = 0;
    virtual bool line(std::string_view text) = 0;
    virtual bool endPage() = 0;
};

// The width in cells of the text's longest line: tabs count to the next
// multiple of eight, the wide characters of East Asian scripts two; nullopt
// when the text cannot be read.
std::optional<std::size_t> longestLine(PrintedText& text);
std::size_t longestLine(std::string_view text);

// Spaces before each continuation of a line too long for the page, so that
// every entry's start stands out.
inline constexpr std::size_t kContinuationIndent = 4;

// The text laid out in pages of linesOf(layout) lines: each page begins with
// a header of the title and "Page N of M", "Printed" and the time of printing,
// and a blank line; lines wider than columnsOf(layout) go on in the next
// line, indented by kContinuationIndent (never cut). Time and memory are
// linear in the text's size and flat in it. Returns the reason when the text
// cannot be read or the sink ends the job.
std::optional<std::string> paginate(PrintedText& text, const std::string& title,
                                    const PageLayout& layout, const std::string& printedAt,
                                    PageSink& sink);
// The same for a text in memory, with the pages separated by form feeds and
// each line ended by "\n".
std::string paginate(std::string_view text, const std::string& title, const PageLayout& layout,
                     const std::string& printedAt);

// The time for a page header: the date and the time of day in the formats of
// the listing's own dates and times, of the job printed now unless told.
std::string printedAtText(const LocaleFormats& formats, std::time_t when = std::time(nullptr));

// The title of a printed listing: "Sorvane listing of FOLDER" for the folder
// named in the listing's first heading, else "Sorvane listing NAME" with the
// file's name.
std::string listingFileTitle(int fd, const std::string& fileName);

// Sends everything readable from fd, from its start, to the default print
// destination under the job title, in pages laid out for its longest line,
// their headers dated in the listing's formats. Returns the reason the job
// could not be printed (no lp, no printer, the print service out of reach, job
// refused), std::nullopt when the spooler took it. A job the spooler took but
// holds (at a paused printer) sets *notice to what the user should know.
std::optional<std::string> printThroughSpooler(int fd, const std::string& title,
                                               const LocaleFormats& formats,
                                               std::string* notice = nullptr);

} // namespace sorvane::cmd
