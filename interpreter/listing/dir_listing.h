// The `dir` command: walks the folders to list and writes the listing in the
// layout of the Windows interpreter's `dir`.
#pragma once

#include "interpreter/listing/dir_options.h"
#include "interpreter/locale/locale_formats.h"
#include "interpreter/output/output.h"

#include <string>

namespace sorvane::cmd {

struct DirResult {
    // The folder of the (last) spec, for the print job title.
    std::string listedFolder;
};

// Runs `dir` with the given options: writes the listing to out and every
// problem (nothing found, an unreadable folder, a write error) to problems.
DirResult runDir(const DirOptions& options, const LocaleFormats& formats, Output& out,
                 Problems& problems);

} // namespace sorvane::cmd
