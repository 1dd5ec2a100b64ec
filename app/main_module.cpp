/*
 * Defines the shared variables: the count starts at zero, the colour invalid.
 */
#include "app/main_module.h"

namespace sorvane::Main {

SortPriorityCount sortPriorityCount = 0;
QColor unsetSortColor;
std::string startDirectory;

} // namespace sorvane::Main
