#include "platform/home_folder.h"

namespace sorvane::platform {

// "~" is an ordinary character of a Windows path.
std::optional<std::string> homeFolderOf(const std::string&) {
    return std::nullopt;
}

} // namespace sorvane::platform
