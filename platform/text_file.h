// Text files in the system's 8-bit encoding. Texts in memory are UTF-8; on
// POSIX the system encoding is UTF-8 as well, on Windows the ANSI code page
// (see textFileBytes for the texts it cannot hold).
//
// The program's own files are never written in place: a new file is written
// whole beside the target and renamed over it, so that a failure leaves the
// old file as it was and a reader never sees half a file. The new file keeps
// the old one's permission bits, and its owner and group where the process
// may give them; a file with further hard links is thereby parted from them
// (they keep the old text). A link keeps being a link: the file it leads to is
// what is replaced, but in a folder that others may write, only a link of the
// user's own or of the folder's owner is followed (the rule the kernel applies
// to links in shared folders). A file its owner may not write (read-only) is
// never replaced, whoever runs the program. Something that is not a regular
// file (a pipe, a device, a folder) is never opened for writing, and opening
// one for reading never waits.
#pragma once

#include <optional>
#include <string>

namespace sorvane::platform {

// Outcome of a file operation: empty on success, otherwise the system's reason.
using FileError = std::optional<std::string>;

// The bytes a text file holds for text. On POSIX the text itself. On Windows
// the text in the ANSI code page where that holds every one of its
// characters, so that such files stay what every 8-bit reader of them
// expects; otherwise the text in UTF-8 behind the UTF-8 byte order mark
// (EF BB BF), which the program's own readers (its settings and its
// interpreter) take as such. A character is never replaced by '?' (a wildcard
// in a listing line) or by a look-alike of another name.
std::string textFileBytes(const std::string& text);

// The text (UTF-8) of bytes that a text file holds: the reverse of
// textFileBytes, and on Windows the ANSI code page for a file without the
// byte order mark.
std::string textOfFileBytes(const std::string& bytes);

// Replaces the file at path whole with text (line ends already in it), as
// described above, written as textFileBytes gives it.
FileError writeTextFile(const std::string& path, const std::string& text);

// The same, and the new file is flushed to the disk before it takes the
// old one's place.
FileError replaceTextFileAtomically(const std::string& path, const std::string& text);

// Reads the whole file as text converted from the system encoding to UTF-8
// (textOfFileBytes).
// Returns std::nullopt when it cannot be read or is not a regular file (or a
// link to one); *error gets the reason.
std::optional<std::string> readTextFile(const std::string& path, std::string* error = nullptr);

// As readTextFile, for a file whose content decides what the program runs
// (the settings name a viewer): only a file of the user's own that no one else
// may change is read. For one that another user owns or that group or others
// may write, std::nullopt, and *distrusted says why in a user's words ("another
// user owns it"); *distrusted stays empty otherwise.
std::optional<std::string> readOwnTextFile(const std::string& path, std::string* error,
                                           std::string* distrusted);

// Whether the path names an existing regular file (links followed).
bool isRegularFile(const std::string& path);

// Whether the path names an existing directory (links followed); a relative
// path is taken from the current directory.
bool isDirectory(const std::string& path);

// Deletes the file; returns the reason on failure.
FileError removeFile(const std::string& path);

// The reason given for a name that holds something other than a regular file.
inline constexpr const char* kNotARegularFile = "it is not a regular file";
// The reason given for a link that is not followed (see above).
inline constexpr const char* kForeignLink =
    "it is a link that another user made in a folder that others may write to, "
    "and Sorvane does not follow such links";
// The command interpreter's words for a file it may not replace or change.
inline constexpr const char* kAccessDenied = "Access is denied.";

// Why a file could not be opened for replacing, beyond the system's reason.
enum class Refusal {
    None,
    NotRegular,  // a pipe, a device or a folder: written in place, if at all
    ReadOnly,    // its owner may not write it
    ForeignLink, // a link of another user in a folder that others may write
};

#ifndef _WIN32
// The permission bits that new files lose, read once at start-up.
unsigned fileCreationMask();

// The path a write to path lands on: path itself, or the end of the chain of
// links it starts. std::nullopt with *error set for a circle of links, and for
// a link that is not followed (*refusal is then ForeignLink).
std::optional<std::string> followLinks(const std::string& path, std::string* error,
                                       Refusal* refusal = nullptr);
#endif

// A new file being written in place of another. It has no name until
// commit() (or, where the file system cannot make unnamed files, a name of
// its own beside the target, which an interrupted run leaves behind and the
// next replacement of the same file removes); dropped without commit()
// nothing of it stays.
class ReplacementFile {
public:
    ReplacementFile() = default;
    ~ReplacementFile();
    ReplacementFile(ReplacementFile&& other) noexcept;
    ReplacementFile& operator=(ReplacementFile&& other) noexcept;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Opens the new file, readable and writable, beside the file that path
    // names (links followed as described above). Fails, with *refusal saying
    // which, for a target that exists but is not a regular file, for a
    // read-only one and for a link that is not followed; and for a folder that
    // takes no new files (Refusal::None, the system's reason in *error).
    static ReplacementFile create(const std::string& path, std::string* error,
                                  Refusal* refusal = nullptr);

    bool valid() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // The file that commit() replaces.
    const std::string& target() const { return target_; }

    // Gives the written file the target's name. The descriptor stays open.
    FileError commit();
    // Closes the descriptor; before commit() the new file is dropped.
    void close();

private:
    int fd_ = -1;
    bool committed_ = false;
    std::string target_;
    std::string temporary_; // the name of its own, where it has one
};

} // namespace sorvane::platform
