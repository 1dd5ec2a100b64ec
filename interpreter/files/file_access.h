// The files a script's commands write in place and copy from: descriptors of
// the C runtime on every system, opened the system's way. (Files replaced
// whole go through platform::ReplacementFile.)
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sorvane::cmd {

// The descriptor of standard output.
int standardOutput();
// The name of the device that swallows everything ("/dev/null", "NUL").
const char* nullDevicePath();

// Opens something that is not replaced whole (a device, a pipe, a file
// appended to) for writing in place, created when missing, without waiting
// for a pipe's reader; -1 with *problem set ("Cannot write to ...") on failure.
int openInPlace(const std::string& path, bool append, std::string* problem);
// Opens an existing file, not a folder, for reading (a pipe without waiting
// for a writer); -1 when there is none. *regular tells whether it is a
// regular file.
int openSource(const std::string& path, bool* regular);
// Whether the file at path is the file open as fd (copying onto itself).
bool isSameFile(int fd, const std::string& path);
// Reads up to size bytes; 0 at the end, -1 on failure.
long readFrom(int fd, char* buffer, std::size_t size);
// Back to the file's start; false on failure.
bool rewindFile(int fd);
void closeFile(int fd);
// The program's UTF-8 for bytes that a text file holds (on Windows written in
// the ANSI code page, or in UTF-8 behind its byte order mark).
std::string textFromFile(std::string_view bytes);
// The system's text for the last failure of one of these.
std::string lastFileError();

} // namespace sorvane::cmd
