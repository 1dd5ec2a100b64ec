// Helpers shared by the tests: temporary folders, reading and writing whole
// files, and waiting for files that another process writes.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace sorvane::test {

// A fresh folder under the system's temporary folder, removed with all it
// holds afterwards (read-only folders inside it included).
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The file's bytes; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);
// Creates or replaces the file with the bytes.
void writeFile(const std::filesystem::path& path, const std::string& text);

// Waits for another process to create the file, up to the deadline; its
// text then, or nothing when it did not appear.
std::optional<std::string>
waitForFile(const std::filesystem::path& path,
            std::chrono::milliseconds deadline = std::chrono::seconds(20));

// Waits until every process this one started has ended. The programs a
// test starts detached are still its children on POSIX; a test that lets
// them write into its temporary folder waits for them before the folder is
// removed.
void waitForChildProcesses();

} // namespace sorvane::test
