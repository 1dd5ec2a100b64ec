// Paths of the interpreter ("/" between the parts) as the wide Windows API
// takes them: with backslashes, and in the form without the MAX_PATH limit
// when they are long.
#pragma once

#include "platform/windows_text.h"

#include <string>

namespace sorvane::cmd {

inline std::wstring systemPath(const std::string& path) {
    std::wstring wide = platform::win::widen(path);
    for (wchar_t& c : wide) {
        if (c == L'/') {
            c = L'\\';
        }
    }
    // Room for "\*" and a short name below the folder.
    if (wide.size() < MAX_PATH - 14 || wide.rfind(L"\\\\?\\", 0) == 0) {
        return wide;
    }
    if (wide.rfind(L"\\\\", 0) == 0) {
        return L"\\\\?\\UNC\\" + wide.substr(2);
    }
    return L"\\\\?\\" + wide;
}

} // namespace sorvane::cmd
