// Users' home folders, for directory texts that begin with "~".
#pragma once

#include <optional>
#include <string>

namespace sorvane::platform {

// The home folder of the named user, or of the user running the program when
// user is empty (then $HOME where it is set, as shells take it). std::nullopt
// for an unknown user, and on systems where "~" means nothing.
std::optional<std::string> homeFolderOf(const std::string& user);

} // namespace sorvane::platform
