// The fixture tree of the listing tests: files and folders of fixed sizes and
// times, and the helpers that make them.
#pragma once

#include "testing/test_support.h"

#include <cstddef>
#include <ctime>
#include <string>

namespace sorvane::cmd::listing_fixture {

// Seconds since the epoch of a UTC date and time.
time_t utc(int year, int month, int day, int hour, int minute, int second = 0);

void setTimes(const std::string& path, time_t changed, time_t accessed);

void makeFile(const std::string& path, std::size_t size, time_t changed, time_t accessed);

// Directories and links get access times in the future: reading a directory
// (or a link) may update an access time that is older than a day, and the
// listings must stay the same from run to run.
extern const time_t kFuture;

// base/fix, with base's own times fixed too, since it is the ".." of fix.
struct Fixture {
    test::TempDir base;
    std::string root;

    Fixture();
};

} // namespace sorvane::cmd::listing_fixture
