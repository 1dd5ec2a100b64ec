// The texts of the one-use listing script, and the checks that keep outside
// text from changing what a script line does.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace sorvane {

inline constexpr const char* kScriptFileName = "SoRvAnE.bat";
inline constexpr const char* kListingFileName = "PrintDirectory.txt";

// A batch file expands %...%; the interpreter reads %% back as %.
std::string escapePercent(const std::string& text);

// Why a directory text cannot go between the quotes of the dir line (a double
// quote, a line break or another control character), or std::nullopt.
std::optional<std::string> directoryTextProblem(const std::string& directory);

// Tells whether a path names an existing file; tests pass their own.
using FileExists = std::function<bool(const std::string& path)>;

// Why the program folder's path cannot stand between the quotes of a script
// line (a double quote would end them, a line break or another control
// character would change the line), or std::nullopt. The text names the
// folder and the reason.
std::optional<std::string> programFolderProblem(const std::string& folder);

// Why a viewer text cannot go into a script line (a line break would start
// a second command; a double quote in the path of an existing viewer file
// could not be quoted), or std::nullopt. The viewer text is otherwise the
// user's own command and goes into the script as typed.
std::optional<std::string> viewerTextProblem(const std::string& viewer,
                                             const FileExists& fileExists = nullptr);

// "start V "listing"", or start "" "V" "listing" when the trimmed viewer text
// names an existing file and holds a blank or a character the interpreter
// gives a meaning (> < | & ^): unquoted, it could never start, or would
// redirect into another file.
std::string startViewerLine(const std::string& viewer, const std::string& listingFile,
                            const FileExists& fileExists);

// Each script is one text ended by CR LF; the view-mode text has two lines.
std::string viewModeScript(const std::string& dirLine, const std::string& viewer,
                           const std::string& listingFile, const FileExists& fileExists);
std::string printModeScript(const std::string& dirLine);
std::string viewPreviousScript(const std::string& viewer, const std::string& listingFile,
                               const FileExists& fileExists);
std::string printPreviousScript(const std::string& listingFile);

} // namespace sorvane
