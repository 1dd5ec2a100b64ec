// The words the interpreter was started with, in UTF-8.
#pragma once

#include <string>
#include <vector>

namespace sorvane::cmd {

// argv as UTF-8 texts: on Windows from the wide command line, since argv
// holds only what the ANSI code page can write.
std::vector<std::string> programArguments(int argc, char** argv);

} // namespace sorvane::cmd
