// Any file text reads without crashing, and what it sets stays within what
// the controls take.
#include "settings/settings_file.h"

#include <cstdlib>

namespace {

// Empty text passes, as a sort box may be empty; the viewer check below tests for emptiness
// itself.
bool isTrimmedLine(const std::string& text) {
    return text.empty() || (text.front() != ' ' && text.back() != ' ' &&
                            text.find_first_of("\r\n") == std::string::npos);
}

} // namespace

// A broken rule ends in abort, which the fuzzer reports as a crash together with the input.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    using namespace sorvane;
    Settings given;
    given.options.textName.clear();
    // With four viewers given, entry 0 exists whatever the input holds, so the selection can be
    // required to be valid.
    given.viewers = {"notepad.exe", "wordpad.exe", "edit.com", "winword.exe"};
    const Settings read = readSettingsText({reinterpret_cast<const char*>(data), size}, given);
    const ListingOptions& o = read.options;
    for (CheckState state : {o.checkReverseSort, o.checkArchiveReadyFiles, o.checkDirectories,
                             o.checkReadOnlyFiles, o.checkSystemFiles, o.checkHiddenFiles,
                             o.checkIncludeSubfolders, o.checkVerbose, o.checkUseWideFormat,
                             o.checkBareFormat, o.checkLowercase, o.checkGroupDirectoriesFirst}) {
        if (state < 0 || state > 2) {
            std::abort();
        }
    }
    for (const auto& key : kSortKeys) {
        if (!isTrimmedLine(o.sortBox(key.key))) {
            std::abort();
        }
    }
    // Reading only appends viewers, and it changes the selection only to an entry that exists, so
    // neither a shorter list nor an index outside it may come out.
    if (read.viewers.size() < given.viewers.size() || read.selectedViewer < 0 ||
        read.selectedViewer >= static_cast<int>(read.viewers.size())) {
        std::abort();
    }
    // The given entries are skipped; those after them came from the input, where blank lines must
    // have been dropped.
    for (size_t i = given.viewers.size(); i < read.viewers.size(); ++i) {
        if (read.viewers[i].empty() || !isTrimmedLine(read.viewers[i])) {
            std::abort();
        }
    }
    return 0;
}
