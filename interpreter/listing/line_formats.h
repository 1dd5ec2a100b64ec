// The lines of a listing: folder headings, entry lines in the normal, verbose,
// wide and bare layouts, and the totals.
#pragma once

#include "interpreter/listing/dir_entries.h"
#include "interpreter/listing/dir_options.h"
#include "interpreter/locale/locale_formats.h"
#include "interpreter/locale/time_text.h"
#include "interpreter/output/output.h"

#include <cstdint>
#include <string>

namespace sorvane::cmd {

struct Totals {
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
    std::uint64_t directories = 0;
};

class LineWriter {
public:
    LineWriter(const DirOptions& options, const LocaleFormats& formats, Output& out);

    // The folder a listing names. Its path is shown as it is; under /L the
    // names below it are shown in lower case.
    void setListedFolder(const std::string& folder) { listed_ = folder; }

    // " Directory of FOLDER" between blank lines.
    void writeHeading(const std::string& folder);
    // The entries of one folder, counted into block.
    void writeBlock(const std::string& folder, const Entries& entries, Totals& block);
    void writeFilesLine(const Totals& totals);
    void writeDirsLine(const Totals& totals, std::uint64_t freeBytes);

private:
    enum class Format { Normal, Verbose, Wide, Bare };

    void writeEntry(const std::string& folder, const Entries& entries, const Entry& entry);
    void writeWide(const Entries& entries);
    // Names and paths as shown: below the listed folder in lower case under
    // /L, and printable (one entry per line whatever bytes a name holds).
    std::string shownPath(const std::string& path) const;
    // The shown path of folder, with a separator after it: worked out once
    // for all the lines of a block.
    const std::string& shownFolder(const std::string& folder);
    void appendName(std::string& line, const Entries& entries, const Entry& entry) const;
    std::string number(std::uint64_t value) const;

    const DirOptions& options_;
    Output& out_;
    TimeText times_;
    std::string separator_;
    Format format_ = Format::Normal;
    std::string lineBuffer_;
    std::string listed_;
    std::string blockFolder_;
    std::string blockShown_;
    bool haveBlock_ = false;
};

} // namespace sorvane::cmd
