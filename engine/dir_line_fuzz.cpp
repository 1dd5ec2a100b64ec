// Arbitrary directory, sort-box and viewer texts: either the listing refuses
// the directory, or the script the interpreter reads back lists exactly that
// directory, redirects into the listing file, and has exactly its two lines.
#include "engine/dir_command.h"
#include "engine/listing_script_text.h"
#include "interpreter/script/script.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string> fields(std::string_view data, size_t count) {
    std::vector<std::string> out;
    while (out.size() + 1 < count) {
        auto end = data.find('\0');
        if (end == std::string_view::npos) {
            break;
        }
        out.emplace_back(data.substr(0, end));
        data.remove_prefix(end + 1);
    }
    out.emplace_back(data);
    out.resize(count);
    return out;
}

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    using namespace sorvane;
    if (size < 2) {
        return 0;
    }
    // Two bytes of check states, then directory, five boxes and the viewer.
    unsigned bits = data[0] | (data[1] << 8);
    auto f = fields({reinterpret_cast<const char*>(data + 2), size - 2}, 7);
    ListingOptions o;
    o.textDirectory = f[0];
    o.textName = f[1];
    o.textExtension = f[2];
    o.textSize = f[3];
    o.textDateAndTime = f[4];
    o.textDateLastAccessed = f[5];
    CheckState* checks[] = {
        &o.checkReverseSort,       &o.checkArchiveReadyFiles, &o.checkDirectories,
        &o.checkReadOnlyFiles,     &o.checkSystemFiles,       &o.checkHiddenFiles,
        &o.checkIncludeSubfolders, &o.checkVerbose,           &o.checkUseWideFormat,
        &o.checkBareFormat,        &o.checkLowercase,         &o.checkGroupDirectoriesFirst};
    for (size_t i = 0; i < std::size(checks); ++i) {
        *checks[i] = (bits >> i) & 1 ? 1 + ((bits >> 12) & 1) : 0;
    }
    auto count = static_cast<SortPriorityCount>((bits >> 13) % 7);

    // The sort switch never grows past "/O:G-" and the five slots.
    check(buildSortSwitch(o, count).size() <= 10);

    if (directoryTextProblem(o.textDirectory) || viewerTextProblem(f[6])) {
        return 0;
    }
    const std::string listing = "/opt/sor vane%/PrintDirectory.txt";
    auto script = viewModeScript(buildDirLine(o, count), f[6], listing,
                                 [](const std::string&) { return false; });
    auto lines = cmd::splitScriptLines(script);
    check(lines.size() == 2);
    auto first = cmd::splitCommandLine(lines[0]);
    check(first.words.size() >= 2);
    check(first.words[0].text == "dir" && !first.words[0].quoted);
    check(first.words[1].quoted && first.words[1].text == o.textDirectory);
    for (size_t i = 2; i < first.words.size(); ++i) {
        // Only switch text follows the directory (a gap in the sort slots
        // splits "/O: N" into two words, both made of switch letters).
        check(!first.words[i].quoted &&
              first.words[i].text.find_first_not_of("/:-OADRSHGNEVWBL") == std::string::npos);
    }
    check(first.output && first.output->target.text == listing && !first.output->append);
    return 0;
}
