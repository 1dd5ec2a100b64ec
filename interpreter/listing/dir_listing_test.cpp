// The listings that sorvane-cmd writes for a table of scripts, run on a
// fixture tree with fixed sizes and times.
#include "interpreter/opening/start_command.h"
#include "interpreter/script/text.h"
#include "platform/text.h"
#include "platform/unicode.h"
#include "testing/cmd_test_support.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <regex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace sorvane::cmd {
namespace {

using test::TempDir;
using testing::readFile;
using testing::RunResult;

// Seconds since the epoch of a UTC date and time.
time_t utc(int year, int month, int day, int hour, int minute, int second = 0) {
    tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return timegm(&t);
}

void setTimes(const std::string& path, time_t changed, time_t accessed) {
    timespec times[2] = {{accessed, 0}, {changed, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

void makeFile(const std::string& path, std::size_t size, time_t changed, time_t accessed) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
    ::close(fd);
    setTimes(path, changed, accessed);
}

// Directories and links get access times in the future: reading a directory
// (or a link) may update an access time that is older than a day, and the
// listings must stay the same from run to run.
const time_t kFuture = utc(2099, 1, 1, 0, 0);

// base/fix, with base's own times fixed too, since it is the ".." of fix.
struct Fixture {
    TempDir base;
    std::string root;

    Fixture() {
        root = base / "fix";
        auto p = [&](const std::string& name) { return root + "/" + name; };
        ::mkdir(root.c_str(), 0755);
        ::mkdir(p("Docs").c_str(), 0755);
        ::mkdir(p("Docs/Sub").c_str(), 0755);
        ::mkdir(p("zeta").c_str(), 0755);
        ::mkdir(p(".config").c_str(), 0755);
        makeFile(p("Alpha.txt"), 1500, utc(2021, 3, 4, 5, 6, 7), utc(2023, 6, 1, 10, 0));
        makeFile(p("beta.TXT"), 20, utc(2020, 1, 2, 13, 14), utc(2023, 1, 1, 9, 0));
        makeFile(p("Gamma.doc"), 1234567, utc(2022, 7, 8, 23, 59), utc(2021, 12, 31, 8, 0));
        makeFile(p("delta"), 0, utc(2021, 3, 4, 5, 6, 30), utc(2024, 2, 29, 12, 0));
        makeFile(p(".profile"), 10, utc(2019, 5, 5, 0, 0), utc(2019, 5, 6, 0, 0));
        makeFile(p("readonly.md"), 5, utc(2018, 11, 30, 12, 0), utc(2018, 12, 1, 0, 0));
        ::chmod(p("readonly.md").c_str(), 0444);
        makeFile(p("Docs/Note.txt"), 300, utc(2022, 2, 2, 2, 2), utc(2022, 2, 3, 3, 3));
        makeFile(p("zeta/Z.TXT"), 42, utc(2023, 3, 3, 15, 45), utc(2023, 3, 4, 0, 0));
        makeFile(p(".config/c.txt"), 1, utc(2017, 7, 7, 7, 7), utc(2017, 7, 8, 0, 0));
        ::mkfifo(p("pipe").c_str(), 0644);
        setTimes(p("pipe"), utc(2020, 6, 6, 18, 30), utc(2020, 6, 7, 0, 0));
        ::symlink("Alpha.txt", p("link.txt").c_str());
        setTimes(p("link.txt"), utc(2021, 1, 1, 0, 0), kFuture);
        ::symlink("selfloop", p("selfloop").c_str());
        setTimes(p("selfloop"), utc(2021, 1, 1, 0, 1), kFuture);
        ::symlink("..", p("Docs/up").c_str());
        setTimes(p("Docs/up"), utc(2021, 1, 1, 0, 2), kFuture);
        setTimes(p("Docs/Sub"), utc(2020, 10, 10, 10, 10), kFuture);
        setTimes(p("Docs"), utc(2020, 9, 9, 9, 9), kFuture);
        setTimes(p("zeta"), utc(2020, 8, 8, 8, 8), kFuture);
        setTimes(p(".config"), utc(2020, 7, 7, 7, 7), kFuture);
        setTimes(root, utc(2020, 5, 5, 5, 5), kFuture);
        setTimes(base.str(), utc(2020, 4, 4, 4, 4), kFuture);
    }
};

// Volume lines and free bytes differ from machine to machine: checked by
// pattern, then replaced by fixed texts. The fixture's path becomes ROOT.
std::string normalise(std::string text, const std::string& root) {
    for (const std::string& path : {root, platform::toLowerCase(root)}) {
        text = platform::replaceAll(std::move(text), path, "ROOT");
    }
    static const std::regex volume(R"( Volume on /.*(?: has no label\.| is .+))");
    static const std::regex serial(R"( Volume Serial Number is [0-9A-F]{4}-[0-9A-F]{4})");
    static const std::regex free(R"((.* Dir\(s\) +)[0-9,]+( bytes free))");
    std::string result;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        // The patterns only where they may match: listings run to thousands
        // of lines.
        const bool volumeLine = line.rfind(" Volume ", 0) == 0;
        if (volumeLine && std::regex_match(line, volume)) {
            line = " Volume on VOLUME";
        } else if (volumeLine && std::regex_match(line, serial)) {
            line = " Volume Serial Number is XXXX-XXXX";
        } else if (line.find(" bytes free") != std::string::npos) {
            line = std::regex_replace(line, free, "$1FREE$2");
        }
        result += line;
        if (end == std::string::npos) {
            break;
        }
        result += '\n';
        start = end + 1;
    }
    return result;
}

struct ScriptCase {
    const char* name;
    const char* script; // ROOT stands for the fixture, OUT for the listing file
    const char* listing;
    const char* problems; // standard error, "" for none
};

void runTable(const Fixture& fixture, const std::vector<ScriptCase>& cases) {
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir work;
        std::string out = work / "PrintDirectory.txt";
        std::string script =
            platform::replaceAll(platform::replaceAll(c.script, "ROOT", fixture.root), "OUT", out);
        RunResult run = testing::runScript(work, script);
        std::string listing =
            std::string(c.script).find("OUT") != std::string::npos ? readFile(out) : run.out;
        EXPECT_EQ(normalise(listing, fixture.root), c.listing) << "script: " << script;
        EXPECT_EQ(normalise(run.err, fixture.root), c.problems) << "script: " << script;
        EXPECT_EQ(run.exitCode, std::string(c.problems).empty() ? 0 : 1);
        if (const char* dump = std::getenv("SORVANE_CMD_DUMP")) {
            std::string text = testing::readFile(dump);
            text += std::string("    {\"") + c.name + "\",\n     R\"(" + c.script +
                    ")\",\n     R\"(" + normalise(listing, fixture.root) + ")\",\n     R\"(" +
                    normalise(run.err, fixture.root) + ")\"},\n";
            testing::writeFile(dump, text);
        }
    }
}

const std::vector<ScriptCase> kListingCases = {
    {"no switches: name order, hidden entries left out", R"(dir "ROOT")",
     R"( Volume on VOLUME
 Volume Serial Number is XXXX-XXXX

 Directory of ROOT

05/05/2020  05:05 AM    <DIR>          .
04/04/2020  04:04 AM    <DIR>          ..
03/04/2021  05:06 AM             1,500 Alpha.txt
01/02/2020  01:14 PM                20 beta.TXT
03/04/2021  05:06 AM                 0 delta
09/09/2020  09:09 AM    <DIR>          Docs
07/08/2022  11:59 PM         1,234,567 Gamma.doc
01/01/2021  12:00 AM    <SYMLINK>      link.txt [Alpha.txt]
06/06/2020  06:30 PM    <FIFO>         pipe
11/30/2018  12:00 PM                 5 readonly.md
01/01/2021  12:01 AM    <SYMLINK>      selfloop [selfloop]
08/08/2020  08:08 AM    <DIR>          zeta
               8 File(s)      1,236,092 bytes
               4 Dir(s)  FREE bytes free
)",
     R"()"},
    {"the program's default line", R"(dir "ROOT" /O:G  /V /L   > "OUT")",
     R"( Volume on VOLUME
 Volume Serial Number is XXXX-XXXX

 Directory of ROOT

05/05/2020  05:05 AM    <DIR>           01/01/2099  D----  ROOT/.
04/04/2020  04:04 AM    <DIR>           01/01/2099  D----  ROOT/..
09/09/2020  09:09 AM    <DIR>           01/01/2099  D----  ROOT/docs
08/08/2020  08:08 AM    <DIR>           01/01/2099  D----  ROOT/zeta
03/04/2021  05:06 AM             1,500  06/01/2023  ----A  ROOT/alpha.txt
01/02/2020  01:14 PM                20  01/01/2023  ----A  ROOT/beta.txt
03/04/2021  05:06 AM                 0  02/29/2024  ----A  ROOT/delta
07/08/2022  11:59 PM         1,234,567  12/31/2021  ----A  ROOT/gamma.doc
01/01/2021  12:00 AM    <SYMLINK>       01/01/2099  -----  ROOT/link.txt [alpha.txt]
06/06/2020  06:30 PM    <FIFO>          06/07/2020  -----  ROOT/pipe
11/30/2018  12:00 PM                 5  12/01/2018  -R--A  ROOT/readonly.md
01/01/2021  12:01 AM    <SYMLINK>       01/01/2099  -----  ROOT/selfloop [selfloop]
               8 File(s)      1,236,092 bytes
               4 Dir(s)  FREE bytes free
)",
     R"()"},
    {"directories first, then names", R"(dir "ROOT" /O:GN    > "OUT")",
     R"( Volume on VOLUME
 Volume Serial Number is XXXX-XXXX

 Directory of ROOT

05/05/2020  05:05 AM    <DIR>          .
04/04/2020  04:04 AM    <DIR>          ..
09/09/2020  09:09 AM    <DIR>          Docs
08/08/2020  08:08 AM    <DIR>          zeta
03/04/2021  05:06 AM             1,500 Alpha.txt
01/02/2020  01:14 PM                20 beta.TXT
03/04/2021  05:06 AM                 0 delta
07/08/2022  11:59 PM         1,234,567 Gamma.doc
01/01/2021  12:00 AM    <SYMLINK>      link.txt [Alpha.txt]
06/06/2020  06:30 PM    <FIFO>         pipe
11/30/2018  12:00 PM                 5 readonly.md
01/01/2021  12:01 AM    <SYMLINK>      selfloop [selfloop]
               8 File(s)      1,236,092 bytes
               4 Dir(s)  FREE bytes free
)",
     R"()"},
    {"directories first, names reversed", R"(dir "ROOT" /O:G-N    > "OUT")",
     R"( Volume on VOLUME
 Volume Serial Number is XXXX-XXXX

 Directory of ROOT

05/05/2020  05:05 AM    <DIR>          .
04/04/2020  04:04 AM    <DIR>          ..
08/08/2020  08:08 AM    <DIR>          zeta
09/09/2020  09:09 AM    <DIR>          Docs
01/01/2021  12:01 AM    <SYMLINK>      selfloop [selfloop]
11/30/2018  12:00 PM                 5 readonly.md
06/06/2020  06:30 PM    <FIFO>         pipe
01/01/2021  12:00 AM    <SYMLINK>      link.txt [Alpha.txt]
07/08/2022  11:59 PM         1,234,567 Gamma.doc
03/04/2021  05:06 AM                 0 delta
01/02/2020  01:14 PM                20 beta.TXT
03/04/2021  05:06 AM             1,500 Alpha.txt
               8 File(s)      1,236,092 bytes
               4 Dir(s)  FREE bytes free
)",
     R"()"},
    {"directories last", R"(dir "ROOT" /O:-GN)",
     R"( Volume on VOLUME
 Volume Serial Number is XXXX-XXXX

 Directory of ROOT

05/05/2020  05:05 AM    <DIR>          .
04/04/2020  04:04 AM    <DIR>          ..
03/04/2021  05:06 AM             1,500 Alpha.txt
01/02/2020  01:14 PM                20 beta.TXT
03/04/2021  05:06 AM                 0 delta
07/08/2022  11:59 PM         1,234,567 Gamma.doc
01/01/2021  12:00 AM    <SYMLINK>      link.txt [Alpha.txt]
06/06/2020  06:30 PM    <FIFO>         pipe
11/30/2018  12:00 PM                 5 readonly.md
01/01/2021  12:01 AM    <SYMLINK>      selfloop [selfloop]
09/09/2020  09:09 AM    <DIR>          Docs
08/08/2020  08:08 AM    <DIR>          zeta
               8 File(s)      1,236,092 bytes
               4 Dir(s)  FREE bytes free
)",
     R"()"},
    {"size, smallest first", R"(dir "ROOT" /O:S    > "OUT")",
     R"( Volume on VOLUME
 Volume Serial Number is XXXX-XXXX

 Directory of ROOT

05/05/2020  05:05 AM    <DIR>          .
04/04/2020  04:04 AM    <DIR>          ..
03/04/2021  05:06 AM                 0 delta
09/09/2020  09:09 AM    <DIR>          Docs
01/01/2021  12:00 AM    <SYMLINK>      link.txt [Alpha.txt]
06/06/2020  06:30 PM    <FIFO>         pipe
01/01/2021  12:01 AM    <SYMLINK>      selfloop [selfloop]
08/08/2020  08:08 AM    <DIR>          zeta
11/30/2018  12:00 PM                 5 readonly.md
01/02/2020  01:14 PM                20 beta.TXT
03/04/2021  05:06 AM             1,500 Alpha.txt
07/08/2022  11:59 PM         1,234,567 Gamma.doc
               8 File(s)      1,236,092 bytes
               4 Dir(s)  FREE bytes free
)",
     R"()"},
    {"size reversed, directories first", R"(dir "ROOT" /O:G-S    > "OUT")",
     R"( Volume on VOLUME
 Volume Serial Number is XXXX-XXXX

 Directory of ROOT

05/05/2020  05:05 AM    <DIR>          .
04/04/2020  04:04 AM    <DIR>          ..
09/09/2020  09:09 AM    <DIR>          Docs
08/08/2020  08:08 AM    <DIR>          zeta
07/08/2022  11:59 PM         1,234,567 Gamma.doc
03/04/2021  05:06 AM             1,500 Alpha.txt
01/02/2020  01:14 PM                20 beta.TXT
11/30/2018  12:00 PM                 5 readonly.md
03/04/2021  05:06 AM                 0 delta
01/01/2021  12:00 AM    <SYMLINK>      link.txt [Alpha.txt]
06/06/2020  06:30 PM    <FIFO>         pipe
01/01/2021  12:01 AM    <SYMLINK>      selfloop [selfloop]
               8 File(s)      1,236,092 bytes
               4 Dir(s)  FREE bytes free
)",
     R"()"},
    {"extension, then size", R"(dir "ROOT" /O:ES   > "OUT")",
     R"( Volume on VOLUME
 Volume Serial Number is XXXX-XXXX

 Directory of ROOT

05/05/2020  05:05 AM    <DIR>          .
04/04/2020  04:04 AM    <DIR>          ..
03/04/2021  05:06 AM                 0 delta
09/09/2020  09:09 AM    <DIR>          Docs
06/06/2020  06:30 PM    <FIFO>         pipe
01/01/2021  12:01 AM    <SYMLINK>      selfloop [selfloop]
08/08/2020  08:08 AM    <DIR>          zeta
07/08/2022  11:59 PM         1,234,567 Gamma.doc
11/30/2018  12:00 PM                 5 readonly.md
01/01/2021  12:00 AM    <SYMLINK>      link.txt [Alpha.txt]
01/02/2020  01:14 PM                20 beta.TXT
03/04/2021  05:06 AM             1,500 Alpha.txt
               8 File(s)      1,236,092 bytes
               4 Dir(s)  FREE bytes free
)",
     R"()"},
    {"date of last change", R"(dir "ROOT" /O:D    > "OUT")",
     R"( Volume on VOLUME
 Volume Serial Number is XXXX-XXXX

 Directory of ROOT

05/05/2020  05:05 AM    <DIR>          .
04/04/2020  04:04 AM    <DIR>          ..
11/30/2018  12:00 PM                 5 readonly.md
01/02/2020  01:14 PM                20 beta.TXT
06/06/2020  06:30 PM    <FIFO>         pipe
08/08/2020  08:08 AM    <DIR>          zeta
09/09/2020  09:09 AM    <DIR>          Docs
01/01/2021  12:00 AM    <SYMLINK>      link.txt [Alpha.txt]
01/01/2021  12:01 AM    <SYMLINK>      selfloop [selfloop]
03/04/2021  05:06 AM             1,500 Alpha.txt
03/04/2021  05:06 AM                 0 delta
07/08/2022  11:59 PM         1,234,567 Gamma.doc
               8 File(s)      1,236,092 bytes
               4 Dir(s)  FREE bytes free
)",
     R"()"},
    {"date last accessed, reversed", R"(dir "ROOT" /O:-A    /V > "OUT")",
     R"( Volume on VOLUME
 Volume Serial Number is XXXX-XXXX

 Directory of ROOT

05/05/2020  05:05 AM    <DIR>           01/01/2099  D----  ROOT/.
04/04/2020  04:04 AM    <DIR>           01/01/2099  D----  ROOT/..
09/09/2020  09:09 AM    <DIR>           01/01/2099  D----  ROOT/Docs
01/01/2021  12:00 AM    <SYMLINK>       01/01/2099  -----  ROOT/link.txt [Alpha.txt]
01/01/2021  12:01 AM    <SYMLINK>       01/01/2099  -----  ROOT/selfloop [selfloop]
08/08/2020  08:08 AM    <DIR>           01/01/2099  D----  ROOT/zeta
03/04/2021  05:06 AM                 0  02/29/2024  ----A  ROOT/delta
03/04/2021  05:06 AM             1,500  06/01/2023  ----A  ROOT/Alpha.txt
01/02/2020  01:14 PM                20  01/01/2023  ----A  ROOT/beta.TXT
07/08/2022  11:59 PM         1,234,567  12/31/2021  ----A  ROOT/Gamma.doc
06/06/2020  06:30 PM    <FIFO>          06/07/2020  -----  ROOT/pipe
11/30/2018  12:00 PM                 5  12/01/2018  -R--A  ROOT/readonly.md
               8 File(s)      1,236,092 bytes
               4 Dir(s)  FREE bytes free
)",
     R"()"},
    {"hidden entries only", R"(dir "ROOT" /A:H > "OUT")",
     R"( Volume on VOLUME
 Volume Serial Number is XXXX-XXXX

 Directory of ROOT

07/07/2020  07:07 AM    <DIR>          .config
05/05/2019  12:00 AM                10 .profile
               1 File(s)             10 bytes
               1 Dir(s)  FREE bytes free
)",
     R"()"},
    {"hidden directories", R"(dir "ROOT" /O:G /A:DH > "OUT")",
     R"( Volume on VOLUME
 Volume Serial Number is XXXX-XXXX

 Directory of ROOT

07/07/2020  07:07 AM    <DIR>          .config
               0 File(s)              0 bytes
               1 Dir(s)  FREE bytes free
)",
     R"()"},
    {"archive-ready and read-only", R"(dir "ROOT" /A:AR > "OUT")",
     R"( Volume on VOLUME
 Volume Serial Number is XXXX-XXXX

 Directory of ROOT

11/30/2018  12:00 PM                 5 readonly.md
               1 File(s)              5 bytes
               0 Dir(s)  FREE bytes free
)",
     R"()"},
    {"every entry, wide", R"(dir "ROOT" /O:GN    /A /W > "OUT")",
     R"( Volume on VOLUME
 Volume Serial Number is XXXX-XXXX

 Directory of ROOT

[.]             [..]            [.config]       [Docs]          [zeta]
.profile        Alpha.txt       beta.TXT        delta           Gamma.doc
link.txt        pipe            readonly.md     selfloop
               9 File(s)      1,236,102 bytes
               5 Dir(s)  FREE bytes free
)",
     R"()"},
    {"a pattern with backslashes and another case", R"(dir "ROOT\*.TXT" /O:N    > "OUT")",
     R"( Volume on VOLUME
 Volume Serial Number is XXXX-XXXX

 Directory of ROOT

03/04/2021  05:06 AM             1,500 Alpha.txt
01/02/2020  01:14 PM                20 beta.TXT
01/01/2021  12:00 AM    <SYMLINK>      link.txt [Alpha.txt]
               3 File(s)          1,520 bytes
               0 Dir(s)  FREE bytes free
)",
     R"()"},
    {"names only", R"(dir "ROOT" /O:GN    /B > "OUT")",
     R"(Docs
zeta
Alpha.txt
beta.TXT
delta
Gamma.doc
link.txt
pipe
readonly.md
selfloop
)",
     R"()"},
    {"subfolders", R"(dir "ROOT" /O:GN    /S > "OUT")",
     R"( Volume on VOLUME
 Volume Serial Number is XXXX-XXXX

 Directory of ROOT

05/05/2020  05:05 AM    <DIR>          .
04/04/2020  04:04 AM    <DIR>          ..
09/09/2020  09:09 AM    <DIR>          Docs
08/08/2020  08:08 AM    <DIR>          zeta
03/04/2021  05:06 AM             1,500 Alpha.txt
01/02/2020  01:14 PM                20 beta.TXT
03/04/2021  05:06 AM                 0 delta
07/08/2022  11:59 PM         1,234,567 Gamma.doc
01/01/2021  12:00 AM    <SYMLINK>      link.txt [Alpha.txt]
06/06/2020  06:30 PM    <FIFO>         pipe
11/30/2018  12:00 PM                 5 readonly.md
01/01/2021  12:01 AM    <SYMLINK>      selfloop [selfloop]
               8 File(s)      1,236,092 bytes

 Directory of ROOT/.config

07/07/2020  07:07 AM    <DIR>          .
05/05/2020  05:05 AM    <DIR>          ..
07/07/2017  07:07 AM                 1 c.txt
               1 File(s)              1 bytes

 Directory of ROOT/Docs

09/09/2020  09:09 AM    <DIR>          .
05/05/2020  05:05 AM    <DIR>          ..
10/10/2020  10:10 AM    <DIR>          Sub
01/01/2021  12:02 AM    <SYMLINKD>     up [..]
02/02/2022  02:02 AM               300 Note.txt
               1 File(s)            300 bytes

 Directory of ROOT/Docs/Sub

10/10/2020  10:10 AM    <DIR>          .
09/09/2020  09:09 AM    <DIR>          ..
               0 File(s)              0 bytes

 Directory of ROOT/zeta

08/08/2020  08:08 AM    <DIR>          .
05/05/2020  05:05 AM    <DIR>          ..
03/03/2023  03:45 PM                42 Z.TXT
               1 File(s)             42 bytes

     Total Files Listed:
              11 File(s)      1,236,435 bytes
              14 Dir(s)  FREE bytes free
)",
     R"()"},
    {"subfolders, names only, lower case", R"(dir "ROOT" /O:GN    /S /B /L > "OUT")",
     R"(ROOT/docs
ROOT/zeta
ROOT/alpha.txt
ROOT/beta.txt
ROOT/delta
ROOT/gamma.doc
ROOT/link.txt
ROOT/pipe
ROOT/readonly.md
ROOT/selfloop
ROOT/.config/c.txt
ROOT/docs/sub
ROOT/docs/up
ROOT/docs/note.txt
ROOT/zeta/z.txt
)",
     R"()"},
    {"a pattern in every subfolder", R"(dir "ROOT/*.txt" /S /B)",
     R"(ROOT/Alpha.txt
ROOT/beta.TXT
ROOT/link.txt
ROOT/.config/c.txt
ROOT/Docs/Note.txt
ROOT/zeta/Z.TXT
)",
     R"()"},
    {"subfolders, wide, lower case", R"(dir "ROOT" /O:N /S /W /L > "OUT")",
     R"( Volume on VOLUME
 Volume Serial Number is XXXX-XXXX

 Directory of ROOT

[.]             [..]            alpha.txt       beta.txt        delta
[docs]          gamma.doc       link.txt        pipe            readonly.md
selfloop        [zeta]
               8 File(s)      1,236,092 bytes

 Directory of ROOT/.config

[.]             [..]            c.txt
               1 File(s)              1 bytes

 Directory of ROOT/docs

[.]             [..]            note.txt        [sub]           [up]
               1 File(s)            300 bytes

 Directory of ROOT/docs/sub

[.]             [..]
               0 File(s)              0 bytes

 Directory of ROOT/zeta

[.]             [..]            z.txt
               1 File(s)             42 bytes

     Total Files Listed:
              11 File(s)      1,236,435 bytes
              14 Dir(s)  FREE bytes free
)",
     R"()"},
    {"subfolders, hidden only, verbose", R"(dir "ROOT" /O:GN    /A:H /S /V /L   > "OUT")",
     R"( Volume on VOLUME
 Volume Serial Number is XXXX-XXXX

 Directory of ROOT

07/07/2020  07:07 AM    <DIR>           01/01/2099  D-H--  ROOT/.config
05/05/2019  12:00 AM                10  05/06/2019  --H-A  ROOT/.profile
               1 File(s)             10 bytes

     Total Files Listed:
               1 File(s)             10 bytes
               1 Dir(s)  FREE bytes free
)",
     R"()"},
    {"nothing matches", R"(dir "ROOT/*.nothing" /O:G  /V /L   > "OUT")",
     R"( Volume on VOLUME
 Volume Serial Number is XXXX-XXXX

 Directory of ROOT

)",
     R"(File Not Found: ROOT/*.nothing
)"},
    {"a folder that does not exist", R"(dir "ROOT/missing/x.txt" > "OUT")",
     R"( Volume on VOLUME
 Volume Serial Number is XXXX-XXXX

 Directory of ROOT/missing

)",
     R"(File Not Found: ROOT/missing/x.txt
)"},
    {"/L keeps the case of the listed folder, lowers the names below it",
     R"(dir "ROOT/Docs" /O:GN    /S /V /L > "OUT")",
     R"( Volume on VOLUME
 Volume Serial Number is XXXX-XXXX

 Directory of ROOT/Docs

09/09/2020  09:09 AM    <DIR>           01/01/2099  D----  ROOT/Docs/.
05/05/2020  05:05 AM    <DIR>           01/01/2099  D----  ROOT/Docs/..
10/10/2020  10:10 AM    <DIR>           01/01/2099  D----  ROOT/Docs/sub
01/01/2021  12:02 AM    <SYMLINKD>      01/01/2099  D----  ROOT/Docs/up [..]
02/02/2022  02:02 AM               300  02/03/2022  ----A  ROOT/Docs/note.txt
               1 File(s)            300 bytes

 Directory of ROOT/Docs/sub

10/10/2020  10:10 AM    <DIR>           01/01/2099  D----  ROOT/Docs/sub/.
09/09/2020  09:09 AM    <DIR>           01/01/2099  D----  ROOT/Docs/sub/..
               0 File(s)              0 bytes

     Total Files Listed:
               1 File(s)            300 bytes
               6 Dir(s)  FREE bytes free
)",
     R"()"},
    {"/L with /S /B: the listed folder's case, then lower case", R"(dir "ROOT/Docs" /S /B /L)",
     R"(ROOT/Docs/note.txt
ROOT/Docs/sub
ROOT/Docs/up
)",
     R"()"},
    {"/V without /L: full paths as they are", R"(dir "ROOT/Docs" /O:N /S /V)",
     R"( Volume on VOLUME
 Volume Serial Number is XXXX-XXXX

 Directory of ROOT/Docs

09/09/2020  09:09 AM    <DIR>           01/01/2099  D----  ROOT/Docs/.
05/05/2020  05:05 AM    <DIR>           01/01/2099  D----  ROOT/Docs/..
02/02/2022  02:02 AM               300  02/03/2022  ----A  ROOT/Docs/Note.txt
10/10/2020  10:10 AM    <DIR>           01/01/2099  D----  ROOT/Docs/Sub
01/01/2021  12:02 AM    <SYMLINKD>      01/01/2099  D----  ROOT/Docs/up [..]
               1 File(s)            300 bytes

 Directory of ROOT/Docs/Sub

10/10/2020  10:10 AM    <DIR>           01/01/2099  D----  ROOT/Docs/Sub/.
09/09/2020  09:09 AM    <DIR>           01/01/2099  D----  ROOT/Docs/Sub/..
               0 File(s)              0 bytes

     Total Files Listed:
               1 File(s)            300 bytes
               6 Dir(s)  FREE bytes free
)",
     R"()"},
    {"nothing matches with /S /B", R"(dir "ROOT/*.nothing" /S /B > "OUT")", R"()",
     R"(File Not Found: ROOT/*.nothing
)"},
};

bool setDosAttrib(const std::string& path, const std::string& value) {
    return ::lsetxattr(path.c_str(), "user.DOSATTRIB", value.data(), value.size(), 0) == 0;
}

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
    if (!setDosAttrib(p("sys.bin"), std::string("0x24\0", 5))) {
        GTEST_SKIP() << "the file system refuses user extended attributes";
    }
    // Wine's text: hidden, and ready for archiving as every file there.
    ASSERT_TRUE(setDosAttrib(p("hid.dat"), "0x2"));
    ASSERT_TRUE(setDosAttrib(p("odd.dat"), std::string("\x04\x00\x04\x00\x01", 5)));
    // Samba 4's record (version 5): archive cleared; hidden without archive.
    auto samba = [](char bits) {
        return std::string("\0\0\5\0\5\0\0\0\x11\0\0\0", 12) + bits +
               std::string("\0\0\0\x63\x32\x0d\xa6\xd9\x91\xdd\x01", 11);
    };
    ASSERT_TRUE(setDosAttrib(p("noarch.dat"), samba('\0')));
    ASSERT_TRUE(setDosAttrib(p("shid.dat"), samba('\x02')));
    ASSERT_TRUE(setDosAttrib(p("hdir"), "0x12"));
    setTimes(p("hdir"), when, kFuture);
    setTimes(root, when, kFuture);
    setTimes(base.str(), when, kFuture);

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
    for (const char* name :
         {"zz.txt", "é3.txt", "e2.txt", "E4.TXT", "Ärger.txt", "apfel.txt", "~tilde.txt", "10.txt",
          "9.txt", "_under.txt", "Beta.txt", "beta.txt", "ΣΟΦΟΣ.md"}) {
        makeFile(root + "/" + name, 1, when, when);
    }
    for (const char* folder : {"Über", "uber2", "Ubahn"}) {
        ::mkdir((root + "/" + folder).c_str(), 0755);
        makeFile(root + "/" + folder + "/x", 1, when, when);
    }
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
    RunResult swedish =
        testing::runScript(work, script, {{"LOCPATH", locales}, {"LC_ALL", "sv_SE.UTF-8"}});
    EXPECT_EQ(swedish.out, "apa\norm\nzebra\närlig\nÖl\n") << swedish.err;
    RunResult root_ = testing::runScript(work, script, {{"LOCPATH", locales}, {"LC_ALL", "C"}});
    EXPECT_EQ(root_.out, "apa\närlig\nÖl\norm\nzebra\n") << root_.err;
}

TEST(Interpreter, RunsEveryLineAndReportsWhatItCannotDo) {
    TempDir work;
    std::string folder = work / "in";
    ::mkdir(folder.c_str(), 0755);
    testing::writeFile(folder + "/100% sure.txt", "x");
    std::string out1 = work / "one.txt";
    std::string out2 = work / "two.txt";
    std::string script = "@echo off\r\n"
                         "\r\n"
                         "dir \"" +
                         folder + "/100%% sure.txt\" /B  > \"" + out1 +
                         "\"\r\n"
                         "frobnicate \"x\"\n"
                         "dir \"" +
                         folder + "/*.none\" /B >\"" + out2 +
                         "\"\r\n"
                         "dir \"" +
                         folder +
                         "\" /Z\r\n"
                         "rem dir \"/ignored\"\r\n"
                         "dir \"" +
                         folder +
                         "\" /B /L\r\n"
                         // Output that cannot be written ends the script.
                         "dir \"" +
                         folder + "\" /B > \"" + work.str() +
                         "/no/such/dir/f.txt\"\r\n"
                         "dir \"/never\" /B\r\n";
    RunResult run = testing::runScript(work, script);
    EXPECT_EQ(testing::readFile(out1), "100% sure.txt\n");
    EXPECT_EQ(testing::readFile(out2), "") << "the redirection replaces the file even when "
                                              "nothing is listed";
    EXPECT_EQ(run.out, "100% sure.txt\n");
    EXPECT_EQ(run.err,
              "'frobnicate' is not recognized as an internal or external command, operable "
              "program or batch file.\n"
              "File Not Found: " +
                  folder +
                  "/*.none\n"
                  "Invalid switch - \"Z\".\n"
                  "Cannot write to " +
                  work.str() + "/no/such/dir/f.txt: No such file or directory\n");
    EXPECT_EQ(run.exitCode, 1);

    run = testing::runScript(work, "exit\r\ndir \"/never\" /B\r\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
}

TEST(Interpreter, RefusesANulInALineAndASwitchWithoutItsLetter) {
    TempDir work;
    const std::string tree = work / "tree";
    std::filesystem::create_directories(tree + "/etc");
    testing::writeFile(tree + "/listed.txt", "");
    const std::string out = work / "out.txt";
    const std::string nul(1, '\0');
    RunResult run =
        testing::runScript(work, "dir \"" + tree + nul + "/etc\" /B > \"" + out + "\"\r\n" +
                                     "dir \"" + tree + "\" /B " + nul + "\r\n" + "dir \"" + tree +
                                     "\" /B /\r\n" + "dir / \"" + tree + "\" /B\r\n");
    EXPECT_EQ(run.err, "The syntax of the command is incorrect.\n"
                       "The syntax of the command is incorrect.\n"
                       "Invalid switch - \"\".\n"
                       "Invalid switch - \"\".\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(Interpreter, ReportsAScriptItCannotRead) {
    TempDir work;
    std::string missing = work / "missing.bat";
    RunResult run = testing::runCommand({testing::interpreterPath(), missing});
    EXPECT_EQ(run.err, "Cannot read the script " + missing + ": No such file or directory\n");
    EXPECT_EQ(run.exitCode, 1);
    run = testing::runCommand({testing::interpreterPath()});
    EXPECT_EQ(run.err, "Usage: sorvane-cmd SCRIPT\n");
}

TEST(Interpreter, ReportsAnUnreadableSubfolderAndGoesOn) {
    // Root reads every folder: as root, the interpreter runs as "nobody".
    auto ordinaryUser = testing::ordinaryUserPrefix();
    if (!ordinaryUser) {
        GTEST_SKIP() << "running as root without setpriv to drop to an ordinary user";
    }
    const std::vector<std::string>& prefix = *ordinaryUser;
    TempDir work;
    ::chmod(work.str().c_str(), 0755);
    std::string folder = work / "tree";
    ::mkdir(folder.c_str(), 0755);
    ::mkdir((folder + "/closed").c_str(), 0755);
    ::mkdir((folder + "/open").c_str(), 0755);
    testing::writeFile(folder + "/open/f.txt", "x");
    ::chmod((folder + "/closed").c_str(), 0);
    std::string script = work / "script.bat";
    testing::writeFile(script, "dir \"" + folder + "\" /S /B\r\n");
    ::chmod(script.c_str(), 0644);
    std::vector<std::string> argv = prefix;
    argv.push_back(testing::interpreterPath());
    argv.push_back(script);
    RunResult run = testing::runCommand(argv);
    EXPECT_EQ(run.out, folder + "/closed\n" + folder + "/open\n" + folder + "/open/f.txt\n");
    EXPECT_EQ(run.err, "Cannot read the directory " + folder + "/closed: Permission denied\n");
    EXPECT_EQ(run.exitCode, 1);
}

// A tree with every kind of entry the listing tells apart, spread over
// enough folders, levels and siblings to keep the threads that read ahead
// busy: files of odd names and stored attributes, hidden and read-only
// files, links to files and folders, dangling and looping links, a FIFO, a
// socket, devices where they can be made, an unreadable folder and a chain
// of folders deeper than the walk keeps open.
void makeEveryKindTree(const std::string& root, bool* storedAttributes) {
    auto p = [&](const std::string& name) { return root + "/" + name; };
    const time_t base = utc(2021, 6, 1, 8, 0);
    ::mkdir(root.c_str(), 0755);
    *storedAttributes = true;
    for (int top = 0; top < 12; ++top) {
        std::string folder = p((top % 2 ? "Dir" : "dir") + std::to_string(top));
        ::mkdir(folder.c_str(), 0755);
        for (int sub = 0; sub < 4; ++sub) {
            std::string inner = folder + "/Sub " + std::to_string(sub);
            ::mkdir(inner.c_str(), 0755);
            for (int f = 0; f < 5; ++f) {
                std::string file = inner + "/F" + std::to_string(f) + (f % 2 ? ".TXT" : ".dat");
                makeFile(file, static_cast<std::size_t>(top * 100 + sub * 10 + f),
                         base + top * 3600 + sub * 60 + f, base + 86400 * f);
            }
            setTimes(inner, base + sub, kFuture);
        }
        makeFile(folder + "/Ärger.txt", 3, base - 86400 * top, base);
        makeFile(folder + "/.hidden", 4, base, base);
        makeFile(folder + "/F.sys", 5, base, base);
        if (::lsetxattr((folder + "/F.sys").c_str(), "user.DOSATTRIB", "0x24", 4, 0) != 0) {
            *storedAttributes = false;
        }
        setTimes(folder, base + top * 7, kFuture);
    }
    // A folder large enough to be read in chunks on several threads: names
    // in both cases, with accents and symbols, hidden ones, links and
    // subfolders among them, sizes and times in no order of the names.
    const std::string many = p("Many");
    ::mkdir(many.c_str(), 0755);
    const char* const stems[] = {"Name",  "name",  "\xc3\xa9t\xc3\xa9", "_x", "~Tilde", "10", "9",
                                 "a.b.C", "ZZ top"};
    for (int i = 0; i < 4500; ++i) {
        const std::string name = many + "/" + stems[i % 9] + std::to_string((i * 7919) % 4500) +
                                 (i % 4 == 0 ? ".TXT" : ".dat");
        if (i % 500 == 7) {
            ::mkdir(name.c_str(), 0755);
        } else if (i % 100 == 3) {
            ::symlink("../plain.txt", name.c_str());
        } else {
            makeFile(name, static_cast<std::size_t>((i * 31) % 97), base + (i * 13) % 5000,
                     base + i);
            if (i % 50 == 1) {
                ::rename(name.c_str(), (many + "/." + std::to_string(i)).c_str());
            }
        }
    }
    makeFile(p("plain.txt"), 1, base, base);
    makeFile(p("readonly.md"), 2, base, base);
    ::chmod(p("readonly.md").c_str(), 0444);
    makeFile(p("new\nline"), 3, base, base);
    ::mkfifo(p("pipe").c_str(), 0644);
    int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string sockPath = p("sock");
    if (sock >= 0 && sockPath.size() < sizeof address.sun_path) {
        std::memcpy(address.sun_path, sockPath.c_str(), sockPath.size() + 1);
        ::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    if (sock >= 0) {
        ::close(sock);
    }
    // Devices only where the system lets this user make them (never opened).
    ::mknod(p("char device").c_str(), S_IFCHR | 0644, makedev(1, 3));
    ::mknod(p("block device").c_str(), S_IFBLK | 0644, makedev(7, 0));
    ::symlink("plain.txt", p("to file").c_str());
    ::symlink("dir0", p("to folder").c_str());
    ::symlink("no/such", p("dangling").c_str());
    ::symlink("loop", p("loop").c_str());
    ::mkdir(p("closed").c_str(), 0755);
    makeFile(p("closed/inside.txt"), 6, base, base);
    ::chmod(p("closed").c_str(), 0);
    std::string deep = p("deep");
    for (int level = 0; level < 70; ++level) {
        ::mkdir(deep.c_str(), 0755);
        if (level % 20 == 0) {
            makeFile(deep + "/at " + std::to_string(level), static_cast<std::size_t>(level), base,
                     base);
        }
        deep += "/L" + std::to_string(level % 3);
    }
}

TEST(DirListing, ReadingAheadOnThreadsChangesNothing) {
    TempDir work;
    ::chmod(work.str().c_str(), 0755);
    std::string root = work / "Every Kind";
    bool storedAttributes = false;
    makeEveryKindTree(root, &storedAttributes);
    // As root the closed folder would be read: the listings run as an
    // ordinary user where that can be arranged.
    std::vector<std::string> prefix =
        testing::ordinaryUserPrefix().value_or(std::vector<std::string>{});
    const bool closedIsClosed = ::geteuid() != 0 || !prefix.empty();

    // Each mix with a line its listing must hold, so that an empty listing
    // never passes for an equal one.
    const std::pair<const char*, const char*> mixes[] = {
        {"/O:GN    /S /V /L", "/deep/l0/l1/l2/l0"},
        {"/S /B", "/Dir11/Sub 3/F4.dat"},
        {"/S /W /L", "[sub 3]"},
        {"/O:-N /S /A", "at 60"},
        {"/O:S /S /A:-D", "sock"},
        {"/O:-D /S /A:H", ".hidden"},
        {"/O:GE /S /A:-D /-C", "F.sys"},
    };
    for (const auto& [mix, mustHold] : mixes) {
        SCOPED_TRACE(mix);
        std::string script = work / "script.bat";
        testing::writeFile(script, "dir \"" + root + "\" " + mix + "\r\n");
        ::chmod(script.c_str(), 0644);
        auto listing = [&](const char* threads) {
            // The environment is set before dropping to the ordinary user,
            // who may not be able to search the folders above the build.
            std::vector<std::string> argv = {"env", "TZ=UTC", "LC_ALL=C.UTF-8",
                                             std::string("SORVANE_CMD_THREADS=") + threads};
            argv.insert(argv.end(), prefix.begin(), prefix.end());
            argv.push_back(testing::interpreterPath());
            argv.push_back(script);
            RunResult run = testing::runCommand(argv);
            // The free bytes change while the tests run.
            run.out = normalise(run.out, root);
            return run;
        };
        RunResult alone = listing("1");
        EXPECT_NE(alone.out.find(mustHold), std::string::npos) << alone.out;
        if (closedIsClosed) {
            EXPECT_NE(alone.err.find("Cannot read the directory " + root + "/closed"),
                      std::string::npos)
                << alone.err;
        }
        for (const char* threads : {"2", "8"}) {
            SCOPED_TRACE(std::string("threads: ") + threads);
            RunResult ahead = listing(threads);
            EXPECT_TRUE(ahead.out == alone.out) << "one thread:\n"
                                                << alone.out << "\nthreads:\n"
                                                << ahead.out;
            EXPECT_EQ(ahead.err, alone.err);
            EXPECT_EQ(ahead.exitCode, alone.exitCode);
        }
    }
    if (!storedAttributes) {
        std::printf("note: no stored DOS attributes here (the file system refuses them)\n");
    }
    ::chmod((root + "/closed").c_str(), 0755);
}

TEST(DirListing, AHugeSizeKeepsABlankBeforeIt) {
    TempDir base;
    std::string root = base / "huge";
    ::mkdir(root.c_str(), 0755);
    const time_t when = utc(2024, 5, 6, 4, 55);
    const std::pair<const char*, std::uint64_t> sizes[] = {
        {"terabyte.img", 1099511627776ull}, // 17 characters with separators
        {"ten.img", 10995116277760ull},     // 18: as wide as the column
    };
    for (const auto& [name, size] : sizes) {
        std::string path = root + "/" + name;
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        bool sized = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
        int error = errno;
        ::close(fd);
        if (!sized) {
            GTEST_SKIP() << "this file system holds no sparse file of " << size
                         << " bytes: " << std::strerror(error);
        }
        setTimes(path, when, when);
    }
    setTimes(root, when, kFuture);
    setTimes(base.str(), when, kFuture);
    const std::vector<ScriptCase> cases = {
        {"normal", R"(dir "ROOT" /O:S)",
         R"( Volume on VOLUME
 Volume Serial Number is XXXX-XXXX

 Directory of ROOT

05/06/2024  04:55 AM    <DIR>          .
05/06/2024  04:55 AM    <DIR>          ..
05/06/2024  04:55 AM 1,099,511,627,776 terabyte.img
05/06/2024  04:55 AM 10,995,116,277,760 ten.img
               2 File(s) 12,094,627,905,536 bytes
               2 Dir(s)  FREE bytes free
)",
         ""},
        {"verbose", R"(dir "ROOT" /O:-S /A:-D /V)",
         R"( Volume on VOLUME
 Volume Serial Number is XXXX-XXXX

 Directory of ROOT

05/06/2024  04:55 AM 10,995,116,277,760  05/06/2024  ----A  ROOT/ten.img
05/06/2024  04:55 AM 1,099,511,627,776  05/06/2024  ----A  ROOT/terabyte.img
               2 File(s) 12,094,627,905,536 bytes
               0 Dir(s)  FREE bytes free
)",
         ""},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir work;
        RunResult run = testing::runScript(work, platform::replaceAll(c.script, "ROOT", root));
        EXPECT_EQ(normalise(run.out, root), c.listing);
        EXPECT_EQ(run.err, c.problems);
    }
}

TEST(DirListing, ScriptsGiveTheirListings) {
    Fixture fixture;
    runTable(fixture, kListingCases);
}

} // namespace
} // namespace sorvane::cmd
