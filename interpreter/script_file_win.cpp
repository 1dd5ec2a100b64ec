#include "interpreter/script.h"
#include "platform/text_file.h"

namespace sorvane::cmd {

// The program writes its scripts in the ANSI code page; the interpreter works
// in UTF-8.
std::optional<std::string> readScriptFile(const std::string& path, std::string* error) {
    return platform::readTextFile(path, error);
}

} // namespace sorvane::cmd
