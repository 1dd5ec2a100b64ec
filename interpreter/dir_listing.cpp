#include "interpreter/dir_listing.h"

#include "interpreter/folder_access.h"
#include "interpreter/folder_scan.h"
#include "interpreter/line_formats.h"
#include "interpreter/paths.h"
#include "interpreter/volume.h"
#include "platform/path.h"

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
    constexpr std::size_t kHeldFolders = 64;
    struct Level {
        std::string folder;
        FolderHandle handle = kNoFolder;
        std::vector<std::string> subfolders;
        std::size_t next = 0;
    };
    Totals grand;
    std::vector<Level> stack;
    std::size_t held = 0;
    auto visit = [&](std::string folder, OpenedFolder opened) {
        FolderScan scanned;
        scan(opened, folder, target.pattern, true, held < kHeldFolders, scanned);
        if (!scanned.readable) {
            return;
        }
        Level level;
        level.handle = scanned.kept;
        level.subfolders = std::move(scanned.subfolders);
        if (level.handle != kNoFolder) {
            ++held;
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
        level.folder = std::move(folder);
        if (!level.subfolders.empty()) {
            stack.push_back(std::move(level));
        } else if (level.handle != kNoFolder) {
            closeFolder(level.handle);
            --held;
        }
    };
    // The folder named in the dir line may be reached through links; below it a
    // folder is entered only as the real directory just read (it may have
    // been replaced by a link since).
    visit(target.folder, openFolder(target.folder));
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next == level.subfolders.size()) {
            if (level.handle != kNoFolder) {
                closeFolder(level.handle);
                --held;
            }
            stack.pop_back();
            continue;
        }
        std::string child = platform::joinPath(level.folder, level.subfolders[level.next]);
        // Free the name now: the child's own level may be large.
        std::string().swap(level.subfolders[level.next]);
        ++level.next;
        std::size_t base = stack.size();
        while (base > 0 && stack[base - 1].handle == kNoFolder) {
            --base;
        }
        OpenedFolder opened;
        if (base == 0) {
            opened = openFolderNoLinks(child);
        } else {
            const std::string& from = stack[base - 1].folder;
            std::size_t skip = from.size() + (from.back() == '/' ? 0 : 1);
            opened = openFolderBelow(stack[base - 1].handle, child.substr(skip));
        }
        visit(std::move(child), opened);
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
