// The order of a listing: the sort letters of /O over a folder's entries, and
// the order in which /S visits subfolders. Every comparison of names goes
// through compareEntryNames.
#pragma once

#include "interpreter/dir_entries.h"
#include "interpreter/dir_options.h"

#include <string>
#include <string_view>
#include <vector>

namespace sorvane::cmd {

// Orders two names by their lower-case keys, then by the names themselves,
// so that names equal but for case never fall back on the order of reading.
int compareEntryNames(std::string_view keyA, std::string_view nameA, std::string_view keyB,
                      std::string_view nameB);

// Sorts the entries: "." and ".." first, then the sort letters in priority
// order, then the name.
void sortEntries(Entries& entries, const std::vector<SortCriterion>& sort);

// Sorts subfolder names into the order they are visited: by name, reversed
// when the listing's first sort letter (other than G) is a reversed name.
void sortSubfolders(std::vector<std::string>& names, const std::vector<SortCriterion>& sort);

} // namespace sorvane::cmd
