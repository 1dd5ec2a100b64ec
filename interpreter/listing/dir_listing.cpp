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

class Lister {
public:
    Lister(const DirOptions& options, const LocaleFormats& formats, Output& out, Problems& problems)
        : options_(options), out_(out), problems_(problems), lines_(options, formats, out),
          scanner_(options) {}

    void list(const std::string& spec, DirResult& result);

private:
    // Reads one folder (see FolderScanner::scan) and reports its problems.
    void scan(OpenedFolder folder, const std::string& path, const std::string& pattern,
              bool withSubfolders, bool keepOpen, FolderScan& result) {
        scanner_.scan(folder, path, pattern, withSubfolders, keepOpen, result);
        for (std::string& problem : result.problems) {
            problems_.report(std::move(problem));
        }
        result.problems.clear();
    }

    const DirOptions& options_;
    Output& out_;
    Problems& problems_;
    LineWriter lines_;
    FolderScanner scanner_;
};

void Lister::list(const std::string& spec, DirResult& result) {
    SpecTarget target = resolveSpec(spec, platform::currentDirectory(), isDirectoryOfAnyLength);
    result.listedFolder = target.folder;
    lines_.setListedFolder(target.folder);
    const bool bare = options_.bare;
    const std::string notFound =
        "File Not Found: " + problemPath(platform::joinPath(target.folder, target.pattern));

    VolumeInfo volume;
    if (!bare) {
        // The nearest folder that exists (and whose path the kernel takes
        // whole) tells the volume.
        std::string existing = target.folder;
        while (!isDirectoryPath(existing)) {
            std::string parent =
                platform::absoluteCleanPath(platform::joinPath(existing, ".."), "/");
            if (parent == existing) {
                break; // the root
            }
            existing = parent;
        }
        volume = volumeOf(existing);
        out_.line(volumeLabelLine(volume));
        out_.line(volumeSerialLine(volume));
    }
    if (!isDirectoryOfAnyLength(target.folder)) {
        if (!bare) {
            lines_.writeHeading(target.folder);
        }
        problems_.report(notFound);
        return;
    }

    if (!options_.subdirectories) {
        FolderScan folder;
        scan(openFolder(target.folder), target.folder, target.pattern, false, false, folder);
        if (!bare) {
            lines_.writeHeading(target.folder);
        }
        if (!folder.readable) {
            return;
        }
        if (folder.shown.empty()) {
            problems_.report(notFound);
            return;
        }
        Totals block;
        lines_.writeBlock(target.folder, folder.shown, block);
        if (!bare) {
            lines_.writeFilesLine(block);
            lines_.writeDirsLine(block, volume.freeBytes);
        }
        return;
    }

    // Depth first, one block per folder that has something to show; each
    // level keeps only the names of the subfolders still to visit, and an open
    // handle on its folder: subfolders are opened relative to it, so that no
    // path is ever too long to open, however deep the tree. Past a depth of
    // kHeldFolders the levels hold no handle, and a subfolder is opened part
    // by part from the nearest level that does.
    //
    // Worker threads read the next folders of the walk ahead of it: at most
    // the next `window` folders that the walk knows of, never more than
    // `mostPending` scheduled and not yet taken, and no folder is begun while
    // the results waiting hold kMostPendingEntries entries: memory is
    // bounded by the read-ahead, not by the tree. The walk takes each
    // folder's result when it gets there (reading it itself when no worker
    // has begun it), and writes exactly what it would write reading each
    // folder itself.
    constexpr std::size_t kHeldFolders = 64;
    struct Level {
        std::string folder;
        FolderHandle handle = kNoFolder;
        std::vector<std::string> subfolders;
        std::vector<ReadAhead::Task*> tasks; // by subfolder, once scheduled
        std::size_t next = 0;
    };
    constexpr std::size_t kMostPendingEntries = 1 << 16;
    ReadAhead readAhead(options_, readAheadWorkers(), kMostPendingEntries);
    const std::size_t window = readAhead.workers() == 0 ? 0 : 4 * readAhead.workers() + 4;
    // A folder read ahead may hold a handle until the walk gets there: the
    // read-ahead leaves room for the walk's own and for output files.
    const std::size_t handles = folderHandleLimit();
    const std::size_t spare = handles > kHeldFolders + 64 ? (handles - kHeldFolders - 64) / 2 : 0;
    const std::size_t mostPending = std::min(2 * window, spare);
    Totals grand;
    std::vector<Level> stack;
    auto visit = [&](std::string folder, FolderScan scanned) {
        for (std::string& problem : scanned.problems) {
            problems_.report(std::move(problem));
        }
        if (!scanned.readable) {
            return;
        }
        if (!scanned.shown.empty()) {
            Totals block;
            if (!bare) {
                lines_.writeHeading(folder);
            }
            lines_.writeBlock(folder, scanned.shown, block);
            if (!bare) {
                lines_.writeFilesLine(block);
            }
            grand.files += block.files;
            grand.bytes += block.bytes;
            grand.directories += block.directories;
        }
        scanned.shown.clear();
        if (scanned.subfolders.empty()) {
            closeFolder(scanned.kept);
            return;
        }
        Level level;
        level.folder = std::move(folder);
        level.handle = scanned.kept;
        level.subfolders = std::move(scanned.subfolders);
        level.tasks.assign(level.subfolders.size(), nullptr);
        stack.push_back(std::move(level));
    };
    // Schedules subfolder j of the level at depth i.
    auto schedule = [&](std::size_t i, std::size_t j) {
        Level& level = stack[i];
        std::vector<std::uint32_t> order;
        order.reserve(i + 1);
        for (std::size_t k = 0; k < i; ++k) {
            order.push_back(static_cast<std::uint32_t>(stack[k].next - 1));
        }
        order.push_back(static_cast<std::uint32_t>(j));
        std::string child = platform::joinPath(level.folder, level.subfolders[j]);
        // Free the name now: the child's own level may be large.
        std::string().swap(level.subfolders[j]);
        std::size_t base = i + 1;
        while (base > 0 && stack[base - 1].handle == kNoFolder) {
            --base;
        }
        FolderHandle from = kNoFolder;
        std::string relative;
        if (base > 0) {
            const std::string& baseFolder = stack[base - 1].folder;
            from = stack[base - 1].handle;
            const char last = baseFolder.back();
            const bool endsInSeparator = last == '/' || last == platform::pathSeparator();
            relative = child.substr(baseFolder.size() + (endsInSeparator ? 0 : 1));
        }
        level.tasks[j] = readAhead.schedule(std::move(order), from, std::move(relative),
                                            std::move(child), target.pattern, i + 1 < kHeldFolders);
    };
    // Schedules what the window allows, the earliest in the walk first.
    auto readAheadOfWalk = [&] {
        std::size_t seen = 0;
        for (std::size_t i = stack.size(); i-- > 0 && seen < window;) {
            Level& level = stack[i];
            for (std::size_t j = level.next; j < level.subfolders.size() && seen < window;
                 ++j, ++seen) {
                if (level.tasks[j]) {
                    continue;
                }
                if (readAhead.pending() >= mostPending ||
                    readAhead.pendingEntries() >= kMostPendingEntries) {
                    return;
                }
                schedule(i, j);
            }
        }
    };
    // The folder named in the dir line may be reached through links; below it a
    // folder is entered only as the real directory just read (it may have
    // been replaced by a link since).
    {
        FolderScan top;
        scanner_.scan(openFolder(target.folder), target.folder, target.pattern, true, true, top);
        visit(target.folder, std::move(top));
    }
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next == level.subfolders.size()) {
            closeFolder(level.handle);
            stack.pop_back();
            continue;
        }
        readAheadOfWalk();
        const std::size_t j = level.next;
        if (!level.tasks[j]) {
            schedule(stack.size() - 1, j);
        }
        ReadAhead::Task* task = level.tasks[j];
        level.tasks[j] = nullptr;
        ++level.next;
        std::string child = readAhead.pathOf(task);
        visit(std::move(child), readAhead.take(task));
    }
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
