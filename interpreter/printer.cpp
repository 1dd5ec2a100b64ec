/*
 * Recognises device names by comparing them in lower case, whatever case the script used.
 */
#include "interpreter/printer.h"

#include "interpreter/text.h"

namespace sorvane::cmd {

bool isPrinterDevice(std::string_view name) {
    std::string lower = lowerAscii(name);
    if (!lower.empty() && lower.back() == ':') {
        lower.pop_back();
    }
    // One digit from 1 to 9 must follow "lpt", so "lpt0" and "lpt10" are ordinary names.
    return lower == "prn" || (lower.size() == 4 && lower.compare(0, 3, "lpt") == 0 &&
                              lower[3] >= '1' && lower[3] <= '9');
}

bool isNullDevice(std::string_view name) {
    std::string lower = lowerAscii(name);
    return lower == "nul" || lower == "nul:";
}

} // namespace sorvane::cmd
