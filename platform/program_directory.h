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

// dir + separator + name: how the program names its files beside itself
// (the interpreter, the problem window).
std::string programFile(std::string_view name);

// Where the program keeps its own three files (the settings, the one-use
// script and the listing). Beside the program when the program folder is the
// user's own and no one else may write it, as a copy installed for one user
// is; otherwise in the per-user folder below, made (0700) when missing.
struct FilesFolder {
    enum class Reason {
        ProgramFolder,       // beside the program
        SharedProgramFolder, // others may write the program folder
        OtherProgramFolder,  // the program folder is not the user's to write
                             // (an installed copy, a read-only file system)
    };
    std::string path;
    Reason reason = Reason::ProgramFolder;
    // The per-user folder was made by this run (the first start).
    bool made = false;
};

// The folder of the three files, decided once for the program folder (again
// when a test points the program folder elsewhere).
const FilesFolder& filesFolder();

// The per-user folder of the three files: $XDG_DATA_HOME/sorvane (by default
// ~/.local/share/sorvane) on POSIX, %LOCALAPPDATA%\Sorvane on Windows. Empty
// where there is no home folder to hold it.
std::string perUserFolder();

// filesFolder().path + separator + name: where the program's own files are.
std::string storedFile(std::string_view name);

// The platform's part of filesFolder(): the decision for a program folder.
FilesFolder decideFilesFolder(const std::string& programFolder);

// The program's command line as main() was given it (the program's own name
// first), in UTF-8. On Windows it is taken from the wide command line, since
// argv holds the ANSI code page, where names outside it are lost.
std::vector<std::string> programArguments(int argc, char** argv);

} // namespace sorvane::platform
