#include "platform/text_file.h"
#include "platform/windows_text.h"

#include <fstream>

namespace sorvane::platform {
namespace {

// Files hold 8-bit text in the ANSI code page.
std::string toAnsi(const std::string& utf8) {
    return win::narrow(win::widen(utf8), CP_ACP);
}
std::string fromAnsi(const std::string& ansi) {
    return win::narrow(win::widen(ansi, CP_ACP));
}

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

} // namespace

FileError replaceTextFileAtomically(const std::string& path, const std::string& text) {
    std::wstring target = win::widen(path);
    std::wstring temporary = target + L".new";
    if (FileError error = writeWhole(temporary, toAnsi(text), true)) {
        DeleteFileW(temporary.c_str());
        return error;
    }
    if (!MoveFileExW(temporary.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        FileError error = win::lastErrorText();
        DeleteFileW(temporary.c_str());
        return error;
    }
    return std::nullopt;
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
    return fromAnsi(bytes);
}

bool isRegularFile(const std::string& path) {
    DWORD attributes = GetFileAttributesW(win::widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

FileError removeFile(const std::string& path) {
    if (!DeleteFileW(win::widen(path).c_str())) {
        return win::lastErrorText();
    }
    return std::nullopt;
}

} // namespace sorvane::platform
