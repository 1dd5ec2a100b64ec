// The listings that sorvane-cmd writes for a table of scripts, run on a
// fixture tree with fixed sizes and times.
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

// Each case holds a name, the script, the listing it must give and the problems it must report; an
// empty last text expects no problem. Many cases list the same twelve visible entries in another
// order, so their totals agree: 1,500 + 20 + 0 + 1,234,567 + 5 = 1,236,092 bytes. The two plain
// links and the pipe count as files of 0 bytes, which makes 8 files, and "." and ".." count beside
// Docs and zeta, which makes 4 folders. Those two stay at the top whatever the sort, even with
// /O:-GN. Times appear as the fixture's UTC hours, unshifted.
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

// The /S totals add up the blocks: files 8 + 1 + 1 + 0 + 1 = 11, bytes 1,236,092 + 1 + 300 + 0 +
// 42 = 1,236,435, and folders 4 + 2 + 4 + 2 + 2 = 14, since each block counts its own "." and
// "..". Blocks follow the sort order of the subfolders, depth first, so Docs/Sub comes before
// zeta. A folder with nothing to show gets no block: with /A:H only the root has one. Where
// nothing matches, the heading stays but the totals are left out, and with /B the listing is
// empty.
TEST(DirListing, ScriptsGiveTheirListings) {
    // One tree serves the whole table, so no script may change it: a new entry in ROOT would show
    // up in later cases and also move the time of ".". The files that scripts write to must
    // therefore lie outside ROOT, and not directly in its parent either, whose time is the one
    // shown for "..". If a helper of the fixture fails, the constructor still finishes and the
    // table still runs on the incomplete tree, so the first failure reported is the one to read
    // before any difference between listings.
    Fixture fixture;
    // The folder given is root and not base, so ".." in the first block is the fixture's base
    // folder with its time of 04/04/2020. An entry added to the fixture touches many cases at
    // once: a visible file of 100 bytes in the root adds a line to each full listing, turns 8
    // files into 9 and 1,236,092 bytes into 1,236,192, and raises the /S totals to 12 files and
    // 1,236,535 bytes. Wide listings can also change in their layout, since the entries after the
    // new one move along the columns.
    runTable(fixture.root, kListingCases);
}

} // namespace
} // namespace sorvane::cmd
