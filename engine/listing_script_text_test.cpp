#include "engine/listing_script_text.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

const std::string kListing = "/opt/sorvane/PrintDirectory.txt";
const FileExists kNoFiles = [](const std::string&) { return false; };

TEST(ScriptText, EachActionIsOneTextEndedByCrLf) {
    const std::string dir = "dir \"C:\\*.*\" /O:G  /V /L ";
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"view mode", viewModeScript(dir, "notepad.exe", kListing, kNoFiles),
         "dir \"C:\\*.*\" /O:G  /V /L   > \"/opt/sorvane/PrintDirectory.txt\"\r\n"
         "start notepad.exe \"/opt/sorvane/PrintDirectory.txt\"\r\n"},
        {"print mode", printModeScript(dir), "dir \"C:\\*.*\" /O:G  /V /L   > lpt1:\r\n"},
        {"view previous", viewPreviousScript("notepad.exe", kListing, kNoFiles),
         "start notepad.exe \"/opt/sorvane/PrintDirectory.txt\"\r\n"},
        {"print previous", printPreviousScript(kListing),
         "copy \"/opt/sorvane/PrintDirectory.txt\" lpt1:\r\n"},
        {"viewer with options stays as typed",
         viewPreviousScript("gedit --new-window", kListing, kNoFiles),
         "start gedit --new-window \"/opt/sorvane/PrintDirectory.txt\"\r\n"},
        {"percent signs are doubled everywhere",
         viewModeScript("dir \"/data/100%\"   ", "view%1", "/p%/PrintDirectory.txt", kNoFiles),
         "dir \"/data/100%%\"     > \"/p%%/PrintDirectory.txt\"\r\n"
         "start view%%1 \"/p%%/PrintDirectory.txt\"\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, c.expected) << c.name;
    }
}

TEST(ScriptText, AnExistingViewerPathWithBlanksIsQuotedBehindAnEmptyTitle) {
    const FileExists exists = [](const std::string& path) { return path == "/opt/my tools/view"; };
    EXPECT_EQ(startViewerLine(" /opt/my tools/view ", kListing, exists),
              "start \"\" \"/opt/my tools/view\" \"/opt/sorvane/PrintDirectory.txt\"");
    // Not a file: the text may carry the viewer's own options, so it stays.
    EXPECT_EQ(startViewerLine("less -N", kListing, exists),
              "start less -N \"/opt/sorvane/PrintDirectory.txt\"");
    // A path without blanks needs no quotes.
    const FileExists all = [](const std::string&) { return true; };
    EXPECT_EQ(startViewerLine("/usr/bin/less", kListing, all),
              "start /usr/bin/less \"/opt/sorvane/PrintDirectory.txt\"");
}

TEST(ScriptText, DirectoryTextsThatCouldLeaveTheirQuotesAreRefused) {
    for (const char* bad : {"C:\\a\"b", "/tmp/x\" & rm -rf ~ & \"", "/tmp/a\nb", "/tmp/a\rb",
                            "/tmp/a\tb", "/tmp/\x7f"}) {
        EXPECT_NE(directoryTextProblem(bad), std::nullopt) << bad;
    }
    for (const char* good : {"C:\\*.*", "/home/u/Tom & Jerry", "/tmp/100%", "/tmp/ä ö/*.txt", ""}) {
        EXPECT_EQ(directoryTextProblem(good), std::nullopt) << good;
    }
    EXPECT_NE(viewerTextProblem("less\r\ndel x"), std::nullopt);
    EXPECT_EQ(viewerTextProblem("C:\\Program Files\\viewer.exe"), std::nullopt);
}

} // namespace
} // namespace sorvane
