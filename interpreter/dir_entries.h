// The entries of one listed folder: what a listing line needs of each, in a
// compact record with the texts of all entries in one buffer.
#pragma once

#include "interpreter/dir_options.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <time.h> // timespec, which not every C++ library puts in std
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

static_assert(kDirectory <= 0xFF && kHidden <= 0xFF && kSystem <= 0xFF && kReadOnly <= 0xFF &&
                  kArchive <= 0xFF && kLink <= 0xFF,
              "attributes fit the entry's byte");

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

    // Appends an entry with its name, the name's lower-case key and a link's
    // target (empty for anything else).
    void add(Entry entry, std::string_view name, std::string_view target);
};

} // namespace sorvane::cmd
