/*
 * Hands documents to the Windows shell: the plan carries the target and the shellOpen flag, and
 * shellOpen runs the shell's "open" verb on a document.
 */
#include "interpreter/files/system_path_win.h"
#include "interpreter/opening/start_command.h"

#include <shellapi.h>

namespace sorvane::cmd {

void planDocumentOpen(const std::string& target, StartPlan& plan) {
    plan.argv = {target};
    plan.opened = target;
    plan.shellOpen = true;
}

std::string viewerArgumentPath(const std::string& text) {
    return text;
}

bool pathExists(const std::string& path) {
    return GetFileAttributesW(systemPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::optional<std::string> shellOpen(const std::string& document) {
    std::wstring file = platform::win::widen(document);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // NOASYNC makes the call finish its work before it returns, so the calling thread may end
    // right after; NO_UI leaves a failure to the returned text instead of a dialog.
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = file.c_str();
    info.nShow = SW_SHOWNORMAL; // the viewer is there to be read
    if (!ShellExecuteExW(&info)) {
        return platform::win::lastErrorText();
    }
    return std::nullopt;
}

} // namespace sorvane::cmd
