// Reading one folder of a listing: its entries that pass the pattern and the
// attribute filter, sorted, and the subfolders a walk goes on to.
#pragma once

#include "interpreter/files/dos_attributes.h"
#include "interpreter/files/folder_access.h"
#include "interpreter/listing/dir_entries.h"
#include "interpreter/listing/dir_options.h"

#include <cstddef>
#include <cstdint>
#include <functional>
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
    OwnedFolder kept;
};

class FolderScanner;

// Threads that may help to read a large folder: the scan hands them the
// names it has read in chunks, to look at each entry (its type, size, times
// and stored attributes) while it reads on.
class ScanHelpers {
public:
    using Chunk = std::function<void(FolderScanner& scanner, std::size_t chunk)>;
    // The threads there may be besides the caller's.
    virtual unsigned helpers() const = 0;
    // Runs chunk(scanner, i) for every i below count, on the calling thread
    // (with own) and on the helper threads free to take one (each with a
    // scanner of its own); returns when every chunk is done.
    virtual void runChunks(std::size_t count, FolderScanner& own, const Chunk& chunk) = 0;

protected:
    ~ScanHelpers() = default;
};

// Reads folders for one listing. One scanner per thread.
class FolderScanner {
public:
    // helpers, when given, take part in reading large folders.
    explicit FolderScanner(const DirOptions& options, ScanHelpers* helpers = nullptr);

    // Reads the open folder (or reports why it could not be opened) at path;
    // takes the handle over. withSubfolders fills result.subfolders; keepOpen
    // leaves a handle in result.kept for opening the subfolders below it.
    void scan(OpenedFolder folder, const std::string& path, const std::string& pattern,
              bool withSubfolders, bool keepOpen, FolderScan& result);

    // The names of one part of a folder and what a look at them found (the
    // system's side defines them).
    struct NameBatch;
    struct LookedChunk;

private:
    // Looks at the names from begin to end of the batch, into out.
    void lookAt(const NameBatch& batch, std::size_t begin, std::size_t end, LookedChunk& out);
    // Looks at every name of the batch (in chunks on the helpers when it is
    // large) and keeps what is to be kept in result, in the order read.
    void lookAndKeep(const NameBatch& batch, FolderScan& result, std::uint64_t& unreadable,
                     int& unreadableError);

    const DirOptions& options_;
    ScanHelpers* helpers_ = nullptr;
    bool needDosAttributes_ = true;
    DosAttributeReader dos_;
    std::vector<char> linkBuffer_;
    std::vector<char> readBuffer_;
};

// A path as a problem's text shows it: printable, as written.
std::string problemPath(const std::string& path);

} // namespace sorvane::cmd
