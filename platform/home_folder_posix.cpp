/*
 * Finds a home folder from $HOME or the account database, copying the result out of the local
 * lookup buffer before returning.
 */
#include "platform/home_folder.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace sorvane::platform {

std::optional<std::string> homeFolderOf(const std::string& user) {
    if (user.empty()) {
        if (const char* home = std::getenv("HOME"); home && *home) {
            return std::string(home);
        }
    }
    // sysconf gives -1 where the system names no size; 16384 bytes are used then.
    long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    int failed = user.empty()
                     ? ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found)
                     : ::getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &found);
    // An unknown user is no error to these calls: they return 0 and leave found null.
    if (failed != 0 || !found || !found->pw_dir || !*found->pw_dir) {
        return std::nullopt;
    }
    return std::string(found->pw_dir);
}

} // namespace sorvane::platform
