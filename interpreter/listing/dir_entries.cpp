#include "interpreter/listing/dir_entries.h"

#include "interpreter/script/text.h"
#include "platform/unicode.h"

#include <algorithm>

namespace sorvane::cmd {

void Entries::add(Entry entry, std::string_view entryName, std::string_view linkTarget) {
    std::string lower;
    // Most names have no capital letter: their key is the name itself. Those
    // of ASCII alone are lowered here, as the Unicode rules lower them.
    bool capitals = false;
    bool ascii = true;
    for (char c : entryName) {
        unsigned char u = static_cast<unsigned char>(c);
        capitals = capitals || (u >= 'A' && u <= 'Z');
        ascii = ascii && u < 0x80;
    }
    if (!ascii) {
        lower = platform::toLowerCase(entryName);
        if (lower == entryName) {
            lower.clear();
        }
    } else if (capitals) {
        lower.assign(entryName);
        for (char& c : lower) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
    }
    const std::size_t length = entryName.size() + lower.size() + linkTarget.size();
    // The texts of an entry stay in one block; one longer than a block (not
    // on any system known) gets a block of its own.
    if (blocks_.empty() || blocks_.back().size() + length > kBlock) {
        blocks_.emplace_back();
    }
    std::string& block = blocks_.back();
    entry.block_ = static_cast<std::uint32_t>(blocks_.size() - 1);
    entry.offset_ = static_cast<std::uint16_t>(block.size());
    entry.nameLength = static_cast<std::uint16_t>(entryName.size());
    entry.keyLength = static_cast<std::uint16_t>(lower.size());
    entry.targetLength = static_cast<std::uint16_t>(linkTarget.size());
    block.append(entryName);
    block.append(lower);
    block.append(linkTarget);

    if (count_ % kChunk == 0) {
        chunks_.emplace_back();
    }
    chunks_.back().push_back(entry);
    order_.push_back(static_cast<std::uint32_t>(count_));
    ++count_;
}

} // namespace sorvane::cmd
