#include "interpreter/paths.h"

#include "interpreter/text.h"
#include "platform/path.h"
#include "platform/unicode.h"

#include <algorithm>

namespace sorvane::cmd {

SpecTarget resolveSpec(std::string spec, const std::string& cwd,
                       bool (*isDirectory)(const std::string& path)) {
    std::replace(spec.begin(), spec.end(), '\\', '/');
    std::string absolute = !spec.empty() && spec.front() == '/' ? spec : cwd + "/" + spec;
    bool endsInSeparator = !spec.empty() && spec.back() == '/';
    std::string whole = platform::absoluteCleanPath(absolute, "/");
    if (spec.empty() || endsInSeparator || (!platform::hasWildcard(spec) && isDirectory(whole))) {
        return {whole, "*"};
    }
    // The last part as written is the pattern; ".." and "." name folders.
    std::size_t slash = absolute.rfind('/');
    std::string last = absolute.substr(slash + 1);
    if (last == "." || last == "..") {
        return {whole, "*"};
    }
    return {platform::absoluteCleanPath(absolute.substr(0, slash), "/"), last};
}

} // namespace sorvane::cmd
