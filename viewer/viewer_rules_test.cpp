/*
 * Table-driven checks of the rules for choosing a viewer: how its menu caption is formed, how a
 * typed name is looked up in the list, and what happens to the list afterwards. The lookup ignores
 * blanks at either end but not case, while the caption keeps the blanks. applyTypedViewer works in
 * place on a ViewerListState and returns the caption, so its cases compare the returned text and
 * all three fields of the state.
 */
#include "viewer/viewer_rules.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

TEST(ViewerRules, ViewCaptionNamesTheFileNamePart) {
    struct Case {
        const char* viewer;
        const char* caption;
    };
    // The caption takes what follows the last separator, untrimmed: " wordpad.exe " keeps its
    // leading blank, which gives two spaces after "with". A path that ends in a separator leaves
    // nothing to name.
    const Case cases[] = {
        {"notepad.exe", "&View with notepad.exe"},
        {"C:\\TOOLS\\VIEW.EXE", "&View with VIEW.EXE"},
        {" wordpad.exe ", "&View with  wordpad.exe "},
        {"C:\\Program Files\\My Viewer\\view.exe", "&View with view.exe"},
        {"C:\\TOOLS\\", "&View with "},
        {"\\", "&View with "},
        {"", "&View with "},
        {"less -N", "&View with less -N"},
    // A slash names a folder on POSIX; on Windows it begins an option.
#ifdef _WIN32
        {"write.exe /p", "&View with write.exe /p"},
        {"C:\\Tools\\view.exe /a/b", "&View with view.exe /a/b"},
        {"/usr/bin/less", "&View with /usr/bin/less"},
#else
        {"write.exe /p", "&View with p"},
        {"/usr/bin/less", "&View with less"},
        {"/opt/tools\\view", "&View with view"},
#endif
    };
    for (const Case& c : cases) {
        // The brackets make blanks at the ends of a viewer visible in a failure message.
        EXPECT_EQ(viewCaptionFor(c.viewer), c.caption) << "viewer: [" << c.viewer << "]";
    }
}

// The expected indexes below rely on this list having four entries, with "wordpad.exe" at index 1.
std::vector<std::string> startupEntries() {
    return {kStartupViewers.begin(), kStartupViewers.end()};
}

TEST(ViewerRules, ApplyTypedViewerSelectsOrAppends) {
    struct Case {
        const char* name;
        std::vector<std::string> entries;
        std::string typed;
        std::vector<std::string> entriesAfter;
        int selectedAfter;
        std::string textAfter;
        std::string caption;
    };
    // Extras go behind the four startup entries, so the first one has index 4 and the second index
    // 5.
    auto withExtra = [](std::initializer_list<std::string> extra) {
        auto entries = startupEntries();
        entries.insert(entries.end(), extra);
        return entries;
    };
    // The caption comes from the typed text, not from the entry it selects: "  wordpad.exe "
    // selects "wordpad.exe", yet its caption keeps both leading blanks.
    const Case cases[] = {
        {"a default name with blanks around it selects that entry", startupEntries(),
         "  wordpad.exe ", startupEntries(), 1, "wordpad.exe", "&View with   wordpad.exe "},
        {"a full path is appended and named by its file part", startupEntries(),
         "C:\\TOOLS\\VIEW.EXE", withExtra({"C:\\TOOLS\\VIEW.EXE"}), 4, "C:\\TOOLS\\VIEW.EXE",
         "&View with VIEW.EXE"},
        {"the comparison is case-sensitive", startupEntries(), "NOTEPAD.EXE",
         withExtra({"NOTEPAD.EXE"}), 4, "NOTEPAD.EXE", "&View with NOTEPAD.EXE"},
        {"with duplicates the later entry wins", withExtra({"less", " edit.com"}), "edit.com",
         withExtra({"less", " edit.com"}), 5, " edit.com", "&View with edit.com"},
        {"a typed text with blanks is appended unchanged", startupEntries(), " less ",
         withExtra({" less "}), 4, " less ", "&View with  less "},
        {"an empty text is appended as an empty entry", startupEntries(), "", withExtra({""}), 4,
         "", "&View with "},
        {"an empty text matches an all-blank entry", withExtra({"   ", "x"}), "",
         withExtra({"   ", "x"}), 4, "   ", "&View with "},
        {"an empty list gets its first entry",
         {},
         "notepad",
         {"notepad"},
         0,
         "notepad",
         "&View with notepad"},
    };
    for (const Case& c : cases) {
        // currentText goes in as the typed text and comes out as the selected entry's own
        // spelling.
        ViewerListState list{c.entries, 0, c.typed};
        const std::string caption = applyTypedViewer(list);
        EXPECT_EQ(caption, c.caption) << c.name;
        EXPECT_EQ(list.entries, c.entriesAfter) << c.name;
        EXPECT_EQ(list.selected, c.selectedAfter) << c.name;
        EXPECT_EQ(list.currentText, c.textAfter) << c.name;
    }
}

TEST(ViewerRules, LastMatchingEntryTrimsBothSides) {
    const std::vector<std::string> entries{" a", "b ", "a "};
    // Entries 0 and 2 both trim to "a"; the higher index is returned.
    EXPECT_EQ(lastMatchingEntry(entries, "a"), 2);
    EXPECT_EQ(lastMatchingEntry(entries, "  b"), 1);
    EXPECT_EQ(lastMatchingEntry(entries, "c"), -1);
    EXPECT_EQ(lastMatchingEntry({}, ""), -1);
}

} // namespace
} // namespace sorvane
