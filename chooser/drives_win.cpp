/*
 * Decides on Windows which roots are drives and which drive holds a path, and lists the system's
 * drive letters. logicalDrives supplies entries, userDrives keeps those that isDriveRoot accepts,
 * one for each root, and sorts them; driveIndexOfPath searches the result. Roots and paths are
 * matched through samePathText, so the case of ASCII letters and the kind of separator do not
 * matter, while entries keep their own spelling.
 */
#include "chooser/drives.h"
#include "platform/windows_text.h"

#include <algorithm>

namespace sorvane::chooser {
namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// Changes ASCII letters only, whatever the locale; other bytes, such as those of UTF-8 names, have
// to match exactly.
char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Paths compared as Windows does: letters without regard to case, either
// separator.
bool samePathText(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (isSeparator(a[i]) ? !isSeparator(b[i]) : upper(a[i]) != upper(b[i]))
            return false;
    }
    return true;
}

// "C:\" or "C:/"; "\\server\share\" (the separator at the end may be left out).
bool isDriveRoot(std::string_view root) {
    if (root.size() == 3 && upper(root[0]) >= 'A' && upper(root[0]) <= 'Z' && root[1] == ':' &&
        isSeparator(root[2]))
        return true;
    if (root.size() < 5 || !isSeparator(root[0]) || !isSeparator(root[1]) || isSeparator(root[2]))
        return false;
    std::size_t server = 2;
    while (server < root.size() && !isSeparator(root[server]))
        ++server;
    std::size_t share = server + 1;
    while (share < root.size() && !isSeparator(root[share]))
        ++share;
    return share > server + 1 && share + 1 >= root.size();
}

std::string withoutEndSeparator(std::string_view root) {
    return std::string(isSeparator(root.back()) ? root.substr(0, root.size() - 1) : root);
}

} // namespace

bool isUserDrive(const MountEntry& entry) {
    return isDriveRoot(entry.mountPoint);
}

std::vector<MountEntry> userDrives(const std::vector<MountEntry>& mountTable) {
    std::vector<MountEntry> drives;
    for (const MountEntry& entry : mountTable) {
        if (!isUserDrive(entry))
            continue;
        auto same = std::find_if(drives.begin(), drives.end(), [&](const MountEntry& d) {
            return samePathText(d.mountPoint, entry.mountPoint);
        });
        if (same != drives.end())
            *same = entry;
        else
            drives.push_back(entry);
    }
    // Drive letters in order, then the shares.
    std::sort(drives.begin(), drives.end(), [](const MountEntry& a, const MountEntry& b) {
        bool shareA = isSeparator(a.mountPoint[0]);
        bool shareB = isSeparator(b.mountPoint[0]);
        // Exactly one of the two is a share here, and it goes after the letter.
        if (shareA != shareB)
            return shareB;
        std::string keyA = a.mountPoint, keyB = b.mountPoint;
        std::transform(keyA.begin(), keyA.end(), keyA.begin(), upper);
        std::transform(keyB.begin(), keyB.end(), keyB.begin(), upper);
        return keyA < keyB;
    });
    return drives;
}

int driveIndexOfPath(const std::vector<MountEntry>& drives, const std::string& path) {
    int best = -1;
    std::size_t bestLength = 0;
    for (std::size_t i = 0; i < drives.size(); ++i) {
        const std::string root = withoutEndSeparator(drives[i].mountPoint);
        if (root.empty() || path.size() < root.size() ||
            !samePathText(std::string_view(path).substr(0, root.size()), root))
            continue;
        if (path.size() > root.size() && !isSeparator(path[root.size()]))
            continue; // "C:x" or "\\server\sharex"
        if (best < 0 || root.size() > bestLength) {
            best = static_cast<int>(i);
            bestLength = root.size();
        }
    }
    return best;
}

std::vector<MountEntry> logicalDrives() {
    std::vector<MountEntry> drives;
    const DWORD letters = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        // Bit 0 stands for A, bit 2 for C, and so on up to bit 25 for Z.
        if (!(letters & (1u << i)))
            continue;
        const wchar_t root[] = {static_cast<wchar_t>(L'A' + i), L':', L'\\', L'\0'};
        if (GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR)
            continue;
        wchar_t label[MAX_PATH + 1] = L"";
        wchar_t fileSystem[MAX_PATH + 1] = L"";
        // A drive without a medium (an empty card reader) has neither.
        if (!GetVolumeInformationW(root, label, MAX_PATH + 1, nullptr, nullptr, nullptr, fileSystem,
                                   MAX_PATH + 1)) {
            // Emptied again so that nothing left by a failed call is taken for a label; the drive
            // is still listed.
            label[0] = fileSystem[0] = L'\0';
        }
        drives.push_back(MountEntry{platform::win::narrow(root), platform::win::narrow(fileSystem),
                                    "", platform::win::narrow(label)});
    }
    return drives;
}

} // namespace sorvane::chooser
