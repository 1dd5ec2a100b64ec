#include "interpreter/locale/time_text.h"

namespace sorvane::cmd {

// The C runtime's local time, after the TZ variable like the POSIX one; it
// places no moment before 1970.
bool toLocalTime(std::time_t when, std::tm& local) {
    return when >= 0 && ::localtime_r(&when, &local) != nullptr;
}

} // namespace sorvane::cmd
