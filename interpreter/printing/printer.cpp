#include "interpreter/printing/printer.h"

#include "interpreter/files/file_access.h"
#include "interpreter/script/text.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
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
// Lines of the page header: the title and page, the time, a blank line.
constexpr std::size_t kHeaderLines = 3;

std::size_t columnsAt(double width, int cpi) {
    return static_cast<std::size_t>(width * cpi / 72.0);
}

// Lines keep about the usual proportion of 10 characters to 6 lines.
PageLayout layoutAt(int cpi, bool landscape) {
    return {cpi, std::max(6, cpi * 6 / 10), landscape};
}

// The characters of a UTF-8 text, as the lengths of their byte sequences.
std::size_t characters(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }
    return count;
}

// The byte offset after the first `count` characters of a UTF-8 text.
std::size_t bytesOfCharacters(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (count == 0) {
                break;
            }
            --count;
        }
    }
    return i;
}

// The text's lines without their ends, tabs spread to multiples of eight.
std::vector<std::string> linesOfText(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t column = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\n') {
            lines.push_back(std::move(line));
            line.clear();
            column = 0;
        } else if (c == '\t') {
            std::size_t next = (column / 8 + 1) * 8;
            line.append(next - column, ' ');
            column = next;
        } else if (c != '\r' && c != '\f') {
            line += c;
            column += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }
    }
    if (!line.empty()) {
        lines.push_back(std::move(line));
    }
    return lines;
}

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
    return columnsAt(layout.landscape ? kShortSide : kLongSide, layout.lpi);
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

std::size_t longestLine(std::string_view text) {
    std::size_t longest = 0;
    for (const std::string& line : linesOfText(text)) {
        longest = std::max(longest, characters(line));
    }
    return longest;
}

std::string paginate(std::string_view text, const std::string& title, const PageLayout& layout,
                     const std::string& printedAt) {
    const std::size_t columns = std::max<std::size_t>(columnsOf(layout), 20);
    // Lines longer than the page go on in the next ones.
    auto wrapped = [columns](std::string_view line, std::vector<std::string>& into) {
        while (characters(line) > columns) {
            std::size_t cut = bytesOfCharacters(line, columns);
            into.emplace_back(line.substr(0, cut));
            line.remove_prefix(cut);
        }
        into.emplace_back(line);
    };
    std::vector<std::string> body;
    for (const std::string& line : linesOfText(text)) {
        wrapped(line, body);
    }
    // The header: the title with the page number at the right of its last
    // line (or on a line of its own where it does not fit), the time of
    // printing, a blank line.
    std::vector<std::string> titleLines;
    wrapped(title, titleLines);
    const std::string widestNumber =
        "Page " + std::to_string(body.size() + 1) + " of " + std::to_string(body.size() + 1);
    const bool numberBesideTitle =
        characters(titleLines.back()) + 2 + widestNumber.size() <= columns;
    const std::size_t headerLines = titleLines.size() + (numberBesideTitle ? 0 : 1) + 2;
    const std::size_t perPage =
        std::max<std::size_t>(linesOf(layout), headerLines + 1) - headerLines;
    const std::size_t pages = std::max<std::size_t>(1, (body.size() + perPage - 1) / perPage);

    std::string out;
    for (std::size_t page = 0; page < pages; ++page) {
        if (page > 0) {
            out += '\f';
        }
        std::string number = "Page " + std::to_string(page + 1) + " of " + std::to_string(pages);
        for (std::size_t i = 0; i + 1 < titleLines.size(); ++i) {
            out += titleLines[i] + "\n";
        }
        const std::string& last = titleLines.back();
        if (numberBesideTitle) {
            out += last + std::string(columns - characters(last) - number.size(), ' ') + number;
        } else {
            out += last + "\n" + std::string(columns - number.size(), ' ') + number;
        }
        out += "\nPrinted " + printedAt + "\n\n";
        std::size_t first = page * perPage;
        std::size_t end = std::min(body.size(), first + perPage);
        for (std::size_t i = first; i < end; ++i) {
            out += body[i];
            out += "\n";
        }
    }
    return out;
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
