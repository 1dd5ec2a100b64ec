/*
 * Builds the text of the listing scripts and judges whether outside text may go into them. The
 * problem functions return a message for the user, or nothing when the text is acceptable, and
 * must be asked before a script is built, because the builders quote without checking. Each script
 * function joins its lines, ends them with CR LF and passes the whole text through escapePercent
 * once, as the last step.
 */
#include "engine/listing_script_text.h"

#include "platform/text.h"

namespace sorvane {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The parameter is unsigned because bytes of UTF-8 letters lie above 0x7F; as signed values they
// would be negative and count as below 0x20.
bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

// Does not escape a quote inside the text, so the caller must have refused such text beforehand.
std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

} // namespace

// Turns "100%" into "100%%". A second pass would double the signs again, to four, so it must run
// only once on a text.
std::string escapePercent(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '%') {
            out += '%';
        }
    }
    return out;
}

std::optional<std::string> directoryTextProblem(const std::string& directory) {
    for (unsigned char c : directory) {
        if (c == '"') {
            return "The directory text holds a double quote (\"), which would end the "
                   "quoted directory of the listing command early. Remove it and try again.";
        }
        // Tested before isControl, which would also match CR and LF and give the vaguer reason.
        if (c == '\r' || c == '\n') {
            return "The directory text holds a line break, which would add a line to the "
                   "listing script. Remove it and try again.";
        }
        if (isControl(c)) {
            return "The directory text holds a control character, which the listing "
                   "command cannot take. Remove it and try again.";
        }
    }
    // An empty directory text gets here too and is accepted.
    return std::nullopt;
}

std::optional<std::string> programFolderProblem(const std::string& folder) {
    std::string reason;
    // The first offending character decides the reason; later ones are not looked at.
    for (unsigned char c : folder) {
        if (c == '"') {
            reason = "holds a double quote (\"), which would end the quoted file names of the "
                     "listing script early";
            break;
        }
        if (c == '\r' || c == '\n') {
            reason = "holds a line break, which would add a line to the listing script";
            break;
        }
        if (isControl(c)) {
            reason = "holds a control character, which the listing script cannot carry";
            break;
        }
    }
    if (reason.empty()) {
        return std::nullopt;
    }
    return "Sorvane cannot make listings from its program folder\n\n" + folder +
           "\n\nbecause its path " + reason +
           ". Move Sorvane to a folder without it and try again.";
}

std::optional<std::string> viewerTextProblem(const std::string& viewer,
                                             const FileExists& fileExists) {
    for (unsigned char c : viewer) {
        if (c == '\r' || c == '\n') {
            return "The viewer text holds a line break, which would add a line to the "
                   "listing script. Choose the viewer again.";
        }
    }
    // Trimmed in the same way as in startViewerLine, so both ask about the same path.
    std::string trimmed = platform::trimBlanks(viewer);
    // A quote is refused only in a path that names an existing file; in a command line such as
    // gedit "--new-window" it belongs to the user's text. Without a fileExists function this check
    // is skipped.
    if (trimmed.find('"') != std::string::npos && fileExists && fileExists(trimmed)) {
        return "The viewer's path holds a double quote (\"), which cannot be quoted in the "
               "listing script. Move the viewer to a folder without it, or choose another one.";
    }
    return std::nullopt;
}

std::string startViewerLine(const std::string& viewer, const std::string& listingFile,
                            const FileExists& fileExists) {
    std::string trimmed = platform::trimBlanks(viewer);
    // Unquoted, the interpreter would take a path with a blank for a program
    // and its arguments, and > < | & ^ for its own signs; quoted as the first
    // word it would be the window title, hence the empty one.
    if (trimmed.find_first_of(" ><|&^") != std::string::npos && fileExists && fileExists(trimmed)) {
        return "start \"\" " + quoted(trimmed) + " " + quoted(listingFile);
    }
    // Uses the viewer text as typed, not the trimmed copy.
    return "start " + viewer + " " + quoted(listingFile);
}

std::string viewModeScript(const std::string& dirLine, const std::string& viewer,
                           const std::string& listingFile, const FileExists& fileExists) {
    std::string text = dirLine + "  > " + quoted(listingFile);
    text += kLineEnd;
    text += startViewerLine(viewer, listingFile, fileExists);
    text += kLineEnd;
    // Escaping comes after joining, so percent signs in the directory, the viewer and the listing
    // path are all covered.
    return escapePercent(text);
}

std::string printModeScript(const std::string& dirLine) {
    std::string text = dirLine + "  > lpt1:";
    text += kLineEnd;
    return escapePercent(text);
}

std::string viewPreviousScript(const std::string& viewer, const std::string& listingFile,
                               const FileExists& fileExists) {
    std::string text = startViewerLine(viewer, listingFile, fileExists);
    text += kLineEnd;
    return escapePercent(text);
}

std::string printPreviousScript(const std::string& listingFile) {
    std::string text = "copy " + quoted(listingFile) + " lpt1:";
    text += kLineEnd;
    return escapePercent(text);
}

} // namespace sorvane
