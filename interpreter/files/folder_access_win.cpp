#include "interpreter/files/folder_access.h"
#include "interpreter/files/system_path_win.h"

#include <algorithm>
#include <thread>

namespace sorvane::cmd {
namespace {

// Windows reads a folder by its path (FindFirstFileExW), so an open folder is
// only a mark that the folder was there when it was opened.
constexpr FolderHandle kOpen = 1;

OpenedFolder openDirectoryPath(const std::string& path, bool follow) {
    OpenedFolder result;
    DWORD attributes = GetFileAttributesW(systemPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        result.error = static_cast<int>(GetLastError());
    } else if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        result.error = ERROR_DIRECTORY;
    } else if (!follow && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        result.error = ERROR_CANT_ACCESS_FILE;
    } else {
        result.handle.reset(kOpen);
    }
    return result;
}

} // namespace

OpenedFolder openFolder(const std::string& path) {
    return openDirectoryPath(path, true);
}

OpenedFolder openFolderBelow(FolderHandle, const std::string&) {
    // The walk passes the whole path to the scan, which reads the folder.
    OpenedFolder result;
    result.handle.reset(kOpen);
    return result;
}

OpenedFolder openFolderNoLinks(const std::string& path) {
    return openDirectoryPath(path, false);
}

OwnedFolder duplicateFolder(FolderHandle folder) {
    return OwnedFolder(folder);
}

void closeFolder(FolderHandle) {}

std::size_t folderHandleLimit() {
    // An open folder holds no handle of the system here.
    return 1 << 16;
}

unsigned processorsAvailable() {
    return std::max(1u, std::thread::hardware_concurrency());
}

bool onSlowFileSystem(FolderHandle) {
    // Folders are read by path here; the walk keeps its usual readers.
    return false;
}

bool isDirectoryPath(const std::string& path) {
    DWORD attributes = GetFileAttributesW(systemPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool isDirectoryOfAnyLength(const std::string& path) {
    return isDirectoryPath(path);
}

std::string errorText(int error) {
    return platform::win::lastErrorText(static_cast<DWORD>(error));
}

} // namespace sorvane::cmd
