/*
 * Finds the mount point, label, serial number and free space of a directory on Linux, and words
 * the label line. volumeOf resolves the path, scans the mount table for the best match and hands
 * that mount's source to labelOfDevice, which searches for a label link leading to the same
 * device. Each query may fail by itself and then leaves its field at the default.
 */
#include "interpreter/listing/volume.h"
#include "platform/owned_handle.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <vector>

namespace sorvane::cmd {
namespace {

std::string realPath(const std::string& path) {
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer)) {
        return buffer;
    }
    return path;
}

bool isPrefixFolder(const std::string& folder, const std::string& path) {
    // The root already ends in the slash that the boundary test below looks for, so it needs its
    // own case.
    if (folder == "/") {
        return true;
    }
    // The prefix must end at a component boundary: "/home" holds "/home/a" but not "/homework".
    return path.compare(0, folder.size(), folder) == 0 &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

std::string labelOfDevice(const std::string& source) {
    // A source such as "tmpfs" is no device path, so no label link can lead to it.
    if (source.empty() || source.front() != '/') {
        return {};
    }
    std::string device = realPath(source);
    const char* folder = "/dev/disk/by-label";
    const platform::UniqueDir dir{::opendir(folder)};
    if (!dir) {
        return {};
    }
    std::string label;
    while (dirent* entry = ::readdir(dir.get())) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        // Both sides are compared resolved, since the entries are links and the source may be one
        // too.
        if (realPath(std::string(folder) + "/" + name) == device) {
            label = unescapeLabel(name);
            break;
        }
    }
    return label;
}

} // namespace

VolumeInfo volumeOf(const std::string& directory) {
    VolumeInfo volume;
    std::string path = realPath(directory);

    struct stat info {};
    bool haveDevice = ::stat(directory.c_str(), &info) == 0;

    std::ifstream mountinfo("/proc/self/mountinfo");
    std::string line;
    std::size_t bestLength = 0;
    bool bestMatchesDevice = false;
    std::string bestSource;
    while (std::getline(mountinfo, line)) {
        std::istringstream fields(line);
        std::string id, parent, majorMinor, root, mountPoint;
        fields >> id >> parent >> majorMinor >> root >> mountPoint;
        std::string field;
        // The optional fields vary in number and end at a lone "-"; the type and source come after
        // it.
        while (fields >> field && field != "-") {
        }
        std::string type, source;
        fields >> type >> source;
        mountPoint = unescapeMountField(mountPoint);
        if (!isPrefixFolder(mountPoint, path)) {
            continue;
        }
        unsigned major = 0, minor = 0;
        bool sameDevice = haveDevice &&
                          std::sscanf(majorMinor.c_str(), "%u:%u", &major, &minor) == 2 &&
                          makedev(major, minor) == info.st_dev;
        // The mount that holds the directory is the longest matching mount
        // point; one of the same device wins over one that is not.
        if ((sameDevice && !bestMatchesDevice) ||
            (sameDevice == bestMatchesDevice && mountPoint.size() >= bestLength)) {
            // At equal length the later line wins, because a later mount on the same point covers
            // the earlier one.
            bestLength = mountPoint.size();
            bestMatchesDevice = sameDevice;
            volume.mountPoint = mountPoint;
            bestSource = unescapeMountField(source);
        }
    }
    if (volume.mountPoint.empty()) {
        volume.mountPoint.push_back('/');
    }
    volume.label = labelOfDevice(bestSource);

    struct statfs fs {};
    if (::statfs(directory.c_str(), &fs) == 0) {
        int parts[2];
        static_assert(sizeof parts == sizeof fs.f_fsid);
        __builtin_memcpy(parts, &fs.f_fsid, sizeof parts);
        // Multiplying one half keeps equal halves from cancelling out: parts 1 and 1 give
        // 0x9E3779B0, not 0.
        volume.serial = static_cast<std::uint32_t>(parts[0]) ^
                        (static_cast<std::uint32_t>(parts[1]) * 0x9E3779B1u);
    }
    struct statvfs vfs {};
    if (::statvfs(directory.c_str(), &vfs) == 0) {
        // Widened before multiplying, so the product is computed in 64 bits.
        volume.freeBytes = static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
    }
    return volume;
}

std::string volumeLabelLine(const VolumeInfo& volume) {
    if (volume.label.empty()) {
        return " Volume on " + volume.mountPoint + " has no label.";
    }
    return " Volume on " + volume.mountPoint + " is " + volume.label;
}

} // namespace sorvane::cmd
