#include "platform/thread.h"

#include <cstdint>
#include <new>
#include <process.h>
#include <windows.h>

namespace sorvane::platform {

struct Thread::Native {
    HANDLE thread = nullptr;
};

namespace {

unsigned __stdcall runBody(void* body) {
    const std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(body));
    (*owned)();
    return 0;
}

} // namespace

void Thread::Joiner::operator()(Native* native) const {
    ::WaitForSingleObject(native->thread, INFINITE);
    ::CloseHandle(native->thread);
    delete native;
}

Thread::Thread() = default;
Thread::~Thread() = default;
Thread::Thread(Thread&& other) noexcept = default;
Thread& Thread::operator=(Thread&& other) noexcept = default;

Thread::Thread(std::function<void()> body, std::size_t stackBytes) {
    std::unique_ptr<Native> native;
    std::unique_ptr<std::function<void()>> owned;
    try {
        native = std::make_unique<Native>();
        owned = std::make_unique<std::function<void()>>(std::move(body));
    } catch (const std::bad_alloc&) {
        return;
    }
    // The size is what the thread reserves of the address space (the system
    // commits its pages as the stack grows), in place of the program's
    // default of 1 MiB or more.
    const std::uintptr_t started =
        ::_beginthreadex(nullptr, static_cast<unsigned>(stackBytes), runBody, owned.get(),
                         STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (started == 0) {
        return;
    }
    // The thread owns the body now.
    owned.release();
    native->thread = reinterpret_cast<HANDLE>(started);
    native_.reset(native.release());
}

void Thread::join() {
    native_.reset();
}

} // namespace sorvane::platform
