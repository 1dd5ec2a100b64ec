// Everything one directory listing depends on. The main window's controls are
// the storage of these values; the window fills this record from them at the
// moment of each command.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace sorvane {

enum class SortKey { Name, Extension, Size, DateAndTime, DateLastAccessed };

struct SortKeyInfo {
    SortKey key;
    const char* box;   // object name of the sort box
    char letter;       // letter of the /O: switch
    const char* label; // caption of the label beside the box
};

// In the order in which the command builder visits the keys.
inline constexpr std::array<SortKeyInfo, 5> kSortKeys{{
    {SortKey::Name, "textName", 'N', "&Name"},
    {SortKey::Extension, "textExtension", 'E', "&Extension"},
    {SortKey::Size, "textSize", 'S', "Si&ze"},
    {SortKey::DateAndTime, "textDateAndTime", 'D', "&Date and Time"},
    {SortKey::DateLastAccessed, "textDateLastAccessed", 'A', "Date &Last Accessed"},
}};

// Check box states: 0 off, 1 checked, 2 greyed. Both 1 and 2 count as on.
using CheckState = int;
inline constexpr bool isOn(CheckState state) {
    return state != 0;
}

struct ListingOptions {
    std::string textDirectory = "C:\\*.*";

    // Sort priorities: "" or the text form of a number (" 1" after a click,
    // "1" after restoring from the settings file).
    std::string textName;
    std::string textExtension;
    std::string textSize;
    std::string textDateAndTime;
    std::string textDateLastAccessed;

    CheckState checkReverseSort = 0;

    CheckState checkArchiveReadyFiles = 0;
    CheckState checkDirectories = 0;
    CheckState checkReadOnlyFiles = 0;
    CheckState checkSystemFiles = 0;
    CheckState checkHiddenFiles = 0;

    CheckState checkIncludeSubfolders = 0;
    CheckState checkVerbose = 1;
    CheckState checkUseWideFormat = 0;
    CheckState checkBareFormat = 0;
    CheckState checkLowercase = 1;
    CheckState checkGroupDirectoriesFirst = 1;

    bool optionView = true;
    bool optionPrintWithoutViewing = false;

    std::string& sortBox(SortKey key);
    const std::string& sortBox(SortKey key) const;
};

// Signed 16-bit, as the counter of handed-out sort priorities is.
using SortPriorityCount = std::int16_t;

} // namespace sorvane
