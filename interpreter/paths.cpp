/*
 * Works out which folder and pattern a dir argument means, on text alone apart from one
 * isDirectory call. resolveSpec and parentFolder rely on normalisePath, which splits a path after
 * its root, resolves the dot parts and joins the rest again. The root's length and the anchoring
 * of relative paths come from rootLength and anchoredPath, which hold the system's rules.
 */
#include "interpreter/paths.h"

#include "interpreter/text.h"

#include <algorithm>
#include <vector>

namespace sorvane::cmd {

std::string normalisePath(const std::string& path) {
    std::size_t root = rootLength(path);
    std::string result = root == 0 ? std::string("/") : path.substr(0, root);
    if (result.back() != '/') {
        result += '/'; // "C:" is the drive's root
    }
    // Once result is longer than this, a part has been added and the next needs a "/" before it:
    // "C:/a/../b//c" gives "C:/b", then "C:/b/c".
    const std::size_t rootSize = result.size();
    std::vector<std::string_view> parts;
    std::string_view rest = std::string_view(path).substr(root);
    while (!rest.empty()) {
        std::size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        if (part == "..") {
            // At the root there is nothing to remove, so "/../a" becomes "/a".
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
    for (std::string_view part : parts) {
        if (result.size() > rootSize) {
            result += '/';
        }
        result += part;
    }
    return result;
}

bool isRootPath(const std::string& path) {
    std::size_t root = rootLength(path);
    return root > 0 && root >= path.size();
}

std::string parentFolder(const std::string& path) {
    if (isRootPath(path)) {
        return path;
    }
    std::size_t slash = path.rfind('/');
    std::size_t root = rootLength(path);
    // The last "/" belongs to the root: in "/a" it is at 0 and the root is 1 long, so the parent
    // is "/".
    if (slash == std::string::npos || slash < root) {
        return normalisePath(path.substr(0, root));
    }
    return normalisePath(path.substr(0, std::max(slash, root)));
}

SpecTarget resolveSpec(std::string spec, const std::string& cwd,
                       bool (*isDirectory)(const std::string& path)) {
    std::replace(spec.begin(), spec.end(), '\\', '/');
    std::string absolute = anchoredPath(spec, cwd);
    bool endsInSeparator = !spec.empty() && spec.back() == '/';
    std::string whole = normalisePath(absolute);
    // A spec with a wildcard is not looked up as a directory.
    if (spec.empty() || endsInSeparator || (!hasWildcard(spec) && isDirectory(whole))) {
        return {whole, "*"};
    }
    // The last part as written is the pattern; ".." and "." name folders.
    std::size_t slash = absolute.rfind('/');
    std::string last = absolute.substr(slash + 1);
    if (last == "." || last == "..") {
        return {whole, "*"};
    }
    // "/x" leaves an empty folder here and "C:/x" leaves "C:"; normalisePath makes them "/" and
    // "C:/".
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
