// Reading folders ahead of a walk on worker threads: the walk schedules the
// folders it will visit next and takes each one's result when it gets there,
// in its own order, so the listing is the same as when it reads every folder
// itself. The same threads help to read one large folder (see ScanHelpers).
//
// Nothing a worker throws leaves it: a worker that fails (out of memory, say)
// hands back the folder or chunk it had taken, which the thread that waits
// for it then reads itself, and ends; the walk goes on with the workers left,
// down to none, as when a thread cannot be started. The listing is the same
// as long as the walk's own thread can read it.
#pragma once

#include "interpreter/files/folder_access.h"
#include "interpreter/listing/dir_options.h"
#include "interpreter/listing/folder_scan.h"
#include "platform/thread.h"

#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <vector>

namespace sorvane::cmd {

class ReadAhead final : public ScanHelpers {
public:
    // A folder scheduled to be read.
    struct Task;

    // workers threads read folders besides the walk's own; 0 reads every
    // folder on the walk's thread when it is taken. While the results read
    // and not yet taken hold mostWaitingEntries entries or more, no other
    // folder is begun: the walk's memory is bounded by that and by the
    // folders being read, not by the tree. A thread that cannot be started
    // leaves the walk with the ones it has, down to none.
    ReadAhead(const DirOptions& options, unsigned workers, std::size_t mostWaitingEntries);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The worker threads there may be; each is started when first needed.
    unsigned workers() const;
    // The scanner of the walk's own thread, helped by the workers.
    FolderScanner& ownScanner() { return ownScanner_; }

    // Schedules the folder at path to be read: opened at relative below the
    // open folder base (which stays open until the task is taken), or by its
    // whole path when base is kNoFolder. order places it in the walk (the
    // child numbers from the top folder down): the earliest is read first.
    Task* schedule(std::vector<std::uint32_t> order, FolderHandle base, std::string relative,
                   std::string path, const std::string& pattern, bool keepOpen);
    // The path the task reads.
    const std::string& pathOf(const Task* task) const;
    // Waits for the task's result and frees the task. A task no worker has
    // begun is read on this thread; while a worker reads it, this thread
    // reads other parts of the walk meanwhile; one a worker failed to read is
    // read again on this thread.
    FolderScan take(Task* task);

    // Tasks scheduled and not yet taken, and the entries their results hold.
    std::size_t pending() const;
    std::size_t pendingEntries() const;

    // Stops the workers (the tasks not begun are never read): before the
    // folders the tasks are opened from are closed.
    void finish();

    unsigned helpers() const override { return workers(); }
    void runChunks(std::size_t count, FolderScanner& own, const Chunk& chunk) override;

private:
    // A large folder's chunks: handed out in order, done when all are.
    struct ChunkRun {
        const Chunk* chunk = nullptr;
        std::size_t count = 0;
        std::size_t next = 0;
        std::size_t done = 0;
        // Chunks a helper failed at, for the run's own thread to redo. Room
        // for all of them is made beforehand: handing one back allocates
        // nothing.
        std::vector<std::size_t> failed;
    };

    void work();
    void run(Task& task, FolderScanner& scanner);
    // With the lock held: starts one more worker; false (and no more are
    // tried) when the system cannot start one.
    bool startWorker();
    // With the lock held: claims the next chunk of the first run that has
    // one. Unlocks while it runs the chunk on scanner. False when the chunk
    // failed: it is handed back to its run.
    bool runOneChunk(std::unique_lock<std::mutex>& lock, FolderScanner& scanner);
    // With the lock held: begins the earliest folder queued, and reads it on
    // scanner with the lock released. False when the reading failed: the
    // task is done with nothing, for take() to read again.
    bool runOneQueued(std::unique_lock<std::mutex>& lock, FolderScanner& scanner);
    // With the lock held: a worker ends after a failure; no more are started.
    void workerFailed();
    bool mayBeginFolder() const { return !queue_.empty() && pendingEntries_ < mostWaitingEntries_; }

    const DirOptions& options_;
    FolderScanner ownScanner_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;    // work for the workers, or the end
    std::condition_variable changed_; // a task or a chunk is done, or chunks wait
    std::list<Task> tasks_;           // every task scheduled and not yet taken
    std::vector<Task*> queue_;        // not yet begun, earliest in the walk last
    std::vector<ChunkRun*> runs_;     // chunk runs with chunks not yet claimed
    std::size_t pendingEntries_ = 0;
    const std::size_t mostWaitingEntries_;
    bool stopping_ = false;
    unsigned workers_;
    unsigned idle_ = 0;   // workers waiting for work
    unsigned failed_ = 0; // workers ended by a failure
    std::vector<platform::Thread> threads_;
};

// The number of threads that read folders ahead of a walk (besides the walk's
// own): from SORVANE_CMD_THREADS (the number of threads in all, 1 for none
// besides the walk's, at most 64) or from the processors available (at
// most 12); on a slow file system (a network or FUSE one, where readers
// wait on each answer) at least kSlowFileSystemThreads. Measured through
// bindfs: on 2 processors 4 to 8 threads took 7% less time than 2 and 24
// no less than 8; on 15, 12 threads did best, 24 and 48 took 10% longer.
unsigned readAheadWorkers(bool slowFileSystem);

inline constexpr unsigned kSlowFileSystemThreads = 8;

} // namespace sorvane::cmd
