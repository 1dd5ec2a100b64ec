/*
 * Opens files with CreateFileW and wraps each handle in a C runtime descriptor, so that reading,
 * seeking and closing go through the runtime. Failures that are remembered leave their text in
 * lastError, which is kept per thread: lastFileError must be called on the thread that failed,
 * before another failure replaces the text.
 */
#include "interpreter/files/file_access.h"
#include "interpreter/files/system_path_win.h"
#include "platform/text_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>

namespace sorvane::cmd {
namespace {

// The reason of the last failure, from the system or the C runtime.
thread_local std::string lastError;

// The default argument is evaluated at each call, so call this before any other system function
// can change the error code.
void rememberSystemError(DWORD error = GetLastError()) {
    lastError = platform::win::lastErrorText(error);
}

// A descriptor of the C runtime over a handle of the system: the bytes are
// written as they are (the texts bring their own line ends).
int descriptorOf(HANDLE file, int flags) {
    if (file == INVALID_HANDLE_VALUE) {
        rememberSystemError();
        return -1;
    }
    // On success the descriptor owns the handle and _close closes both; on failure the handle is
    // still ours and is closed here, after errno has been read.
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), flags | _O_BINARY);
    if (fd < 0) {
        lastError = std::strerror(errno);
        CloseHandle(file);
    }
    return fd;
}

} // namespace

int standardOutput() {
    // In text mode the runtime would turn each "\n" into "\r\n", doubling the "\r" of text that
    // already ends its lines with "\r\n".
    _setmode(1, _O_BINARY);
    return 1;
}

const char* nullDevicePath() {
    return "NUL";
}

int openInPlace(const std::string& path, bool append, std::string* problem) {
    bool device = path == nullDevicePath();
    // The device name bypasses systemPath. OPEN_ALWAYS creates a missing file for appending;
    // OPEN_EXISTING neither creates nor empties one.
    HANDLE file = CreateFileW(device ? L"NUL" : systemPath(path).c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              append ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    int fd = descriptorOf(file, append ? _O_WRONLY | _O_APPEND : _O_WRONLY);
    if (fd >= 0 && append) {
        // The result is ignored, so a target that cannot seek still opens.
        _lseeki64(fd, 0, SEEK_END);
    }
    if (fd < 0 && problem) {
        *problem = "Cannot write to " + path + ": " + lastError;
    }
    return fd;
}

int openSource(const std::string& path, bool* regular) {
    // Without FILE_FLAG_BACKUP_SEMANTICS this call fails on a folder, which gives the -1 promised
    // for one.
    HANDLE file = CreateFileW(systemPath(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Asked before descriptorOf, which closes the handle if it fails. When the open fails,
    // *regular is left as it was.
    if (file != INVALID_HANDLE_VALUE && regular) {
        *regular = GetFileType(file) == FILE_TYPE_DISK;
    }
    return descriptorOf(file, _O_RDONLY);
}

bool isSameFile(int fd, const std::string& path) {
    HANDLE open = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    // Access 0 asks for metadata only, so the open does not clash with the access fd already has.
    HANDLE named = CreateFileW(systemPath(path).c_str(), 0,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (named == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    // Volume serial and file index together identify a file, so another spelling of the path or a
    // hard link also matches. Both handles stay open during the comparison; only named is ours to
    // close.
    bool same = GetFileInformationByHandle(open, &a) && GetFileInformationByHandle(named, &b) &&
                a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
                a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
    CloseHandle(named);
    return same;
}

long readFrom(int fd, char* buffer, std::size_t size) {
    // _read returns an int, so a request is capped at 1 GiB: asking for 3 GiB yields at most 1
    // GiB. A short count is therefore not the end of the file; 0 is.
    int got = _read(fd, buffer, static_cast<unsigned>(size > 1u << 30 ? 1u << 30 : size));
    if (got < 0) {
        lastError = std::strerror(errno);
    }
    return got;
}

bool rewindFile(int fd) {
    return _lseeki64(fd, 0, SEEK_SET) == 0;
}

void closeFile(int fd) {
    _close(fd);
}

std::string textFromFile(std::string_view bytes) {
    return platform::textOfFileBytes(std::string(bytes));
}

std::string lastFileError() {
    // A later success does not clear the text.
    return lastError;
}

} // namespace sorvane::cmd
