/*
 * On POSIX a root is one leading "/", and paths already have the system's separator, so nativePath
 * changes nothing.
 */
#include "interpreter/paths.h"

namespace sorvane::cmd {

std::size_t rootLength(std::string_view path) {
    return !path.empty() && path.front() == '/' ? 1 : 0;
}

std::string anchoredPath(const std::string& spec, const std::string& cwd) {
    return rootLength(spec) > 0 ? spec : cwd + "/" + spec;
}

std::string nativePath(std::string path) {
    return path;
}

} // namespace sorvane::cmd
