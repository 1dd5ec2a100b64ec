// The listing tests' tables, shared by the tests of sorvane-cmd's listings on
// POSIX systems (interpreter/listing/dir_listing_test.cpp) and under Wine
// (interpreter/listing/windows_listing_test.cpp): a script a case, the
// listing and the problems it is to give.
#pragma once

#include <string>
#include <vector>

namespace sorvane::cmd::testing {

struct ScriptCase {
    const char* name;
    const char* script; // ROOT stands for the fixture, OUT for the listing file
    const char* listing;
    const char* problems; // standard error, "" for none
};

// The volume lines and free bytes differ from machine to machine: checked by
// pattern, then replaced by fixed texts. The fixture's path (root) becomes
// ROOT. On Windows lines end in CR LF in the file and in LF here.
std::string normalise(std::string text, const std::string& root);

// Runs each case's script in a folder of its own, with ROOT standing for root
// and OUT for the listing file in that folder, and compares the listing (the
// file where the script names OUT, its standard output otherwise), the
// problems and the exit status (1 where there are problems). With
// SORVANE_CMD_DUMP naming a file, each case is appended to it as the table
// would hold what the run gave.
void runTable(const std::string& root, const std::vector<ScriptCase>& cases);

} // namespace sorvane::cmd::testing
