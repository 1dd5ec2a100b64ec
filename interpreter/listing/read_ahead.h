// Reading folders ahead of a walk on worker threads: the walk schedules the
// folders it will visit next and takes each one's result when it gets there,
// in its own order, so the listing is the same as when it reads every folder
// itself.
#pragma once

#include "interpreter/files/folder_access.h"
#include "interpreter/listing/dir_options.h"
#include "interpreter/listing/folder_scan.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sorvane::cmd {

class ReadAhead {
public:
    // A folder scheduled to be read.
    struct Task;

    // workers threads read folders besides the walk's own; 0 reads every
    // folder on the walk's thread when it is taken. While the results read
    // and not yet taken hold mostWaitingEntries entries or more, the
    // workers begin no other folder: the walk's memory is bounded by that
    // and by the folders being read, not by the tree.
    ReadAhead(const DirOptions& options, unsigned workers, std::size_t mostWaitingEntries);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The worker threads there may be; each is started when first needed.
    unsigned workers() const { return workers_; }

    // Schedules the folder at path to be read: opened at relative below the
    // open folder base, or by its whole path when base is kNoFolder. order
    // places it in the walk (the child numbers from the top folder down):
    // workers take the earliest first.
    Task* schedule(std::vector<std::uint32_t> order, FolderHandle base, std::string relative,
                   std::string path, const std::string& pattern, bool keepOpen);
    // The path the task reads.
    const std::string& pathOf(const Task* task) const;
    // Waits for the task's result, reading the folder on this thread when no
    // worker has begun it, and frees the task.
    FolderScan take(Task* task);

    // Tasks scheduled and not yet taken, and the entries their results hold.
    std::size_t pending() const;
    std::size_t pendingEntries() const;

private:
    void work();
    void run(Task& task, FolderScanner& scanner);

    const DirOptions& options_;
    FolderScanner ownScanner_;
    mutable std::mutex mutex_;
    std::condition_variable wake_; // a task is queued, or the end
    std::condition_variable done_; // a task is done
    std::vector<Task*> queue_;     // not yet begun, earliest in the walk last
    std::size_t pending_ = 0;
    std::size_t pendingEntries_ = 0;
    const std::size_t mostWaitingEntries_;
    bool stopping_ = false;
    const unsigned workers_;
    unsigned idle_ = 0; // workers waiting for a task
    std::vector<std::thread> threads_;
};

// The number of threads that read folders ahead of a walk (besides the walk's
// own): from SORVANE_CMD_THREADS (the number of threads in all, 1 for none
// besides the walk's, at most 64) or from the processors available (at
// most 12).
unsigned readAheadWorkers();

} // namespace sorvane::cmd
