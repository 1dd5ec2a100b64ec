// Module Main: the few variables that the windows share for as long as the
// program runs.
#pragma once

#include "engine/listing_options.h"

#include <QColor>
#include <string>

namespace sorvane::Main {

// Sort priorities handed out since the last Reset.
extern SortPriorityCount sortPriorityCount;
// Background of an empty sort box, captured before the first Reset.
extern QColor unsetSortColor;
// The command-line argument, or the current directory.
extern std::string startDirectory;

} // namespace sorvane::Main
