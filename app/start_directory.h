// The directory that the program starts on.
#pragma once

#include <string>
#include <string_view>

namespace sorvane {

// The command-line argument text: the program's arguments joined by single
// blanks, so that a path with blanks given unquoted in a shell arrives as one
// text again.
std::string argumentText(int argc, const char* const* argv);

// The directory text for the start directory: trimmed of blanks, and without
// one pair of double quotes around the whole of it, as a folder action
// registered with "%1" passes it. Kept, the quotes would end the quoted
// directory of the listing command early.
std::string directoryTextFor(std::string_view startDirectory);

} // namespace sorvane
