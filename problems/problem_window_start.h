// Starting the problem window, sorvane-problems, and waiting until the user
// has closed it.
#pragma once

#include "interpreter/output/problem_report.h"

#include <vector>

namespace sorvane::cmd {

// Whether the run has a display to show a window on (X11 or Wayland).
bool haveDisplay();

// The file name of the problem window's program, beside sorvane-cmd (POSIX;
// on Windows the system's message box is the window).
const char* problemWindowFileName();

// Shows the problems in the window and returns when it is closed. When the
// window cannot be started, says why on standard error; the problems are
// there already.
void showProblemWindow(const std::vector<Problem>& problems);

} // namespace sorvane::cmd
