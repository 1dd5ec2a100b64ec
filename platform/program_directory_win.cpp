#include "platform/path.h"
#include "platform/program_directory.h"
#include "platform/windows_text.h"

#include <cstdlib>
#include <shellapi.h>
#include <string>

namespace sorvane::platform {

std::string executableDirectory() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return currentDirectory();
        }
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    auto slash = buffer.find_last_of(L"\\/");
    if (slash == std::wstring::npos) {
        return currentDirectory();
    }
    // A drive root keeps its backslash ("C:\"), as the system reports it.
    if (slash == 2 && buffer[1] == L':') {
        return win::narrow(buffer.substr(0, 3));
    }
    return win::narrow(buffer.substr(0, slash));
}

std::string perUserFolder() {
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    if (!local || !*local) {
        return {};
    }
    return joinPath(win::narrow(local), "Sorvane");
}

FilesFolder decideFilesFolder(const std::string& programFolder) {
    FilesFolder files{programFolder, FilesFolder::Reason::ProgramFolder, false};
    // Whether the user may make files there, asked of the system by making
    // one that goes when it is closed (the folder's access rules decide, and
    // they are many). Who else may write it is not asked: a copy installed
    // for one user lives in that user's own folders.
    const std::wstring probe =
        win::widen(joinPath(programFolder, ".sorvane-" + std::to_string(GetCurrentProcessId())));
    HANDLE file = CreateFileW(
        probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return files;
    }
    if (GetLastError() != ERROR_ACCESS_DENIED && GetLastError() != ERROR_WRITE_PROTECT) {
        return files; // nothing to judge: writing there says what is wrong
    }
    std::string own = perUserFolder();
    if (own.empty()) {
        return files;
    }
    files.path = own;
    files.reason = FilesFolder::Reason::OtherProgramFolder;
    files.made = CreateDirectoryW(win::widen(own).c_str(), nullptr) != 0;
    return files;
}

char pathSeparator() {
    return '\\';
}

std::vector<std::string> programArguments(int /*argc*/, char** /*argv*/) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; wide && i < count; ++i) {
        arguments.push_back(win::narrow(wide[i]));
    }
    LocalFree(wide);
    return arguments;
}

} // namespace sorvane::platform
