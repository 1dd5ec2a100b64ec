// Opening folders by handle, so that a walk reaches every folder of a tree
// relative to its parent, however long its path.
#pragma once

#include "platform/owned_handle.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace sorvane::cmd {

// An open folder: a descriptor on POSIX systems, a handle on Windows.
using FolderHandle = std::intptr_t;
inline constexpr FolderHandle kNoFolder = -1;

void closeFolder(FolderHandle folder);

// How the owner of handles (platform/owned_handle.h) holds an open folder.
struct FolderTraits {
    using Handle = FolderHandle;
    static constexpr FolderHandle none() { return kNoFolder; }
    static constexpr bool valid(FolderHandle folder) { return folder != kNoFolder; }
    static void close(FolderHandle folder) { closeFolder(folder); }
};

// The one owner of an open folder's handle: it closes the folder when it goes,
// on every path out of a walk (an exception included).
using OwnedFolder = platform::Owned<FolderTraits>;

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
