/*
 * Gives a path as printableText renders it, for showing, not for opening.
 */
#include "interpreter/folder_scan.h"

#include "interpreter/text.h"

namespace sorvane::cmd {

std::string problemPath(const std::string& path) {
    return printableText(path);
}

} // namespace sorvane::cmd
