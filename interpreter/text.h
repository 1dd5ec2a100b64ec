// Text helpers of the interpreter: case folding of UTF-8 names, wildcard
// matching, numbers with thousands separators.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sorvane::cmd {

// The text in lower case: ASCII letters directly, other UTF-8 characters
// through the C library's wide-character mapping. Bytes that are not valid
// UTF-8 are kept as they are.
std::string toLowerText(std::string_view text);

// Appends text so that it stays on one line and reads as text: every
// control character (tab, CR and LF among them, and the C1 controls) and every
// byte that is not part of well-formed UTF-8 becomes "?". Names on Linux may
// hold any byte but "/" and NUL; a listing keeps one entry per line.
void appendPrintable(std::string& out, std::string_view text);
std::string printableText(std::string_view text);

// The text with the ASCII letters in lower case, other bytes as they are:
// for command words, device names and switches.
std::string lowerAscii(std::string_view text);

// Orders two names without regard to case; names equal but for case are
// ordered by their bytes, so the result never depends on input order.
int compareNames(std::string_view a, std::string_view b);

// Matches a name against a pattern of "*" (any run of characters) and "?"
// (one character), without regard to case. "*.*" matches every name, names
// without a dot included, as does "*". A pattern ending in "." after a
// wildcard ("*.") matches names without an extension.
bool matchWildcard(std::string_view pattern, std::string_view name);

// True when the text holds "*" or "?".
bool hasWildcard(std::string_view text);

// 1234567 -> "1,234,567" with the given separator.
std::string groupThousands(std::uint64_t value, std::string_view separator);

} // namespace sorvane::cmd
