/*
 * Relies on localtime_r, which need not notice a changed TZ before tzset runs.
 */
#include "interpreter/locale/time_text.h"

namespace sorvane::cmd {

bool toLocalTime(std::time_t when, std::tm& local) {
    return ::localtime_r(&when, &local) != nullptr;
}

} // namespace sorvane::cmd
