// Plain text helpers shared by the subsystems.
#pragma once

#include <string>
#include <string_view>

namespace sorvane::platform {

// The text without the blanks at both ends (blanks only, not other white
// space).
std::string trimBlanks(std::string_view text);

} // namespace sorvane::platform
