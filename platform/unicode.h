// Text of file names: UTF-8 decoding and validation, case mapping and case
// folding, the order of names in the user's language, and wildcard patterns.
// The directory chooser and the command interpreter both use these, so that
// they agree on what a pattern matches and how names compare. Plain C++ over
// ICU, without Qt.
//
// File names on Linux may hold any byte but "/" and NUL; they need not be
// UTF-8. Every function here takes such names: a byte that does not start a
// well-formed UTF-8 character stands for itself and only ever equals itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sorvane::platform {

// Invalid bytes decode to kInvalidByte + the byte: beyond Unicode, so that
// they never equal a character (an overlong "\xC0\xAF" is no "/").
inline constexpr char32_t kInvalidByte = 0x110000;

// Length of the well-formed UTF-8 character at text[i] (no overlong forms,
// no surrogates, nothing beyond U+10FFFF), storing its code point in value;
// 0 when the byte there starts none.
std::size_t wellFormedLength(std::string_view text, std::size_t i, char32_t& value);

// Decodes the character at text[i] and moves i past it; an invalid byte
// comes back as kInvalidByte + byte and i moves by one.
char32_t decodeCharacter(std::string_view text, std::size_t& i);

// The text in lower case by the Unicode rules for no particular language
// (final sigma included). Invalid bytes are kept as they are.
std::string toLowerCase(std::string_view text);

// The simple Unicode case folding of one character: one character for one,
// so that "?" still matches exactly one. Invalid bytes fold to themselves.
char32_t foldCharacter(char32_t c);

// The characters of the text, each case folded.
std::u32string foldCase(std::string_view text);

// The cells a character takes in a fixed-pitch text: 2 for the wide and
// full-width characters of East Asian scripts, 1 for every other one.
int cellsOf(char32_t c);

// The ICU locale for the order of names from the LC_COLLATE locale name:
// "de_DE.UTF-8" -> "de_DE", "sv_SE@euro" -> "sv_SE"; "" (ICU's root order)
// for "C", "POSIX" and their UTF-8 forms, an empty name or none.
std::string collationLocaleFor(const char* lcCollate);

// Orders two names as the user's language orders words: case ignored,
// accented letters beside their base letter, punctuation and symbols before
// digits before letters, digits one by one. Names equal in that order are
// ordered by their bytes, so the result is 0 only for the same name and
// never depends on the input order. The language is that of LC_COLLATE at
// the first call in each thread.
int compareNames(std::string_view a, std::string_view b);

// The same order without the final comparison of bytes: 0 for names that
// differ only in case (and for names the language holds equal).
int collateNames(std::string_view a, std::string_view b);

// A part of a name's place in the order of compareNames, made once so that a
// sort compares numbers where it can: the weights of the characters from
// `from` on (eight of them), for names whose first `from` characters weigh
// the same. When two names' prefixes from the same place are both exact and
// differ, compareNames orders the names as their weights compare; otherwise
// (equal weights, or a name the prefix cannot describe) only compareNames
// tells.
struct NamePrefix {
    std::uint64_t weights = 0;
    bool exact = false;
};
NamePrefix namePrefix(std::string_view name, std::size_t from = 0);

// How many leading characters two names have of the same weight, as far as
// prefixes describe them: a sort takes its prefixes from past the part that
// all its names share.
std::size_t sameWeights(std::string_view a, std::string_view b);

// True when the text holds "*" or "?".
bool hasWildcard(std::string_view text);

// A pattern of "*" (any run of characters) and "?" (exactly one character),
// matched without regard to case. "*" and "*.*" match every name. A pattern
// ending in ".*" also matches a name without a dot that matches the part
// before it ("read*.*" takes "readme"); one ending in "." also matches a name
// without a dot that matches the part before the dot ("*." takes "Makefile",
// not "main.c"). Linear in practice, never exponential, whatever the pattern.
class WildcardPattern {
public:
    explicit WildcardPattern(std::string_view pattern);
    bool matches(std::string_view name) const;

private:
    std::u32string folded_;
    bool everything_ = false;
};

bool matchWildcard(std::string_view pattern, std::string_view name);

} // namespace sorvane::platform
