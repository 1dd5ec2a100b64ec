// Where the program lives and where it was started.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sorvane::platform {

// The platform's path separator: '/' on POSIX, '\\' on Windows.
char pathSeparator();

// The folder that holds the running executable, as the system reports it,
// without a trailing separator. Tests may point it elsewhere.
std::string programDirectory();
void setProgramDirectoryForTesting(std::string directory);

// The folder of the running executable as the system reports it; the
// platform's own part of programDirectory().
std::string executableDirectory();

// dir + separator + name: how the program names its files beside itself.
std::string programFile(std::string_view name);

// The program's command line as main() was given it (the program's own name
// first), in UTF-8. On Windows it is taken from the wide command line, since
// argv holds the ANSI code page, where names outside it are lost.
std::vector<std::string> programArguments(int argc, char** argv);

} // namespace sorvane::platform
