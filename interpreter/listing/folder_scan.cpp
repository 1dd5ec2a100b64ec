/*
 * Turns folder paths into printable text for the scan's problem messages.
 */
#include "interpreter/listing/folder_scan.h"

#include "interpreter/script/text.h"

namespace sorvane::cmd {

std::string problemPath(const std::string& path) {
    return printableText(path);
}

} // namespace sorvane::cmd
