// Conversions between the program's UTF-8 texts and the texts of the Windows
// API: UTF-16 for the wide functions, the ANSI code page for 8-bit files.
#pragma once

#ifdef _WIN32
#include "platform/windows_handle.h"

#include <string>
#include <windows.h>

namespace sorvane::platform::win {

// The first call measures and the second fills. A failed measurement counts as 0 and so yields an
// empty string.
inline std::wstring widen(const std::string& text, UINT codePage = CP_UTF8) {
    if (text.empty()) {
        return {};
    }
    int length =
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
    return wide;
}

// The last two arguments must be null for UTF-8. With another code page, a character it lacks is
// replaced without the caller being told.
inline std::string narrow(const std::wstring& text, UINT codePage = CP_UTF8) {
    if (text.empty()) {
        return {};
    }
    int length = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()),
                                     nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), length,
                        nullptr, nullptr);
    return out;
}

// The default argument is evaluated at the call, before anything in the body can change the
// thread's last error.
inline std::string lastErrorText(DWORD error = GetLastError()) {
    wchar_t* buffer = nullptr;
    DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // Frees the system's buffer on every way out; on failure it is null, and the text below is
    // empty.
    const LocalMemory<wchar_t> owned{buffer};
    std::wstring text(buffer ? buffer : L"", length);
    // System messages usually end in a line break, which would split the caller's line.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) {
        text.pop_back();
    }
    return narrow(text);
}

} // namespace sorvane::platform::win
#endif
