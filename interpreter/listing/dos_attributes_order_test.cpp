// The stored DOS attributes of files and the order of names in the user's
// language, in the listings of the real sorvane-cmd.
#include "interpreter/listing/dir_listing_fixture.h"
#include "interpreter/opening/start_command.h"
#include "interpreter/script/text.h"
#include "platform/text.h"
#include "platform/unicode.h"
#include "testing/cmd_test_support.h"
#include "testing/listing_table.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace sorvane::cmd {
namespace {

using listing_fixture::Fixture;
using listing_fixture::kFuture;
using listing_fixture::makeFile;
using listing_fixture::setTimes;
using listing_fixture::utc;
using test::TempDir;
using testing::normalise;
using testing::readFile;
using testing::RunResult;
using testing::runTable;
using testing::ScriptCase;

// The value goes out by pointer and length, so zero bytes inside it are stored too. lsetxattr acts
// on a symbolic link itself instead of its target, and flags of 0 create the attribute or replace
// it. A false result lets the caller tell an unsupported file system from a stored value.
bool setDosAttrib(const std::string& path, const std::string& value) {
    return ::lsetxattr(path.c_str(), "user.DOSATTRIB", value.data(), value.size(), 0) == 0;
}

// Builds one folder whose entries differ in their stored attribute, then compares whole listings
// of it. plain.dat gets no attribute and shows the default. The file sizes differ so that a row
// can be told from its neighbours; they add up to the 60 bytes of the verbose total.
TEST(DirListing, StoredDosAttributesDecideHiddenSystemAndArchive) {
    TempDir base;
    std::string root = base / "dos";
    ::mkdir(root.c_str(), 0755);
    auto p = [&](const std::string& name) { return root + "/" + name; };
    const time_t when = utc(2022, 4, 1, 12, 0);
    makeFile(p("sys.bin"), 7, when, when);
    makeFile(p("hid.dat"), 8, when, when);
    makeFile(p("plain.dat"), 9, when, when);
    makeFile(p("odd.dat"), 11, when, when);
    makeFile(p("noarch.dat"), 12, when, when);
    makeFile(p("shid.dat"), 13, when, when);
    ::mkdir(p("hdir").c_str(), 0755);
    // The explicit length 5 keeps the zero byte after the four characters; converting the bare
    // literal would stop before it. This first call also probes for support, so a failure here
    // skips the test while later ones fail it.
    if (!setDosAttrib(p("sys.bin"), std::string("0x24\0", 5))) {
        GTEST_SKIP() << "the file system refuses user extended attributes";
    }
    // Wine's text: hidden, and ready for archiving as every file there.
    ASSERT_TRUE(setDosAttrib(p("hid.dat"), "0x2"));
    // Raw bytes instead of text, with zeros among them, hence the length. The listings expect this
    // file to look just like plain.dat: archive-ready, neither hidden nor system.
    ASSERT_TRUE(setDosAttrib(p("odd.dat"), std::string("\x04\x00\x04\x00\x01", 5)));
    // Samba 4's record (version 5): archive cleared; hidden without archive.
    auto samba = [](char bits) {
        // Both literals begin with a zero byte, so without their lengths they would become empty
        // strings. The record is 12 + 1 + 11 = 24 bytes long, and the caller chooses just the byte
        // at offset 12.
        return std::string("\0\0\5\0\5\0\0\0\x11\0\0\0", 12) + bits +
               std::string("\0\0\0\x63\x32\x0d\xa6\xd9\x91\xdd\x01", 11);
    };
    ASSERT_TRUE(setDosAttrib(p("noarch.dat"), samba('\0')));
    ASSERT_TRUE(setDosAttrib(p("shid.dat"), samba('\x02')));
    ASSERT_TRUE(setDosAttrib(p("hdir"), "0x12"));
    // Times are set last and from the inside out, because creating entries changes the
    // modification time of the folder around them. The base folder needs them too: it is the ".."
    // row. An access time in the future stays put when a listing reads the folder on a relatime
    // mount.
    setTimes(p("hdir"), when, kFuture);
    setTimes(root, when, kFuture);
    setTimes(base.str(), when, kFuture);

    // A minus covers one letter, so /A:-A-D excludes both archive and directory, which keeps hdir
    // out. A bare /A sets no mask but still shows hidden and system entries. The 3 folders of the
    // verbose total are ".", ".." and hdir.
    const std::vector<ScriptCase> cases = {
        {"without /A hidden and system entries are left out", R"(dir "ROOT" /B)",
         "noarch.dat\nodd.dat\nplain.dat\n", ""},
        {"system", R"(dir "ROOT" /A:S /B)", "sys.bin\n", ""},
        {"hidden, from the stored attributes", R"(dir "ROOT" /O:G /A:H /B)",
         "hdir\nhid.dat\nshid.dat\n", ""},
        {"archive-ready: stored bit, Wine's text, or a regular file without readable attributes",
         R"(dir "ROOT" /A:A /B)", "hid.dat\nodd.dat\nplain.dat\nsys.bin\n", ""},
        {"not archive-ready: cleared in Samba's record", R"(dir "ROOT" /A:-A-D /B)",
         "noarch.dat\nshid.dat\n", ""},
        {"verbose attribute letters", R"(dir "ROOT" /O:GN /A /V /L)",
         R"( Volume on VOLUME
 Volume Serial Number is XXXX-XXXX

 Directory of ROOT

04/01/2022  12:00 PM    <DIR>           01/01/2099  D----  ROOT/.
04/01/2022  12:00 PM    <DIR>           01/01/2099  D----  ROOT/..
04/01/2022  12:00 PM    <DIR>           01/01/2099  D-H--  ROOT/hdir
04/01/2022  12:00 PM                 8  04/01/2022  --H-A  ROOT/hid.dat
04/01/2022  12:00 PM                12  04/01/2022  -----  ROOT/noarch.dat
04/01/2022  12:00 PM                11  04/01/2022  ----A  ROOT/odd.dat
04/01/2022  12:00 PM                 9  04/01/2022  ----A  ROOT/plain.dat
04/01/2022  12:00 PM                13  04/01/2022  --H--  ROOT/shid.dat
04/01/2022  12:00 PM                 7  04/01/2022  ---SA  ROOT/sys.bin
               6 File(s)             60 bytes
               3 Dir(s)  FREE bytes free
)",
         ""},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir work;
        // ROOT in the script becomes the real path, and normalise turns the output back, so the
        // expected text does not depend on the temporary folder.
        RunResult run = testing::runScript(work, platform::replaceAll(c.script, "ROOT", root));
        EXPECT_EQ(normalise(run.out, root), c.listing);
        EXPECT_EQ(run.err, c.problems);
    }
}

// Names in the order of the user's language: case ignored, accented letters
// beside their base letter, symbols before digits before letters, digits one
// by one; /L lowers every letter, not only ASCII ones.
TEST(DirListing, NamesInTheOrderOfTheLanguage) {
    TempDir base;
    std::string root = base / "order";
    ::mkdir(root.c_str(), 0755);
    const time_t when = utc(2022, 4, 1, 12, 0);
    // Beta.txt and beta.txt must be two files, which needs a case-sensitive file system.
    for (const char* name :
         {"zz.txt", "é3.txt", "e2.txt", "E4.TXT", "Ärger.txt", "apfel.txt", "~tilde.txt", "10.txt",
          "9.txt", "_under.txt", "Beta.txt", "beta.txt", "ΣΟΦΟΣ.md"}) {
        makeFile(root + "/" + name, 1, when, when);
    }
    for (const char* folder : {"Über", "uber2", "Ubahn"}) {
        ::mkdir((root + "/" + folder).c_str(), 0755);
        // Each folder holds an x and the root holds none, so the /S case yields one line per
        // folder and shows the order in which folders are visited.
        makeFile(root + "/" + folder + "/x", 1, when, when);
    }
    // Digits compare singly, so 10.txt precedes 9.txt: '1' is below '9'. With /L the two beta
    // files print alike, and the final capital sigma becomes a plain σ. E4.TXT sorts among the
    // .txt files, so case is ignored in extensions too.
    const std::vector<ScriptCase> cases = {
        {"by name", R"(dir "ROOT" /O:N /B)",
         "_under.txt\n~tilde.txt\n10.txt\n9.txt\napfel.txt\nÄrger.txt\nBeta.txt\nbeta.txt\n"
         "e2.txt\né3.txt\nE4.TXT\nUbahn\nÜber\nuber2\nzz.txt\nΣΟΦΟΣ.md\n",
         ""},
        {"reversed, in lower case", R"(dir "ROOT" /O:-N /B /L)",
         "σοφοσ.md\nzz.txt\nuber2\nüber\nubahn\ne4.txt\né3.txt\ne2.txt\nbeta.txt\nbeta.txt\n"
         "ärger.txt\napfel.txt\n9.txt\n10.txt\n~tilde.txt\n_under.txt\n",
         ""},
        {"by extension, then name", R"(dir "ROOT" /O:E /A:-D /B)",
         "ΣΟΦΟΣ.md\n_under.txt\n~tilde.txt\n10.txt\n9.txt\napfel.txt\nÄrger.txt\nBeta.txt\n"
         "beta.txt\ne2.txt\né3.txt\nE4.TXT\nzz.txt\n",
         ""},
        {"subfolders in name order under /S", R"(dir "ROOT/x" /S /B)",
         "ROOT/Ubahn/x\nROOT/Über/x\nROOT/uber2/x\n", ""},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir work;
        RunResult run = testing::runScript(work, platform::replaceAll(c.script, "ROOT", root));
        EXPECT_EQ(normalise(run.out, root), c.listing);
        EXPECT_EQ(run.err, c.problems);
    }
}

// The order follows LC_COLLATE: Swedish puts "ä" after "z".
TEST(DirListing, NamesInTheOrderOfLcCollate) {
    TempDir base;
    std::string locales = base / "locales";
    ::mkdir(locales.c_str(), 0755);
    // The slash in the output name makes localedef write into that folder instead of the system's
    // locale archive, so no special rights are needed.
    RunResult made =
        testing::runCommand({"localedef", "-i", "sv_SE", "-f", "UTF-8", locales + "/sv_SE.UTF-8"});
    if (made.exitCode != 0) {
        GTEST_SKIP() << "localedef cannot make the Swedish locale: " << made.err;
    }
    std::string root = base / "order";
    ::mkdir(root.c_str(), 0755);
    const time_t when = utc(2022, 4, 1, 12, 0);
    for (const char* name : {"zebra", "ärlig", "apa", "Öl", "orm"}) {
        makeFile(root + "/" + name, 1, when, when);
    }
    TempDir work;
    std::string script = "dir \"" + root + "\" /O:N /B\r\n";
    // LOCPATH points the child process at the new locale, and LC_ALL overrides any LC_COLLATE or
    // LANG it inherits.
    RunResult swedish =
        testing::runScript(work, script, {{"LOCPATH", locales}, {"LC_ALL", "sv_SE.UTF-8"}});
    EXPECT_EQ(swedish.out, "apa\norm\nzebra\närlig\nÖl\n") << swedish.err;
    // The C locale is not expected to give byte order, which would put both accented names after
    // zebra. They stay beside their base letters: Öl precedes orm because l comes before r.
    RunResult root_ = testing::runScript(work, script, {{"LOCPATH", locales}, {"LC_ALL", "C"}});
    EXPECT_EQ(root_.out, "apa\närlig\nÖl\norm\nzebra\n") << root_.err;
}

} // namespace
} // namespace sorvane::cmd
