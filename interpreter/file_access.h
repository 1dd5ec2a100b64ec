// The files a script's commands write and copy: descriptors of the C runtime
// on every system, opened the system's way.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace sorvane::cmd {

// The descriptor of standard output.
int standardOutput();
// The name of the device that swallows everything ("/dev/null", "NUL").
const char* nullDevicePath();

// Whether ">" may replace the file by renaming a new one over it: it is a
// regular file or does not exist yet (devices and pipes are written in place).
bool replaceableByRename(const std::string& path);

// A new file beside path, to be moved over it when complete; -1 when the
// folder takes no new file. *temporary gets its name.
int createFileBeside(const std::string& path, std::string* temporary);
// Moves the complete file over path (replacing it); the reason on failure.
std::optional<std::string> moveIntoPlace(const std::string& from, const std::string& to);
void removeFileAt(const std::string& path);

// Opens path for writing (created when missing, emptied unless append);
// -1 with *error set on failure.
int openForWriting(const std::string& path, bool append, std::string* error);
// Opens an existing file, not a folder, for reading; -1 when there is none.
int openForReading(const std::string& path);
// Whether the file at path is the file open as fd (copying onto itself).
bool isSameFile(int fd, const std::string& path);
// Reads up to size bytes; 0 at the end, -1 on failure.
long readFrom(int fd, char* buffer, std::size_t size);
// Back to the file's start; false on failure.
bool rewindFile(int fd);
void closeFile(int fd);
// The system's text for the last failure of one of these.
std::string lastFileError();

} // namespace sorvane::cmd
