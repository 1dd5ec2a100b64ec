#include "interpreter/dir_listing.h"

#include "interpreter/text.h"
#include "interpreter/volume.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace sorvane::cmd {
namespace {

enum class Kind : std::uint8_t {
    File,
    Directory,
    LinkToDirectory,
    Link,
    Fifo,
    Socket,
    CharDevice,
    BlockDevice,
    Other
};

// One entry of a folder. Its texts (the name; its lower-case key where that
// differs; a link's target) lie end to end in the folder's text buffer, so an
// entry costs one small record and its name's bytes, not three strings.
struct Entry {
    std::uint64_t text = 0; // offset of the name in Entries::text
    std::uint64_t size = 0;
    timespec changed{};
    timespec accessed{};
    std::uint16_t nameLength = 0;
    std::uint16_t keyLength = 0; // 0: the key is the name itself
    std::uint16_t targetLength = 0;
    std::uint8_t attributes = 0;
    Kind kind = Kind::File;
    bool dot = false; // "." or ".."
};

struct Entries {
    std::vector<Entry> list;
    std::string text;

    std::string_view name(const Entry& e) const {
        return std::string_view(text.data() + e.text, e.nameLength);
    }
    // The name in lower case: the sort key, and what /L shows.
    std::string_view key(const Entry& e) const {
        return e.keyLength == 0
                   ? name(e)
                   : std::string_view(text.data() + e.text + e.nameLength, e.keyLength);
    }
    // Where a symbolic link points; empty for anything else.
    std::string_view target(const Entry& e) const {
        return std::string_view(text.data() + e.text + e.nameLength + e.keyLength, e.targetLength);
    }
    bool empty() const { return list.empty(); }
    void clear() {
        std::vector<Entry>().swap(list);
        std::string().swap(text);
    }
};

static_assert(kDirectory <= 0xFF && kHidden <= 0xFF && kSystem <= 0xFF && kReadOnly <= 0xFF &&
                  kArchive <= 0xFF && kLink <= 0xFF,
              "attributes fit the entry's byte");

bool isDirectoryKind(Kind kind) {
    return kind == Kind::Directory || kind == Kind::LinkToDirectory;
}

bool isDotName(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

int compareBytes(std::string_view a, std::string_view b) {
    int r = a.compare(b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int compareByName(const Entries& all, const Entry& a, const Entry& b) {
    int r = compareBytes(all.key(a), all.key(b));
    return r != 0 ? r : compareBytes(all.name(a), all.name(b));
}

std::string_view extensionOf(std::string_view key) {
    std::size_t dot = key.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : key.substr(dot + 1);
}

int compareTimes(const timespec& a, const timespec& b) {
    if (a.tv_sec != b.tv_sec) {
        return a.tv_sec < b.tv_sec ? -1 : 1;
    }
    if (a.tv_nsec != b.tv_nsec) {
        return a.tv_nsec < b.tv_nsec ? -1 : 1;
    }
    return 0;
}

template <typename T>
int compareValues(T a, T b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// "." and ".." stay at the top; then the sort letters in priority order; then
// the name, so that equal keys never fall back on the order of reading.
struct EntryOrder {
    const std::vector<SortCriterion>* sort;
    const Entries* all;
    bool operator()(const Entry& a, const Entry& b) const {
        if (a.dot != b.dot) {
            return a.dot;
        }
        if (a.dot) {
            return a.nameLength < b.nameLength;
        }
        for (const SortCriterion& criterion : *sort) {
            int r = 0;
            switch (criterion.letter) {
            case 'N':
                r = compareByName(*all, a, b);
                break;
            case 'E':
                r = compareBytes(extensionOf(all->key(a)), extensionOf(all->key(b)));
                break;
            case 'S':
                r = compareValues(a.size, b.size);
                break;
            case 'D':
                r = compareTimes(a.changed, b.changed);
                break;
            case 'A':
                r = compareTimes(a.accessed, b.accessed);
                break;
            case 'G':
                r = compareValues(isDirectoryKind(b.kind) ? 1 : 0, isDirectoryKind(a.kind) ? 1 : 0);
                break;
            default:
                break;
            }
            if (criterion.reverse) {
                r = -r;
            }
            if (r != 0) {
                return r < 0;
            }
        }
        return compareByName(*all, a, b) < 0;
    }
};

// Formats times through localtime_r, remembering the last minute, since the
// entries of one folder mostly share a few minutes.
class TimeText {
public:
    explicit TimeText(const LocaleFormats& formats) : formats_(formats) {}

    // Date, two blanks, time: as wide as the locale's widest.
    const std::string& dateAndTime(time_t when) { return cached(when, true, dateTime_); }
    const std::string& date(time_t when) { return cached(when, false, date_); }

private:
    struct Cache {
        long long minute = LLONG_MIN;
        std::string text;
    };

    const std::string& cached(time_t when, bool withTime, Cache& cache) {
        long long minute = static_cast<long long>(when) / 60 - (when < 0 && when % 60 != 0);
        if (minute == cache.minute) {
            return cache.text;
        }
        cache.minute = minute;
        tm local{};
        if (!::localtime_r(&when, &local)) {
            local = tm{};
        }
        char buffer[128];
        std::size_t length =
            std::strftime(buffer, sizeof buffer, formats_.dateFormat.c_str(), &local);
        cache.text.assign(buffer, length);
        if (cache.text.size() < formats_.dateWidth) {
            cache.text.append(formats_.dateWidth - cache.text.size(), ' ');
        }
        if (withTime) {
            cache.text += "  ";
            length = std::strftime(buffer, sizeof buffer, formats_.timeFormat.c_str(), &local);
            std::size_t before = cache.text.size();
            cache.text.append(buffer, length);
            if (length < formats_.timeWidth) {
                cache.text.append(formats_.timeWidth - length, ' ');
            }
            (void)before;
        }
        return cache.text;
    }

    const LocaleFormats& formats_;
    Cache dateTime_;
    Cache date_;
};

std::size_t displayWidth(std::string_view text) {
    std::size_t width = 0;
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++width;
        }
    }
    return width;
}

std::string joinPath(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    path += name;
    return path;
}

// Opens the directory at path, relative to base (a directory descriptor or
// AT_FDCWD). A path too long for the kernel in one piece (PATH_MAX) is walked
// one part at a time. With follow false no part may be a symbolic link: the
// lister then enters only the folders it has just read as real directories.
// Returns -1 with errno set when the folder cannot be opened.
int openDirectory(int base, const std::string& path, bool follow) {
    const int nofollow = follow ? 0 : O_NOFOLLOW;
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK | nofollow;
    if (path.size() < PATH_MAX) {
        int fd = ::openat(base, path.c_str(), flags);
        if (fd >= 0 || errno != ENAMETOOLONG) {
            return fd;
        }
    }
    std::size_t at = 0;
    int current = base;
    if (!path.empty() && path.front() == '/') {
        current = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (current < 0) {
            return -1;
        }
    }
    std::string part;
    while (at < path.size()) {
        std::size_t slash = path.find('/', at);
        std::size_t end = slash == std::string::npos ? path.size() : slash;
        part.assign(path, at, end - at);
        at = end + 1;
        if (part.empty()) {
            continue;
        }
        bool last = at >= path.size() || path.find_first_not_of('/', at) == std::string::npos;
        int next = ::openat(current, part.c_str(),
                            last ? flags : (O_PATH | O_DIRECTORY | O_CLOEXEC | nofollow));
        int error = errno;
        if (current != base) {
            ::close(current);
        }
        if (next < 0) {
            errno = error;
            return -1;
        }
        current = next;
        if (last) {
            return current;
        }
    }
    // Nothing but separators: the starting folder itself.
    int fd = ::openat(current, ".", flags);
    int error = errno;
    if (current != base) {
        ::close(current);
    }
    errno = error;
    return fd;
}

bool isDirectoryPath(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// As isDirectoryPath, also for a path longer than PATH_MAX.
bool isDirectoryOfAnyLength(const std::string& path) {
    if (isDirectoryPath(path)) {
        return true;
    }
    if (errno != ENAMETOOLONG) {
        return false;
    }
    int fd = openDirectory(AT_FDCWD, path, true);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

std::string currentDirectory() {
    std::vector<char> buffer(PATH_MAX);
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) {
            return "/";
        }
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

class Lister {
public:
    Lister(const DirOptions& options, const LocaleFormats& formats, Output& out, Problems& problems)
        : options_(options), formats_(formats), out_(out), problems_(problems), times_(formats) {
        separator_ = options.thousandsSeparators ? formats.thousands : std::string();
        needDosAttributes_ =
            options.verbose || !options.attributeSwitch ||
            ((options.required | options.excluded) & (kHidden | kSystem | kArchive)) != 0;
        shortFormat_ = options.bare      ? Format::Bare
                       : options.wide    ? Format::Wide
                       : options.verbose ? Format::Verbose
                                         : Format::Normal;
    }

    void list(const std::string& spec, DirResult& result);

private:
    enum class Format { Normal, Verbose, Wide, Bare };

    struct Totals {
        std::uint64_t files = 0;
        std::uint64_t bytes = 0;
        std::uint64_t directories = 0;
    };

    // Reads one folder; shown gets the entries that pass the pattern and the
    // attribute filter, sorted; subfolders (when asked for) the names of its
    // real subdirectories, in the order they are to be visited. Returns false
    // when the folder cannot be read (reported).
    // fd is the open folder (or -1, errno telling why it could not be
    // opened); scan takes it over. keep, when not null, gets a descriptor of
    // the folder that stays open, for opening its subfolders relative to it.
    bool scan(int fd, const std::string& folder, const std::string& pattern, Entries& shown,
              std::vector<std::string>* subfolders, int* keep);
    // Appends the entry to shown when it passes the attribute filter.
    void readEntry(int folderFd, const std::string& folder, const char* name,
                   const struct stat& info, Entries& shown);
    unsigned dosAttributes(int folderFd, const std::string& folder, const char* name, dev_t device,
                           bool* found);

    void writeBlock(const std::string& folder, const Entries& entries, Totals& block);
    void writeEntry(const std::string& folder, const Entries& entries, const Entry& entry);
    void writeWide(const Entries& entries);
    void writeFilesLine(const Totals& totals);
    void writeDirsLine(const Totals& totals, std::uint64_t freeBytes);
    void writeHeading(const std::string& folder);
    // Names and paths as shown: lower case under /L, and printable (one
    // entry per line whatever bytes a name holds).
    std::string shownPath(const std::string& path) const {
        return printableText(options_.lowercase ? toLowerText(path) : path);
    }
    void appendName(std::string& line, const Entries& entries, const Entry& entry) const {
        appendPrintable(line, options_.lowercase ? entries.key(entry) : entries.name(entry));
    }
    // A path in a problem's text: printable, as written.
    static std::string problemPath(const std::string& path) { return printableText(path); }
    std::string number(std::uint64_t value) const { return groupThousands(value, separator_); }

    const DirOptions& options_;
    const LocaleFormats& formats_;
    Output& out_;
    Problems& problems_;
    TimeText times_;
    std::string separator_;
    bool needDosAttributes_ = true;
    Format shortFormat_ = Format::Normal;
    // A device that answered "not supported" to user extended attributes.
    bool haveNoXattrDevice_ = false;
    dev_t noXattrDevice_ = 0;
    std::string pathBuffer_;
    std::string lineBuffer_;
    char linkBuffer_[PATH_MAX];
};

unsigned Lister::dosAttributes(int folderFd, const std::string& folder, const char* name,
                               dev_t device, bool* found) {
    *found = false;
    if (haveNoXattrDevice_ && device == noXattrDevice_) {
        return 0;
    }
    // Extended attributes are read by path, without opening the entry (a FIFO
    // must never be opened). A path too long for the kernel goes through the
    // open folder's descriptor instead.
    if (folder.size() + std::strlen(name) + 2 < PATH_MAX) {
        pathBuffer_.assign(folder);
        if (pathBuffer_.empty() || pathBuffer_.back() != '/') {
            pathBuffer_ += '/';
        }
    } else {
        pathBuffer_ = "/proc/self/fd/" + std::to_string(folderFd) + "/";
    }
    pathBuffer_ += name;
    char value[256];
    ssize_t length = ::lgetxattr(pathBuffer_.c_str(), "user.DOSATTRIB", value, sizeof value);
    if (length < 0) {
        if (errno == ENOTSUP) {
            haveNoXattrDevice_ = true;
            noXattrDevice_ = device;
        }
        return 0;
    }
    auto parsed = parseDosAttrib(std::string_view(value, static_cast<std::size_t>(length)));
    if (!parsed) {
        return 0;
    }
    *found = true;
    return *parsed;
}

void Lister::readEntry(int folderFd, const std::string& folder, const char* name,
                       const struct stat& info, Entries& shown) {
    Entry entry;
    entry.dot = isDotName(name);
    entry.changed = info.st_mtim;
    entry.accessed = info.st_atim;
    unsigned attributes = 0;
    mode_t mode = info.st_mode;
    if (S_ISREG(mode)) {
        entry.kind = Kind::File;
        entry.size = static_cast<std::uint64_t>(info.st_size);
    } else if (S_ISDIR(mode)) {
        entry.kind = Kind::Directory;
        attributes |= kDirectory;
    } else if (S_ISLNK(mode)) {
        attributes |= kLink;
        struct stat target {};
        if (::fstatat(folderFd, name, &target, 0) == 0 && S_ISDIR(target.st_mode)) {
            entry.kind = Kind::LinkToDirectory;
            attributes |= kDirectory;
        } else {
            entry.kind = Kind::Link;
        }
        ssize_t length = ::readlinkat(folderFd, name, linkBuffer_, sizeof linkBuffer_);
        if (length > 0) {
            entry.targetLength = static_cast<std::uint16_t>(length);
        }
    } else if (S_ISFIFO(mode)) {
        entry.kind = Kind::Fifo;
    } else if (S_ISSOCK(mode)) {
        entry.kind = Kind::Socket;
    } else if (S_ISCHR(mode)) {
        entry.kind = Kind::CharDevice;
    } else if (S_ISBLK(mode)) {
        entry.kind = Kind::BlockDevice;
    } else {
        entry.kind = Kind::Other;
    }
    if (!entry.dot && name[0] == '.') {
        attributes |= kHidden;
    }
    if (!S_ISLNK(mode) && (mode & S_IWUSR) == 0) {
        attributes |= kReadOnly;
    }
    bool stored = false;
    if (needDosAttributes_ && !entry.dot) {
        unsigned dos = dosAttributes(folderFd, folder, name, info.st_dev, &stored);
        if (stored) {
            if (dos & 0x02) {
                attributes |= kHidden;
            }
            if (dos & 0x04) {
                attributes |= kSystem;
            }
            if (dos & 0x20) {
                attributes |= kArchive;
            }
        }
    }
    if (!stored && S_ISREG(mode)) {
        attributes |= kArchive;
    }
    entry.attributes = static_cast<std::uint8_t>(attributes);

    bool passes = options_.attributeSwitch
                      ? (attributes & options_.required) == options_.required &&
                            (attributes & options_.excluded) == 0
                      : (attributes & (kHidden | kSystem)) == 0;
    if (!passes) {
        return;
    }
    std::string& text = shown.text;
    std::size_t nameLength = std::strlen(name);
    entry.text = text.size();
    entry.nameLength = static_cast<std::uint16_t>(nameLength);
    text.append(name, nameLength);
    // Most names have no capital letter: their key is the name itself.
    bool plainLower = true;
    for (std::size_t i = 0; i < nameLength; ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if ((c >= 'A' && c <= 'Z') || c >= 0x80) {
            plainLower = false;
            break;
        }
    }
    if (!plainLower) {
        std::string key = toLowerText(std::string_view(name, nameLength));
        if (key != std::string_view(name, nameLength)) {
            entry.keyLength = static_cast<std::uint16_t>(key.size());
            text += key;
        }
    }
    text.append(linkBuffer_, entry.targetLength);
    shown.list.push_back(entry);
}

bool Lister::scan(int fd, const std::string& folder, const std::string& pattern, Entries& shown,
                  std::vector<std::string>* subfolders, int* keep) {
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        int error = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        problems_.report("Cannot read the directory " + problemPath(folder) + ": " +
                         std::strerror(error));
        return false;
    }
    int folderFd = ::dirfd(dir);
    if (keep) {
        *keep = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    }
    bool everything = pattern == "*" || pattern == "*.*";
    struct stat info {};
    // Entries that vanish between reading the folder and looking at them are
    // simply gone; any other failure is reported once for the folder.
    std::uint64_t unreadable = 0;
    int unreadableError = 0;
    while (true) {
        errno = 0;
        dirent* item = ::readdir(dir);
        if (!item) {
            if (errno != 0) {
                problems_.report("Cannot read the directory " + problemPath(folder) + ": " +
                                 std::strerror(errno));
            }
            break;
        }
        const char* name = item->d_name;
        bool dot = isDotName(name);
        bool matches = (everything || matchWildcard(pattern, name)) && !(dot && options_.bare);
        bool maybeFolder =
            subfolders && !dot && (item->d_type == DT_DIR || item->d_type == DT_UNKNOWN);
        if (!matches && !maybeFolder) {
            continue;
        }
        if (::fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT && !dot) {
                ++unreadable;
                unreadableError = errno;
            }
            continue;
        }
        if (maybeFolder && S_ISDIR(info.st_mode)) {
            subfolders->emplace_back(name);
        }
        if (!matches) {
            continue;
        }
        readEntry(folderFd, folder, name, info, shown);
    }
    ::closedir(dir);
    if (unreadable > 0) {
        problems_.report("Cannot read " + std::to_string(unreadable) +
                         (unreadable == 1 ? " entry" : " entries") + " of the directory " +
                         problemPath(folder) + ": " + std::strerror(unreadableError));
    }

    std::sort(shown.list.begin(), shown.list.end(), EntryOrder{&options_.sort, &shown});
    if (subfolders) {
        // Subfolders follow in name order, reversed when the listing's first
        // sort letter is a reversed name.
        bool reverse = false;
        for (const SortCriterion& criterion : options_.sort) {
            if (criterion.letter != 'G') {
                reverse = criterion.letter == 'N' && criterion.reverse;
                break;
            }
        }
        std::sort(subfolders->begin(), subfolders->end(),
                  [reverse](const std::string& a, const std::string& b) {
                      int r = compareNames(a, b);
                      return reverse ? r > 0 : r < 0;
                  });
    }
    return true;
}

void Lister::writeHeading(const std::string& folder) {
    out_.endLine();
    out_.write(" Directory of ");
    out_.line(shownPath(folder));
    out_.endLine();
}

void Lister::writeEntry(const std::string& folder, const Entries& entries, const Entry& entry) {
    std::string& line = lineBuffer_;
    line.clear();
    if (shortFormat_ == Format::Bare) {
        if (options_.subdirectories) {
            line = shownPath(joinPath(folder, entries.name(entry)));
        } else {
            appendName(line, entries, entry);
        }
        out_.line(line);
        return;
    }
    line += times_.dateAndTime(entry.changed.tv_sec);
    const char* tag = nullptr;
    switch (entry.kind) {
    case Kind::Directory:
        tag = "<DIR>";
        break;
    case Kind::LinkToDirectory:
        tag = "<SYMLINKD>";
        break;
    case Kind::Link:
        tag = "<SYMLINK>";
        break;
    case Kind::Fifo:
        tag = "<FIFO>";
        break;
    case Kind::Socket:
        tag = "<SOCKET>";
        break;
    case Kind::CharDevice:
        tag = "<CHARDEV>";
        break;
    case Kind::BlockDevice:
        tag = "<BLOCKDEV>";
        break;
    case Kind::Other:
        tag = "<OTHER>";
        break;
    case Kind::File:
        break;
    }
    // An 18-character column: the size flush right, or the tag after four
    // blanks.
    if (tag) {
        line += "    ";
        line += tag;
        line.append(14 - std::strlen(tag), ' ');
    } else {
        std::string size = number(entry.size);
        if (size.size() < 18) {
            line.append(18 - size.size(), ' ');
        }
        line += size;
    }
    line += ' ';
    if (shortFormat_ == Format::Verbose) {
        line += ' ';
        line += times_.date(entry.accessed.tv_sec);
        line += "  ";
        const unsigned a = entry.attributes;
        line += (a & kDirectory) ? 'D' : '-';
        line += (a & kReadOnly) ? 'R' : '-';
        line += (a & kHidden) ? 'H' : '-';
        line += (a & kSystem) ? 'S' : '-';
        line += (a & kArchive) ? 'A' : '-';
        line += "  ";
        line += shownPath(joinPath(folder, entries.name(entry)));
    } else {
        appendName(line, entries, entry);
    }
    if (entry.targetLength > 0) {
        std::string_view target = entries.target(entry);
        line += " [";
        appendPrintable(line, options_.lowercase ? toLowerText(target) : std::string(target));
        line += ']';
    }
    out_.line(line);
}

void Lister::writeWide(const Entries& entries) {
    std::vector<std::string> cells;
    cells.reserve(entries.list.size());
    std::size_t widest = 0;
    for (const Entry& entry : entries.list) {
        std::string cell;
        bool bracket = isDirectoryKind(entry.kind);
        if (bracket) {
            cell += '[';
        }
        appendName(cell, entries, entry);
        if (bracket) {
            cell += ']';
        }
        widest = std::max(widest, displayWidth(cell));
        cells.push_back(std::move(cell));
    }
    std::size_t column = std::max<std::size_t>(16, widest + 2);
    std::size_t perLine = std::max<std::size_t>(1, 80 / column);
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        bool last = (i + 1) % perLine == 0 || i + 1 == cells.size();
        line += cells[i];
        if (last) {
            out_.line(line);
            line.clear();
        } else {
            line.append(column - displayWidth(cells[i]), ' ');
        }
    }
}

void Lister::writeFilesLine(const Totals& totals) {
    char text[160];
    std::snprintf(text, sizeof text, "%16s File(s) %14s bytes", number(totals.files).c_str(),
                  number(totals.bytes).c_str());
    out_.line(text);
}

void Lister::writeDirsLine(const Totals& totals, std::uint64_t freeBytes) {
    char text[160];
    std::snprintf(text, sizeof text, "%16s Dir(s) %15s bytes free",
                  number(totals.directories).c_str(), number(freeBytes).c_str());
    out_.line(text);
}

void Lister::writeBlock(const std::string& folder, const Entries& entries, Totals& block) {
    for (const Entry& entry : entries.list) {
        if (isDirectoryKind(entry.kind)) {
            ++block.directories;
        } else {
            ++block.files;
            block.bytes += entry.size;
        }
    }
    if (shortFormat_ == Format::Wide) {
        writeWide(entries);
        return;
    }
    for (const Entry& entry : entries.list) {
        writeEntry(folder, entries, entry);
    }
}

void Lister::list(const std::string& spec, DirResult& result) {
    SpecTarget target = resolveSpec(spec, currentDirectory(), isDirectoryOfAnyLength);
    result.listedFolder = target.folder;
    const bool bare = options_.bare;
    const std::string notFound =
        "File Not Found: " + problemPath(joinPath(target.folder, target.pattern));

    VolumeInfo volume;
    if (!bare) {
        // The nearest folder that exists (and whose path the kernel takes
        // whole) tells the volume.
        std::string existing = target.folder;
        while (existing != "/" && !isDirectoryPath(existing)) {
            std::size_t slash = existing.rfind('/');
            existing = slash == 0 || slash == std::string::npos ? "/" : existing.substr(0, slash);
        }
        volume = volumeOf(existing);
        out_.line(volumeLabelLine(volume));
        out_.line(volumeSerialLine(volume));
    }
    if (!isDirectoryOfAnyLength(target.folder)) {
        if (!bare) {
            writeHeading(target.folder);
        }
        problems_.report(notFound);
        return;
    }

    if (!options_.subdirectories) {
        Entries entries;
        bool readable = scan(openDirectory(AT_FDCWD, target.folder, true), target.folder,
                             target.pattern, entries, nullptr, nullptr);
        if (!bare) {
            writeHeading(target.folder);
        }
        if (!readable) {
            return;
        }
        if (entries.empty()) {
            problems_.report(notFound);
            return;
        }
        Totals block;
        writeBlock(target.folder, entries, block);
        if (!bare) {
            writeFilesLine(block);
            writeDirsLine(block, volume.freeBytes);
        }
        return;
    }

    // Depth first, one block per folder that has something to show; each
    // level keeps only the names of the subfolders still to visit, and an open
    // descriptor of its folder: subfolders are opened relative to it, so that
    // no path is ever too long to open, however deep the tree. Past a depth of
    // kHeldFolders the levels hold no descriptor, and a subfolder is opened
    // part by part from the nearest level that does.
    constexpr std::size_t kHeldFolders = 64;
    struct Level {
        std::string folder;
        int fd = -1;
        std::vector<std::string> subfolders;
        std::size_t next = 0;
    };
    Totals grand;
    std::vector<Level> stack;
    std::size_t held = 0;
    auto visit = [&](std::string folder, int fd) {
        Entries entries;
        Level level;
        if (!scan(fd, folder, target.pattern, entries, &level.subfolders,
                  held < kHeldFolders ? &level.fd : nullptr)) {
            return;
        }
        if (level.fd >= 0) {
            ++held;
        }
        if (!entries.empty()) {
            Totals block;
            if (!bare) {
                writeHeading(folder);
            }
            writeBlock(folder, entries, block);
            if (!bare) {
                writeFilesLine(block);
            }
            grand.files += block.files;
            grand.bytes += block.bytes;
            grand.directories += block.directories;
        }
        entries.clear();
        level.folder = std::move(folder);
        if (!level.subfolders.empty()) {
            stack.push_back(std::move(level));
        } else if (level.fd >= 0) {
            ::close(level.fd);
            --held;
        }
    };
    // The folder named in the dir line may be reached through links; below it a
    // folder is entered only as the real directory just read (it may have
    // been replaced by a link since).
    visit(target.folder, openDirectory(AT_FDCWD, target.folder, true));
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next == level.subfolders.size()) {
            if (level.fd >= 0) {
                ::close(level.fd);
                --held;
            }
            stack.pop_back();
            continue;
        }
        std::string child = joinPath(level.folder, level.subfolders[level.next]);
        // Free the name now: the child's own level may be large.
        std::string().swap(level.subfolders[level.next]);
        ++level.next;
        std::size_t base = stack.size();
        while (base > 0 && stack[base - 1].fd < 0) {
            --base;
        }
        int fd;
        if (base == 0) {
            fd = openDirectory(AT_FDCWD, child, false);
        } else {
            const std::string& from = stack[base - 1].folder;
            std::size_t skip = from.size() + (from == "/" ? 0 : 1);
            fd = openDirectory(stack[base - 1].fd, child.substr(skip), false);
        }
        visit(std::move(child), fd);
    }
    if (grand.files + grand.directories == 0) {
        problems_.report(notFound);
        return;
    }
    if (!bare) {
        out_.endLine();
        out_.line("     Total Files Listed:");
        writeFilesLine(grand);
        writeDirsLine(grand, volume.freeBytes);
    }
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

bool isCLocale(const char* name) {
    return !name || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 ||
           std::strncmp(name, "C.", 2) == 0;
}

std::size_t widestOf(const std::string& format) {
    // Samples with wide day and month numbers and both halves of the day.
    std::size_t widest = 0;
    for (int sample = 0; sample < 4; ++sample) {
        tm when{};
        when.tm_year = 100 + sample;
        when.tm_mon = sample % 2 ? 11 : 8;
        when.tm_mday = sample % 2 ? 28 : 9;
        when.tm_hour = sample < 2 ? 22 : 9;
        when.tm_min = 58;
        when.tm_wday = sample;
        char buffer[128];
        widest = std::max(widest, std::strftime(buffer, sizeof buffer, format.c_str(), &when));
    }
    return widest;
}

} // namespace

LocaleFormats LocaleFormats::current() {
    LocaleFormats formats;
    if (!isCLocale(std::setlocale(LC_TIME, nullptr))) {
        std::string date = nl_langinfo(D_FMT);
        date = replaceAll(date, "%D", "%m/%d/%y");
        date = replaceAll(date, "%y", "%Y");
        date = replaceAll(date, "%C%Y", "%Y");
        std::string time = nl_langinfo(T_FMT);
        time = replaceAll(time, "%r", nl_langinfo(T_FMT_AMPM));
        time = replaceAll(time, "%T", "%H:%M:%S");
        time = replaceAll(time, ":%S", "");
        time = replaceAll(time, ".%S", "");
        time = replaceAll(time, "%S", "");
        if (!date.empty()) {
            formats.dateFormat = date;
        }
        formats.timeFormat = time.empty() ? "%H:%M" : time;
    }
    if (!isCLocale(std::setlocale(LC_NUMERIC, nullptr))) {
        const lconv* numeric = std::localeconv();
        if (numeric && numeric->thousands_sep && *numeric->thousands_sep) {
            formats.thousands = numeric->thousands_sep;
        }
    }
    formats.dateWidth = widestOf(formats.dateFormat);
    formats.timeWidth = widestOf(formats.timeFormat);
    return formats;
}

std::optional<unsigned> parseDosAttrib(std::string_view value) {
    while (!value.empty() && value.back() == '\0') {
        value.remove_suffix(1);
    }
    if (value.size() < 3 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X') ||
        value.size() > 10) {
        return std::nullopt;
    }
    unsigned result = 0;
    for (char c : value.substr(2)) {
        unsigned digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        result = result * 16 + digit;
    }
    return result;
}

std::string normalisePath(const std::string& path) {
    std::vector<std::string_view> parts;
    std::string_view rest = path;
    while (!rest.empty()) {
        std::size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (slash == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(slash + 1);
    }
    std::string result;
    for (std::string_view part : parts) {
        result += '/';
        result += part;
    }
    return result.empty() ? "/" : result;
}

SpecTarget resolveSpec(std::string spec, const std::string& cwd,
                       bool (*isDirectory)(const std::string& path)) {
    std::replace(spec.begin(), spec.end(), '\\', '/');
    std::string absolute = !spec.empty() && spec.front() == '/' ? spec : cwd + "/" + spec;
    bool endsInSeparator = !spec.empty() && spec.back() == '/';
    std::string whole = normalisePath(absolute);
    if (spec.empty() || endsInSeparator || (!hasWildcard(spec) && isDirectory(whole))) {
        return {whole, "*"};
    }
    // The last part as written is the pattern; ".." and "." name folders.
    std::size_t slash = absolute.rfind('/');
    std::string last = absolute.substr(slash + 1);
    if (last == "." || last == "..") {
        return {whole, "*"};
    }
    return {normalisePath(absolute.substr(0, slash)), last};
}

DirResult runDir(const DirOptions& options, const LocaleFormats& formats, Output& out,
                 Problems& problems) {
    DirResult result;
    Lister lister(options, formats, out, problems);
    if (options.specs.empty()) {
        lister.list(std::string(), result);
    } else {
        for (const std::string& spec : options.specs) {
            lister.list(spec, result);
        }
    }
    out.flush();
    if (!out.error().empty()) {
        problems.report("Cannot write the listing: " + out.error());
    }
    return result;
}

} // namespace sorvane::cmd
