#include "interpreter/listing/read_ahead.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <system_error>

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
    std::list<Task>::iterator self;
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
    : options_(options), ownScanner_(options, this), mostWaitingEntries_(mostWaitingEntries),
      workers_(workers) {
    threads_.reserve(workers);
}

ReadAhead::~ReadAhead() {
    finish();
}

void ReadAhead::finish() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        workers_ = 0;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
    threads_.clear();
}

unsigned ReadAhead::workers() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return workers_;
}

bool ReadAhead::startWorker() {
    try {
        threads_.emplace_back([this] { work(); });
        return true;
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    // No thread (a limit on processes or on memory): the walk goes on with
    // the threads it has, reading on its own when it has none.
    workers_ = static_cast<unsigned>(threads_.size());
    return false;
}

ReadAhead::Task* ReadAhead::schedule(std::vector<std::uint32_t> order, FolderHandle base,
                                     std::string relative, std::string path,
                                     const std::string& pattern, bool keepOpen) {
    std::unique_lock<std::mutex> lock(mutex_);
    Task& task = tasks_.emplace_back();
    task.self = std::prev(tasks_.end());
    task.order = std::move(order);
    task.base = base;
    task.relative = std::move(relative);
    task.path = std::move(path);
    task.pattern = &pattern;
    task.keepOpen = keepOpen;
    // Kept sorted with the earliest at the back; the queue is short.
    auto at = std::lower_bound(queue_.begin(), queue_.end(), &task,
                               [](const Task* a, const Task* b) { return later(a, b); });
    queue_.insert(at, &task);
    // A small tree needs few threads: one more starts only when more
    // folders wait than idle workers can take.
    if (threads_.size() < workers_ && queue_.size() > idle_) {
        startWorker();
    }
    lock.unlock();
    wake_.notify_one();
    return &task;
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
        // A worker reads it: meanwhile this thread reads too, a chunk of a
        // large folder, or the earliest folder still queued when every
        // worker is busy (with workers to spare the walk's own writing is
        // what the listing waits for).
        while (!task->done) {
            if (!runs_.empty()) {
                runOneChunk(lock, ownScanner_);
            } else if (idle_ == 0 && mayBeginFolder()) {
                runOneQueued(lock, ownScanner_);
            } else {
                changed_.wait(lock);
            }
        }
        // Its entries no longer wait: the workers may go on.
        const bool wasFull = pendingEntries_ >= mostWaitingEntries_;
        pendingEntries_ -= task->result.shown.size();
        resume = wasFull && pendingEntries_ < mostWaitingEntries_ && !queue_.empty();
    }
    FolderScan result = std::move(task->result);
    tasks_.erase(task->self);
    lock.unlock();
    if (resume) {
        wake_.notify_all();
    }
    return result;
}

std::size_t ReadAhead::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tasks_.size();
}

std::size_t ReadAhead::pendingEntries() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pendingEntries_;
}

void ReadAhead::run(Task& task, FolderScanner& scanner) {
    OpenedFolder folder = task.base == kNoFolder ? openFolderNoLinks(task.path)
                                                 : openFolderBelow(task.base, task.relative);
    scanner.scan(std::move(folder), task.path, *task.pattern, true, task.keepOpen, task.result);
    // A folder without subfolders is never opened from.
    if (task.result.subfolders.empty()) {
        task.result.kept.reset();
    }
}

void ReadAhead::runOneChunk(std::unique_lock<std::mutex>& lock, FolderScanner& scanner) {
    ChunkRun* chunks = runs_.front();
    const std::size_t i = chunks->next++;
    if (chunks->next == chunks->count) {
        runs_.erase(runs_.begin());
    }
    lock.unlock();
    (*chunks->chunk)(scanner, i);
    lock.lock();
    if (++chunks->done == chunks->count) {
        changed_.notify_all();
    }
}

void ReadAhead::runOneQueued(std::unique_lock<std::mutex>& lock, FolderScanner& scanner) {
    Task* task = queue_.back();
    queue_.pop_back();
    task->begun = true;
    lock.unlock();
    run(*task, scanner);
    lock.lock();
    task->done = true;
    pendingEntries_ += task->result.shown.size();
    changed_.notify_all();
}

void ReadAhead::runChunks(std::size_t count, FolderScanner& own, const Chunk& chunk) {
    ChunkRun chunks;
    chunks.chunk = &chunk;
    chunks.count = count;
    std::unique_lock<std::mutex> lock(mutex_);
    runs_.push_back(&chunks);
    while (threads_.size() < workers_ && threads_.size() + 1 < count && startWorker()) {
    }
    lock.unlock();
    wake_.notify_all();
    changed_.notify_all();
    lock.lock();
    try {
        while (chunks.next < chunks.count) {
            // Ours is first in no particular place among the runs: claim from
            // it directly.
            const std::size_t i = chunks.next++;
            if (chunks.next == chunks.count) {
                runs_.erase(std::find(runs_.begin(), runs_.end(), &chunks));
            }
            lock.unlock();
            chunk(own, i);
            lock.lock();
            ++chunks.done;
        }
    } catch (...) {
        if (!lock.owns_lock()) {
            lock.lock();
        }
        // Nothing more of this run is handed out; the chunks begun end first.
        if (chunks.next < chunks.count) {
            chunks.done += chunks.count - chunks.next;
            chunks.next = chunks.count;
            runs_.erase(std::find(runs_.begin(), runs_.end(), &chunks));
        }
        ++chunks.done;
        changed_.wait(lock, [&] { return chunks.done == chunks.count; });
        throw;
    }
    changed_.wait(lock, [&] { return chunks.done == chunks.count; });
}

void ReadAhead::work() {
    FolderScanner scanner(options_, this);
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        ++idle_;
        wake_.wait(lock, [this] { return stopping_ || !runs_.empty() || mayBeginFolder(); });
        --idle_;
        if (stopping_) {
            return;
        }
        if (!runs_.empty()) {
            runOneChunk(lock, scanner);
        } else {
            runOneQueued(lock, scanner);
        }
    }
}

unsigned readAheadWorkers(bool slowFileSystem) {
    unsigned threads = 0;
    if (const char* value = std::getenv("SORVANE_CMD_THREADS"); value && *value) {
        threads = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
    }
    if (threads == 0) {
        threads = std::min(processorsAvailable(), 12u);
        if (slowFileSystem) {
            threads = std::max(threads, kSlowFileSystemThreads);
        }
    }
    // More than a few dozen only wait on one another and the disk.
    threads = std::min(threads, 64u);
    return threads > 1 ? threads - 1 : 0;
}

} // namespace sorvane::cmd
