// Saving the main window's options and the user's viewers to sorvane.ini
// beside the program, restoring them at start-up, and the reset command.
#pragma once

#include <string>

class QWidget;

namespace sorvane {

class frmSorvane;

std::string settingsFilePath();

// Writes the settings file from the window's controls and viewer list. The
// file is replaced whole or not at all; when it cannot be written the user is
// told which file and why, and false comes back.
bool SaveSettings(frmSorvane& window);

// Captures the empty sort box colour, resets the sort boxes, then applies
// what the settings file holds, in its order, up to the first line that is
// missing or refused. Restored sort numbers also set the priority counter.
void LoadSettings(frmSorvane& window);

// The "Defa&ults" question; on Yes the settings file is deleted (a failure to
// delete is ignored). The caller ends the program whatever the answer.
void restoreDefaultOptions(QWidget* parent);

} // namespace sorvane
