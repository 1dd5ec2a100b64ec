// The problem window: one message box with every problem of a run.
#pragma once

#include "interpreter/output/problem_report.h"

#include <QString>
#include <vector>

class QMessageBox;

namespace sorvane::cmd {

// The window's title, shown whole.
QString problemWindowTitle();

// Fills the box: the warning icon, the title, the first line saying what
// failed, the first problems (all of them in the details when there are
// more), an OK button, and a width that shows the whole title.
void prepareProblemBox(QMessageBox& box, const std::vector<Problem>& problems);

} // namespace sorvane::cmd
