// Helpers shared by the tests: temporary folders, reading and writing whole
// files, and waiting for files that another process writes.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

#ifndef _WIN32
// An ordinary account made for one test by useradd, with a name of its own
// and the given home folder (made, the account's alone), removed by userdel
// when it goes. Only root can make one.
class TestAccount {
public:
    // The account, or nullptr with *whyNot saying why (not root, no useradd).
    static std::unique_ptr<TestAccount> make(const std::filesystem::path& home,
                                             std::string* whyNot);
    ~TestAccount();
    TestAccount(const TestAccount&) = delete;
    TestAccount& operator=(const TestAccount&) = delete;

    unsigned uid() const { return uid_; }
    unsigned gid() const { return gid_; }
    const std::filesystem::path& home() const { return home_; }
    // The command words that run a program as this account, its environment
    // the variables given (HOME and a plain PATH among them).
    std::vector<std::string> runAs(const std::vector<std::string>& environment = {}) const;

private:
    TestAccount() = default;
    std::string name_;
    unsigned uid_ = 0;
    unsigned gid_ = 0;
    std::filesystem::path home_;
};
#endif

} // namespace sorvane::test
