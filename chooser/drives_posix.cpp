/*
 * Decides which mounts to offer and which of them holds a path, working on the text of paths and
 * types alone, without touching the file system. userDrives filters the table through isUserDrive,
 * merges repeated mount points and sorts what is left; driveIndexOfPath searches such a list and
 * returns a position in it. Both filtering and lookup rest on startsWithDirectory, which matches
 * whole path components.
 */
#include "chooser/drives.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace sorvane::chooser {

namespace {

// Kernel interfaces and memory-backed file systems: nothing a user keeps
// files on to list.
constexpr std::string_view kPseudoTypes[] = {
    "proc",    "sysfs",           "cgroup",      "cgroup2",    "devtmpfs",
    "devpts",  "securityfs",      "debugfs",     "tracefs",    "configfs",
    "fusectl", "mqueue",          "hugetlbfs",   "pstore",     "bpf",
    "autofs",  "binfmt_misc",     "efivarfs",    "rpc_pipefs", "nsfs",
    "tmpfs",   "ramfs",           "overlay",     "squashfs",   "selinuxfs",
    "nfsd",    "fuse.gvfsd-fuse", "fuse.portal", "fuse.lxcfs", "rootfs",
    "none"};

// The character after the prefix must be a slash or the end: /home holds /home/user, but /homework
// has a w there and fails. The root needs its own case because its slash is the whole prefix, and
// /home has an h next, not a second slash.
bool startsWithDirectory(std::string_view path, std::string_view directory) {
    if (directory == "/")
        return !path.empty() && path.front() == '/';
    return path.substr(0, directory.size()) == directory &&
           (path.size() == directory.size() || path[directory.size()] == '/');
}

} // namespace

// The root is accepted before its type is looked at, so an overlay or tmpfs root passes while the
// same types are refused elsewhere.
bool isUserDrive(const MountEntry& entry) {
    const std::string_view mountPoint = entry.mountPoint;
    if (mountPoint == "/")
        return true;
    if (mountPoint.empty() || mountPoint.front() != '/')
        return false;
    if (std::find(std::begin(kPseudoTypes), std::end(kPseudoTypes), entry.fsType) !=
        std::end(kPseudoTypes))
        return false;
    for (std::string_view system : {"/proc", "/sys", "/dev"}) {
        if (startsWithDirectory(mountPoint, system))
            return false;
    }
    if (startsWithDirectory(mountPoint, "/run") && !startsWithDirectory(mountPoint, "/run/media"))
        return false;
    // Snap packages are read-only images, one mount each.
    if (startsWithDirectory(mountPoint, "/snap"))
        return false;
    return true;
}

std::vector<MountEntry> userDrives(const std::vector<MountEntry>& mountTable) {
    std::vector<MountEntry> drives;
    for (const MountEntry& entry : mountTable) {
        if (!isUserDrive(entry))
            continue;
        // A mount point mounted over again appears twice; the later entry is
        // the one in use.
        auto same = std::find_if(drives.begin(), drives.end(), [&](const MountEntry& d) {
            return d.mountPoint == entry.mountPoint;
        });
        if (same != drives.end())
            *same = entry;
        else
            drives.push_back(entry);
    }
    // With the root present, an absolute path has a drive to fall back on in driveIndexOfPath.
    if (std::none_of(drives.begin(), drives.end(),
                     [](const MountEntry& d) { return d.mountPoint == "/"; }))
        drives.push_back(MountEntry{"/", "", "", ""});
    std::sort(drives.begin(), drives.end(), [](const MountEntry& a, const MountEntry& b) {
        if ((a.mountPoint == "/") != (b.mountPoint == "/"))
            return a.mountPoint == "/";
        return a.mountPoint < b.mountPoint;
    });
    return drives;
}

// For /home/user/usb/photos the candidates /, /home and /home/user/usb have lengths 1, 5 and 14,
// so the last wins whatever the list order.
int driveIndexOfPath(const std::vector<MountEntry>& drives, const std::string& path) {
    int best = -1;
    std::size_t bestLength = 0;
    for (std::size_t i = 0; i < drives.size(); ++i) {
        const std::string& mountPoint = drives[i].mountPoint;
        if (mountPoint.empty() || !startsWithDirectory(path, mountPoint))
            continue;
        if (best < 0 || mountPoint.size() > bestLength) {
            best = static_cast<int>(i);
            bestLength = mountPoint.size();
        }
    }
    return best;
}

} // namespace sorvane::chooser
