#include "interpreter/listing/paths.h"

#include "interpreter/script/text.h"
#include "platform/path.h"
#include "platform/unicode.h"

#include <algorithm>

namespace sorvane::cmd {

SpecTarget resolveSpec(std::string spec, const std::string& cwd,
                       bool (*isDirectory)(const std::string& path)) {
    std::replace(spec.begin(), spec.end(), '\\', '/');
    bool endsInSeparator = !spec.empty() && spec.back() == '/';
    // The system decides what is absolute: "/x" on POSIX; "C:/x",
    // "//server/share/x" and "/x" (on the current drive) on Windows.
    std::string whole = platform::absoluteCleanPath(spec, cwd);
    if (spec.empty() || endsInSeparator || (!platform::hasWildcard(spec) && isDirectory(whole))) {
        return {whole, "*"};
    }
    // The last part as written is the pattern; ".." and "." name folders.
    std::size_t slash = spec.rfind('/');
    std::string last = slash == std::string::npos ? spec : spec.substr(slash + 1);
    if (last == "." || last == "..") {
        return {whole, "*"};
    }
    std::string folder = slash == std::string::npos ? std::string() : spec.substr(0, slash + 1);
    return {platform::absoluteCleanPath(folder, cwd), last};
}

} // namespace sorvane::cmd
