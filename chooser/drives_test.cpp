/*
 * Checks the drive rules against hand-written mount tables, with one set of tests for POSIX and
 * another for Windows chosen by the preprocessor, as the two follow different rules for what a
 * drive is. The list tests pass entries through userDrives and compare the mount points in order;
 * the path tests look up positions in the list it returned, so their expected numbers depend on
 * its sorting. Only the last Windows test asks the running system for its drives.
 */
#include "chooser/drives.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sorvane::chooser {
namespace {

#ifndef _WIN32

// One mount table line and whether isUserDrive should accept it.
struct DriveCase {
    MountEntry entry;
    bool offered;
};

// Type and place are tested apart: ext4 on /run/lock is refused for its place, tmpfs on /tmp for
// its type, and /devices and /sysroot show that a prefix must end at a slash.
TEST(Drives, OffersRealFileSystemsAndNeverPseudoOnes) {
    const std::vector<DriveCase> cases = {
        {{"/", "ext4", "/dev/sda2", ""}, true},
        // The root stays even where it is a container's overlay or a live
        // system's memory file system.
        {{"/", "overlay", "overlay", ""}, true},
        {{"/", "tmpfs", "tmpfs", ""}, true},
        {{"/home", "ext4", "/dev/sda3", ""}, true},
        {{"/boot/efi", "vfat", "/dev/sda1", "EFI"}, true},
        {{"/mnt/data", "btrfs", "/dev/nvme0n1p4", ""}, true},
        {{"/media/user/STICK", "vfat", "/dev/sdb1", "STICK"}, true},
        {{"/run/media/user/STICK", "exfat", "/dev/sdb1", "STICK"}, true},
        {{"/srv/share", "nfs4", "server:/export", ""}, true},
        {{"/devices", "ext4", "/dev/sdc1", ""}, true}, // not under /dev
        {{"/sysroot", "xfs", "/dev/sdc2", ""}, true},  // not under /sys
        {{"/proc", "proc", "proc", ""}, false},
        {{"/sys", "sysfs", "sysfs", ""}, false},
        {{"/sys/fs/cgroup", "cgroup2", "cgroup2", ""}, false},
        {{"/proc/sys/fs/binfmt_misc", "binfmt_misc", "binfmt_misc", ""}, false},
        {{"/dev", "devtmpfs", "udev", ""}, false},
        {{"/dev/pts", "devpts", "devpts", ""}, false},
        {{"/dev/shm", "tmpfs", "tmpfs", ""}, false},
        {{"/tmp", "tmpfs", "tmpfs", ""}, false},
        {{"/run", "tmpfs", "tmpfs", ""}, false},
        {{"/run/user/1000", "tmpfs", "tmpfs", ""}, false},
        {{"/run/lock", "ext4", "/dev/sda2", ""}, false},
        {{"/snap/core22/1033", "squashfs", "/dev/loop0", ""}, false},
        {{"/var/lib/docker/overlay2/abc/merged", "overlay", "overlay", ""}, false},
        {{"/home/user/.gvfs", "fuse.gvfsd-fuse", "gvfsd-fuse", ""}, false},
        {{"/sys/kernel/debug", "debugfs", "debugfs", ""}, false},
        {{"relative/dir", "ext4", "/dev/sda5", ""}, false},
        {{"", "ext4", "/dev/sda5", ""}, false},
    };
    for (const DriveCase& c : cases) {
        EXPECT_EQ(isUserDrive(c.entry), c.offered)
            << c.entry.mountPoint << " (" << c.entry.fsType << ")";
    }
}

// Reduces entries to their mount points, so that a whole list can be compared in one expectation
// with order and repeats included.
std::vector<std::string> mountPoints(const std::vector<MountEntry>& drives) {
    std::vector<std::string> points;
    for (const MountEntry& d : drives)
        points.push_back(d.mountPoint);
    return points;
}

// Six entries become four: /proc is dropped and the two STICK lines merge.
TEST(Drives, RootFirstThenPathOrderEachMountPointOnce) {
    const std::vector<MountEntry> table = {
        {"/proc", "proc", "proc", ""},
        {"/media/user/STICK", "vfat", "/dev/sdb1", "OLD"},
        {"/home", "ext4", "/dev/sda3", ""},
        {"/", "ext4", "/dev/sda2", ""},
        {"/boot", "ext4", "/dev/sda1", ""},
        // Mounted again over the same point: the later mount is the one seen.
        {"/media/user/STICK", "exfat", "/dev/sdc1", "NEW"},
    };
    const std::vector<MountEntry> drives = userDrives(table);
    EXPECT_EQ(mountPoints(drives),
              (std::vector<std::string>{"/", "/boot", "/home", "/media/user/STICK"}));
    // The stick sorts last, so back() is the merged entry; name and device show that the later
    // line replaced the earlier one's details too.
    EXPECT_EQ(drives.back().name, "NEW");
    EXPECT_EQ(drives.back().device, "/dev/sdc1");
}

// An empty table and one with only other mounts both gain the root, and in the second it is sorted
// ahead of /data although it is added last.
TEST(Drives, RootIsOfferedEvenWhenTheTableLacksIt) {
    EXPECT_EQ(mountPoints(userDrives({})), std::vector<std::string>{"/"});
    EXPECT_EQ(mountPoints(
                  userDrives({{"/sys", "sysfs", "sysfs", ""}, {"/data", "ext4", "/dev/sdb1", ""}})),
              (std::vector<std::string>{"/", "/data"}));
}

// The expected numbers are positions after sorting, here the same as the order given.
TEST(Drives, DriveOfAPathIsTheLongestMountPointHoldingIt) {
    const std::vector<MountEntry> drives = userDrives({{"/", "ext4", "", ""},
                                                       {"/home", "ext4", "", ""},
                                                       {"/home/user/usb", "vfat", "", ""},
                                                       {"/media", "ext4", "", ""}});
    // "/", "/home", "/home/user/usb", "/media"
    const struct {
        std::string path;
        int drive;
    } cases[] = {
        {"/", 0},
        {"/etc/apt", 0},
        {"/home", 1},
        {"/home/user", 1},
        {"/home/user/usb", 2},
        {"/home/user/usb/photos", 2},
        {"/home/user/usbstick", 1}, // a name that merely begins like a mount point
        {"/homework", 0},
        {"/media", 3},
        {"relative", -1},
        {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(driveIndexOfPath(drives, c.path), c.drive) << c.path;
    // Called directly with no drives, since userDrives would have added the root and the answer
    // would be 0.
    EXPECT_EQ(driveIndexOfPath({}, "/home"), -1);
}

#else
std::vector<std::string> mountPoints(const std::vector<MountEntry>& drives) {
    std::vector<std::string> points;
    for (const MountEntry& d : drives)
        points.push_back(d.mountPoint);
    return points;
}

// A letter without a separator, a folder below a root and a server without a share all fail, as
// none of them is the root of a drive or share.
TEST(Drives, OffersDriveLettersAndShares) {
    const struct {
        const char* root;
        bool offered;
    } cases[] = {
        {"C:\\", true},
        {"d:/", true},
        {"\\\\server\\share\\", true},
        {"\\\\server\\share", true},
        {"C:", false},
        {"C:\\Users", false},
        {"\\\\server", false},
        {"\\\\server\\", false},
        {"/", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isUserDrive(MountEntry{c.root, "NTFS", "", ""}), c.offered) << c.root;
}

TEST(Drives, LettersInOrderThenSharesEachOnce) {
    const std::vector<MountEntry> drives = userDrives({{"Z:\\", "", "", ""},
                                                       {"\\\\srv\\data\\", "", "", ""},
                                                       {"c:\\", "NTFS", "", "OLD"},
                                                       {"D:\\", "", "", ""},
                                                       {"C:\\", "NTFS", "", "SYSTEM"}});
    EXPECT_EQ(mountPoints(drives),
              (std::vector<std::string>{"C:\\", "D:\\", "Z:\\", "\\\\srv\\data\\"}));
    EXPECT_EQ(drives.front().name, "SYSTEM");
}

TEST(Drives, DriveOfAPathIsItsLetterOrShare) {
    const std::vector<MountEntry> drives =
        userDrives({{"C:\\", "", "", ""}, {"Z:\\", "", "", ""}, {"\\\\srv\\data\\", "", "", ""}});
    const struct {
        std::string path;
        int drive;
    } cases[] = {
        {"C:\\", 0},
        {"c:\\users\\u", 0},
        {"C:/Users", 0},
        {"Z:\\tmp", 1},
        {"\\\\srv\\data", 2},
        {"\\\\SRV\\Data\\docs", 2},
        {"\\\\srv\\database", -1},
        {"D:\\", -1},
        {"relative", -1},
        {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(driveIndexOfPath(drives, c.path), c.drive) << c.path;
}

TEST(Drives, TheSystemsLogicalDrivesIncludeTheSystemDrive) {
    const std::vector<std::string> points = mountPoints(userDrives(logicalDrives()));
    EXPECT_NE(std::find(points.begin(), points.end(), "C:\\"), points.end());
    for (const std::string& point : points)
        EXPECT_TRUE(std::filesystem::is_directory(point)) << point;
}
#endif

} // namespace
} // namespace sorvane::chooser
