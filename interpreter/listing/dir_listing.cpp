#include "interpreter/listing/dir_listing.h"

#include "interpreter/files/folder_access.h"
#include "interpreter/listing/folder_scan.h"
#include "interpreter/listing/line_formats.h"
#include "interpreter/listing/paths.h"
#include "interpreter/listing/read_ahead.h"
#include "interpreter/listing/volume.h"
#include "platform/path.h"
#include "platform/program_directory.h"

#include <algorithm>
#include <vector>

namespace sorvane::cmd {
namespace {

// Problems of a folder, in order, to the problem list.
void reportAll(Problems& problems, std::vector<std::string>& found) {
    for (std::string& problem : found) {
        problems.report(std::move(problem));
    }
    found.clear();
}

// The walk of a /S listing: depth first, one block per folder that has
// something to show. Each level keeps only the names of the subfolders still
// to visit, and an open handle on its folder: subfolders are opened relative
// to it, so that no path is ever too long to open, however deep the tree.
// Past a depth of kHeldFolders the levels hold no handle, and a subfolder is
// opened part by part from the nearest level that does.
//
// Worker threads read the next folders of the walk ahead of it: at most the
// next `window` folders that the walk knows of, never more than
// `mostPending` scheduled and not yet taken, and no folder is begun while
// the results waiting hold kMostPendingEntries entries: memory is bounded by
// the read-ahead, not by the tree. The walk takes each folder's result when
// it gets there (reading it itself when no worker has begun it), and writes
// exactly what it would write reading each folder itself.
class TreeWalk {
public:
    static constexpr std::size_t kMostPendingEntries = 1 << 16;

    TreeWalk(const DirOptions& options, LineWriter& lines, Problems& problems, ReadAhead& readAhead,
             const std::string& pattern)
        : bare_(options.bare), lines_(lines), problems_(problems), readAhead_(readAhead),
          pattern_(pattern) {
        window_ = readAhead.workers() == 0 ? 0 : 4 * readAhead.workers() + 4;
        // A folder read ahead may hold a handle until the walk gets there:
        // the read-ahead leaves room for the walk's own and for output files.
        const std::size_t handles = folderHandleLimit();
        const std::size_t spare =
            handles > kHeldFolders + 64 ? (handles - kHeldFolders - 64) / 2 : 0;
        mostPending_ = std::min(2 * window_, spare);
    }
    // No worker may open a folder below a level's handle once it is closed.
    ~TreeWalk() { readAhead_.finish(); }
    TreeWalk(const TreeWalk&) = delete;
    TreeWalk& operator=(const TreeWalk&) = delete;

    // Lists the tree at folder (opened, maybe through links) and returns the
    // totals of every block. Below it a folder is entered only as the real
    // directory just read (it may have been replaced by a link since).
    Totals run(const std::string& folder, OpenedFolder top) {
        FolderScan scanned;
        readAhead_.ownScanner().scan(std::move(top), folder, pattern_, true, true, scanned);
        visit(folder, std::move(scanned));
        while (!stack_.empty()) {
            Level& level = stack_.back();
            if (level.next == level.subfolders.size()) {
                stack_.pop_back();
                continue;
            }
            readAheadOfWalk();
            const std::size_t j = level.next;
            if (!level.tasks[j]) {
                schedule(stack_.size() - 1, j);
            }
            ReadAhead::Task* task = level.tasks[j];
            level.tasks[j] = nullptr;
            ++level.next;
            std::string child = readAhead_.pathOf(task);
            visit(std::move(child), readAhead_.take(task));
        }
        return grand_;
    }

private:
    static constexpr std::size_t kHeldFolders = 64;

    struct Level {
        std::string folder;
        OwnedFolder handle;
        std::vector<std::string> subfolders;
        std::vector<ReadAhead::Task*> tasks; // by subfolder, once scheduled
        std::size_t next = 0;
    };

    // Writes the folder's block and goes on to its subfolders.
    void visit(std::string folder, FolderScan scanned) {
        reportAll(problems_, scanned.problems);
        if (!scanned.readable) {
            return;
        }
        if (!scanned.shown.empty()) {
            Totals block;
            if (!bare_) {
                lines_.writeHeading(folder);
            }
            lines_.writeBlock(folder, scanned.shown, block);
            if (!bare_) {
                lines_.writeFilesLine(block);
            }
            grand_.files += block.files;
            grand_.bytes += block.bytes;
            grand_.directories += block.directories;
        }
        scanned.shown.clear();
        if (scanned.subfolders.empty()) {
            return;
        }
        Level level;
        level.folder = std::move(folder);
        level.handle = std::move(scanned.kept);
        level.subfolders = std::move(scanned.subfolders);
        level.tasks.assign(level.subfolders.size(), nullptr);
        stack_.push_back(std::move(level));
    }

    // Schedules subfolder j of the level at depth i.
    void schedule(std::size_t i, std::size_t j) {
        Level& level = stack_[i];
        std::vector<std::uint32_t> order;
        order.reserve(i + 1);
        for (std::size_t k = 0; k < i; ++k) {
            order.push_back(static_cast<std::uint32_t>(stack_[k].next - 1));
        }
        order.push_back(static_cast<std::uint32_t>(j));
        std::string child = platform::joinPath(level.folder, level.subfolders[j]);
        // Free the name now: the child's own level may be large.
        std::string().swap(level.subfolders[j]);
        std::size_t base = i + 1;
        while (base > 0 && !stack_[base - 1].handle.valid()) {
            --base;
        }
        FolderHandle from = kNoFolder;
        std::string relative;
        if (base > 0) {
            const std::string& baseFolder = stack_[base - 1].folder;
            from = stack_[base - 1].handle.get();
            const char last = baseFolder.back();
            const bool endsInSeparator = last == '/' || last == platform::pathSeparator();
            relative = child.substr(baseFolder.size() + (endsInSeparator ? 0 : 1));
        }
        level.tasks[j] = readAhead_.schedule(std::move(order), from, std::move(relative),
                                             std::move(child), pattern_, i + 1 < kHeldFolders);
    }

    // Schedules what the window allows, the earliest in the walk first.
    void readAheadOfWalk() {
        std::size_t seen = 0;
        for (std::size_t i = stack_.size(); i-- > 0 && seen < window_;) {
            Level& level = stack_[i];
            for (std::size_t j = level.next; j < level.subfolders.size() && seen < window_;
                 ++j, ++seen) {
                if (level.tasks[j]) {
                    continue;
                }
                if (readAhead_.pending() >= mostPending_ ||
                    readAhead_.pendingEntries() >= kMostPendingEntries) {
                    return;
                }
                schedule(i, j);
            }
        }
    }

    const bool bare_;
    LineWriter& lines_;
    Problems& problems_;
    ReadAhead& readAhead_;
    const std::string& pattern_;
    std::size_t window_ = 0;
    std::size_t mostPending_ = 0;
    Totals grand_;
    std::vector<Level> stack_;
};

class Lister {
public:
    Lister(const DirOptions& options, const LocaleFormats& formats, Output& out, Problems& problems)
        : options_(options), out_(out), problems_(problems), lines_(options, formats, out) {}

    void list(const std::string& spec, DirResult& result);

private:
    // The volume lines of the nearest folder that exists (and whose path the
    // kernel takes whole).
    VolumeInfo writeVolume(const std::string& folder);
    // The listing of one folder without its subfolders.
    void listFolder(const SpecTarget& target, FolderScanner& scanner, OpenedFolder folder,
                    const VolumeInfo& volume, const std::string& notFound);

    const DirOptions& options_;
    Output& out_;
    Problems& problems_;
    LineWriter lines_;
};

VolumeInfo Lister::writeVolume(const std::string& folder) {
    std::string existing = folder;
    while (!isDirectoryPath(existing)) {
        std::string parent = platform::absoluteCleanPath(platform::joinPath(existing, ".."), "/");
        if (parent == existing) {
            break; // the root
        }
        existing = parent;
    }
    VolumeInfo volume = volumeOf(existing);
    out_.line(volumeLabelLine(volume));
    out_.line(volumeSerialLine(volume));
    return volume;
}

void Lister::listFolder(const SpecTarget& target, FolderScanner& scanner, OpenedFolder folder,
                        const VolumeInfo& volume, const std::string& notFound) {
    FolderScan scanned;
    scanner.scan(std::move(folder), target.folder, target.pattern, false, false, scanned);
    reportAll(problems_, scanned.problems);
    if (!options_.bare) {
        lines_.writeHeading(target.folder);
    }
    if (!scanned.readable) {
        return;
    }
    if (scanned.shown.empty()) {
        problems_.report(notFound);
        return;
    }
    Totals block;
    lines_.writeBlock(target.folder, scanned.shown, block);
    if (!options_.bare) {
        lines_.writeFilesLine(block);
        lines_.writeDirsLine(block, volume.freeBytes);
    }
}

void Lister::list(const std::string& spec, DirResult& result) {
    SpecTarget target = resolveSpec(spec, platform::currentDirectory(), isDirectoryOfAnyLength);
    result.listedFolder = target.folder;
    lines_.setListedFolder(target.folder);
    const bool bare = options_.bare;
    const std::string notFound =
        "File Not Found: " + problemPath(platform::joinPath(target.folder, target.pattern));

    VolumeInfo volume;
    if (!bare) {
        volume = writeVolume(target.folder);
    }
    if (!isDirectoryOfAnyLength(target.folder)) {
        if (!bare) {
            lines_.writeHeading(target.folder);
        }
        problems_.report(notFound);
        return;
    }

    // The threads that help: more where the folder lies on a slow file
    // system.
    OpenedFolder top = openFolder(target.folder);
    const bool slow = top.handle.valid() && onSlowFileSystem(top.handle.get());
    ReadAhead readAhead(options_, readAheadWorkers(slow), TreeWalk::kMostPendingEntries);
    if (!options_.subdirectories) {
        listFolder(target, readAhead.ownScanner(), std::move(top), volume, notFound);
        return;
    }
    TreeWalk walk(options_, lines_, problems_, readAhead, target.pattern);
    const Totals grand = walk.run(target.folder, std::move(top));
    if (grand.files + grand.directories == 0) {
        problems_.report(notFound);
        return;
    }
    if (!bare) {
        out_.endLine();
        out_.line("     Total Files Listed:");
        lines_.writeFilesLine(grand);
        lines_.writeDirsLine(grand, volume.freeBytes);
    }
}

} // namespace

DirResult runDir(const DirOptions& options, const LocaleFormats& formats, Output& out,
                 Problems& problems) {
    DirResult result;
    Lister lister(options, formats, out, problems);
    if (options.specs.empty()) {
        lister.list(std::string(), result);
    } else {
        for (const std::string& spec : options.specs) {
            lister.list(spec, result);
        }
    }
    out.flush();
    if (!out.error().empty()) {
        problems.report("Cannot write the listing: " + out.error());
    }
    return result;
}

} // namespace sorvane::cmd
