#include "interpreter/listing/read_ahead.h"

#include <algorithm>
#include <cstdlib>

namespace sorvane::cmd {

struct ReadAhead::Task {
    std::vector<std::uint32_t> order;
    FolderHandle base = kNoFolder;
    std::string relative;
    std::string path;
    const std::string* pattern = nullptr;
    bool keepOpen = false;
    bool begun = false;
    bool done = false;
    FolderScan result;
};

namespace {

// True when a is visited after b: the walk goes depth first, so the earlier
// of two folders has the smaller child numbers.
bool later(const ReadAhead::Task* a, const ReadAhead::Task* b) {
    return std::lexicographical_compare(b->order.begin(), b->order.end(), a->order.begin(),
                                        a->order.end());
}

} // namespace

ReadAhead::ReadAhead(const DirOptions& options, unsigned workers, std::size_t mostWaitingEntries)
    : options_(options), ownScanner_(options), mostWaitingEntries_(mostWaitingEntries),
      workers_(workers) {
    threads_.reserve(workers);
}

ReadAhead::~ReadAhead() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
    for (Task* task : queue_) {
        delete task;
    }
}

ReadAhead::Task* ReadAhead::schedule(std::vector<std::uint32_t> order, FolderHandle base,
                                     std::string relative, std::string path,
                                     const std::string& pattern, bool keepOpen) {
    auto* task = new Task;
    task->order = std::move(order);
    task->base = base;
    task->relative = std::move(relative);
    task->path = std::move(path);
    task->pattern = &pattern;
    task->keepOpen = keepOpen;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Kept sorted with the earliest at the back; the queue is short.
        auto at = std::lower_bound(queue_.begin(), queue_.end(), task,
                                   [](const Task* a, const Task* b) { return later(a, b); });
        queue_.insert(at, task);
        ++pending_;
        // A small tree needs few threads: one more starts only when more
        // folders wait than idle workers can take.
        if (threads_.size() < workers_ && queue_.size() > idle_) {
            threads_.emplace_back([this] { work(); });
        }
    }
    wake_.notify_one();
    return task;
}

const std::string& ReadAhead::pathOf(const Task* task) const {
    return task->path;
}

FolderScan ReadAhead::take(Task* task) {
    std::unique_lock<std::mutex> lock(mutex_);
    bool resume = false;
    if (!task->begun) {
        task->begun = true;
        queue_.erase(std::find(queue_.begin(), queue_.end(), task));
        lock.unlock();
        run(*task, ownScanner_);
        lock.lock();
    } else {
        done_.wait(lock, [task] { return task->done; });
        // Its entries no longer wait: the workers may go on.
        const bool wasFull = pendingEntries_ >= mostWaitingEntries_;
        pendingEntries_ -= task->result.shown.size();
        resume = wasFull && pendingEntries_ < mostWaitingEntries_ && !queue_.empty();
    }
    --pending_;
    lock.unlock();
    if (resume) {
        wake_.notify_all();
    }
    FolderScan result = std::move(task->result);
    delete task;
    return result;
}

std::size_t ReadAhead::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_;
}

std::size_t ReadAhead::pendingEntries() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pendingEntries_;
}

void ReadAhead::run(Task& task, FolderScanner& scanner) {
    OpenedFolder folder = task.base == kNoFolder ? openFolderNoLinks(task.path)
                                                 : openFolderBelow(task.base, task.relative);
    scanner.scan(folder, task.path, *task.pattern, true, task.keepOpen, task.result);
    // A folder without subfolders is never opened from.
    if (task.result.subfolders.empty() && task.result.kept != kNoFolder) {
        closeFolder(task.result.kept);
        task.result.kept = kNoFolder;
    }
}

void ReadAhead::work() {
    FolderScanner scanner(options_);
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        ++idle_;
        wake_.wait(lock, [this] {
            return stopping_ || (!queue_.empty() && pendingEntries_ < mostWaitingEntries_);
        });
        --idle_;
        if (stopping_) {
            return;
        }
        Task* task = queue_.back();
        queue_.pop_back();
        task->begun = true;
        lock.unlock();
        run(*task, scanner);
        lock.lock();
        task->done = true;
        pendingEntries_ += task->result.shown.size();
        done_.notify_all();
    }
}

unsigned readAheadWorkers() {
    unsigned threads = 0;
    if (const char* value = std::getenv("SORVANE_CMD_THREADS"); value && *value) {
        threads = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
    }
    if (threads == 0) {
        threads = std::min(std::thread::hardware_concurrency(), 12u);
    }
    // More than a few dozen only wait on one another and the disk.
    threads = std::min(threads, 64u);
    return threads > 1 ? threads - 1 : 0;
}

} // namespace sorvane::cmd
