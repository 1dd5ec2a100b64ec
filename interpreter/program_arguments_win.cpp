/*
 * Splits the wide command line into words and narrows each one; the given argv is used only if
 * that split fails.
 */
#include "interpreter/program_arguments.h"
#include "platform/windows_text.h"

#include <shellapi.h>

namespace sorvane::cmd {

std::vector<std::string> programArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) {
        return std::vector<std::string>(argv, argv + argc);
    }
    std::vector<std::string> args;
    for (int i = 0; i < count; ++i) {
        args.push_back(platform::win::narrow(wide[i]));
    }
    // The array and its strings are one allocation, so one LocalFree releases both.
    LocalFree(wide);
    return args;
}

} // namespace sorvane::cmd
