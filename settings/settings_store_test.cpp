// The settings file on disk beside the program: saved whole, loaded over
// what the caller has, removed by the reset.
#include "platform/program_directory.h"
#include "settings/settings.h"
#include "testing/test_support.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace sorvane {
namespace {

class SettingsStore : public ::testing::Test {
protected:
    void SetUp() override { platform::setProgramDirectoryForTesting(programDir.str()); }

    std::filesystem::path ini() const { return programDir / "sorvane.ini"; }

    static Settings startup() {
        Settings settings;
        settings.options.textName.clear();
        settings.viewers = {"notepad.exe", "wordpad.exe", "edit.com", "winword.exe"};
        return settings;
    }

    test::TempDir programDir;
};

TEST_F(SettingsStore, SavedSettingsLoadBackAndResetRemovesThem) {
    EXPECT_EQ(settingsFilePath(), ini().string());
    Settings saved = startup();
    saved.options.textSize = " 1";
    saved.options.checkHiddenFiles = 2;
    saved.options.optionView = false;
    saved.options.optionPrintWithoutViewing = true;
    saved.viewers.push_back("/opt/my tools/view -n");
    saved.selectedViewer = 4;
    ASSERT_EQ(saveSettings(saved), std::nullopt);
    EXPECT_EQ(test::readFile(ini()), writeSettingsText(saved));

    const Settings loaded = loadSettings(startup());
    EXPECT_EQ(loaded.options.textSize, "1");
    EXPECT_EQ(loaded.options.checkHiddenFiles, 2);
    EXPECT_FALSE(loaded.options.optionView);
    EXPECT_TRUE(loaded.options.optionPrintWithoutViewing);
    EXPECT_EQ(loaded.viewers, saved.viewers);
    EXPECT_EQ(loaded.selectedViewer, 4);

    resetSettings();
    EXPECT_FALSE(std::filesystem::exists(ini()));
    // No file reads as an empty one: entry 0 is selected, nothing else
    // changes.
    Settings given = startup();
    given.options.checkVerbose = 0;
    given.selectedViewer = 2;
    Settings none = loadSettings(given);
    EXPECT_EQ(none.selectedViewer, 0);
    none.selectedViewer = 2;
    EXPECT_EQ(writeSettingsText(none), writeSettingsText(given));
    EXPECT_EQ(none.viewers, given.viewers);
    resetSettings(); // nothing to remove is no failure
}

// A viewer whose path needs more than ASCII comes back as it was saved. On
// Windows a file that the ANSI code page holds is written in it, as before;
// one it cannot hold is UTF-8 behind the byte order mark, never '?'.
TEST_F(SettingsStore, ViewersWithAnyLettersLoadBackAsSaved) {
    struct Case {
        const char* viewer;
        bool inAnsi;
    };
    // "C:\Tools ñ\view.exe" and "C:\東京 Földer\view.exe /p".
    const Case cases[] = {
        {"C:\\Tools \xC3\xB1\\view.exe", true},
        {"C:\\\xE6\x9D\xB1\xE4\xBA\xAC F\xC3\xB6lder\\view.exe /p", false},
    };
    for (const Case& c : cases) {
        Settings saved = startup();
        saved.viewers.push_back(c.viewer);
        saved.selectedViewer = 4;
        ASSERT_EQ(saveSettings(saved), std::nullopt) << c.viewer;
        const std::string bytes = test::readFile(ini());
#ifdef _WIN32
        const std::string mark = "\xEF\xBB\xBF";
        EXPECT_EQ(bytes.starts_with(mark), !c.inAnsi) << c.viewer;
        if (c.inAnsi) {
            EXPECT_EQ(bytes.find('\xC3'), std::string::npos) << c.viewer;
            EXPECT_NE(bytes.find("Tools \xF1"), std::string::npos) << c.viewer;
        } else {
            EXPECT_EQ(bytes, mark + writeSettingsText(saved));
        }
#else
        EXPECT_EQ(bytes, writeSettingsText(saved));
#endif
        EXPECT_EQ(bytes.find('?'), std::string::npos) << c.viewer;
        const Settings loaded = loadSettings(startup());
        EXPECT_EQ(loaded.viewers, saved.viewers) << c.viewer;
        EXPECT_EQ(loaded.selectedViewer, 4) << c.viewer;
    }
}

TEST_F(SettingsStore, ASaveThatCannotBeWrittenSaysWhyAndKeepsTheOldFile) {
    test::writeFile(ini(), "old");
    platform::setProgramDirectoryForTesting((programDir / "gone").string());
    const auto error = saveSettings(startup());
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->empty());
    EXPECT_EQ(test::readFile(ini()), "old");
    EXPECT_FALSE(std::filesystem::exists(programDir / "gone"));
}

} // namespace
} // namespace sorvane
