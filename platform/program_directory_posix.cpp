#include "platform/home_folder.h"
#include "platform/path.h"
#include "platform/program_directory.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane::platform {

std::string executableDirectory() {
    std::string buffer(PATH_MAX, '\0');
    ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0) {
        return currentDirectory();
    }
    buffer.resize(static_cast<size_t>(length));
    auto slash = buffer.rfind('/');
    if (slash == std::string::npos) {
        return currentDirectory();
    }
    return slash == 0 ? std::string("/") : buffer.substr(0, slash);
}

std::string perUserFolder() {
    // XDG_DATA_HOME counts only as an absolute path, as the desktop's
    // base-directory rules say.
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (data && data[0] == '/') {
        base = data;
    } else if (auto home = homeFolderOf("")) {
        base = joinPath(joinPath(*home, ".local"), "share");
    } else {
        return {};
    }
    return joinPath(base, "sorvane");
}

namespace {

// Makes the folder and the missing folders above it, each for the user alone
// (0700, as the base-directory rules make the data folder); true when the
// last one was made now.
bool makeFolders(const std::string& path) {
    std::size_t slash = 0;
    while ((slash = path.find('/', slash + 1)) != std::string::npos) {
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    }
    if (::mkdir(path.c_str(), 0700) != 0) {
        return false;
    }
    ::chmod(path.c_str(), 0700);
    return true;
}

} // namespace

FilesFolder decideFilesFolder(const std::string& programFolder) {
    FilesFolder files{programFolder, FilesFolder::Reason::ProgramFolder, false};
    struct stat info {};
    if (::stat(programFolder.c_str(), &info) != 0) {
        return files; // nothing to judge: writing there says what is wrong
    }
    if (info.st_mode & (S_IWGRP | S_IWOTH)) {
        // Another user could put links or a settings file of their own there.
        files.reason = FilesFolder::Reason::SharedProgramFolder;
    } else if (info.st_uid != ::geteuid() ||
               ::faccessat(AT_FDCWD, programFolder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        files.reason = FilesFolder::Reason::OtherProgramFolder;
    } else {
        return files;
    }
    std::string own = perUserFolder();
    if (own.empty()) {
        files.reason = FilesFolder::Reason::ProgramFolder;
        return files;
    }
    files.path = own;
    files.made = makeFolders(own);
    return files;
}

char pathSeparator() {
    return '/';
}

std::vector<std::string> programArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

} // namespace sorvane::platform
