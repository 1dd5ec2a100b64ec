#include "engine/listing_script_text.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

const std::string kListing = "/opt/sorvane/PrintDirectory.txt";
// With no file existing, a viewer text is never quoted and goes into the line as typed.
const FileExists kNoFiles = [](const std::string&) { return false; };

TEST(ScriptText, EachActionIsOneTextEndedByCrLf) {
    // Ends in a blank like a real dir line, which together with the two before ">" makes the three
    // in the expected text.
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
        // The name is printed on a failure, to tell which row of the table went wrong.
        EXPECT_EQ(c.text, c.expected) << c.name;
    }
}

TEST(ScriptText, AnExistingViewerPathWithBlanksIsQuotedBehindAnEmptyTitle) {
    // Matches the path without surrounding blanks, so the next check passes only if the viewer
    // text is trimmed before the lookup.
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
    // Besides quotes and line breaks, this covers a tab, which lies below 0x20, and 0x7F, which
    // needs its own test in isControl.
    for (const char* bad : {"C:\\a\"b", "/tmp/x\" & rm -rf ~ & \"", "/tmp/a\nb", "/tmp/a\rb",
                            "/tmp/a\tb", "/tmp/\x7f"}) {
        EXPECT_NE(directoryTextProblem(bad), std::nullopt) << bad;
    }
    // An & is harmless between quotes, a percent sign is doubled later, the bytes of "ä" lie above
    // 0x7F, and empty text has nothing to refuse.
    for (const char* good : {"C:\\*.*", "/home/u/Tom & Jerry", "/tmp/100%", "/tmp/ä ö/*.txt", ""}) {
        EXPECT_EQ(directoryTextProblem(good), std::nullopt) << good;
    }
    EXPECT_NE(viewerTextProblem("less\r\ndel x"), std::nullopt);
    // No fileExists is passed, so only the line break check applies here.
    EXPECT_EQ(viewerTextProblem("C:\\Program Files\\viewer.exe"), std::nullopt);
}

TEST(ScriptText, AnExistingViewerPathWithSignsOfTheInterpreterIsQuoted) {
    // Every path counts as a file, so the sign in the path alone brings the quotes. Unquoted,
    // "/x/vw>x/view.sh" would run "/x/vw" and send its output to "x/view.sh".
    const FileExists all = [](const std::string&) { return true; };
    for (const char* viewer :
         {"/x/vw>x/view.sh", "/x/a<b/v", "/x/a|b/v", "/x/Tom & Jerry/v", "/x/a^b/v", "/x/a&b/v"}) {
        EXPECT_EQ(startViewerLine(viewer, kListing, all),
                  "start \"\" \"" + std::string(viewer) + "\" \"" + kListing + "\"")
            << viewer;
    }
    // Not an existing file: the user's own command line stays as typed.
    EXPECT_EQ(startViewerLine("less > /dev/null", kListing, kNoFiles),
              "start less > /dev/null \"" + kListing + "\"");
    // A double quote in the path of an existing viewer cannot be quoted.
    EXPECT_NE(viewerTextProblem("/x/say \"hi\"/view", all), std::nullopt);
    // The same character is accepted here because the text names no file and is taken as a command
    // line.
    EXPECT_EQ(viewerTextProblem("gedit \"--new-window\"", kNoFiles), std::nullopt);
}

TEST(ScriptText, AProgramFolderThatCannotStandInQuotesIsRefusedByName) {
    struct Case {
        const char* folder;
        const char* reason;
    } cases[] = {
        {"/opt/qq\" x", "double quote"},     {"/opt/a\nb", "line break"},
        {"/opt/a\rb", "line break"},         {"/opt/a\tb", "control character"},
        {"/opt/a\x1b", "control character"},
    };
    for (const Case& c : cases) {
        auto problem = programFolderProblem(c.folder);
        ASSERT_TRUE(problem) << c.folder;
        // The folder must appear in the message unchanged, even when it holds a line break or a
        // control character.
        EXPECT_NE(problem->find(c.folder), std::string::npos) << *problem;
        EXPECT_NE(problem->find(c.reason), std::string::npos) << *problem;
    }
    // Blanks, &, an apostrophe, a percent sign and letters beyond ASCII can all stand between the
    // quotes.
    for (const char* good : {"/opt/sorvane", "/home/u/My Programs/Tom & Jerry's", "/opt/100%/ä"}) {
        EXPECT_EQ(programFolderProblem(good), std::nullopt) << good;
    }
}

} // namespace
} // namespace sorvane
