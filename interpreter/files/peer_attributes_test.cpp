// DOS attributes set by the real peers that store them on Linux: a Samba
// server of the test's own on 127.0.0.1 (attributes set through smbclient)
// and Wine (attributes set by its attrib command). sorvane-cmd must list the
// files with the attributes those programs gave them. Disks formatted for
// Windows keep the attributes in the file system itself: an NTFS image
// mounted through ntfs-3g and a FAT image mounted by the kernel. Skips where
// the peer is missing or cannot run here.
#include "platform/process.h"
#include "testing/cmd_test_support.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>
#include <linux/msdos_fs.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace sorvane::cmd {
namespace {

using test::TempDir;
using testing::RunResult;

using Clock = std::chrono::steady_clock;

// Processes that the peers leave behind them (daemons that detach) become
// children of the test, so that it can see them end and reap them.
void becomeSubreaper() {
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
}

// Reaps every child left, waiting up to the deadline; false when some are
// still running then.
bool reapChildren(double seconds) {
    auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    while (true) {
        int status = 0;
        pid_t pid = ::waitpid(-1, &status, WNOHANG);
        if (pid < 0 && errno == ECHILD) {
            return true;
        }
        if (pid > 0) {
            continue;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void createFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, "x", 1), 1);
    ::close(fd);
}

// A port on 127.0.0.1 that nothing listens on now.
int freePort() {
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(s);
    return port;
}

bool accepts(int port) {
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    bool connected = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return connected;
}

// A daemon started in a process group of its own, ended with all its
// children by that group's id when the test is done.
class Daemon {
public:
    Daemon(const std::vector<std::string>& argv, const std::string& log) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        std::vector<char*> args;
        for (const auto& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        if (::posix_spawnp(&pid_, args[0], &actions, &attributes, args.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    ~Daemon() { stop(); }
    Daemon(const Daemon&) = delete;
    Daemon& operator=(const Daemon&) = delete;

    bool started() const { return pid_ > 0; }
    bool running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

    void stop() {
        if (pid_ <= 0) {
            return;
        }
        ::kill(-pid_, SIGTERM);
        if (!reapChildren(20)) {
            ::kill(-pid_, SIGKILL);
            reapChildren(10);
        }
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

std::string userName() {
    const passwd* user = ::getpwuid(::getuid());
    return user ? user->pw_name : "nobody";
}

// One attribute switch and what dir lists of a folder with it.
struct ListingCase {
    const char* switches;
    const char* listing;
};

// Lists FILES by name with each case's switches: the listing must be the
// case's, with nothing on standard error where it lists something (an empty
// one says "File Not Found" there).
void expectListings(const std::string& files, std::initializer_list<ListingCase> cases) {
    for (const ListingCase& c : cases) {
        SCOPED_TRACE(c.switches);
        TempDir run;
        RunResult listed =
            testing::runScript(run, "dir \"" + files + "\" /O:N " + c.switches + "\r\n");
        if (*c.listing) {
            EXPECT_EQ(listed.err, "");
        }
        EXPECT_EQ(listed.out, c.listing);
    }
}

TEST(PeerAttributes, SambaSetsThemThroughSmbclient) {
    if (!platform::findProgram("smbd") && !platform::isExecutableFile("/usr/sbin/smbd")) {
        GTEST_SKIP() << "smbd (Debian's samba) is not installed";
    }
    if (!platform::findProgram("smbclient")) {
        GTEST_SKIP() << "smbclient is not installed";
    }
    std::string smbd = platform::findProgram("smbd").value_or("/usr/sbin/smbd");
    becomeSubreaper();
    TempDir work;
    std::string share = work / "share";
    ::mkdir(share.c_str(), 0755);
    for (const char* folder : {"state", "state/private", "lock", "cache", "pid", "ncalrpc"}) {
        ::mkdir((work / folder).c_str(), 0700);
    }
    for (const char* name :
         {"hidden.txt", "system.txt", "both.txt", "plain.txt", "ready.txt", "readonly.txt"}) {
        createFile(share + "/" + name);
    }
    int port = freePort();
    ASSERT_GT(port, 0);
    std::string config = work / "smb.conf";
    std::string user = userName();
    testing::writeFile(config, "[global]\n"
                               "  server role = standalone server\n"
                               "  interfaces = 127.0.0.1\n"
                               "  bind interfaces only = yes\n"
                               "  smb ports = " +
                                   std::to_string(port) +
                                   "\n"
                                   "  disable netbios = yes\n"
                                   "  private dir = " +
                                   (work / "state/private").string() +
                                   "\n  state directory = " + (work / "state").string() +
                                   "\n  lock directory = " + (work / "lock").string() +
                                   "\n  cache directory = " + (work / "cache").string() +
                                   "\n  pid directory = " + (work / "pid").string() +
                                   "\n  ncalrpc dir = " + (work / "ncalrpc").string() +
                                   "\n  log file = " + (work / "smbd.log").string() +
                                   "\n"
                                   "  map to guest = Bad User\n"
                                   "  guest account = " +
                                   user +
                                   "\n"
                                   "  load printers = no\n"
                                   "  printcap name = /dev/null\n"
                                   "  disable spoolss = yes\n"
                                   "  store dos attributes = yes\n"
                                   "[share]\n"
                                   "  path = " +
                                   share +
                                   "\n"
                                   "  read only = no\n"
                                   "  guest ok = yes\n"
                                   "  force user = " +
                                   user + "\n");
    std::string log = work / "smbd.out";
    Daemon server({smbd, "--foreground", "--no-process-group", "--debug-stdout", "-s", config},
                  log);
    ASSERT_TRUE(server.started()) << "cannot start " << smbd;
    auto deadline = Clock::now() + std::chrono::seconds(30);
    while (!accepts(port) && server.running() && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!accepts(port)) {
        std::string why = testing::readFile(log);
        server.stop();
        GTEST_SKIP() << "smbd does not serve on 127.0.0.1:" << port << " here:\n" << why;
    }

    RunResult set = testing::runCommandWithin(
        {"smbclient", "-s", config, "-N", "-p", std::to_string(port), "//127.0.0.1/share", "-c",
         "setmode hidden.txt +h; setmode system.txt +s; setmode both.txt +hs; "
         "setmode ready.txt +a; setmode readonly.txt +r; ls"},
        60);
    server.stop();
    ASSERT_EQ(set.exitCode, 0) << set.out << set.err;
    // An smbd that is not root may be refused what it does for a client.
    if (set.out.find("NT_STATUS_") != std::string::npos ||
        set.err.find("NT_STATUS_") != std::string::npos) {
        GTEST_SKIP() << "Samba cannot set attributes here (smbd as user " << user << "):\n"
                     << set.out << set.err;
    }
    // What Samba says the files now are, for reading a failure.
    SCOPED_TRACE("smbclient ls:\n" + set.out);

    struct Case {
        const char* switches;
        const char* listing;
    };
    const Case cases[] = {
        {"/A:H /B", "both.txt\nhidden.txt\n"},
        {"/A:S /B", "both.txt\nsystem.txt\n"},
        {"/A:R /B", "readonly.txt\n"},
        // A file Samba never touched is ready for archiving, as on Windows;
        // setmode kept the rest as Samba had them: not archive-ready.
        {"/A:A /B", "plain.txt\nready.txt\n"},
        {"/A:-D /V", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switches);
        TempDir run;
        RunResult listed =
            testing::runScript(run, "dir \"" + share + "\" /O:N " + c.switches + "\r\n");
        EXPECT_EQ(listed.err, "");
        if (c.listing) {
            EXPECT_EQ(listed.out, c.listing);
            continue;
        }
        for (const char* line : {"--HS-  " /* both */, "--H--  " /* hidden */,
                                 "-R---  " /* readonly */, "---S-  " /* system */}) {
            EXPECT_NE(listed.out.find(line), std::string::npos) << line << "\n" << listed.out;
        }
        EXPECT_NE(listed.out.find("----A  " + share + "/ready.txt"), std::string::npos)
            << listed.out;
        EXPECT_NE(listed.out.find("----A  " + share + "/plain.txt"), std::string::npos)
            << listed.out;
    }
}

TEST(PeerAttributes, WineSetsThemThroughAttrib) {
    if (!platform::findProgram("wine") || !platform::findProgram("wineserver")) {
        GTEST_SKIP() << "Wine is not installed";
    }
    becomeSubreaper();
    TempDir work;
    std::string files = work / "files";
    ::mkdir(files.c_str(), 0755);
    for (const char* name : {"hidden.txt", "system.txt", "both.txt", "plain.txt", "cleared.txt"}) {
        createFile(files + "/" + name);
    }
    // A Wine prefix, home and temporary folder (where Wine puts its server's
    // socket) of the test's own, no display, no downloads.
    std::string temporary = work / "tmp";
    ::mkdir(temporary.c_str(), 0700);
    std::vector<std::string> environment = {"env",
                                            "-u",
                                            "DISPLAY",
                                            "-u",
                                            "WAYLAND_DISPLAY",
                                            "WINEPREFIX=" + (work / "prefix").string(),
                                            "HOME=" + work.str(),
                                            "TMPDIR=" + temporary,
                                            "XDG_CACHE_HOME=" + (work / "cache").string(),
                                            "XDG_CONFIG_HOME=" + (work / "config").string(),
                                            "XDG_DATA_HOME=" + (work / "data").string(),
                                            "WINEDEBUG=-all",
                                            "WINEDLLOVERRIDES=mscoree,mshtml="};
    std::string windowsPath = "Z:" + files;
    for (char& c : windowsPath) {
        if (c == '/') {
            c = '\\';
        }
    }
    auto attrib = [&](const std::string& change, const char* name) {
        return "attrib " + change + " " + windowsPath + "\\" + name;
    };
    std::vector<std::string> command = environment;
    command.insert(command.end(),
                   {"wine", "cmd", "/c",
                    attrib("+h", "hidden.txt") + " & " + attrib("+s", "system.txt") + " & " +
                        attrib("+h", "both.txt") + " & " + attrib("+s", "both.txt") + " & " +
                        attrib("+h", "cleared.txt") + " & " + attrib("-h", "cleared.txt") +
                        " & attrib " + windowsPath + "\\*.txt"});
    RunResult set = testing::runCommandWithin(command, 180);
    std::vector<std::string> stop = environment;
    stop.insert(stop.end(), {"wineserver", "-k"});
    testing::runCommandWithin(stop, 60);
    EXPECT_TRUE(reapChildren(30)) << "Wine's processes did not end";
    if (set.exitCode != 0 || set.out.find("hidden.txt") == std::string::npos) {
        GTEST_SKIP() << "Wine cannot run here: " << set.out << set.err;
    }
    // What Wine says the files now are, for reading a failure.
    SCOPED_TRACE("wine attrib:\n" + set.out);

    expectListings(files,
                   {
                       {"/A:H /B", "both.txt\nhidden.txt\n"},
                       {"/A:S /B", "both.txt\nsystem.txt\n"},
                       // Wine keeps no archive bit: every file is ready for archiving.
                       {"/A:A /B", "both.txt\ncleared.txt\nhidden.txt\nplain.txt\nsystem.txt\n"},
                       {"/A:-A /B", ""},
                   });
    TempDir run;
    RunResult verbose = testing::runScript(run, "dir \"" + files + "\" /O:N /A:-D /V\r\n");
    for (const char* line : {"--HSA  ", "--H-A  ", "---SA  "}) {
        EXPECT_NE(verbose.out.find(line), std::string::npos) << line << "\n" << verbose.out;
    }
    EXPECT_NE(verbose.out.find("----A  " + files + "/cleared.txt"), std::string::npos)
        << verbose.out;
}

// A file system image of the test's own mounted on a fresh folder, and
// unmounted at the end.
class MountedImage {
public:
    // mkfs and mount: the commands that make the file system on the image
    // and mount it (IMAGE and FOLDER stand for the paths).
    MountedImage(const TempDir& work, std::vector<std::string> mkfs, std::vector<std::string> mount)
        : image_(work / "disk.img"), folder_(work / "disk") {
        if (::geteuid() != 0) {
            reason_ = "mounting a file system image needs root";
            return;
        }
        if (!platform::findProgram(mkfs.front())) {
            reason_ = mkfs.front() + " is not installed";
            return;
        }
        std::filesystem::create_directories(folder_);
        testing::writeFile(image_, "");
        std::filesystem::resize_file(image_, 16 << 20);
        for (auto* command : {&mkfs, &mount}) {
            for (std::string& word : *command) {
                word = word == "IMAGE" ? image_ : word == "FOLDER" ? folder_ : word;
            }
        }
        RunResult made = testing::runCommand(mkfs);
        if (made.exitCode != 0) {
            reason_ = "cannot make the file system: " + made.out + made.err;
            return;
        }
        RunResult mounted = testing::runCommand(mount);
        if (mounted.exitCode != 0) {
            reason_ = "cannot mount the image here: " + mounted.err;
            return;
        }
        mounted_ = true;
    }
    ~MountedImage() {
        if (mounted_) {
            if (testing::runCommand({"umount", folder_}).exitCode != 0) {
                // Still busy for a moment: detached now, freed when the
                // last file closes, so no mount outlives the test.
                testing::runCommand({"umount", "--lazy", folder_});
            }
            // A FUSE file system's daemon ends once it is unmounted.
            reapChildren(10);
        }
    }
    MountedImage(const MountedImage&) = delete;
    MountedImage& operator=(const MountedImage&) = delete;

    // Why it is not there; empty when it is mounted.
    const std::string& reason() const { return reason_; }
    const std::string& folder() const { return folder_; }

private:
    std::string image_;
    std::string folder_;
    std::string reason_;
    bool mounted_ = false;
};

// The files of the disk tests, with the attribute bits Windows would give
// them (FILE_ATTRIBUTE_*).
struct DiskFile {
    const char* name;
    std::uint32_t bits;
};
constexpr DiskFile kDiskFiles[] = {
    {"plain.txt", 0x20}, {"hidden.txt", 0x22},   {"system.txt", 0x24},
    {"both.txt", 0x26},  {"readonly.txt", 0x21}, {"unarchived.txt", 0x00},
};

// What dir lists of those files with each attribute switch.
void expectWindowsAttributes(const std::string& files) {
    expectListings(files, {
                              {"/B", "plain.txt\nreadonly.txt\nunarchived.txt\n"},
                              {"/A:H /B", "both.txt\nhidden.txt\n"},
                              {"/A:S /B", "both.txt\nsystem.txt\n"},
                              {"/A:R /B", "readonly.txt\n"},
                              {"/A:-A /B", "unarchived.txt\n"},
                          });
}

TEST(WindowsDisks, AnNtfsDiskThroughNtfs3gKeepsItsAttributes) {
    becomeSubreaper();
    TempDir work;
    MountedImage disk(work, {"mkntfs", "-F", "-q", "-f", "IMAGE"},
                      {"mount", "-t", "ntfs-3g", "IMAGE", "FOLDER"});
    if (!disk.reason().empty()) {
        GTEST_SKIP() << disk.reason();
    }
    for (const DiskFile& file : kDiskFiles) {
        // More than a byte or two: ntfs-3g reads so small a system file as
        // a special file of Interix.
        std::string path = disk.folder() + "/" + file.name;
        testing::writeFile(path, "written on Windows\r\n");
        // ntfs-3g's own form: most significant byte first.
        unsigned char value[4] = {static_cast<unsigned char>(file.bits >> 24),
                                  static_cast<unsigned char>(file.bits >> 16),
                                  static_cast<unsigned char>(file.bits >> 8),
                                  static_cast<unsigned char>(file.bits)};
        ASSERT_EQ(::setxattr(path.c_str(), "system.ntfs_attrib_be", value, sizeof value, 0), 0)
            << path << ": " << std::strerror(errno);
    }
    expectWindowsAttributes(disk.folder());
}

TEST(WindowsDisks, AFatDiskKeepsItsAttributes) {
    TempDir work;
    MountedImage disk(work, {"mkfs.vfat", "IMAGE"},
                      {"mount", "-t", "vfat", "-o", "loop", "IMAGE", "FOLDER"});
    if (!disk.reason().empty()) {
        GTEST_SKIP() << disk.reason();
    }
    for (const DiskFile& file : kDiskFiles) {
        std::string path = disk.folder() + "/" + file.name;
        testing::writeFile(path, "written on Windows\r\n");
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0) << path;
        std::uint32_t bits = file.bits;
        int set = ::ioctl(fd, FAT_IOCTL_SET_ATTRIBUTES, &bits);
        int error = errno;
        ::close(fd);
        ASSERT_EQ(set, 0) << path << ": " << std::strerror(error);
    }
    expectWindowsAttributes(disk.folder());
}

} // namespace
} // namespace sorvane::cmd
