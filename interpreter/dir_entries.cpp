/*
 * Packs an entry's texts end to end into one shared buffer, keeping only the offset and lengths in
 * its record.
 */
#include "interpreter/dir_entries.h"

#include "interpreter/text.h"
#include "platform/unicode.h"

namespace sorvane::cmd {

void Entries::add(Entry entry, std::string_view entryName, std::string_view linkTarget) {
    entry.text = text.size();
    entry.nameLength = static_cast<std::uint16_t>(entryName.size());
    entry.keyLength = 0;
    entry.targetLength = static_cast<std::uint16_t>(linkTarget.size());
    text.append(entryName);
    // Most names have no capital letter: their key is the name itself.
    bool plainLower = true;
    for (char c : entryName) {
        unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || u >= 0x80) {
            plainLower = false;
            break;
        }
    }
    if (!plainLower) {
        std::string lower = platform::toLowerCase(entryName);
        // Bytes from 0x80 up may be caseless: if nothing changes, keyLength stays 0 and key()
        // returns the name.
        if (lower != entryName) {
            entry.keyLength = static_cast<std::uint16_t>(lower.size());
            text += lower;
        }
    }
    // Must follow the key: for "Ab" plus "ab", target() reads from text + 4.
    text.append(linkTarget);
    list.push_back(entry);
}

} // namespace sorvane::cmd
