/*
 * Fills VolumeInfo from the Win32 volume calls and words the label line for a drive. volumeOf
 * first looks up the volume's root, which supplies both the shown name and the key for the label
 * and serial query. Free space is asked for with the directory itself, so it does not depend on
 * that lookup.
 */
#include "interpreter/listing/volume.h"
#include "platform/windows_text.h"

namespace sorvane::cmd {

using platform::win::narrow;
using platform::win::widen;

VolumeInfo volumeOf(const std::string& directory) {
    VolumeInfo volume;
    std::wstring path = widen(directory);
    wchar_t root[MAX_PATH + 1] = L"";
    if (!GetVolumePathNameW(path.c_str(), root, MAX_PATH + 1)) {
        root[0] = L'\0';
    }
    // "C:\" is drive C; a share "\\server\share\" is named as it is.
    std::wstring shown = root;
    if (shown.size() == 3 && shown[1] == L':') {
        shown.resize(1);
    } else if (!shown.empty() && shown.back() == L'\\') {
        shown.pop_back();
    }
    // Without a root the directory stands in as given, so the heading still names a place.
    volume.mountPoint = shown.empty() ? directory : narrow(shown);
    wchar_t label[MAX_PATH + 1] = L"";
    DWORD serial = 0;
    if (root[0] != L'\0' &&
        GetVolumeInformationW(root, label, MAX_PATH + 1, &serial, nullptr, nullptr, nullptr, 0)) {
        volume.label = narrow(label);
        volume.serial = serial;
    }
    ULARGE_INTEGER available{};
    if (GetDiskFreeSpaceExW(path.c_str(), &available, nullptr, nullptr)) {
        volume.freeBytes = available.QuadPart;
    }
    return volume;
}

std::string volumeLabelLine(const VolumeInfo& volume) {
    if (volume.label.empty()) {
        return " Volume in drive " + volume.mountPoint + " has no label.";
    }
    return " Volume in drive " + volume.mountPoint + " is " + volume.label;
}

} // namespace sorvane::cmd
