// The window that shows a run's problems together at its end, for a listing
// started from the desktop, which has no terminal to show them.
#pragma once

#include <string>
#include <vector>

namespace sorvane::cmd {

// Whether the run can show a window at all.
bool canShowProblemWindow();

// Shows the problems and waits until the user closes the window.
void showProblemWindow(int argc, char** argv, const std::vector<std::string>& problems);

} // namespace sorvane::cmd
