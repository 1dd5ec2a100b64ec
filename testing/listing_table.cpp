/*
 * Runs table cases of listing scripts and compares what they print with fixed texts. runTable puts
 * real paths into a script, runs it in a fresh folder and passes both the listing and the errors
 * through normalise, which turns the paths and the machine's own values back into placeholders.
 * The same root must serve both directions. The separator, line ends and volume line that differ
 * between systems are settled once, in the constants at the top.
 */
#include "testing/listing_table.h"

#include "platform/text.h"
#include "platform/unicode.h"
#include "testing/cmd_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#ifdef _WIN32
#include "platform/windows_text.h"
#endif

namespace sorvane::cmd::testing {
namespace {

#ifdef _WIN32
// Files named by UTF-8 texts.
std::filesystem::path pathOf(const std::string& path) {
    return std::filesystem::path(platform::win::widen(path));
}
constexpr char kSeparator = '\\';
// The volume line and what it becomes.
const char* const kVolumePattern = R"( Volume in drive \S+(?: has no label\.| is .+))";
const char* const kVolumeLine = " Volume in drive VOLUME";
// Each script line ends in CR LF.
const char* const kScriptLineEnd = "\r\n";
#else
std::filesystem::path pathOf(const std::string& path) {
    return path;
}
constexpr char kSeparator = '/';
const char* const kVolumePattern = R"( Volume on /.*(?: has no label\.| is .+))";
const char* const kVolumeLine = " Volume on VOLUME";
const char* const kScriptLineEnd = "";
#endif

} // namespace

std::string normalise(std::string text, const std::string& root) {
    // The lower-case spelling is replaced too, for listings that print their names in lower case.
    for (const std::string& path : {root, platform::toLowerCase(root)}) {
        text = platform::replaceAll(std::move(text), path, "ROOT");
    }
    static const std::regex volume(kVolumePattern);
    static const std::regex serial(R"( Volume Serial Number is [0-9A-F]{4}-[0-9A-F]{4})");
    // The count is replaced and the text around it kept: "2 Dir(s)  1,234 bytes free" becomes "2
    // Dir(s)  FREE bytes free".
    static const std::regex free(R"((.* Dir\(s\) +)[0-9,]+( bytes free))");
    std::string result;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? end : end - start);
#ifdef _WIN32
        // The CR is dropped so that tables can be written with LF alone. A line that lacks it gets
        // a visible mark, which makes the comparison fail; a last line with no LF is left
        // unmarked.
        bool crlf = !line.empty() && line.back() == '\r';
        if (crlf) {
            line.pop_back();
        } else if (end != std::string::npos) {
            line += "<LF without CR>";
        }
#endif
        // The patterns only where they may match: listings run to thousands
        // of lines.
        const bool volumeLine = line.rfind(" Volume ", 0) == 0;
        if (volumeLine && std::regex_match(line, volume)) {
            line = kVolumeLine;
        } else if (volumeLine && std::regex_match(line, serial)) {
            line = " Volume Serial Number is XXXX-XXXX";
        } else if (line.find(" bytes free") != std::string::npos) {
            line = std::regex_replace(line, free, "$1FREE$2");
        }
        result += line;
        // A text that does not end in LF gets none added, so a missing final line end still shows
        // in the comparison.
        if (end == std::string::npos) {
            break;
        }
        result += '\n';
        start = end + 1;
    }
    return result;
}

void runTable(const std::string& root, const std::vector<ScriptCase>& cases) {
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir work;
        std::string out = work.str() + kSeparator + "PrintDirectory.txt";
        // ROOT is filled in first and OUT is then replaced in the result, so the root's path must
        // not itself contain "OUT".
        std::string script =
            platform::replaceAll(platform::replaceAll(c.script, "ROOT", root), "OUT", out) +
            kScriptLineEnd;
        RunResult run = runScript(work, script);
        // The table's script is searched, not the filled-in one, where OUT has already given way
        // to a path.
        std::string listing = std::string(c.script).find("OUT") != std::string::npos
                                  ? readFile(pathOf(out))
                                  : run.out;
        EXPECT_EQ(normalise(listing, root), c.listing) << "script: " << script;
        EXPECT_EQ(normalise(run.err, root), c.problems) << "script: " << script;
        EXPECT_EQ(run.exitCode, std::string(c.problems).empty() ? 0 : 1);
        // A failed expectation does not stop the case, so its actual result is still dumped. The
        // file is read whole and written back longer, with the script's placeholders kept, so an
        // entry can be pasted into a table.
        if (const char* dump = std::getenv("SORVANE_CMD_DUMP")) {
            std::string text = readFile(pathOf(dump));
            text += std::string("    {\"") + c.name + "\",\n     R\"(" + c.script +
                    ")\",\n     R\"(" + normalise(listing, root) + ")\",\n     R\"(" +
                    normalise(run.err, root) + ")\"},\n";
            writeFile(pathOf(dump), text);
        }
    }
}

} // namespace sorvane::cmd::testing
