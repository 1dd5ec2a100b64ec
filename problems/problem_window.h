// The problem window: one message box with every problem of a run.
#pragma once

#include "interpreter/output/problem_report.h"

#include <QString>
#include <vector>

class QMessageBox;

namespace sorvane::cmd {

// The window's title, shown whole.
QString problemWindowTitle();

// The most characters of one problem that the box shows, and that its
// details show; a longer problem shows its start and end around a "…".
inline constexpr qsizetype kLongestShownProblem = 400;
inline constexpr qsizetype kLongestDetail = 4000;

// Fills the box: the warning icon, the program's icon, the title, the first
// line saying what failed, the first problems (all of them in the details
// when there are more), an OK button, and a width that shows the whole title.
void prepareProblemBox(QMessageBox& box, const std::vector<Problem>& problems);

} // namespace sorvane::cmd
