// Opening folders by handle, so that a walk reaches every folder of a tree
// relative to its parent, however long its path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace sorvane::cmd {

// An open folder: a descriptor on POSIX systems, a handle on Windows.
using FolderHandle = std::intptr_t;
inline constexpr FolderHandle kNoFolder = -1;

void closeFolder(FolderHandle folder);

// The one owner of an open folder's handle: it closes the folder when it goes,
// on every path out of a walk (an exception included).
class OwnedFolder {
public:
    OwnedFolder() = default;
    explicit OwnedFolder(FolderHandle handle) : handle_(handle) {}
    ~OwnedFolder() { closeFolder(handle_); }
    OwnedFolder(OwnedFolder&& other) noexcept : handle_(other.release()) {}
    OwnedFolder& operator=(OwnedFolder&& other) noexcept {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }
    OwnedFolder(const OwnedFolder&) = delete;
    OwnedFolder& operator=(const OwnedFolder&) = delete;

    FolderHandle get() const { return handle_; }
    bool valid() const { return handle_ != kNoFolder; }
    // Gives the handle up without closing it.
    FolderHandle release() { return std::exchange(handle_, kNoFolder); }
    void reset(FolderHandle handle = kNoFolder) {
        closeFolder(handle_);
        handle_ = handle;
    }

private:
    FolderHandle handle_ = kNoFolder;
};

struct OpenedFolder {
    OwnedFolder handle;
    int error = 0; // why it could not be opened (an errno value)
};

// Opens the folder at an absolute path, following links on the way.
OpenedFolder openFolder(const std::string& path);
// Opens the folder at path relative to the open folder base (a path of
// several parts is walked part by part when too long for the system in one
// piece). No part may be a symbolic link: the walk enters only folders it
// has just read as real directories.
OpenedFolder openFolderBelow(FolderHandle base, const std::string& relative);
// As openFolderBelow, from the root of the file system.
OpenedFolder openFolderNoLinks(const std::string& path);
// A second handle on the same open folder (none when none is left).
OwnedFolder duplicateFolder(FolderHandle folder);

// How many handles the process may hold open at once.
std::size_t folderHandleLimit();

// The processors this process may run on (its affinity, where the system
// has one); at least 1.
unsigned processorsAvailable();

// True when the open folder lies on a file system that answers each request
// slowly (a network or FUSE file system): there more readers than
// processors pay, since they mostly wait.
bool onSlowFileSystem(FolderHandle folder);

// True when the path names a directory the system takes in one piece.
bool isDirectoryPath(const std::string& path);
// As isDirectoryPath, also for a path longer than the system takes at once.
bool isDirectoryOfAnyLength(const std::string& path);
// The system's text for an error number.
std::string errorText(int error);

} // namespace sorvane::cmd
