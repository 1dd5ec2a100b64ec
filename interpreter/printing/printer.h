// The printer device "lpt1:": on Linux the print spooler's default
// destination, reached through CUPS's `lp` command.
#pragma once

#include <cstddef>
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

// Characters a line and lines a page that every common paper (A4, Letter)
// holds at the layout, inside half-inch margins.
std::size_t columnsOf(const PageLayout& layout);
std::size_t linesOf(const PageLayout& layout);

// The spooler's job options for a layout: the type size, the turn of the page
// and half-inch margins.
std::vector<std::string> spoolerOptions(const PageLayout& layout);

// The length in characters of the longest line of the text; tabs count to the
// next multiple of eight.
std::size_t longestLine(std::string_view text);

// The text laid out in pages of linesOf(layout) lines: each page begins with
// a header of the title and "Page N of M", the time of printing, and a blank
// line; lines longer than columnsOf(layout) go on in the next line (never
// cut); pages are separated by form feeds.
std::string paginate(std::string_view text, const std::string& title, const PageLayout& layout,
                     const std::string& printedAt);

// The title of a printed listing: "Sorvane listing of FOLDER" for the folder
// named in the listing's first heading, else "Sorvane listing NAME" with the
// file's name.
std::string listingFileTitle(int fd, const std::string& fileName);

// Sends everything readable from fd, from its start, to the default print
// destination as plain text, under the job title, in pages laid out for its
// longest line. Returns the reason the job
// could not be printed (no lp, no printer, the print service out of reach, job
// refused), std::nullopt when the spooler took it. A job the spooler took but
// holds (at a paused printer) sets *notice to what the user should know.
std::optional<std::string> printThroughSpooler(int fd, const std::string& title,
                                               std::string* notice = nullptr);

} // namespace sorvane::cmd
