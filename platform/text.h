// Plain text helpers shared by the subsystems.
#pragma once

#include <string>
#include <string_view>

namespace sorvane::platform {

// The text without the blanks at both ends (blanks only, not other white
// space).
std::string trimBlanks(std::string_view text);

// A number as the program's texts write it: a blank in the place of the sign
// before the digits of one that is not negative, the minus sign before those
// of a negative one (12 is " 12", -3 is "-3").
std::string signedNumberText(long value);

// The text with every occurrence of from replaced by to, left to right; a
// replacement is not searched again.
std::string replaceAll(std::string text, std::string_view from, std::string_view to);

} // namespace sorvane::platform
