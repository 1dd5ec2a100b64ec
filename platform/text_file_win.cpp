#include "platform/text_file.h"
#include "platform/windows_text.h"

#include <fcntl.h>
#include <fstream>
#include <io.h>
#include <random>

namespace sorvane::platform {
namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

} // namespace

std::string textFileBytes(const std::string& text) {
    // Exactly in the ANSI code page when converting back gives the very same
    // characters: that fails both for the '?' put in for a character the code
    // page lacks and for its "best fit" look-alikes (a plain "o" for an "o"
    // with a double acute). A text whose bytes would begin like the mark
    // takes the marked form too.
    const std::wstring wide = win::widen(text);
    std::string ansi = win::narrow(wide, CP_ACP);
    if (win::widen(ansi, CP_ACP) == wide && !ansi.starts_with(kUtf8Mark)) {
        return ansi;
    }
    return kUtf8Mark + text;
}

std::string textOfFileBytes(const std::string& bytes) {
    if (bytes.starts_with(kUtf8Mark)) {
        return bytes.substr(sizeof kUtf8Mark - 1);
    }
    return win::narrow(win::widen(bytes, CP_ACP));
}

namespace {

FileError writeHandle(HANDLE file, const std::string& bytes) {
    DWORD written = 0;
    if (!bytes.empty() &&
        (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
         written != bytes.size())) {
        return win::lastErrorText();
    }
    return std::nullopt;
}

FileError writeWhole(const std::wstring& path, const std::string& bytes, bool flush) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return win::lastErrorText();
    }
    FileError error = writeHandle(file, bytes);
    if (!error && flush && !FlushFileBuffers(file)) {
        error = win::lastErrorText();
    }
    CloseHandle(file);
    return error;
}

// A file with the read-only attribute is not replaced, whoever runs the
// program (MoveFileEx refuses it too, but only after the retries below).
bool isReadOnly(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
           !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

FileError replaceTextFileAtomically(const std::string& path, const std::string& text) {
    std::wstring target = win::widen(path);
    if (isReadOnly(target)) {
        return win::lastErrorText(ERROR_ACCESS_DENIED);
    }
    std::wstring temporary = target + L".new";
    if (FileError error = writeWhole(temporary, textFileBytes(text), true)) {
        DeleteFileW(temporary.c_str());
        return error;
    }
    // Windows refuses to replace a file that is open, and another program
    // may hold the old one for a moment (the interpreter reading the previous
    // script, a viewer loading the listing): try again for up to a second.
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(temporary.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return std::nullopt;
        }
        DWORD code = GetLastError();
        if (attempt == 100 || (code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION)) {
            FileError error = win::lastErrorText(code);
            DeleteFileW(temporary.c_str());
            return error;
        }
        Sleep(10);
    }
}

FileError writeTextFile(const std::string& path, const std::string& text) {
    // Never in place: a failure keeps the old file whole.
    return replaceTextFileAtomically(path, text);
}

std::optional<std::string> readTextFile(const std::string& path, std::string* error) {
    HANDLE file = CreateFileW(win::widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if (error) {
            *error = win::lastErrorText();
        }
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        bytes.append(buffer, got);
    }
    CloseHandle(file);
    return textOfFileBytes(bytes);
}

// Who owns a file and who may change it is not asked on Windows: a program
// folder of the user's own (the installer's place) holds the settings.
std::optional<std::string> readOwnTextFile(const std::string& path, std::string* error,
                                           std::string* distrusted) {
    if (distrusted) {
        distrusted->clear();
    }
    return readTextFile(path, error);
}

bool isRegularFile(const std::string& path) {
    DWORD attributes = GetFileAttributesW(win::widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool isDirectory(const std::string& path) {
    DWORD attributes = GetFileAttributesW(win::widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

FileError removeFile(const std::string& path) {
    if (!DeleteFileW(win::widen(path).c_str())) {
        return win::lastErrorText();
    }
    return std::nullopt;
}

ReplacementFile::~ReplacementFile() {
    close();
}

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : fd_(other.fd_), committed_(other.committed_), target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)) {
    other.fd_ = -1;
}

ReplacementFile& ReplacementFile::operator=(ReplacementFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        committed_ = other.committed_;
        target_ = std::move(other.target_);
        temporary_ = std::move(other.temporary_);
        other.fd_ = -1;
    }
    return *this;
}

// Windows has no unnamed files: the new file has a name of its own beside the
// target from the start, and may be renamed while open (FILE_SHARE_DELETE).
ReplacementFile ReplacementFile::create(const std::string& path, std::string* error,
                                        Refusal* refusal) {
    ReplacementFile file;
    Refusal ignored = Refusal::None;
    if (!refusal) {
        refusal = &ignored;
    }
    *refusal = Refusal::None;
    DWORD attributes = GetFileAttributesW(win::widen(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) {
        *refusal = Refusal::NotRegular;
        if (error) {
            *error = kNotARegularFile;
        }
        return file;
    }
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        *refusal = Refusal::ReadOnly;
        if (error) {
            *error = win::lastErrorText(ERROR_ACCESS_DENIED);
        }
        return file;
    }
    if (attributes == INVALID_FILE_ATTRIBUTES && GetLastError() != ERROR_FILE_NOT_FOUND) {
        // Reserved device names ("NUL", "COM1") and the like.
        *refusal = Refusal::NotRegular;
        if (error) {
            *error = win::lastErrorText();
        }
        return file;
    }
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%06x.new", static_cast<unsigned>(seed() & 0xFFFFFF));
        std::string name = path + suffix;
        HANDLE handle = CreateFileW(win::widen(name).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                    FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS) {
                continue;
            }
            if (error) {
                *error = win::lastErrorText();
            }
            return file;
        }
        int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
        if (fd < 0) {
            CloseHandle(handle);
            DeleteFileW(win::widen(name).c_str());
            if (error) {
                *error = "no file descriptor left";
            }
            return file;
        }
        file.fd_ = fd;
        file.target_ = path;
        file.temporary_ = name;
        return file;
    }
    if (error) {
        *error = "no free name for a new file beside it";
    }
    return file;
}

FileError ReplacementFile::commit() {
    if (fd_ < 0 || committed_) {
        return std::string("the file is not open");
    }
    if (!MoveFileExW(win::widen(temporary_).c_str(), win::widen(target_).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return win::lastErrorText();
    }
    committed_ = true;
    return std::nullopt;
}

void ReplacementFile::close() {
    if (fd_ < 0) {
        return;
    }
    _close(fd_);
    fd_ = -1;
    if (!committed_ && !temporary_.empty()) {
        DeleteFileW(win::widen(temporary_).c_str());
    }
    temporary_.clear();
}

} // namespace sorvane::platform
