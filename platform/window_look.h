// What every window of the program shares that the toolkit leaves open: one
// sans family, and titles that the window manager does not cut.
#pragma once

#include <QFont>
#include <QString>

class QDialog;

namespace sorvane::platform {

// The one sans family of every window: "Arial", which Liberation Sans (made
// with Arial's metrics) answers for on Linux.
QString sansFamily();
// That family at the given size.
QFont sansFont(double pointSize, bool bold = false);
// The size of the windows' own font, where a window names no other.
inline constexpr double kWindowPointSize = 8.25;

// Keeps a dialog that sizes itself to its contents (a message box) at least
// as wide as its title needs beside the title bar's icon and buttons, so
// that the window manager does not cut the title.
void keepTitleWhole(QDialog& dialog);

} // namespace sorvane::platform
