#include "platform/text_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane::platform {
namespace {

std::string systemReason(int error) {
    return std::strerror(error);
}

// The mask as the kernel reports it, without changing it; where /proc cannot
// tell, by setting and restoring it here, while the program is still one
// thread (this runs before main).
unsigned readCreationMask() {
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (std::fgets(line, sizeof line, status)) {
            if (std::sscanf(line, "Umask: %o", &mask) == 1) {
                found = true;
                break;
            }
        }
        std::fclose(status);
        if (found) {
            return mask;
        }
    }
    mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

const unsigned kCreationMask = readCreationMask();

// Writes all of text to fd; returns errno on failure, 0 on success.
int writeAll(int fd, const std::string& text) {
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return 0;
}

std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Names of our own temporaries beside a file: ".NAME.sorvane-" and six
// letters or digits.
std::string temporaryPrefix(const std::string& name) {
    return "." + name + ".sorvane-";
}
constexpr std::size_t kRandomLetters = 6;

std::string randomLetters() {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string text;
    for (std::size_t i = 0; i < kRandomLetters; ++i) {
        text += kLetters[pick(generator)];
    }
    return text;
}

// Removes temporaries of earlier runs that ended before renaming theirs into
// place. A writer holds a lock on its temporary for as long as it runs (the
// system drops it when the writer dies, killed or not), so one that can be
// locked belongs to nobody any more.
void removeStaleTemporaries(const std::string& folder, const std::string& name) {
    const std::string prefix = temporaryPrefix(name);
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) {
        return;
    }
    int folderFd = ::dirfd(listing);
    while (dirent* entry = ::readdir(listing)) {
        std::string_view entryName = entry->d_name;
        if (entryName.size() != prefix.size() + kRandomLetters ||
            entryName.substr(0, prefix.size()) != prefix) {
            continue;
        }
        int fd = ::openat(folderFd, entry->d_name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlinkat(folderFd, entry->d_name, 0);
        }
        ::close(fd);
    }
    ::closedir(listing);
}

FileError replaceWhole(const std::string& path, const std::string& text, bool flush) {
    std::string reason;
    ReplacementFile file = ReplacementFile::create(path, &reason);
    if (!file.valid()) {
        return reason;
    }
    int error = writeAll(file.fd(), text);
    if (error == 0 && flush && ::fsync(file.fd()) != 0) {
        error = errno;
    }
    if (error != 0) {
        return systemReason(error);
    }
    return file.commit();
}

} // namespace

unsigned fileCreationMask() {
    return kCreationMask;
}

// Whether a link may be followed: anywhere the user's own, and in a folder
// that only its owner may write any link; in a folder that others may write
// only a link of the user's or of the folder's owner, since anyone else's may
// have been put there to lead the user's writes into the user's own files.
bool mayFollow(const std::string& link, const struct stat& linkInfo) {
    struct stat folder {};
    if (::stat(folderOf(link).c_str(), &folder) != 0) {
        return false;
    }
    const uid_t user = ::geteuid();
    return (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0 || linkInfo.st_uid == user ||
           linkInfo.st_uid == folder.st_uid;
}

std::optional<std::string> followLinks(const std::string& path, std::string* error,
                                       Refusal* refusal) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        // The links of /proc (/dev/stdout leads there) name open files, not
        // paths: the system follows them.
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode) ||
            current.rfind("/proc/", 0) == 0) {
            return current;
        }
        if (!mayFollow(current, info)) {
            if (error) {
                *error = kForeignLink;
            }
            if (refusal) {
                *refusal = Refusal::ForeignLink;
            }
            return std::nullopt;
        }
        std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 256), '\0');
        ssize_t got;
        while ((got = ::readlink(current.c_str(), target.data(), target.size())) ==
               static_cast<ssize_t>(target.size())) {
            target.resize(target.size() * 2);
        }
        if (got < 0) {
            return current; // gone meanwhile: the name itself is the place
        }
        target.resize(static_cast<std::size_t>(got));
        current = target.front() == '/' ? target : folderOf(current) + "/" + target;
    }
    if (error) {
        *error = systemReason(ELOOP);
    }
    return std::nullopt;
}

ReplacementFile::~ReplacementFile() {
    close();
}

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : fd_(other.fd_), committed_(other.committed_), target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)) {
    other.fd_ = -1;
}

ReplacementFile& ReplacementFile::operator=(ReplacementFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        committed_ = other.committed_;
        target_ = std::move(other.target_);
        temporary_ = std::move(other.temporary_);
        other.fd_ = -1;
    }
    return *this;
}

ReplacementFile ReplacementFile::create(const std::string& path, std::string* error,
                                        Refusal* refusal) {
    ReplacementFile file;
    Refusal ignored = Refusal::None;
    if (!refusal) {
        refusal = &ignored;
    }
    *refusal = Refusal::None;
    auto target = followLinks(path, error, refusal);
    if (!target) {
        return file;
    }
    struct stat info {};
    const bool exists = ::lstat(target->c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) {
        *refusal = Refusal::NotRegular;
        if (error) {
            *error = S_ISDIR(info.st_mode) ? systemReason(EISDIR) : kNotARegularFile;
        }
        return file;
    }
    // Read-only for everyone, root included, as the attribute means on
    // Windows: the system would let root replace it.
    if (exists && (info.st_mode & S_IWUSR) == 0) {
        *refusal = Refusal::ReadOnly;
        if (error) {
            *error = systemReason(EACCES);
        }
        return file;
    }
    const std::string folder = folderOf(*target);
    const std::string name = nameOf(*target);
    removeStaleTemporaries(folder, name);

    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    std::string temporary;
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // This file system makes no unnamed files: a named one beside it.
        temporary = folder + "/" + temporaryPrefix(name) + "XXXXXX";
        fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd >= 0) {
            ::fchmod(fd, 0666 & ~fileCreationMask());
        }
    }
    if (fd < 0) {
        if (error) {
            *error = systemReason(errno);
        }
        return file;
    }
    if (exists) {
        // What the file was: its owner and group where this process may give
        // them (root may; a user may keep a group of their own), then its
        // permission bits, which a change of owner would otherwise clear.
        if ((info.st_uid != ::geteuid() || info.st_gid != ::getegid()) &&
            ::fchown(fd, info.st_uid, info.st_gid) != 0) {
            (void)::fchown(fd, static_cast<uid_t>(-1), info.st_gid);
        }
        ::fchmod(fd, info.st_mode & 0777);
    }
    ::flock(fd, LOCK_EX | LOCK_NB);
    file.fd_ = fd;
    file.target_ = *target;
    file.temporary_ = temporary;
    return file;
}

FileError ReplacementFile::commit() {
    if (fd_ < 0 || committed_) {
        return systemReason(EBADF);
    }
    if (temporary_.empty()) {
        // Give the unnamed file a name of its own beside the target, then
        // rename that over the target: a link cannot replace a file.
        const std::string base = folderOf(target_) + "/" + temporaryPrefix(nameOf(target_));
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        int error = EEXIST;
        for (int tries = 0; tries < 100 && error == EEXIST; ++tries) {
            std::string candidate = base + randomLetters();
            int done =
                ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW);
            if (done != 0 && errno == ENOENT) {
                // No /proc: the privileged way to the same link.
                done = ::linkat(fd_, "", AT_FDCWD, candidate.c_str(), AT_EMPTY_PATH);
            }
            error = done == 0 ? 0 : errno;
            if (done == 0) {
                temporary_ = candidate;
            }
        }
        if (error != 0) {
            return systemReason(error);
        }
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        int error = errno;
        ::unlink(temporary_.c_str());
        temporary_.clear();
        return systemReason(error);
    }
    temporary_.clear();
    committed_ = true;
    return std::nullopt;
}

void ReplacementFile::close() {
    if (fd_ < 0) {
        return;
    }
    if (!committed_ && !temporary_.empty()) {
        ::unlink(temporary_.c_str());
    }
    temporary_.clear();
    ::close(fd_);
    fd_ = -1;
}

std::string textFileBytes(const std::string& text) {
    return text;
}

std::string textOfFileBytes(const std::string& bytes) {
    return bytes;
}

FileError writeTextFile(const std::string& path, const std::string& text) {
    return replaceWhole(path, text, false);
}

FileError replaceTextFileAtomically(const std::string& path, const std::string& text) {
    return replaceWhole(path, text, true);
}

namespace {

// Reads the file at path; with distrusted set, only one of the user's own
// that no one else may write (see readOwnTextFile).
std::optional<std::string> readText(const std::string& path, std::string* error,
                                    std::string* distrusted) {
    // Without O_NONBLOCK, opening a pipe waits for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (error) {
            *error = systemReason(errno);
        }
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        int saved = errno;
        ::close(fd);
        if (error) {
            *error = S_ISDIR(info.st_mode) ? systemReason(EISDIR)
                     : info.st_mode == 0   ? systemReason(saved)
                                           : std::string(kNotARegularFile);
        }
        return std::nullopt;
    }
    if (distrusted && (info.st_uid != ::geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)))) {
        ::close(fd);
        *distrusted =
            info.st_uid != ::geteuid() ? "another user owns it" : "other users may change it";
        if (error) {
            *error = *distrusted;
        }
        return std::nullopt;
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            int saved = errno;
            ::close(fd);
            if (error) {
                *error = systemReason(saved);
            }
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return text;
}

} // namespace

std::optional<std::string> readTextFile(const std::string& path, std::string* error) {
    return readText(path, error, nullptr);
}

std::optional<std::string> readOwnTextFile(const std::string& path, std::string* error,
                                           std::string* distrusted) {
    std::string reason;
    auto text = readText(path, error, &reason);
    if (distrusted) {
        *distrusted = reason;
    }
    return text;
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

FileError removeFile(const std::string& path) {
    if (::unlink(path.c_str()) != 0) {
        return systemReason(errno);
    }
    return std::nullopt;
}

} // namespace sorvane::platform
