#include "interpreter/printing/printer.h"

#include "interpreter/files/file_access.h"
#include "interpreter/locale/time_text.h"
#include "interpreter/script/text.h"
#include "platform/unicode.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <limits>
#include <vector>

namespace sorvane::cmd {
namespace {

// The printable area of the smaller of A4 and Letter with half-inch margins,
// in points: A4's width (595 pt) and Letter's height (792 pt) less an inch.
constexpr double kShortSide = 595 - 72;
constexpr double kLongSide = 792 - 72;
// Type from the usual pica size down to condensed, the smallest that stays
// comfortable to read on paper.
constexpr int kUsualCpi = 10;
constexpr int kSmallestCpi = 17;
std::size_t columnsAt(double width, int cpi) {
    return static_cast<std::size_t>(width * cpi / 72.0);
}

// Lines keep about the usual proportion of 10 characters to 6 lines.
PageLayout layoutAt(int cpi, bool landscape) {
    return {cpi, std::max(6, cpi * 6 / 10), landscape};
}

// Splits a text into printed lines of at most `columns` cells as it is fed
// in pieces: tabs are spread to the next multiple of eight, carriage returns
// and form feeds dropped, and a line wider than the page goes on in lines of
// its own, each indented by `indent`. Each byte is looked at once: the time
// is linear in the text, and no more than one printed line is held (none
// without `emit`, which only measures the lines).
class LineWrapper {
public:
    LineWrapper(std::size_t columns, std::size_t indent, std::function<bool(std::string_view)> emit)
        : columns_(std::max<std::size_t>(columns, indent + 2)), indent_(indent),
          emit_(std::move(emit)) {}

    bool feed(std::string_view bytes) {
        for (char c : bytes) {
            // A character is its first byte and the continuation bytes after it.
            if ((static_cast<unsigned char>(c) & 0xC0) == 0x80 && !character_.empty() &&
                character_.size() < 4) {
                character_ += c;
                continue;
            }
            if (!takeCharacter()) {
                return false;
            }
            character_ = c;
        }
        return true;
    }

    // The end of the text: its last line, where it has no line end.
    bool finish() {
        if (!takeCharacter()) {
            return false;
        }
        return lineUsed_ ? endLine() : true;
    }

    // The widest line of the text so far, in cells.
    std::size_t longest() const { return longest_; }

private:
    bool takeCharacter() {
        if (character_.empty()) {
            return true;
        }
        std::string_view c = character_;
        bool ok = true;
        if (c == "\n") {
            ok = endLine();
        } else if (c == "\t") {
            std::size_t spaces = 8 - column_ % 8;
            for (std::size_t i = 0; i < spaces && ok; ++i) {
                ok = place(" ", 1);
            }
        } else if (c != "\r" && c != "\f") {
            char32_t value = 0;
            std::size_t length = platform::wellFormedLength(c, 0, value);
            ok = place(c,
                       length == c.size() ? static_cast<std::size_t>(platform::cellsOf(value)) : 1);
        }
        character_.clear();
        return ok;
    }

    bool place(std::string_view c, std::size_t cells) {
        lineUsed_ = true;
        column_ += cells;
        if (!emit_) {
            return true; // measuring only: no line is kept
        }
        if (segmentCells_ + cells > columns_ && segmentCells_ > segmentStart_) {
            if (!emit_(segment_)) {
                return false;
            }
            segment_.assign(indent_, ' ');
            segmentCells_ = segmentStart_ = indent_;
        }
        segment_ += c;
        segmentCells_ += cells;
        return true;
    }

    bool endLine() {
        longest_ = std::max(longest_, column_);
        bool ok = !emit_ || emit_(segment_);
        segment_.clear();
        segmentCells_ = segmentStart_ = column_ = 0;
        lineUsed_ = false;
        return ok;
    }

    const std::size_t columns_;
    const std::size_t indent_;
    std::function<bool(std::string_view)> emit_;
    std::string character_;
    std::string segment_;
    std::size_t segmentCells_ = 0;
    std::size_t segmentStart_ = 0; // the indent of a continuation
    std::size_t column_ = 0;       // in the text's own line
    std::size_t longest_ = 0;
    bool lineUsed_ = false;
};

// Feeds the whole text, from its start, to the wrapper.
std::optional<std::string> feedAll(PrintedText& text, LineWrapper& wrapper) {
    if (!text.restart()) {
        return text.error();
    }
    std::string piece;
    while (true) {
        long got = text.read(piece);
        if (got < 0) {
            return text.error();
        }
        if (got == 0) {
            break;
        }
        if (!wrapper.feed(piece)) {
            return std::string();
        }
    }
    return wrapper.finish() ? std::nullopt : std::optional<std::string>(std::string());
}

// A text in memory, in pieces of at most a few kilobytes.
class StringPrintedText : public PrintedText {
public:
    explicit StringPrintedText(std::string_view text) : text_(text) {}
    bool restart() override {
        offset_ = 0;
        return true;
    }
    long read(std::string& piece) override {
        std::size_t size = std::min<std::size_t>(text_.size() - offset_, 4096);
        piece.assign(text_.substr(offset_, size));
        offset_ += size;
        return static_cast<long>(size);
    }
    std::string error() const override { return std::string(); }

private:
    std::string_view text_;
    std::size_t offset_ = 0;
};

// Pages as text: lines ended by "\n", pages separated by form feeds.
class StringPages : public PageSink {
public:
    explicit StringPages(std::string& out) : out_(out) {}
    bool startPage() override {
        if (pages_++ > 0) {
            out_ += '\f';
        }
        return true;
    }
    bool line(std::string_view text) override {
        out_.append(text);
        out_ += '\n';
        return true;
    }
    bool endPage() override { return true; }

private:
    std::string& out_;
    std::size_t pages_ = 0;
};

} // namespace

bool isPrinterDevice(std::string_view name) {
    std::string lower = lowerAscii(name);
    if (!lower.empty() && lower.back() == ':') {
        lower.pop_back();
    }
    return lower == "prn" || (lower.size() == 4 && lower.compare(0, 3, "lpt") == 0 &&
                              lower[3] >= '1' && lower[3] <= '9');
}

bool isNullDevice(std::string_view name) {
    std::string lower = lowerAscii(name);
    return lower == "nul" || lower == "nul:";
}

PageLayout pageLayoutFor(std::size_t columns) {
    for (bool landscape : {false, true}) {
        for (int cpi = kUsualCpi; cpi <= kSmallestCpi; ++cpi) {
            if (columnsOf(layoutAt(cpi, landscape)) >= columns) {
                return layoutAt(cpi, landscape);
            }
        }
    }
    return layoutAt(kSmallestCpi, true);
}

std::size_t columnsOf(const PageLayout& layout) {
    return columnsAt(layout.landscape ? kLongSide : kShortSide, layout.cpi);
}

std::size_t linesOf(const PageLayout& layout) {
    return columnsAt(layout.landscape ? kShortSide : kLongSide, layout.lpi) - 1;
}

std::vector<std::string> spoolerOptions(const PageLayout& layout) {
    std::vector<std::string> options = {"-o", "cpi=" + std::to_string(layout.cpi), "-o",
                                        "lpi=" + std::to_string(layout.lpi)};
    if (layout.landscape) {
        options.insert(options.end(), {"-o", "landscape"});
    }
    for (const char* side : {"page-left=36", "page-right=36", "page-top=36", "page-bottom=36"}) {
        options.insert(options.end(), {"-o", side});
    }
    return options;
}

bool FilePrintedText::restart() {
    return rewindFile(fd_);
}

long FilePrintedText::read(std::string& piece) {
    piece.resize(1 << 16);
    long got = readFrom(fd_, piece.data(), piece.size());
    piece.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return got;
}

std::string FilePrintedText::error() const {
    return lastFileError();
}

std::optional<std::size_t> longestLine(PrintedText& text) {
    LineWrapper measure(std::numeric_limits<std::size_t>::max(), 0, nullptr);
    if (feedAll(text, measure)) {
        return std::nullopt;
    }
    return measure.longest();
}

std::size_t longestLine(std::string_view text) {
    StringPrintedText source(text);
    return longestLine(source).value_or(0);
}

namespace {

// Counts the lines the text prints as, wrapped at the columns.
std::optional<std::string> countPrintedLines(PrintedText& text, std::size_t columns,
                                             std::size_t& lines) {
    LineWrapper counter(columns, kContinuationIndent, [&lines](std::string_view) {
        ++lines;
        return true;
    });
    return feedAll(text, counter);
}

// The header: the title with the page number at the right of its last
// line (or on a line of its own where it does not fit), the time of
// printing, a blank line. A title wider than the page goes on in the
// next lines, not indented.
std::vector<std::string> titleLinesOf(const std::string& title, std::size_t columns) {
    std::vector<std::string> titleLines;
    LineWrapper titleWrapper(columns, 0, [&titleLines](std::string_view line) {
        titleLines.emplace_back(line);
        return true;
    });
    titleWrapper.feed(title);
    titleWrapper.finish();
    if (titleLines.empty()) {
        titleLines.emplace_back();
    }
    return titleLines;
}

// Writes one page's header with its page number.
bool writeHeader(PageSink& sink, const std::vector<std::string>& titleLines, bool numberBesideTitle,
                 std::size_t columns, const std::string& number, const std::string& printedAt) {
    for (std::size_t i = 0; i + 1 < titleLines.size(); ++i) {
        if (!sink.line(titleLines[i])) {
            return false;
        }
    }
    const std::string& last = titleLines.back();
    std::size_t used = longestLine(last);
    bool ok =
        numberBesideTitle
            ? sink.line(last + std::string(columns - used - number.size(), ' ') + number)
            : sink.line(last) && sink.line(std::string(columns - number.size(), ' ') + number);
    return ok && sink.line("Printed " + printedAt) && sink.line("");
}

} // namespace

std::optional<std::string> paginate(PrintedText& text, const std::string& title,
                                    const PageLayout& layout, const std::string& printedAt,
                                    PageSink& sink) {
    const std::size_t columns = std::max<std::size_t>(columnsOf(layout), 20);
    // First the printed lines are counted, for the number of pages.
    std::size_t bodyLines = 0;
    if (auto problem = countPrintedLines(text, columns, bodyLines)) {
        return problem;
    }
    const std::vector<std::string> titleLines = titleLinesOf(title, columns);
    auto cells = [](std::string_view line) { return longestLine(line); };
    const std::string widestNumber =
        "Page " + std::to_string(bodyLines + 1) + " of " + std::to_string(bodyLines + 1);
    const bool numberBesideTitle = cells(titleLines.back()) + 2 + widestNumber.size() <= columns;
    const std::size_t headerLines = titleLines.size() + (numberBesideTitle ? 0 : 1) + 2;
    const std::size_t perPage =
        std::max<std::size_t>(linesOf(layout), headerLines + 1) - headerLines;
    const std::size_t pages = std::max<std::size_t>(1, (bodyLines + perPage - 1) / perPage);

    std::size_t page = 0;
    std::size_t onPage = 0;
    bool pageOpen = false;
    auto startPage = [&]() {
        ++page;
        pageOpen = true;
        onPage = 0;
        if (!sink.startPage()) {
            return false;
        }
        std::string number = "Page " + std::to_string(page) + " of " + std::to_string(pages);
        return writeHeader(sink, titleLines, numberBesideTitle, columns, number, printedAt);
    };
    LineWrapper body(columns, kContinuationIndent, [&](std::string_view line) {
        if (!pageOpen && !startPage()) {
            return false;
        }
        if (!sink.line(line)) {
            return false;
        }
        if (++onPage == perPage) {
            pageOpen = false;
            return sink.endPage();
        }
        return true;
    });
    if (auto problem = feedAll(text, body)) {
        return problem;
    }
    if (page == 0 && !startPage()) {
        return std::string();
    }
    if (pageOpen && !sink.endPage()) {
        return std::string();
    }
    return std::nullopt;
}

std::string paginate(std::string_view text, const std::string& title, const PageLayout& layout,
                     const std::string& printedAt) {
    std::string out;
    StringPrintedText source(text);
    StringPages pages(out);
    paginate(source, title, layout, printedAt, pages);
    return out;
}

std::string printedAtText(const LocaleFormats& formats, std::time_t when) {
    std::tm local{};
    if (!toLocalTime(when, local)) {
        return std::string();
    }
    char date[128];
    char time[128];
    std::size_t dateLength = std::strftime(date, sizeof date, formats.dateFormat.c_str(), &local);
    std::size_t timeLength = std::strftime(time, sizeof time, formats.timeFormat.c_str(), &local);
    return std::string(date, dateLength) + " " + std::string(time, timeLength);
}

std::string listingFileTitle(int fd, const std::string& fileName) {
    static constexpr std::string_view kHeading = " Directory of ";
    std::string head;
    if (rewindFile(fd)) {
        char buffer[8192];
        long got = 0;
        while (head.size() < 65536 && (got = readFrom(fd, buffer, sizeof buffer)) > 0) {
            head.append(buffer, static_cast<std::size_t>(got));
        }
    }
    std::size_t start = 0;
    while (start < head.size()) {
        std::size_t end = head.find('\n', start);
        if (end == std::string::npos) {
            break; // a cut line says nothing sure
        }
        std::string_view line(head.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.substr(0, kHeading.size()) == kHeading && line.size() > kHeading.size()) {
            return "Sorvane listing of " + textFromFile(line.substr(kHeading.size()));
        }
        start = end + 1;
    }
    return "Sorvane listing " + fileName;
}

} // namespace sorvane::cmd
