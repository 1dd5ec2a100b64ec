// What the volume heading of a listing tells about the file system that holds
// a directory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sorvane::cmd {

struct VolumeInfo {
    std::string mountPoint; // "/" when nothing better is known
    std::string label;      // empty when the file system has none or it is unknown
    std::uint32_t serial = 0;
    std::uint64_t freeBytes = 0;
};

// Looks up the file system of an existing directory: its mount point from
// /proc/self/mountinfo, its label from /dev/disk/by-label, a serial number
// folded from the file system id, and the bytes free for an ordinary user.
VolumeInfo volumeOf(const std::string& directory);

// " Volume on /home is DATA" or " Volume on /home has no label."
std::string volumeLabelLine(const VolumeInfo& volume);
// " Volume Serial Number is 1A2B-3C4D"
std::string volumeSerialLine(const VolumeInfo& volume);

// Decodes the octal escapes (\040) of a mountinfo field and the hex escapes
// (\x20) of a /dev/disk/by-label name.
std::string unescapeMountField(const std::string& field);
std::string unescapeLabel(const std::string& name);

} // namespace sorvane::cmd
