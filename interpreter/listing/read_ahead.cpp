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
    bool failed = false; // a worker could not read it: result holds nothing
    FolderScan result;
    std::list<Task>::iterator self;
};

namespace {

// A worker's stack. The deepest a worker went over the listing tests and a
// tree of names ICU collates (a folder's scan with its stored attributes and
// links, the collation and the sorting) was 14 KiB on x86-64; a quarter of a
// megabyte leaves room for a larger frame or another system. Under the
// sanitizers threads keep the system's default: ThreadSanitizer alone
// touches some 800 KiB of every thread's stack.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t kWorkerStackBytes = 8 * 1024 * 1024;
#else
constexpr std::size_t kWorkerStackBytes = 256 * 1024;
#endif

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
    for (platform::Thread& thread : threads_) {
        thread.join();
    }
    threads_.clear();
}

unsigned ReadAhead::workers() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return workers_;
}

bool ReadAhead::startWorker() {
    // Room for every worker was made at the start: no allocation here.
    platform::Thread thread([this] { work(); }, kWorkerStackBytes);
    if (thread.running()) {
        threads_.push_back(std::move(thread));
        return true;
    }
    // No thread (a limit on processes or on memory): the walk goes on with
    // the threads it has, reading on its own when it has none.
    workers_ = static_cast<unsigned>(threads_.size()) - failed_;
    return false;
}

void ReadAhead::workerFailed() {
    ++failed_;
    workers_ = std::min(workers_, static_cast<unsigned>(threads_.size()) - failed_);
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
    bool readHere = false;
    if (!task->begun) {
        task->begun = true;
        queue_.erase(std::find(queue_.begin(), queue_.end(), task));
        readHere = true;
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
        readHere = task->failed;
    }
    lock.unlock();
    if (resume) {
        wake_.notify_all();
    }
    if (readHere) {
        // A failure here is the walk's own: it leaves the listing.
        run(*task, ownScanner_);
    }
    lock.lock();
    FolderScan result = std::move(task->result);
    tasks_.erase(task->self);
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

bool ReadAhead::runOneChunk(std::unique_lock<std::mutex>& lock, FolderScanner& scanner) {
    ChunkRun* chunks = runs_.front();
    const std::size_t i = chunks->next++;
    if (chunks->next == chunks->count) {
        runs_.erase(runs_.begin());
    }
    lock.unlock();
    bool looked = true;
    try {
        (*chunks->chunk)(scanner, i);
    } catch (...) {
        looked = false;
    }
    lock.lock();
    if (!looked) {
        chunks->failed.push_back(i);
    }
    if (++chunks->done == chunks->count) {
        changed_.notify_all();
    }
    return looked;
}

bool ReadAhead::runOneQueued(std::unique_lock<std::mutex>& lock, FolderScanner& scanner) {
    Task* task = queue_.back();
    queue_.pop_back();
    task->begun = true;
    lock.unlock();
    bool read = true;
    try {
        run(*task, scanner);
    } catch (...) {
        read = false;
        // What was read of it goes: take() reads it again from the start.
        task->result = FolderScan();
    }
    lock.lock();
    task->done = true;
    task->failed = !read;
    pendingEntries_ += task->result.shown.size();
    changed_.notify_all();
    return read;
}

void ReadAhead::runChunks(std::size_t count, FolderScanner& own, const Chunk& chunk) {
    ChunkRun chunks;
    chunks.chunk = &chunk;
    chunks.count = count;
    chunks.failed.reserve(count);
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
    // The chunks a helper failed at are looked at here; a failure now is
    // this thread's own.
    const std::vector<std::size_t> failed = std::move(chunks.failed);
    lock.unlock();
    for (const std::size_t i : failed) {
        chunk(own, i);
    }
}

void ReadAhead::work() {
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    try {
        FolderScanner scanner(options_, this);
        lock.lock();
        while (true) {
            ++idle_;
            wake_.wait(lock, [this] { return stopping_ || !runs_.empty() || mayBeginFolder(); });
            --idle_;
            if (stopping_) {
                return;
            }
            if (!(runs_.empty() ? runOneQueued(lock, scanner) : runOneChunk(lock, scanner))) {
                break;
            }
        }
    } catch (...) {
        // Its scanner could not be made: it has taken nothing.
        if (!lock.owns_lock()) {
            lock.lock();
        }
    }
    // Short of memory, most likely: the walk goes on without this worker.
    workerFailed();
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
