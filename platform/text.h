// Plain text helpers shared by the subsystems.
#pragma once

#include <string>
#include <string_view>

namespace sorvane::platform {

// The text without the blanks at both ends (blanks only, not other white
// space).
std::string trimBlanks(std::string_view text);

// The text with every occurrence of from replaced by to, left to right; a
// replacement is not searched again.
std::string replaceAll(std::string text, std::string_view from, std::string_view to);

} // namespace sorvane::platform
