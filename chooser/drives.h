// Which mounted file systems the drive list offers: on POSIX the mount
// table's real file systems, on Windows the drive letters and shares.
#pragma once

#include <string>
#include <vector>

namespace sorvane::chooser {

// One line of the system's mount table.
struct MountEntry {
    std::string mountPoint; // "/", "/home", "/media/user/STICK"
    std::string fsType;     // "ext4", "vfat", "proc", ...
    std::string device;     // "/dev/sda1", "proc", ...
    std::string name;       // volume label, may be empty
};

// True for a file system a user would pick to list: the root always, real
// file systems elsewhere; never the kernel's pseudo file systems, memory file
// systems or anything mounted under /proc, /sys, /dev or /run (apart from
// removable media under /run/media).
bool isUserDrive(const MountEntry& entry);

// The user drives of the mount table: each mount point once, the root first
// (added when the table lacks it), the others in path order.
std::vector<MountEntry> userDrives(const std::vector<MountEntry>& mountTable);

// The drive that holds an absolute path: the longest mount point that is the
// path itself or one of its parents. Returns -1 when no drive holds it.
int driveIndexOfPath(const std::vector<MountEntry>& drives, const std::string& path);

#ifdef _WIN32
// The system's logical drives ("C:\\", ...) with their labels and file
// systems; on Windows the drive list's mount table.
std::vector<MountEntry> logicalDrives();
#endif

} // namespace sorvane::chooser
