// Threads with a stack of a chosen size. A thread of the C++ library gets
// the system's default stack (8 MiB of address space on Linux, reserved
// whether it is used or not); a worker that needs little takes little, so
// that under a limit on the address space the number of workers does not
// change what a task needs.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace sorvane::platform {

class Thread {
public:
    // No thread.
    Thread();
    // Starts body on a new thread whose stack holds stackBytes (rounded up to
    // what the system takes). The Thread holds no thread (running() false)
    // when the system cannot start one: a limit on processes or on memory.
    // An exception that leaves body ends the program, as with std::thread.
    Thread(std::function<void()> body, std::size_t stackBytes);
    // Waits for the thread to end.
    ~Thread();
    Thread(Thread&& other) noexcept;
    Thread& operator=(Thread&& other) noexcept;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    bool running() const { return native_ != nullptr; }
    // Waits for the thread to end; afterwards it holds none.
    void join();

private:
    // The system's handle on the thread.
    struct Native;
    struct Joiner {
        void operator()(Native* native) const;
    };
    std::unique_ptr<Native, Joiner> native_;
};

} // namespace sorvane::platform
