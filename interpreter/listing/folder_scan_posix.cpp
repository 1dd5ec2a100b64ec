#include "interpreter/files/folder_access.h"
#include "interpreter/listing/entry_order.h"
#include "interpreter/listing/folder_scan.h"
#include "interpreter/script/text.h"
#include "platform/unicode.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace sorvane::cmd {

// Names read from the folder that the scan looks at, end to end in one text.
struct FolderScanner::NameBatch {
    struct Name {
        std::uint32_t offset = 0; // in texts; the name ends in a NUL
        std::uint16_t length = 0;
        bool dot = false;         // "." or ".."
        bool matches = false;     // it passes the pattern
        bool maybeFolder = false; // a subfolder the walk may go on to
    };
    int folder = -1;
    const std::string* path = nullptr;
    std::string texts;
    std::vector<Name> names;

    const char* name(std::size_t i) const { return texts.data() + names[i].offset; }
    void clear() {
        texts.clear();
        names.clear();
    }
};

// What the look at a chunk of names found, name by name.
struct FolderScanner::LookedChunk {
    struct Looked {
        Entry entry;
        std::uint32_t targetOffset = 0; // a link's target in targets
        std::uint16_t targetLength = 0;
        bool subfolder = false; // a real subdirectory
        bool passes = false;    // it is shown
    };
    std::vector<Looked> looked;
    std::string targets;
    // Entries that could not be looked at (vanished ones aside), and why the
    // last of them could not.
    std::uint64_t unreadable = 0;
    int unreadableError = 0;
};

namespace {

// A thread looks at this many names in one go; a batch of fewer than
// kHelpFrom names is not worth handing out. The scan reads at most
// kBatchNames names before it looks at them: the memory of a folder in
// reading stays small, however large the folder.
constexpr std::size_t kChunkNames = 512;
constexpr std::size_t kHelpFrom = 2048;
constexpr std::size_t kBatchNames = 16384;
constexpr std::size_t kReadBufferBytes = 32 * 1024;

// The record getdents64 fills.
struct DirectoryRecord {
    std::uint64_t inode;
    std::int64_t offset;
    unsigned short length;
    unsigned char type;
    char name[1];
};

std::string cannotReadFolder(const std::string& path, int error) {
    return "Cannot read the directory " + problemPath(path) + ": " + errorText(error);
}

// Reads a folder's names with getdents64, straight into one buffer.
class NameReader {
public:
    NameReader(int folder, std::vector<char>& buffer) : folder_(folder), buffer_(buffer) {}

    // The next record, nullptr at the end or on an error (then error() says).
    const DirectoryRecord* next() {
        if (at_ == end_) {
            if (finished_) {
                return nullptr;
            }
            long length = ::syscall(SYS_getdents64, folder_, buffer_.data(), buffer_.size());
            if (length <= 0) {
                finished_ = true;
                error_ = length < 0 ? errno : 0;
                return nullptr;
            }
            at_ = 0;
            end_ = static_cast<std::size_t>(length);
        }
        const auto* record = reinterpret_cast<const DirectoryRecord*>(buffer_.data() + at_);
        at_ += record->length;
        return record;
    }
    int error() const { return error_; }

private:
    int folder_;
    std::vector<char>& buffer_;
    std::size_t at_ = 0;
    std::size_t end_ = 0;
    bool finished_ = false;
    int error_ = 0;
};

Moment momentOf(const statx_timestamp& time) {
    return {static_cast<std::int64_t>(time.tv_sec), time.tv_nsec};
}

Kind kindOf(mode_t mode) {
    if (S_ISREG(mode)) {
        return Kind::File;
    }
    if (S_ISDIR(mode)) {
        return Kind::Directory;
    }
    if (S_ISLNK(mode)) {
        return Kind::Link;
    }
    if (S_ISFIFO(mode)) {
        return Kind::Fifo;
    }
    if (S_ISSOCK(mode)) {
        return Kind::Socket;
    }
    if (S_ISCHR(mode)) {
        return Kind::CharDevice;
    }
    if (S_ISBLK(mode)) {
        return Kind::BlockDevice;
    }
    return Kind::Other;
}

// The listing's attributes from stored DOS attributes.
unsigned storedAttributes(const StoredDosAttributes& stored, mode_t mode) {
    unsigned attributes = 0;
    if (stored.bits & kDosHidden) {
        attributes |= kHidden;
    }
    if (stored.bits & kDosSystem) {
        attributes |= kSystem;
    }
    if (stored.bits & kDosArchive) {
        attributes |= kArchive;
    }
    // Samba keeps read-only here, not in the permissions.
    if ((stored.bits & kDosReadOnly) && !S_ISLNK(mode)) {
        attributes |= kReadOnly;
    }
    return attributes;
}

// Which names of a folder the scan looks at.
class NameFilter {
public:
    NameFilter(const std::string& pattern, bool bare, bool withSubfolders)
        : everything_(pattern == "*" || pattern == "*.*"), wildcard_(pattern), bare_(bare),
          withSubfolders_(withSubfolders) {}

    // Fills in whether the name is shown and whether it may be a subfolder
    // to go on to; false when it is neither.
    bool take(const DirectoryRecord& record, FolderScanner::NameBatch::Name& name) const {
        name.dot = isDotName(record.name);
        name.matches = (everything_ || wildcard_.matches(record.name)) && !(name.dot && bare_);
        name.maybeFolder =
            withSubfolders_ && !name.dot && (record.type == DT_DIR || record.type == DT_UNKNOWN);
        return name.matches || name.maybeFolder;
    }

private:
    bool everything_;
    platform::WildcardPattern wildcard_;
    bool bare_;
    bool withSubfolders_;
};

// Reads the names the filter takes into the batch until it holds
// kBatchNames; false once the folder has no more.
bool readNames(NameReader& reader, const NameFilter& filter, FolderScanner::NameBatch& batch) {
    while (batch.names.size() < kBatchNames) {
        const DirectoryRecord* record = reader.next();
        if (!record) {
            return false;
        }
        FolderScanner::NameBatch::Name name;
        if (!filter.take(*record, name)) {
            continue;
        }
        const std::size_t length = std::strlen(record->name);
        name.offset = static_cast<std::uint32_t>(batch.texts.size());
        name.length = static_cast<std::uint16_t>(length);
        batch.texts.append(record->name, length + 1);
        batch.names.push_back(name);
    }
    return true;
}

} // namespace

FolderScanner::FolderScanner(const DirOptions& options, ScanHelpers* helpers)
    : options_(options), helpers_(helpers) {
    needDosAttributes_ =
        options.verbose || !options.attributeSwitch ||
        ((options.required | options.excluded) & (kHidden | kSystem | kArchive | kReadOnly)) != 0;
}

void FolderScanner::scan(OpenedFolder folder, const std::string& path, const std::string& pattern,
                         bool withSubfolders, bool keepOpen, FolderScan& result) {
    if (!folder.handle.valid()) {
        result.problems.push_back(cannotReadFolder(path, folder.error));
        return;
    }
    result.readable = true;
    if (readBuffer_.empty()) {
        readBuffer_.resize(kReadBufferBytes);
    }
    const NameFilter filter(pattern, options_.bare, withSubfolders);
    NameBatch batch;
    batch.folder = static_cast<int>(folder.handle.get());
    batch.path = &path;
    NameReader reader(batch.folder, readBuffer_);
    // Entries that vanish between reading the folder and looking at them are
    // simply gone; any other failure is reported once for the folder.
    std::uint64_t unreadable = 0;
    int unreadableError = 0;
    bool more = true;
    while (more) {
        more = readNames(reader, filter, batch);
        lookAndKeep(batch, result, unreadable, unreadableError);
        batch.clear();
    }
    if (reader.error() != 0) {
        result.problems.push_back(cannotReadFolder(path, reader.error()));
    }
    if (keepOpen) {
        result.kept = std::move(folder.handle);
    } else {
        folder.handle.reset();
    }
    if (unreadable > 0) {
        result.problems.push_back("Cannot read " + std::to_string(unreadable) +
                                  (unreadable == 1 ? " entry" : " entries") + " of the directory " +
                                  problemPath(path) + ": " + errorText(unreadableError));
    }
    sortEntries(result.shown, options_.sort);
    if (withSubfolders) {
        sortSubfolders(result.subfolders, options_.sort);
    }
}

void FolderScanner::lookAndKeep(const NameBatch& batch, FolderScan& result,
                                std::uint64_t& unreadable, int& unreadableError) {
    const std::size_t count = batch.names.size();
    if (count == 0) {
        return;
    }
    const std::size_t chunks = (count + kChunkNames - 1) / kChunkNames;
    std::vector<LookedChunk> looked(chunks);
    auto lookAtChunk = [&](FolderScanner& scanner, std::size_t chunk) {
        const std::size_t begin = chunk * kChunkNames;
        scanner.lookAt(batch, begin, std::min(count, begin + kChunkNames), looked[chunk]);
    };
    if (helpers_ && count >= kHelpFrom && helpers_->helpers() > 0) {
        helpers_->runChunks(chunks, *this, lookAtChunk);
    } else {
        for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
            lookAtChunk(*this, chunk);
        }
    }
    // In the order read, so that the listing and its problems never depend on
    // which thread looked at what.
    for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
        const LookedChunk& part = looked[chunk];
        for (std::size_t k = 0; k < part.looked.size(); ++k) {
            const LookedChunk::Looked& one = part.looked[k];
            const NameBatch::Name& name = batch.names[chunk * kChunkNames + k];
            const std::string_view text(batch.name(chunk * kChunkNames + k), name.length);
            if (one.subfolder) {
                result.subfolders.emplace_back(text);
            }
            if (one.passes) {
                result.shown.add(
                    one.entry, text,
                    std::string_view(part.targets.data() + one.targetOffset, one.targetLength));
            }
        }
        if (part.unreadable > 0) {
            unreadable += part.unreadable;
            unreadableError = part.unreadableError;
        }
    }
}

void FolderScanner::lookAt(const NameBatch& batch, std::size_t begin, std::size_t end,
                           LookedChunk& out) {
    // From the start: a chunk a helper failed at is looked at again.
    out = LookedChunk();
    out.looked.resize(end - begin);
    const int folder = batch.folder;
    constexpr unsigned kWanted = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME | STATX_ATIME;
    struct statx info {};
    for (std::size_t i = begin; i < end; ++i) {
        const NameBatch::Name& listed = batch.names[i];
        const char* name = batch.name(i);
        LookedChunk::Looked& one = out.looked[i - begin];
        if (::statx(folder, name, AT_SYMLINK_NOFOLLOW, kWanted, &info) != 0) {
            if (errno != ENOENT && !listed.dot) {
                ++out.unreadable;
                out.unreadableError = errno;
            }
            continue;
        }
        const mode_t mode = info.stx_mode;
        one.subfolder = listed.maybeFolder && S_ISDIR(mode);
        if (!listed.matches) {
            continue;
        }
        Entry& entry = one.entry;
        entry.dot = listed.dot;
        entry.setChanged(momentOf(info.stx_mtime));
        entry.setAccessed(momentOf(info.stx_atime));
        entry.kind = kindOf(mode);
        unsigned attributes = 0;
        if (S_ISREG(mode)) {
            entry.size = static_cast<std::uint64_t>(info.stx_size);
        } else if (S_ISDIR(mode)) {
            attributes |= kDirectory;
        } else if (S_ISLNK(mode)) {
            attributes |= kLink;
            struct stat target {};
            if (::fstatat(folder, name, &target, 0) == 0 && S_ISDIR(target.st_mode)) {
                entry.kind = Kind::LinkToDirectory;
                attributes |= kDirectory;
            }
            if (linkBuffer_.empty()) {
                linkBuffer_.resize(PATH_MAX);
            }
            ssize_t length = ::readlinkat(folder, name, linkBuffer_.data(), linkBuffer_.size());
            if (length > 0) {
                one.targetOffset = static_cast<std::uint32_t>(out.targets.size());
                one.targetLength = static_cast<std::uint16_t>(length);
                out.targets.append(linkBuffer_.data(), static_cast<std::size_t>(length));
            }
        }
        if (!listed.dot && name[0] == '.') {
            attributes |= kHidden;
        }
        if (!S_ISLNK(mode) && (mode & S_IWUSR) == 0) {
            attributes |= kReadOnly;
        }
        std::optional<StoredDosAttributes> stored;
        if (needDosAttributes_ && !listed.dot) {
            stored = dos_.read(
                folder, *batch.path, name,
                static_cast<std::uint64_t>(makedev(info.stx_dev_major, info.stx_dev_minor)));
            if (stored) {
                attributes |= storedAttributes(*stored, mode);
            }
        }
        if ((!stored || stored->archiveAsUnstored) && S_ISREG(mode)) {
            attributes |= kArchive;
        }
        entry.attributes = static_cast<std::uint8_t>(attributes);
        one.passes = passesAttributeFilter(options_, attributes);
    }
}

} // namespace sorvane::cmd
