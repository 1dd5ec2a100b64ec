// sorvane-cmd.exe under Wine: the listings of a table of scripts on a fixture
// that lies on the Linux side (a Z: path), with attributes set through Wine's
// own attrib command, and the script the program writes for its default
// options.
#include "engine/dir_command.h"
#include "engine/listing_options.h"
#include "engine/listing_script_text.h"
#include "interpreter/script/text.h"
#include "platform/text.h"
#include "platform/text_file.h"
#include "platform/unicode.h"
#include "platform/windows_text.h"
#include "testing/cmd_test_support.h"
#include "testing/listing_table.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace sorvane::cmd {
namespace {

using platform::win::widen;
using test::TempDir;
using testing::normalise;
using testing::readUtf8;
using testing::RunResult;
using testing::runTable;
using testing::ScriptCase;
using testing::writeUtf8;

// A FILETIME of a UTC date and time.
FILETIME utc(int year, int month, int day, int hour, int minute, int second = 0) {
    // The day of the week stays zero, as SystemTimeToFileTime ignores it. The expected listings
    // repeat these clock times, so a change to a fixture time must be made there too.
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    time.wHour = static_cast<WORD>(hour);
    time.wMinute = static_cast<WORD>(minute);
    time.wSecond = static_cast<WORD>(second);
    FILETIME result{};
    SystemTimeToFileTime(&time, &result);
    return result;
}

void setTimes(const std::string& path, FILETIME changed, FILETIME accessed) {
    // Attribute access is enough to set times, and FILE_FLAG_BACKUP_SEMANTICS is what lets
    // CreateFileW open a folder, so one helper serves files and folders.
    HANDLE file =
        CreateFileW(widen(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // A failed ASSERT leaves this function only; the caller goes on with the failure recorded.
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    // The null argument leaves the creation time alone. Note the order: SetFileTime takes the
    // access time before the change time, the reverse of this function's parameters.
    EXPECT_TRUE(SetFileTime(file, nullptr, &accessed, &changed)) << path;
    CloseHandle(file);
}

void makeFile(const std::string& path, std::size_t size, FILETIME changed, FILETIME accessed) {
    // The times are set after the content, because writing the file would move its change time to
    // now.
    writeUtf8(path, std::string(size, 'x'));
    setTimes(path, changed, accessed);
}

void makeFolder(const std::string& path) {
    ASSERT_TRUE(CreateDirectoryW(widen(path).c_str(), nullptr)) << path;
}

// Sets attributes the way a user does: Wine's own attrib command.
void attrib(const std::string& change, const std::string& path) {
    RunResult run = testing::runCommand({"cmd.exe", "/c", "attrib", change, path});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
}

// Folders get access times in the future: listing a folder may update an
// access time older than a day, and the listings must stay the same.
const FILETIME kFuture = utc(2099, 1, 1, 0, 0);

// The tree that the table of scripts lists. Sizes, dates, letter case and attributes are chosen so
// that the sort orders and filters give different results; changing one entry usually alters
// several expected listings and their totals.
struct Fixture {
    TempDir base;
    std::string root;

    Fixture() {
        root = base.str() + "\\fix";
        auto p = [&](const std::string& name) { return root + "\\" + name; };
        makeFolder(root);
        // CreateDirectoryW makes just the last component, so parents come before their children.
        makeFolder(p("Docs"));
        // Sub stays empty: the bare subfolder listing names it, while the "*.txt" listing with /S
        // gives it no heading.
        makeFolder(p("Docs\\Sub"));
        makeFolder(p("zeta"));
        // Alpha.txt and delta both show as 05:06 AM, but their seconds, 7 and 30, decide the order
        // when sorting by date.
        makeFile(p("Alpha.txt"), 1500, utc(2021, 3, 4, 5, 6, 7), utc(2023, 6, 1, 10, 0));
        // The upper-case extension shows that matching and sorting ignore case: "*.txt" finds this
        // file, and /O:E puts it beside Alpha.txt.
        makeFile(p("beta.TXT"), 20, utc(2020, 1, 2, 13, 14), utc(2023, 1, 1, 9, 0));
        // Newest by change time but second oldest by access time, so /O:D puts it last and /O:A
        // puts it second.
        makeFile(p("Gamma.doc"), 12345, utc(2022, 7, 8, 23, 59), utc(2021, 12, 31, 8, 0));
        // An empty file without an extension ties with the folders: with /O:-S delta, Docs and
        // zeta all count as size 0 and fall back to name order, and with /O:E all three come
        // first.
        makeFile(p("delta"), 0, utc(2021, 3, 4, 5, 6, 30), utc(2024, 2, 29, 12, 0));
        makeFile(p("secret.txt"), 10, utc(2019, 5, 5, 0, 0), utc(2019, 5, 6, 0, 0));
        makeFile(p("boot.sys"), 7, utc(2019, 4, 4, 0, 0), utc(2019, 4, 5, 0, 0));
        makeFile(p("readonly.md"), 5, utc(2018, 11, 30, 12, 0), utc(2018, 12, 1, 0, 0));
        makeFile(p("Docs\\Note.txt"), 300, utc(2022, 2, 2, 2, 2), utc(2022, 2, 3, 3, 3));
        // With Note.txt this makes the /S totals: 1,520 bytes in the root, 300 in Docs and 42 here
        // give 1,862 in 4 files.
        makeFile(p("zeta\\Z.TXT"), 42, utc(2023, 3, 3, 15, 45), utc(2023, 3, 4, 0, 0));
        // Attributes come after the content, since a read-only file could not be written any more.
        // The hidden secret.txt also matches "*.txt" and must still be missing from the pattern
        // listings; readonly.md stays visible without an /A switch.
        attrib("+h", p("secret.txt"));
        attrib("+s", p("boot.sys"));
        attrib("+r", p("readonly.md"));
        // Folder times are set once the tree is complete, because creating an entry changes the
        // time of the folder that holds it.
        setTimes(p("Docs\\Sub"), utc(2020, 10, 10, 10, 10), kFuture);
        setTimes(p("Docs"), utc(2020, 9, 9, 9, 9), kFuture);
        setTimes(p("zeta"), utc(2020, 8, 8, 8, 8), kFuture);
        setTimes(root, utc(2020, 5, 5, 5, 5), kFuture);
        // The parent of the listed folder needs a fixed time as well: it is the ".." row,
        // 04/04/2020 04:04 AM.
        setTimes(base.str(), utc(2020, 4, 4, 4, 4), kFuture);
    }
};

// Each case has a title, a script and two expected texts, the listing and then the "File Not
// Found" message. ROOT, VOLUME, XXXX-XXXX and FREE stand for values that differ from run to run.
// The plain listing adds up 1,500 + 20 + 0 + 12,345 + 5 = 13,870 bytes in 5 files, leaving out
// secret.txt and boot.sys, and counts ".", "..", Docs and zeta as 4 folders. A filter replaces
// that default: /A:H shows the hidden file, and a bare /A shows hidden and system files along with
// the rest.
const std::vector<ScriptCase> kListingCases = {
    {"no switches: name order, hidden and system files left out", R"(dir "ROOT")",
     R"( Volume in drive VOLUME
 Volume Serial Number is XXXX-XXXX

 Directory of ROOT

05/05/2020  05:05 AM    <DIR>          .
04/04/2020  04:04 AM    <DIR>          ..
03/04/2021  05:06 AM             1,500 Alpha.txt
01/02/2020  01:14 PM                20 beta.TXT
03/04/2021  05:06 AM                 0 delta
09/09/2020  09:09 AM    <DIR>          Docs
07/08/2022  11:59 PM            12,345 Gamma.doc
11/30/2018  12:00 PM                 5 readonly.md
08/08/2020  08:08 AM    <DIR>          zeta
               5 File(s)         13,870 bytes
               4 Dir(s)  FREE bytes free
)",
     R"()"},
    {"the program's default line", R"(dir "ROOT\*.*" /O:G  /V /L  > "OUT")",
     R"( Volume in drive VOLUME
 Volume Serial Number is XXXX-XXXX

 Directory of ROOT

05/05/2020  05:05 AM    <DIR>           01/01/2099  D----  ROOT\.
04/04/2020  04:04 AM    <DIR>           01/01/2099  D----  ROOT\..
09/09/2020  09:09 AM    <DIR>           01/01/2099  D----  ROOT\docs
08/08/2020  08:08 AM    <DIR>           01/01/2099  D----  ROOT\zeta
03/04/2021  05:06 AM             1,500  06/01/2023  ----A  ROOT\alpha.txt
01/02/2020  01:14 PM                20  01/01/2023  ----A  ROOT\beta.txt
03/04/2021  05:06 AM                 0  02/29/2024  ----A  ROOT\delta
07/08/2022  11:59 PM            12,345  12/31/2021  ----A  ROOT\gamma.doc
11/30/2018  12:00 PM                 5  12/01/2018  -R--A  ROOT\readonly.md
               5 File(s)         13,870 bytes
               4 Dir(s)  FREE bytes free
)",
     R"()"},
    {"sort by name", R"(dir "ROOT" /O:N /B)",
     R"(Alpha.txt
beta.TXT
delta
Docs
Gamma.doc
readonly.md
zeta
)",
     R"()"},
    {"sort by name, reversed", R"(dir "ROOT" /O:-N /B)",
     R"(zeta
readonly.md
Gamma.doc
Docs
delta
beta.TXT
Alpha.txt
)",
     R"()"},
    {"sort by extension", R"(dir "ROOT" /O:E /B)",
     R"(delta
Docs
zeta
Gamma.doc
readonly.md
Alpha.txt
beta.TXT
)",
     R"()"},
    {"sort by size, largest first", R"(dir "ROOT" /O:-S /B)",
     R"(Gamma.doc
Alpha.txt
beta.TXT
readonly.md
delta
Docs
zeta
)",
     R"()"},
    {"sort by date", R"(dir "ROOT" /O:D /B)",
     R"(readonly.md
beta.TXT
zeta
Docs
Alpha.txt
delta
Gamma.doc
)",
     R"()"},
    {"sort by last access", R"(dir "ROOT" /O:A /B)",
     R"(readonly.md
Gamma.doc
beta.TXT
Alpha.txt
delta
Docs
zeta
)",
     R"()"},
    {"folders first, then by extension and name", R"(dir "ROOT" /O:GEN /B)",
     R"(Docs
zeta
delta
Gamma.doc
readonly.md
Alpha.txt
beta.TXT
)",
     R"()"},
    {"hidden files only", R"(dir "ROOT" /A:H /B)",
     R"(secret.txt
)",
     R"()"},
    {"system files only", R"(dir "ROOT" /A:S /B)",
     R"(boot.sys
)",
     R"()"},
    {"read-only files only", R"(dir "ROOT" /A:R /B)",
     R"(readonly.md
)",
     R"()"},
    {"everything but read-only", R"(dir "ROOT" /A:-R /B)",
     R"(Alpha.txt
beta.TXT
boot.sys
delta
Docs
Gamma.doc
secret.txt
zeta
)",
     R"()"},
    {"archive-ready files", R"(dir "ROOT" /A:A /B)",
     R"(Alpha.txt
beta.TXT
boot.sys
delta
Gamma.doc
readonly.md
secret.txt
)",
     R"()"},
    {"folders only", R"(dir "ROOT" /A:D /B)",
     R"(Docs
zeta
)",
     R"()"},
    {"every entry", R"(dir "ROOT" /A /B)",
     R"(Alpha.txt
beta.TXT
boot.sys
delta
Docs
Gamma.doc
readonly.md
secret.txt
zeta
)",
     R"()"},
    {"a pattern", R"(dir "ROOT\*.txt" /B)",
     R"(Alpha.txt
beta.TXT
)",
     R"()"},
    {"subfolders", R"(dir "ROOT\*.txt" /S)",
     R"( Volume in drive VOLUME
 Volume Serial Number is XXXX-XXXX

 Directory of ROOT

03/04/2021  05:06 AM             1,500 Alpha.txt
01/02/2020  01:14 PM                20 beta.TXT
               2 File(s)          1,520 bytes

 Directory of ROOT\Docs

02/02/2022  02:02 AM               300 Note.txt
               1 File(s)            300 bytes

 Directory of ROOT\zeta

03/03/2023  03:45 PM                42 Z.TXT
               1 File(s)             42 bytes

     Total Files Listed:
               4 File(s)          1,862 bytes
               0 Dir(s)  FREE bytes free
)",
     R"()"},
    {"subfolders, bare", R"(dir "ROOT" /S /B)",
     R"(ROOT\Alpha.txt
ROOT\beta.TXT
ROOT\delta
ROOT\Docs
ROOT\Gamma.doc
ROOT\readonly.md
ROOT\zeta
ROOT\Docs\Note.txt
ROOT\Docs\Sub
ROOT\zeta\Z.TXT
)",
     R"()"},
    {"wide", R"(dir "ROOT" /W)",
     R"( Volume in drive VOLUME
 Volume Serial Number is XXXX-XXXX

 Directory of ROOT

[.]             [..]            Alpha.txt       beta.TXT        delta
[Docs]          Gamma.doc       readonly.md     [zeta]
               5 File(s)         13,870 bytes
               4 Dir(s)  FREE bytes free
)",
     R"()"},
    {"nothing found", R"(dir "ROOT\*.none")",
     R"( Volume in drive VOLUME
 Volume Serial Number is XXXX-XXXX

 Directory of ROOT

)",
     R"(File Not Found: ROOT\*.none
)"},
    {"a folder that does not exist", R"(dir "ROOT\missing\*.*" /B)", R"()",
     R"(File Not Found: ROOT\missing\*.*
)"},
};

TEST(WindowsListing, TableOfScripts) {
    // One tree serves the whole table, so a case whose script changed it would affect the cases
    // after it.
    Fixture fixture;
    runTable(fixture.root, kListingCases);
}

// A tree deeper than MAX_PATH: the walk and the headings reach its bottom.
TEST(WindowsListing, ATreeBeyondMaxPathIsListedWhole) {
    TempDir base;
    std::string path = base.str() + "\\deep";
    std::string relative = "deep";
    std::wstring wide = L"\\\\?\\" + widen(path);
    ASSERT_TRUE(CreateDirectoryW(wide.c_str(), nullptr));
    // Each name carries the length reached so far, which makes the parts differ: 4 grows to 30,
    // then 57, 84 and so on up to 307, after 11 folders. A single part stays far below the limit
    // for one name.
    while (relative.size() < 300) {
        const std::string part = "folder-with-a-long-name-" + std::to_string(relative.size());
        path += "\\" + part;
        relative += "\\" + part;
        wide = L"\\\\?\\" + widen(path);
        ASSERT_TRUE(CreateDirectoryW(wide.c_str(), nullptr)) << path;
    }
    // After the loop wide names the innermost folder, so the file lies at the very bottom.
    HANDLE file = CreateFileW((wide + L"\\bottom.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Opened without sharing, the file has to be closed before another process works on it.
    CloseHandle(file);
    // Guards the test's premise: with a lower loop bound the tree might fit into MAX_PATH and the
    // checks below would prove nothing.
    ASSERT_GT(path.size(), static_cast<std::size_t>(MAX_PATH));

    RunResult run = testing::runScript(base, "dir \"" + base.str() + "\\deep\" /S /B\r\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
    // The CR LF in the searched text ties the name to the end of its line, so a path cut short or
    // continued does not match.
    EXPECT_NE(run.out.find(path + "\\bottom.txt\r\n"), std::string::npos) << run.out;

    // No bottom.txt lies in "deep" itself, so /S has to walk down all the levels to find one and
    // print the heading of its folder.
    run = testing::runScript(base, "dir \"" + base.str() + "\\deep\\bottom.txt\" /S\r\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(" Directory of " + path + "\r\n"), std::string::npos) << run.out;
}

// The script the program writes for its default options, as the program
// writes it, on folders whose names need more than ASCII: one the ANSI code
// page holds (the script is then in it) and one it cannot hold (the script is
// then UTF-8 behind its byte order mark), with the viewer in such a folder
// too. The folder's own contents are listed, in the ANSI code page with CR
// LF, and the viewer is started on the listing.
TEST(WindowsListing, RunsTheProgramsDefaultScriptAndStartsTheViewer) {
    struct Case {
        // UTF-8 bytes. The c of "Bücher" is written \x63 because a hex escape takes in all hex
        // digits after it, and a plain c would be read as part of \xBC.
        const char* folder;
        const char* viewerFolder;
        bool inAnsi; // the script in the ANSI code page, without a mark
    };
    // "Bücher", and "My Földer ñ 東京" with the viewer in "Tools 東".
    const Case cases[] = {
        {"B\xC3\xBC\x63her", "Tools", true},
        {"My F\xC3\xB6lder \xC3\xB1 \xE6\x9D\xB1\xE4\xBA\xAC", "Tools \xE6\x9D\xB1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // A new folder for each case keeps the listing and the viewer's record of one run from
        // passing for those of the next.
        TempDir base;
        std::string folder = base.str() + "\\" + c.folder;
        makeFolder(folder);
        makeFile(folder + "\\Brief.txt", 12, utc(2022, 2, 2, 14, 30), utc(2022, 2, 3, 0, 0));
        makeFolder(base.str() + "\\" + c.viewerFolder);
        std::string viewer = base.str() + "\\" + c.viewerFolder + "\\viewer.exe";
        ASSERT_TRUE(CopyFileW(widen(RECORD_ARGS_PATH).c_str(), widen(viewer).c_str(), TRUE));
        std::string listing = base.str() + "\\" + kListingFileName;

        ListingOptions options;
        options.textDirectory = folder + "\\*.*";
        std::string dirLine = buildDirLine(options, 0);
        // The rows expected below, with access date, attributes and lower-case names, rest on
        // these two switches being among the defaults.
        ASSERT_NE(dirLine.find("/V /L"), std::string::npos) << dirLine;
        std::string script =
            viewModeScript(dirLine, viewer, listing, [](const std::string&) { return true; });
        std::string bytes = platform::textFileBytes(script);
        // Equal bytes mean that the script was written in the ANSI code page; the UTF-8 form
        // starts with a mark and so differs.
        EXPECT_EQ(bytes == platform::win::narrow(widen(script), CP_ACP), c.inAnsi);
        // Runs the encoded bytes rather than the script text, so the interpreter has to recognise
        // the encoding itself.
        RunResult run = testing::runScript(base, bytes, {});
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exitCode, 0);

        std::string written = readUtf8(listing);
        // The listed folder, in the ANSI code page as the listing is written,
        // and the names in it in lower case (/L).
        std::string ansiFolder = platform::win::narrow(widen(folder), CP_ACP);
        // The expected name goes through the code page as well, so it follows whatever the
        // conversion makes of 東京. The heading keeps the case of the folder despite /L.
        EXPECT_NE(written.find(" Directory of " + ansiFolder + "\r\n"), std::string::npos)
            << written;
        // 12 is the size given to makeFile, and 02/03/2022 is the access date, a day after the
        // change date. Only the file name turns lower case; the folder before it does not.
        EXPECT_NE(written.find("                12  02/03/2022  ----A  " + ansiFolder +
                               "\\brief.txt\r\n"),
                  std::string::npos)
            << written;
        EXPECT_NE(written.find("               1 File(s)             12 bytes\r\n"),
                  std::string::npos)
            << written;

        // The script can end before the viewer has written its record, so the test waits for that
        // file instead of reading it at once.
        ASSERT_TRUE(
            test::waitForFile(std::filesystem::path(platform::win::widen(viewer + ".args"))))
            << "the viewer was not started";
        std::string started = readUtf8(viewer + ".args");
        // Shown as the viewer chooses: start asks for no window state.
        EXPECT_EQ(started, viewer + "\n" + listing + "\nshow=-1\n");
    }
}

} // namespace
} // namespace sorvane::cmd
