/*
 * Turns entries and totals into the text lines of a listing and hands them to Output. The
 * constructor settles the layout once; writeBlock() counts a folder's entries and then passes them
 * to writeWide() together or to writeEntry() one by one. Folder paths come from shownFolder(),
 * which remembers the last one, and names from appendName(). The listed folder has to be set
 * before its first heading or block, because a remembered path is not worked out again when it
 * changes.
 */
#include "interpreter/listing/line_formats.h"

#include "interpreter/script/text.h"
#include "platform/path.h"
#include "platform/program_directory.h"
#include "platform/unicode.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace sorvane::cmd {
namespace {

// "/", and on Windows the backslash too.
bool isSeparator(char c) {
    return c == '/' || c == platform::pathSeparator();
}

// Counts the bytes that do not continue a UTF-8 sequence, so one per code point: "é" is two bytes
// (C3 A9) and counts as 1.
std::size_t displayWidth(std::string_view text) {
    std::size_t width = 0;
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++width;
        }
    }
    return width;
}

// The tag that stands in the size column for what is not a file, or null
// for a file.
const char* kindTag(Kind kind) {
    switch (kind) {
    case Kind::Directory:
        return "<DIR>";
    case Kind::LinkToDirectory:
        return "<SYMLINKD>";
    case Kind::Link:
        return "<SYMLINK>";
    case Kind::Fifo:
        return "<FIFO>";
    case Kind::Socket:
        return "<SOCKET>";
    case Kind::CharDevice:
        return "<CHARDEV>";
    case Kind::BlockDevice:
        return "<BLOCKDEV>";
    case Kind::Other:
        return "<OTHER>";
    case Kind::File:
        break;
    }
    return nullptr;
}

// The attribute letters of the verbose format, "-" for each one unset.
void appendAttributes(std::string& line, unsigned a) {
    // Always five characters, so that the path after them stays in its column: a hidden directory
    // gives "D-H--".
    line += (a & kDirectory) ? 'D' : '-';
    line += (a & kReadOnly) ? 'R' : '-';
    line += (a & kHidden) ? 'H' : '-';
    line += (a & kSystem) ? 'S' : '-';
    line += (a & kArchive) ? 'A' : '-';
}

} // namespace

LineWriter::LineWriter(const DirOptions& options, const LocaleFormats& formats, Output& out)
    : options_(options), out_(out), times_(formats) {
    separator_ = options.thousandsSeparators ? formats.thousands : std::string();
    // The first option that is set wins: bare beats wide, and wide beats verbose.
    format_ = options.bare      ? Format::Bare
              : options.wide    ? Format::Wide
              : options.verbose ? Format::Verbose
                                : Format::Normal;
}

std::string LineWriter::shownPath(const std::string& path) const {
    if (!options_.lowercase) {
        return printableText(path);
    }
    // The listed folder names a real folder only as it is written; the names
    // below it are the entries the listing shows in lower case.
    std::size_t kept = 0;
    // The prefix must end at a separator: with "/A/B" listed, "/A/B/Cd" becomes "/A/B/cd", but
    // "/A/Bc" is not below it and becomes "/a/bc". A listed root ends in a separator itself.
    if (!listed_.empty() && path.compare(0, listed_.size(), listed_) == 0 &&
        (path.size() == listed_.size() || isSeparator(listed_.back()) ||
         isSeparator(path[listed_.size()]))) {
        kept = listed_.size();
    }
    std::string shown = printableText(std::string_view(path).substr(0, kept));
    appendPrintable(shown, platform::toLowerCase(std::string_view(path).substr(kept)));
    return shown;
}

const std::string& LineWriter::shownFolder(const std::string& folder) {
    // The flag tells an unused cache from one made for an empty path. The reference returned holds
    // its text only until another folder is asked for.
    if (!haveBlock_ || folder != blockFolder_) {
        blockFolder_ = folder;
        blockShown_ = shownPath(folder);
        if (blockShown_.empty() || !isSeparator(blockShown_.back())) {
            blockShown_ += platform::pathSeparator();
        }
        haveBlock_ = true;
    }
    return blockShown_;
}

void LineWriter::appendName(std::string& line, const Entries& entries, const Entry& entry) const {
    appendPrintable(line, options_.lowercase ? entries.key(entry) : entries.name(entry));
}

std::string LineWriter::number(std::uint64_t value) const {
    return groupThousands(value, separator_);
}

void LineWriter::writeHeading(const std::string& folder) {
    out_.endLine();
    out_.write(" Directory of ");
    const std::string& shown = shownFolder(folder);
    // Without the separator shownFolder puts after it (a root keeps its own).
    const bool root = !folder.empty() && isSeparator(folder.back());
    // The shown path always ends in a separator, so it is never empty and the subtraction cannot
    // wrap: "/tmp" is remembered as "/tmp/" and cut back here.
    out_.line(root ? std::string_view(shown) : std::string_view(shown).substr(0, shown.size() - 1));
    out_.endLine();
}

void LineWriter::writeEntry(const std::string& folder, const Entries& entries, const Entry& entry) {
    // One buffer serves all entries; clearing it keeps its memory for the next line.
    std::string& line = lineBuffer_;
    line.clear();
    if (format_ == Format::Bare) {
        // A recursive bare listing prints no folder headings of its own here, so each line carries
        // the full path.
        if (options_.subdirectories) {
            line = shownFolder(folder);
            appendName(line, entries, entry);
        } else {
            appendName(line, entries, entry);
        }
        out_.line(line);
        return;
    }
    line += times_.dateAndTime(static_cast<std::time_t>(entry.changed().seconds));
    const char* tag = kindTag(entry.kind);
    // An 18-character column: the size flush right, or the tag after four
    // blanks.
    if (tag) {
        line += "    ";
        line += tag;
        // Four blanks, the tag and this padding make 18: "<DIR>" gets 9 blanks. A tag longer than
        // 14 characters would wrap the unsigned subtraction; the longest has 10.
        line.append(14 - std::strlen(tag), ' ');
    } else {
        // A size as wide as the column or wider (10 TB and more) still
        // keeps a blank from the time.
        std::string size = number(entry.size);
        // "1,234" is five characters and gets 13 blanks.
        line.append(size.size() < 18 ? 18 - size.size() : 1, ' ');
        line += size;
    }
    line += ' ';
    if (format_ == Format::Verbose) {
        line += ' ';
        line += times_.date(static_cast<std::time_t>(entry.accessed().seconds));
        line += "  ";
        appendAttributes(line, entry.attributes);
        line += "  ";
        line += shownFolder(folder);
        appendName(line, entries, entry);
    } else {
        appendName(line, entries, entry);
    }
    if (entry.targetLength > 0) {
        std::string_view target = entries.target(entry);
        line += " [";
        appendPrintable(line,
                        options_.lowercase ? platform::toLowerCase(target) : std::string(target));
        line += ']';
    }
    out_.line(line);
}

// Needs two passes, since the column width depends on the widest cell, brackets included.
void LineWriter::writeWide(const Entries& entries) {
    std::vector<std::string> cells;
    cells.reserve(entries.size());
    std::size_t widest = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        std::string cell;
        bool bracket = isDirectoryKind(entry.kind);
        if (bracket) {
            cell += '[';
        }
        appendName(cell, entries, entry);
        if (bracket) {
            cell += ']';
        }
        widest = std::max(widest, displayWidth(cell));
        cells.push_back(std::move(cell));
    }
    std::size_t column = std::max<std::size_t>(16, widest + 2);
    // At least one cell per line, or a name wider than the screen would make the remainder below
    // divide by zero. A widest cell of 20 gives columns of 22 and 3 per line; short names give
    // columns of 16 and 5 per line.
    std::size_t perLine = std::max<std::size_t>(1, 80 / column);
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        bool last = (i + 1) % perLine == 0 || i + 1 == cells.size();
        line += cells[i];
        if (last) {
            out_.line(line);
            line.clear();
        } else {
            // The column is at least two wider than any cell, so this cannot wrap and neighbours
            // never touch. The last cell of a line gets no padding.
            line.append(column - displayWidth(cells[i]), ' ');
        }
    }
}

void LineWriter::writeFilesLine(const Totals& totals) {
    char text[160];
    // The field widths here and in writeDirsLine() differ by one to make up for "File(s)" being a
    // letter longer than "Dir(s)", so the second numbers end in the same column.
    std::snprintf(text, sizeof text, "%16s File(s) %14s bytes", number(totals.files).c_str(),
                  number(totals.bytes).c_str());
    out_.line(text);
}

void LineWriter::writeDirsLine(const Totals& totals, std::uint64_t freeBytes) {
    char text[160];
    std::snprintf(text, sizeof text, "%16s Dir(s) %15s bytes free",
                  number(totals.directories).c_str(), number(freeBytes).c_str());
    out_.line(text);
}

// Adds to block without resetting it, so a caller can gather several folders in one Totals.
// Counting comes before the layouts part ways, so the totals are the same in all of them.
void LineWriter::writeBlock(const std::string& folder, const Entries& entries, Totals& block) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        if (isDirectoryKind(entry.kind)) {
            ++block.directories;
        } else {
            ++block.files;
            block.bytes += entry.size;
        }
    }
    if (format_ == Format::Wide) {
        writeWide(entries);
        return;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        writeEntry(folder, entries, entries[i]);
    }
}

} // namespace sorvane::cmd
