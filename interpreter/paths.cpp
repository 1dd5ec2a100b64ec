#include "interpreter/paths.h"

#include "interpreter/text.h"

#include <algorithm>
#include <vector>

namespace sorvane::cmd {

std::string normalisePath(const std::string& path) {
    std::vector<std::string_view> parts;
    std::string_view rest = path;
    while (!rest.empty()) {
        std::size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (slash == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(slash + 1);
    }
    std::string result;
    for (std::string_view part : parts) {
        result += '/';
        result += part;
    }
    return result.empty() ? "/" : result;
}

SpecTarget resolveSpec(std::string spec, const std::string& cwd,
                       bool (*isDirectory)(const std::string& path)) {
    std::replace(spec.begin(), spec.end(), '\\', '/');
    std::string absolute = !spec.empty() && spec.front() == '/' ? spec : cwd + "/" + spec;
    bool endsInSeparator = !spec.empty() && spec.back() == '/';
    std::string whole = normalisePath(absolute);
    if (spec.empty() || endsInSeparator || (!hasWildcard(spec) && isDirectory(whole))) {
        return {whole, "*"};
    }
    // The last part as written is the pattern; ".." and "." name folders.
    std::size_t slash = absolute.rfind('/');
    std::string last = absolute.substr(slash + 1);
    if (last == "." || last == "..") {
        return {whole, "*"};
    }
    return {normalisePath(absolute.substr(0, slash)), last};
}

std::string joinPath(const std::string& folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path = folder;
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    path += name;
    return path;
}

} // namespace sorvane::cmd
