/*
 * Finds drive, share and plain "/" roots and makes a spec absolute by them. anchoredPath tells the
 * cases apart by the length rootLength returns: 1 for "/x" without a drive, 2 for a drive without
 * its "/", 0 for a relative path.
 */
#include "interpreter/paths.h"

#include <algorithm>

namespace sorvane::cmd {
namespace {

bool isDriveLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

std::size_t rootLength(std::string_view path) {
    if (path.size() >= 2 && isDriveLetter(path[0]) && path[1] == ':') {
        return path.size() >= 3 && path[2] == '/' ? 3 : 2;
    }
    if (path.size() >= 2 && path[0] == '/' && path[1] == '/') {
        // "//server/share/": the server and the share name form the root.
        std::size_t server = path.find('/', 2);
        if (server == std::string_view::npos) {
            return path.size();
        }
        std::size_t share = path.find('/', server + 1);
        // In "//server/share/x" the slashes are at 8 and 14, so the root is 15 long, its last "/"
        // included.
        return share == std::string_view::npos ? path.size() : share + 1;
    }
    return !path.empty() && path.front() == '/' ? 1 : 0;
}

std::string anchoredPath(const std::string& spec, const std::string& cwd) {
    std::size_t root = rootLength(spec);
    if (root == 1) {
        // "/x" is on the current directory's drive.
        std::string drive = cwd.substr(0, rootLength(cwd));
        // spec brings its own "/": with cwd "C:/work", "/x" becomes "C:" + "/x".
        if (!drive.empty() && drive.back() == '/') {
            drive.pop_back();
        }
        return drive + spec;
    }
    if (root == 2 && (spec.size() == 2 || spec[2] != '/')) {
        // "C:name": taken from the drive's root.
        return spec.substr(0, 2) + "/" + spec.substr(2);
    }
    return root > 0 ? spec : cwd + "/" + spec;
}

std::string nativePath(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

} // namespace sorvane::cmd
