// The `dir` command: reads directories, filters, sorts and writes the listing
// in the layout of the Windows interpreter's `dir`.
#pragma once

#include "interpreter/dir_options.h"
#include "interpreter/output.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace sorvane::cmd {

// Dates, times and numbers as the current locale writes them: under the C
// locale MM/DD/YYYY and hh:mm AM/PM with "," between thousands, under another
// locale its own numeric date (with a four-digit year), its own time without
// seconds and its own thousands separator.
struct LocaleFormats {
    std::string dateFormat = "%m/%d/%Y"; // strftime
    std::string timeFormat = "%I:%M %p";
    std::string thousands = ",";
    std::size_t dateWidth = 10;
    std::size_t timeWidth = 8;

    // From the locale now in force (call setlocale first).
    static LocaleFormats current();
};

// Stored DOS attributes, as Samba and Wine keep them in the extended
// attribute "user.DOSATTRIB": its text form "0x" and hex digits (a final NUL
// allowed). std::nullopt for any other form.
std::optional<unsigned> parseDosAttrib(std::string_view value);

// Where a spec points: the folder to read and the pattern its names must
// match. "\\" and "/" both separate parts.
struct SpecTarget {
    std::string folder;  // absolute, without a trailing "/" (except "/")
    std::string pattern; // "*" for a whole directory
};
// Resolves spec against the current directory (cwd): a directory is listed
// whole; otherwise the last part is the pattern. Pure: looks at the file
// system only through isDirectory.
SpecTarget resolveSpec(std::string spec, const std::string& cwd,
                       bool (*isDirectory)(const std::string& path));

// Lexically normalised absolute path: no ".", "..", or doubled separators.
std::string normalisePath(const std::string& path);

struct DirResult {
    // The folder of the (last) spec, for the print job title.
    std::string listedFolder;
};

// Runs `dir` with the given options: writes the listing to out and every
// problem (nothing found, an unreadable folder, a write error) to problems.
DirResult runDir(const DirOptions& options, const LocaleFormats& formats, Output& out,
                 Problems& problems);

} // namespace sorvane::cmd
