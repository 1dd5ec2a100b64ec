#include "interpreter/files/file_access.h"
#include "interpreter/files/system_path_win.h"
#include "platform/text_file.h"
#include "platform/windows_handle.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>

namespace sorvane::cmd {
namespace {

// The reason of the last failure, from the system or the C runtime.
thread_local std::string lastError;

void rememberSystemError(DWORD error = GetLastError()) {
    lastError = platform::win::lastErrorText(error);
}

// A descriptor of the C runtime over a handle of the system, which it takes
// over: the bytes are written as they are (the texts bring their own line
// ends).
platform::UniqueFd descriptorOf(platform::UniqueHandle file, int flags) {
    if (!file.valid()) {
        rememberSystemError();
        return {};
    }
    platform::UniqueFd fd{
        _open_osfhandle(reinterpret_cast<intptr_t>(file.get()), flags | _O_BINARY)};
    if (!fd.valid()) {
        lastError = std::strerror(errno);
        return {};
    }
    file.release();
    return fd;
}

} // namespace

int standardOutput() {
    _setmode(1, _O_BINARY);
    return 1;
}

const char* nullDevicePath() {
    return "NUL";
}

platform::UniqueFd openInPlace(const std::string& path, bool append, std::string* problem) {
    bool device = path == nullDevicePath();
    platform::UniqueHandle file{CreateFileW(device ? L"NUL" : systemPath(path).c_str(),
                                            GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                            nullptr, append ? OPEN_ALWAYS : OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr)};
    platform::UniqueFd fd =
        descriptorOf(std::move(file), append ? _O_WRONLY | _O_APPEND : _O_WRONLY);
    if (fd.valid() && append) {
        _lseeki64(fd.get(), 0, SEEK_END);
    }
    if (!fd.valid() && problem) {
        *problem = "Cannot write to " + path + ": " + lastError;
    }
    return fd;
}

platform::UniqueFd openSource(const std::string& path, bool* regular) {
    platform::UniqueHandle file{CreateFileW(systemPath(path).c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                            nullptr)};
    if (file.valid() && regular) {
        *regular = GetFileType(file.get()) == FILE_TYPE_DISK;
    }
    return descriptorOf(std::move(file), _O_RDONLY);
}

bool isSameFile(int fd, const std::string& path) {
    HANDLE open = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    const platform::UniqueHandle named{CreateFileW(
        systemPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
    if (!named.valid()) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    return GetFileInformationByHandle(open, &a) && GetFileInformationByHandle(named.get(), &b) &&
           a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

long readFrom(int fd, char* buffer, std::size_t size) {
    int got = _read(fd, buffer, static_cast<unsigned>(size > 1u << 30 ? 1u << 30 : size));
    if (got < 0) {
        lastError = std::strerror(errno);
    }
    return got;
}

bool rewindFile(int fd) {
    return _lseeki64(fd, 0, SEEK_SET) == 0;
}

std::string textFromFile(std::string_view bytes) {
    return platform::textOfFileBytes(std::string(bytes));
}

std::string lastFileError() {
    return lastError;
}

} // namespace sorvane::cmd
