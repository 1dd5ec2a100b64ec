// What the text library asks of the system's Unicode services (ICU on
// POSIX, the system's own on Windows); the rest of it is common.
#pragma once

#include <string>
#include <string_view>

namespace sorvane::platform {

// Appends the lower case of a run of well-formed UTF-8.
void appendLowerCaseRun(std::string& out, std::string_view run);

} // namespace sorvane::platform
