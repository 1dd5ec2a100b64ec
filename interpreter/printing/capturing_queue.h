// The raw queue of the Linux printing tests, whose device captures what
// reached the "printer": as root a backend script of the test's own that
// keeps each job's bytes, title and options; for an ordinary user the
// spooler's socket device, sending the bytes to a listener of the test on
// 127.0.0.1. Jobs reach it through LPDEST and PRINTER in the environment of
// the interpreter, so the machine's default printer is never touched. And
// what the tests read from a captured job: its pages and its options.
#pragma once

#include "testing/cmd_test_support.h"
#include "testing/cups_queue.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace sorvane::cmd::testing {

class JobListener;

// One job as it reached the capturing device. The title and the options are
// known where the test's own backend runs (as root).
struct Job {
    std::string data;
    std::string title;
    std::string options;
};

class CapturingQueue : public ::testing::Test {
protected:
    CapturingQueue();
    ~CapturingQueue() override;
    void SetUp() override;
    void TearDown() override;

    bool knowsTitleAndOptions() const { return listener_ == nullptr; }

    // The environment that sends the interpreter's jobs to this queue.
    std::map<std::string, std::string> toQueue() const {
        return {{"LPDEST", queue_}, {"PRINTER", queue_}};
    }

    // The next job that reaches the device.
    bool nextJob(Job& job);

    test::TempDir folder_;
    std::string queue_;

private:
    std::string capture_;
    std::unique_ptr<CupsQueue> cups_;
    std::unique_ptr<JobListener> listener_;
    std::set<std::string> taken_;
};

// The free bytes of the volume may change between two listings.
std::string withoutFreeBytes(const std::string& text);

// What a printed job says below its page headers, with the listing's line
// ends, and the headers' first lines (title and page number).
struct Printed {
    std::string body;
    std::vector<std::string> headers;
    std::vector<std::string> dates;
};

Printed readPrinted(const std::string& data);

// The options of a job as a set of words ("cpi=12", "prettyprint", ...).
std::set<std::string> optionWords(const std::string& options);

// Our own layout options among a job's options (the server adds its own).
std::set<std::string> layoutWords(const std::string& options);

// The option's value, empty when absent.
std::string optionValue(const std::set<std::string>& words, const std::string& name);

} // namespace sorvane::cmd::testing
