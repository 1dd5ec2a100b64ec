/*
 * Answers where the program and its own files are. programDirectory prefers a folder set by a
 * test, and filesFolder keeps its decision together with the folder it was made for.
 */
#include "platform/program_directory.h"

#include "platform/path.h"

#include <optional>

namespace sorvane::platform {
namespace {

std::optional<std::string>& overrideDirectory() {
    static std::optional<std::string> directory;
    return directory;
}

} // namespace

std::string programDirectory() {
    if (overrideDirectory()) {
        return *overrideDirectory();
    }
    static const std::string directory = executableDirectory();
    return directory;
}

void setProgramDirectoryForTesting(std::string directory) {
    overrideDirectory() = std::move(directory);
}

std::string programFile(std::string_view name) {
    return joinPath(programDirectory(), name);
}

const FilesFolder& filesFolder() {
    static std::string decidedFor;
    static FilesFolder decided;
    const std::string program = programDirectory();
    // An empty path counts as nothing decided yet. When the folder changes, decided is overwritten
    // in place, so references returned earlier see the new decision.
    if (decided.path.empty() || decidedFor != program) {
        decided = decideFilesFolder(program);
        decidedFor = program;
    }
    return decided;
}

std::string storedFile(std::string_view name) {
    return joinPath(filesFolder().path, name);
}

} // namespace sorvane::platform
