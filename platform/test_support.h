// Helpers shared by the tests: temporary folders and waiting for files that
// another process writes.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#ifndef _WIN32
#include <cerrno>
#include <sys/wait.h>
#endif

namespace sorvane::test {

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
public:
    // The folder is made by this process alone: creating a folder fails when
    // the name is taken, and then another random name is tried.
    TempDir() {
        auto base = std::filesystem::temp_directory_path();
        std::random_device seed;
        std::mt19937_64 random(seed());
        const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = "sorvane-test-";
            for (int i = 0; i < 8; ++i) {
                name += letters[random() % (sizeof letters - 1)];
            }
            std::error_code error;
            if (std::filesystem::create_directory(base / name, error)) {
                path_ = base / name;
                return;
            }
        }
        throw std::runtime_error("cannot create a temporary folder");
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Waits for another process to create the file, up to the deadline.
inline std::optional<std::string>
waitForFile(const std::filesystem::path& path,
            std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
    auto until = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < until) {
        if (std::filesystem::exists(path)) {
            return readFile(path);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

// Waits until every process this one started has ended. The programs a
// test starts detached are still its children on POSIX; a test that lets
// them write into its temporary folder waits for them before the folder is
// removed.
inline void waitForChildProcesses() {
#ifndef _WIN32
    while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
    }
#endif
}

} // namespace sorvane::test
