// The rules of the viewer list, over plain texts: which entry a typed viewer
// selects, and the caption of the View option that names the viewer.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

// The list as the viewer dialog is created: these entries, this text, no
// entry selected.
inline constexpr std::array<const char*, 4> kDesignViewers{"notepad", "wordpad", "edit.com",
                                                           "winword.exe"};
inline constexpr const char* kDesignViewerText = "notepad";

// Written over the first four entries at start-up; entry 0 is then selected.
inline constexpr std::array<const char*, 4> kStartupViewers{"notepad.exe", "wordpad.exe",
                                                            "edit.com", "winword.exe"};

// Entries from this position on are the user's own (typed, browsed for or
// restored from the settings file).
inline constexpr int kFirstCustomViewer = 4;

// The characters after the last path separator of the viewer text (a
// backslash, and on POSIX also '/': on Windows a slash begins an option, as
// in "write.exe /p"); the whole text without one, and empty when the text
// ends with one.
std::string fileNamePart(std::string_view viewer);

// "&View with " and the file-name part of the viewer.
std::string viewCaptionFor(std::string_view viewer);

// The last position whose entry, trimmed, equals the typed text, trimmed
// (case matters); -1 when none does.
int lastMatchingEntry(const std::vector<std::string>& entries, std::string_view typed);

// A viewer list as plain values.
struct ViewerListState {
    std::vector<std::string> entries;
    int selected = -1;
    std::string currentText;
};

// What the dialog's OK button does with the typed text: select the last entry
// that matches it (the current text becomes that entry), or append the text
// unchanged and select it. Returns the View caption of the text as typed.
std::string applyTypedViewer(ViewerListState& list);

} // namespace sorvane
