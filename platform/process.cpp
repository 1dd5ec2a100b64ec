#include "platform/process.h"

#include "platform/path.h"

namespace sorvane::platform {

std::vector<std::string> scriptRunnerCommand(const std::string& programDirectory,
                                             const std::string& scriptPath) {
    // The project's own interpreter beside the program: the system's command
    // interpreter knows neither every switch of the listing line nor a
    // printer without a parallel port.
    return {joinPath(programDirectory, interpreterFileName()), scriptPath};
}

} // namespace sorvane::platform
