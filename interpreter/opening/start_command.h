// The `start` command: starts a program without waiting for it, or opens a
// file or address with the desktop's default application.
#pragma once

#include "interpreter/output/output.h"
#include "interpreter/script/script.h"
#include "platform/process.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sorvane::cmd {

// Starts argv and returns why it failed. Detached (wait false) that is only
// the reason it could not be started; waited for, also the status it ended
// with when that was not 0.
using Launcher =
    std::function<std::optional<std::string>(const std::vector<std::string>& argv, bool wait)>;

// The executable a program name stands for, and whether a path may be run.
using platform::findProgram;
using platform::isExecutableFile;

// True for the viewer names that the program offers by default and that only
// exist on Windows: "notepad", "notepad.exe", "wordpad", "wordpad.exe",
// "edit.com", "winword.exe" (in any case).
bool isWindowsViewerName(const std::string& name);

// What `start` is to run, worked out from its words.
struct StartPlan {
    std::vector<std::string> argv; // empty when there is nothing to start
    std::optional<std::string> problem;
    // What the desktop's opener is asked to open: with xdg-open (argv is
    // the opener) it is waited for, since only its exit status tells whether
    // any program opened the file; on Windows the shell opens it with the
    // application associated with it (shellOpen).
    std::optional<std::string> opened;
    bool shellOpen = false;
};

// The system's own part of start: how a document or address is opened with
// its default application (xdg-open on POSIX, the shell on Windows); how a
// file named after a Windows viewer name is written; whether a path exists.
void planDocumentOpen(const std::string& target, StartPlan& plan);
std::string viewerArgumentPath(const std::string& text);
bool pathExists(const std::string& path);
// Opens the document with its associated application; the reason on failure.
std::optional<std::string> shellOpen(const std::string& document);

// start [""] PROGRAM ARGS...: a quoted first word followed by more words is
// the window title and is ignored; an unquoted first word is the program even
// when it begins with "/". A program that cannot be found but is one of the
// Windows viewer names, a lone quoted word that names a document or an
// address ("mailto:..."), and an existing file that is not executable are
// opened with xdg-open. Unquoted words of a path with blanks ("/opt/my
// tools/view") are joined back when the joined path names a program.
StartPlan planStart(const std::vector<Word>& words);

// Runs the plan through launch; reports every problem. A named program is
// started detached; the desktop's opener is waited for, and its failure is
// reported as no program being set to open the file.
void runStart(const std::vector<Word>& words, const Launcher& launch, Problems& problems);

} // namespace sorvane::cmd
