// The entries of one listed folder: what a listing line needs of each, in a
// compact record, the texts of all entries in a few large blocks, and the
// order in which they are listed.
#pragma once

#include "interpreter/listing/dir_options.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::cmd {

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

inline bool isDirectoryKind(Kind kind) {
    return kind == Kind::Directory || kind == Kind::LinkToDirectory;
}

inline bool isDotName(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// A moment as seconds since the epoch and nanoseconds.
struct Moment {
    std::int64_t seconds = 0;
    std::uint32_t nanoseconds = 0;
};

// One entry of a folder, in 48 bytes: a folder of a few hundred thousand
// entries is read whole before it is sorted. Its texts (the name; its
// lower-case key where that differs; a link's target) lie end to end in one
// of the folder's text blocks.
class Entry {
public:
    Moment changed() const { return {changedSeconds_, changedNanoseconds_}; }
    Moment accessed() const { return {accessedSeconds_, accessedNanoseconds_}; }
    void setChanged(Moment when) {
        changedSeconds_ = when.seconds;
        changedNanoseconds_ = when.nanoseconds;
    }
    void setAccessed(Moment when) {
        accessedSeconds_ = when.seconds;
        accessedNanoseconds_ = when.nanoseconds;
    }

    // The fields in an order that leaves no gaps.
    std::uint64_t size = 0;

private:
    friend class Entries;
    std::int64_t changedSeconds_ = 0;
    std::int64_t accessedSeconds_ = 0;
    std::uint32_t changedNanoseconds_ = 0;
    std::uint32_t accessedNanoseconds_ = 0;
    std::uint32_t block_ = 0;  // the text block holding the texts
    std::uint16_t offset_ = 0; // where in the block they begin

public:
    std::uint16_t nameLength = 0;
    std::uint16_t keyLength = 0; // 0: the key is the name itself
    std::uint16_t targetLength = 0;
    std::uint8_t attributes = 0;
    Kind kind = Kind::File;
    bool dot = false; // "." or ".."
};

static_assert(sizeof(Entry) <= 48, "an entry stays small");

static_assert(kDirectory <= 0xFF && kHidden <= 0xFF && kSystem <= 0xFF && kReadOnly <= 0xFF &&
                  kArchive <= 0xFF && kLink <= 0xFF,
              "attributes fit the entry's byte");

class Entries {
public:
    Entries() = default;
    Entries(Entries&&) noexcept = default;
    Entries& operator=(Entries&&) noexcept = default;

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

    // The entry at position i of the listing order.
    const Entry& operator[](std::size_t i) const { return at(order_[i]); }

    std::string_view name(const Entry& e) const { return std::string_view(texts(e), e.nameLength); }
    // The name in lower case: the sort key, and what /L shows.
    std::string_view key(const Entry& e) const {
        return e.keyLength == 0 ? name(e) : std::string_view(texts(e) + e.nameLength, e.keyLength);
    }
    // Where a symbolic link points; empty for anything else.
    std::string_view target(const Entry& e) const {
        return std::string_view(texts(e) + e.nameLength + e.keyLength, e.targetLength);
    }

    // Appends an entry with its name, the name's lower-case key and a link's
    // target (empty for anything else). It comes last in the order.
    void add(Entry entry, std::string_view name, std::string_view target);

    // The entry stored at index (the order of adding), and the listing order
    // as such indexes: a sort sets it whole.
    const Entry& stored(std::uint32_t index) const { return at(index); }
    void setOrder(std::vector<std::uint32_t> order) { order_ = std::move(order); }
    // The order given up, for its room to be used again.
    std::vector<std::uint32_t> takeOrder() { return std::move(order_); }

    void clear() { *this = Entries(); }

private:
    static constexpr std::size_t kChunk = 4096;      // entries in a chunk
    static constexpr std::size_t kBlock = 64 * 1024; // bytes in a text block

    const Entry& at(std::uint32_t index) const { return chunks_[index / kChunk][index % kChunk]; }
    // Chunks and blocks grow as they fill, so a small folder takes little;
    // every chunk but the last holds kChunk entries.
    const char* texts(const Entry& e) const { return blocks_[e.block_].data() + e.offset_; }

    std::vector<std::vector<Entry>> chunks_;
    std::vector<std::string> blocks_;
    std::vector<std::uint32_t> order_;
    std::size_t count_ = 0;
};

} // namespace sorvane::cmd
