#include "interpreter/case_mapping.h"

#include <cwctype>

namespace sorvane::cmd {

// By the C library's current locale (UTF-8 in every run of the interpreter).
char32_t systemLower(char32_t c) {
    return static_cast<char32_t>(std::towlower(static_cast<std::wint_t>(c)));
}

} // namespace sorvane::cmd
