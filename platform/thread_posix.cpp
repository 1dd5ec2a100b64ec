/*
 * Starts a pthread on a heap copy of a callable and waits for it to end. The constructor prepares
 * the stack size, allocates the handle and the callable, then creates the thread; only a started
 * thread reaches native_. A failed step that is handled here leaves native_ unset, and the body
 * does not run.
 */
#include "platform/thread.h"

#include <algorithm>
#include <limits.h>
#include <new>
#include <pthread.h>
#include <unistd.h>

namespace sorvane::platform {

struct Thread::Native {
    // Holds a joinable thread once pthread_create has succeeded; Joiner must not see it earlier.
    pthread_t thread{};
};

namespace {

void* runBody(void* body) {
    // The new thread frees the callable after running it.
    const std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(body));
    (*owned)();
    return nullptr;
}

// pthread attributes, destroyed on every path.
class Attributes {
public:
    Attributes() { ok_ = ::pthread_attr_init(&attributes_) == 0; }
    ~Attributes() {
        if (ok_) {
            ::pthread_attr_destroy(&attributes_);
        }
    }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;

    // False when the attributes could not be made or refuse the size.
    bool setStack(std::size_t bytes) {
        if (!ok_) {
            return false;
        }
        const long page = ::sysconf(_SC_PAGESIZE);
        const std::size_t pageBytes = page > 0 ? static_cast<std::size_t>(page) : 4096;
        const long least = ::sysconf(_SC_THREAD_STACK_MIN);
        std::size_t size = std::max(bytes, least > 0 ? static_cast<std::size_t>(least)
                                                     : static_cast<std::size_t>(PTHREAD_STACK_MIN));
        // Rounds up to whole pages, as some systems refuse other sizes: 100000 bytes with
        // 4096-byte pages become 25 pages, 102400 bytes.
        size = (size + pageBytes - 1) / pageBytes * pageBytes;
        return ::pthread_attr_setstacksize(&attributes_, size) == 0;
    }
    const pthread_attr_t* get() const { return &attributes_; }

private:
    pthread_attr_t attributes_{};
    bool ok_ = false;
};

} // namespace

void Thread::Joiner::operator()(Native* native) const {
    ::pthread_join(native->thread, nullptr);
    delete native;
}

Thread::Thread() = default;
Thread::~Thread() = default;
Thread::Thread(Thread&& other) noexcept = default;
Thread& Thread::operator=(Thread&& other) noexcept = default;

Thread::Thread(std::function<void()> body, std::size_t stackBytes) {
    Attributes attributes;
    if (!attributes.setStack(stackBytes)) {
        return;
    }
    // The plain deleter frees the handle without joining, which the early returns need.
    std::unique_ptr<Native> native;
    std::unique_ptr<std::function<void()>> owned;
    try {
        native = std::make_unique<Native>();
        owned = std::make_unique<std::function<void()>>(std::move(body));
    } catch (const std::bad_alloc&) {
        return;
    }
    // On failure both pointers still own their objects. On success the body may already be gone,
    // so owned must let go without touching it.
    if (::pthread_create(&native->thread, attributes.get(), runBody, owned.get()) != 0) {
        return;
    }
    // The thread owns the body now.
    owned.release();
    native_.reset(native.release());
}

// Blocks until the body has returned, since Joiner waits before it deletes.
void Thread::join() {
    native_.reset();
}

} // namespace sorvane::platform
