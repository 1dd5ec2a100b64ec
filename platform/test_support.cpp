/*
 * Gives tests a temporary folder that cleans up after itself, plain file reading and writing, and
 * ways to wait for other processes. A test typically starts a program that writes into a TempDir,
 * polls for the file with waitForFile, and calls waitForChildProcesses before the folder goes.
 * Cleanup ignores errors, since it runs in a destructor.
 */
#include "platform/test_support.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>
#ifndef _WIN32
#include <cerrno>
#include <sys/wait.h>
#endif

namespace fs = std::filesystem;

namespace sorvane::test {

// The folder is made by this process alone: creating a folder fails when the
// name is taken, and then another random name is tried.
TempDir::TempDir() {
    const fs::path base = fs::temp_directory_path();
    std::random_device seed;
    std::mt19937_64 random(seed());
    const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = "sorvane-test-";
        for (int i = 0; i < 8; ++i) {
            // The array's size counts the closing NUL, so one is taken off: 37 - 1 leaves indexes
            // 0 to 35.
            name += letters[random() % (sizeof letters - 1)];
        }
        std::error_code error;
        if (fs::create_directory(base / name, error)) {
            path_ = base / name;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Folders a test made read-only must be writable again to be emptied.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (auto it = fs::recursive_directory_iterator(
             path_, fs::directory_options::skip_permission_denied, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        // is_directory follows links, so links are excluded to keep the permissions of folders
        // outside the tree unchanged. The iterator enters a folder only on the next increment,
        // after its access was restored here.
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }
    fs::remove_all(path_, ignored);
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::optional<std::string> waitForFile(const fs::path& path, std::chrono::milliseconds deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        std::error_code error;
        // Existence is taken as completion, so a writer should rename a finished file into place.
        // The check comes before the deadline test, so even a zero deadline looks once.
        if (fs::exists(path, error)) {
            return readFile(path);
        }
        if (std::chrono::steady_clock::now() >= until) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void waitForChildProcesses() {
#ifndef _WIN32
    // Each positive result is one child reaped; a signal's EINTR retries, and ECHILD, when none
    // are left, ends the loop.
    while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
    }
#endif
}

} // namespace sorvane::test
