#include "testing/test_support.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>
#ifdef _WIN32
#include "platform/windows_handle.h"

#include <windows.h>
#else
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace sorvane::test {
namespace {

#ifdef _WIN32
// Removes a folder with everything in it, however deep (path in the "\\?\"
// form); read-only and hidden entries are made plain first. True when it is
// gone.
bool removeTree(const std::wstring& path) {
    WIN32_FIND_DATAW found{};
    const platform::UniqueFindHandle find{FindFirstFileW((path + L"\\*").c_str(), &found)};
    if (find.valid()) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") {
                continue;
            }
            const std::wstring entry = path + L"\\" + name;
            SetFileAttributesW(entry.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeTree(entry);
            } else {
                DeleteFileW(entry.c_str());
            }
        } while (FindNextFileW(find.get(), &found));
    }
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    return RemoveDirectoryW(path.c_str()) ||
           GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}
#endif

// Where the folders are made: SORVANE_TEST_TMPDIR when set (the Windows tests
// under Wine put their fixtures on the Linux side with it, a Z: path), else
// the system's temporary folder.
fs::path temporaryBase() {
#ifdef _WIN32
    wchar_t buffer[MAX_PATH + 1] = L"";
    DWORD length = GetEnvironmentVariableW(L"SORVANE_TEST_TMPDIR", buffer, MAX_PATH + 1);
    if (length > 0 && length <= MAX_PATH) {
        return fs::path(buffer).make_preferred();
    }
#endif
    return fs::temp_directory_path();
}

} // namespace

// The folder is made by this process alone: creating a folder fails when the
// name is taken, and then another random name is tried.
TempDir::TempDir() {
    const fs::path base = temporaryBase();
    std::random_device seed;
    std::mt19937_64 random(seed());
    const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = "sorvane-test-";
        for (int i = 0; i < 8; ++i) {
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
#ifdef _WIN32
    // A file stays in use for a moment after the program that had it open
    // has ended (its console host lets go of the handles last): the removal
    // is tried again until it is done, up to a deadline.
    const std::wstring folder = L"\\\\?\\" + path_.wstring();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!removeTree(folder) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
#else
    std::error_code ignored;
    // Folders a test made read-only must be writable again to be emptied.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (auto it = fs::recursive_directory_iterator(
             path_, fs::directory_options::skip_permission_denied, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }
    fs::remove_all(path_, ignored);
#endif
}

std::string readFile(const fs::path& path) {
#ifdef _WIN32
    // Shared for deleting too: a recorder renames its file into place, and
    // the handle the rename holds on it (opened for deleting) refuses every
    // reader that does not share deleting, which would read an empty file.
    platform::UniqueHandle file(CreateFileW(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string text;
    if (!file.valid()) {
        return text;
    }
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
        text.append(buffer, got);
    }
    return text;
#else
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
#endif
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::optional<std::string> waitForFile(const fs::path& path, std::chrono::milliseconds deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        std::error_code error;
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
    while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
    }
#endif
}

#ifndef _WIN32
std::unique_ptr<TestAccount> TestAccount::make(const fs::path& home, std::string* whyNot) {
    if (::geteuid() != 0) {
        *whyNot = "only root can make the ordinary accounts this test runs as";
        return nullptr;
    }
    if (std::system("(command -v useradd && command -v userdel && command -v setpriv) "
                    ">/dev/null 2>&1") != 0) {
        *whyNot = "useradd, userdel or setpriv is missing";
        return nullptr;
    }
    static std::atomic<int> made{0};
    std::unique_ptr<TestAccount> account(new TestAccount);
    account->name_ = "sorvtest" + std::to_string(::getpid()) + "x" + std::to_string(made++);
    account->home_ = home;
    // No home made by useradd, no group of its own: nothing stays behind.
    const std::string command = "useradd -M -N -s /usr/sbin/nologin -d '" + home.string() + "' " +
                                account->name_ + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        *whyNot = "useradd could not make an account";
        return nullptr;
    }
    const passwd* entry = ::getpwnam(account->name_.c_str());
    if (!entry) {
        *whyNot = "the new account cannot be found";
        return nullptr; // the account is removed as it goes
    }
    account->uid_ = entry->pw_uid;
    account->gid_ = entry->pw_gid;
    fs::create_directories(home);
    fs::permissions(home, fs::perms::owner_all, fs::perm_options::replace);
    if (::chown(home.c_str(), account->uid_, account->gid_) != 0) {
        *whyNot = "the home folder cannot be given to the account";
        return nullptr;
    }
    return account;
}

TestAccount::~TestAccount() {
    const std::string command = "userdel " + name_ + " >/dev/null 2>&1";
    (void)std::system(command.c_str());
}

std::vector<std::string> TestAccount::runAs(const std::vector<std::string>& environment) const {
    std::vector<std::string> words = {"setpriv",
                                      "--reuid=" + std::to_string(uid_),
                                      "--regid=" + std::to_string(gid_),
                                      "--clear-groups",
                                      "env",
                                      "-i",
                                      "HOME=" + home_.string(),
                                      "USER=" + name_,
                                      "PATH=/usr/local/bin:/usr/bin:/bin"};
    words.insert(words.end(), environment.begin(), environment.end());
    return words;
}
#endif

} // namespace sorvane::test
