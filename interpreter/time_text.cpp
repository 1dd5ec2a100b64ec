#include "interpreter/time_text.h"

namespace sorvane::cmd {

const std::string& TimeText::cached(std::time_t when, bool withTime, Cache& cache) {
    long long minute = static_cast<long long>(when) / 60 - (when < 0 && when % 60 != 0);
    if (minute == cache.minute) {
        return cache.text;
    }
    cache.minute = minute;
    std::tm local{};
    if (!::localtime_r(&when, &local)) {
        local = std::tm{};
    }
    char buffer[128];
    std::size_t length = std::strftime(buffer, sizeof buffer, formats_.dateFormat.c_str(), &local);
    cache.text.assign(buffer, length);
    if (cache.text.size() < formats_.dateWidth) {
        cache.text.append(formats_.dateWidth - cache.text.size(), ' ');
    }
    if (withTime) {
        cache.text += "  ";
        length = std::strftime(buffer, sizeof buffer, formats_.timeFormat.c_str(), &local);
        cache.text.append(buffer, length);
        if (length < formats_.timeWidth) {
            cache.text.append(formats_.timeWidth - length, ' ');
        }
    }
    return cache.text;
}

} // namespace sorvane::cmd
