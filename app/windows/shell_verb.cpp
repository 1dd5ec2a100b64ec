// A small program of the tests' own: does to a file or folder what Explorer
// does when the user picks one of its menu entries, the registered verb:
//
//   shell_verb VERB PATH
//
// The shell reads the verb's command from the user's folder class in the
// registry, puts PATH in for its "%1" and starts it. Ends 0 when the command was started, 1
// otherwise.
#include "platform/windows_text.h"

#include <cstdio>
#include <memory>
#include <shellapi.h>
#include <string>
#include <type_traits>

int main() {
    int count = 0;
    std::unique_ptr<wchar_t*, decltype(&LocalFree)> owned(
        CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
    wchar_t** args = owned.get();
    if (!args || count != 3) {
        std::fputs("usage: shell_verb VERB PATH\n", stderr);
        return 2;
    }
    // The verbs of folders are those of the class "Directory", as Explorer
    // offers them: here the user's own, which Windows merges into
    // HKEY_CLASSES_ROOT (Wine does not, and would open the folder in its own
    // explorer), handed to the shell as the class key.
    HKEY directory = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Classes\\Directory", 0, KEY_READ,
                      &directory) != ERROR_SUCCESS) {
        std::fputs("shell_verb: no folder verbs of the user's own\n", stderr);
        return 1;
    }
    std::unique_ptr<std::remove_pointer_t<HKEY>, decltype(&RegCloseKey)> ownedKey(directory,
                                                                                  &RegCloseKey);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI | SEE_MASK_CLASSKEY;
    info.hkeyClass = directory;
    info.lpVerb = args[1];
    info.lpFile = args[2];
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info)) {
        std::fprintf(stderr, "shell_verb: %s\n", sorvane::platform::win::lastErrorText().c_str());
        return 1;
    }
    return 0;
}
