// Reading one folder of a listing: its entries that pass the pattern and the
// attribute filter, sorted, and the subfolders a walk goes on to.
#pragma once

#include "interpreter/files/dos_attributes.h"
#include "interpreter/files/folder_access.h"
#include "interpreter/listing/dir_entries.h"
#include "interpreter/listing/dir_options.h"

#include <string>
#include <vector>

namespace sorvane::cmd {

struct FolderScan {
    // False when the folder could not be read at all.
    bool readable = false;
    Entries shown;
    // The names of its real subdirectories, in the order they are visited.
    std::vector<std::string> subfolders;
    // What went wrong, in order, for the problem list.
    std::vector<std::string> problems;
    // A handle on the folder that stays open, when asked for.
    FolderHandle kept = kNoFolder;
};

// Reads folders for one listing. One scanner per thread.
class FolderScanner {
public:
    explicit FolderScanner(const DirOptions& options);

    // Reads the open folder (or reports why it could not be opened) at path;
    // takes the handle over. withSubfolders fills result.subfolders; keepOpen
    // leaves a handle in result.kept for opening the subfolders below it.
    void scan(OpenedFolder folder, const std::string& path, const std::string& pattern,
              bool withSubfolders, bool keepOpen, FolderScan& result);

private:
    const DirOptions& options_;
    bool needDosAttributes_ = true;
    DosAttributeReader dos_;
    std::vector<char> linkBuffer_;
};

// A path as a problem's text shows it: printable, as written.
std::string problemPath(const std::string& path);

} // namespace sorvane::cmd
