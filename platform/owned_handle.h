// Owners of the system's handles: each closes what it holds when it goes, on
// every path out of a routine (an exception included), so that no code closes
// a descriptor or a handle by hand. One template, and a line for each kind;
// the Windows API's own kinds are in platform/windows_handle.h.
#pragma once

#include <cstdio>
#include <memory>
#include <utility>

#ifdef _WIN32
#include <io.h>
#else
#include <dirent.h>
#include <unistd.h>
#endif

namespace sorvane::platform {

// One open handle of the kind Traits describes: its type (Handle), the value
// that is none (none()), which values are open (valid()) and how one is
// closed (close()).
template <class Traits>
class Owned {
public:
    using Handle = typename Traits::Handle;

    Owned() = default;
    explicit Owned(Handle handle) : handle_(handle) {}
    ~Owned() { reset(); }
    Owned(Owned&& other) noexcept : handle_(other.release()) {}
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    Handle get() const { return handle_; }
    bool valid() const { return Traits::valid(handle_); }
    // Gives the handle up without closing it.
    Handle release() { return std::exchange(handle_, Traits::none()); }
    // Closes the handle held, if any, and holds handle in its place.
    void reset(Handle handle = Traits::none()) {
        Handle old = std::exchange(handle_, handle);
        if (Traits::valid(old)) {
            Traits::close(old);
        }
    }

private:
    Handle handle_ = Traits::none();
};

// A file descriptor (on Windows one of the C runtime's).
struct FdTraits {
    using Handle = int;
    static constexpr int none() { return -1; }
    static constexpr bool valid(int fd) { return fd >= 0; }
#ifdef _WIN32
    static void close(int fd) {
        ::_close(fd);
    }
#else
    static void close(int fd) {
        ::close(fd);
    }
#endif
};
using UniqueFd = Owned<FdTraits>;

// A file of the C library's streams.
struct StdioFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueStdioFile = std::unique_ptr<std::FILE, StdioFileCloser>;

#ifndef _WIN32

// An open folder listing of opendir.
struct DirCloser {
    void operator()(DIR* listing) const { ::closedir(listing); }
};
using UniqueDir = std::unique_ptr<DIR, DirCloser>;

#endif

} // namespace sorvane::platform
