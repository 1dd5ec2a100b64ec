// Lower case of a character beyond ASCII, by the system's own rules.
#pragma once

namespace sorvane::cmd {

// c is a code point above 0x7F; returns its lower-case form (c itself when
// it has none).
char32_t systemLower(char32_t c);

} // namespace sorvane::cmd
