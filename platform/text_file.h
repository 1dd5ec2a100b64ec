// Text files in the system's 8-bit encoding. Texts in memory are UTF-8; on
// POSIX the system encoding is UTF-8 as well, on Windows the ANSI code page.
#pragma once

#include <optional>
#include <string>

namespace sorvane::platform {

// Outcome of a file operation: empty on success, otherwise the system's reason.
using FileError = std::optional<std::string>;

// Writes text (line ends already in it) to path, creating or replacing the file.
FileError writeTextFile(const std::string& path, const std::string& text);

// Writes text to a temporary file in the same folder and renames it over
// path, so that a failure never leaves a half-written file behind.
FileError replaceTextFileAtomically(const std::string& path, const std::string& text);

// Reads the whole file as text converted from the system encoding to UTF-8.
// Returns std::nullopt when it cannot be read; *error gets the reason.
std::optional<std::string> readTextFile(const std::string& path, std::string* error = nullptr);

// Whether the path names an existing regular file (links followed).
bool isRegularFile(const std::string& path);

// Deletes the file; returns the reason on failure.
FileError removeFile(const std::string& path);

} // namespace sorvane::platform
