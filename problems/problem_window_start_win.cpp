#include "platform/windows_text.h"
#include "problems/problem_window_start.h"

namespace sorvane::cmd {

// Started by the program, the interpreter has a console of its own that
// nobody reads, or none: then the problems are shown in a window. Error
// output sent to a file or a pipe is read by whoever started the run.
bool haveDisplay() {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error == nullptr || error == INVALID_HANDLE_VALUE) {
        return true;
    }
    DWORD type = GetFileType(error);
    return type == FILE_TYPE_CHAR || type == FILE_TYPE_UNKNOWN;
}

// Windows needs no program of its own for the window: the system's message
// box shows the problems (problemWindowFileName has no Windows side).
void showProblemWindow(const std::vector<Problem>& problems) {
    constexpr std::size_t kShown = 15;
    std::string text = problemHeading(problems) + "\n\n";
    for (std::size_t i = 0; i < problems.size() && i < kShown; ++i) {
        text += (i ? "\n" : "") + problems[i].text;
    }
    if (problems.size() > kShown) {
        text += "\n... and " + std::to_string(problems.size() - kShown) + " more.";
    }
    MessageBoxW(nullptr, platform::win::widen(text).c_str(), L"Sorvane - Listing Problems",
                MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
}

} // namespace sorvane::cmd
