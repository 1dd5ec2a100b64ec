#include "interpreter/problem_window.h"
#include "platform/windows_text.h"

namespace sorvane::cmd {

// Started by the program, the interpreter has a console of its own that
// nobody reads, or none; error output sent to a file or a pipe is read by
// whoever started it.
bool canShowProblemWindow() {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error == nullptr || error == INVALID_HANDLE_VALUE) {
        return true;
    }
    DWORD type = GetFileType(error);
    return type == FILE_TYPE_CHAR || type == FILE_TYPE_UNKNOWN;
}

void showProblemWindow(int, char**, const std::vector<std::string>& problems) {
    constexpr std::size_t kShown = 15;
    std::string text = problems.size() == 1 ? std::string("The listing had a problem:\n\n")
                                            : "The listing had " + std::to_string(problems.size()) +
                                                  " problems:\n\n";
    for (std::size_t i = 0; i < problems.size() && i < kShown; ++i) {
        text += (i ? "\n" : "") + problems[i];
    }
    if (problems.size() > kShown) {
        text += "\n... and " + std::to_string(problems.size() - kShown) + " more.";
    }
    MessageBoxW(nullptr, platform::win::widen(text).c_str(), L"Sorvane - Listing Problems",
                MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
}

} // namespace sorvane::cmd
