// Text helpers of the interpreter: names shown on one line, command words,
// numbers with thousands separators. Case, order and wildcards of names come
// from the platform's text library (platform/unicode.h), shared with the
// directory chooser.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sorvane::cmd {

// Appends text so that it stays on one line and reads as text: every
// control character (tab, CR and LF among them, and the C1 controls) and every
// byte that is not part of well-formed UTF-8 becomes "?". Names on Linux may
// hold any byte but "/" and NUL; a listing keeps one entry per line.
void appendPrintable(std::string& out, std::string_view text);
std::string printableText(std::string_view text);

// The text with the ASCII letters in lower case, other bytes as they are:
// for command words, device names and switches.
std::string lowerAscii(std::string_view text);

// 1234567 -> "1,234,567" with the given separator.
std::string groupThousands(std::uint64_t value, std::string_view separator);

} // namespace sorvane::cmd
