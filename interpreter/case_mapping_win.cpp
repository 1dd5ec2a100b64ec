#include "interpreter/case_mapping.h"

#include <windows.h>

namespace sorvane::cmd {

// The system's own mapping, as file names use it; characters beyond the
// 16-bit range keep their case.
char32_t systemLower(char32_t c) {
    if (c > 0xFFFF) {
        return c;
    }
    wchar_t text[1] = {static_cast<wchar_t>(c)};
    CharLowerBuffW(text, 1);
    return static_cast<char32_t>(text[0]);
}

} // namespace sorvane::cmd
