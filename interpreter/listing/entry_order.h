// The order of a listing: the sort letters of /O over a folder's entries, and
// the order in which /S visits subfolders. Names are compared in the order of
// the user's language (the platform's compareNames): case ignored, accented
// letters beside their base letter, symbols before digits before letters.
#pragma once

#include "interpreter/listing/dir_entries.h"
#include "interpreter/listing/dir_options.h"

#include <string>
#include <string_view>
#include <vector>

namespace sorvane::cmd {

// Sorts the entries: "." and ".." first, then the sort letters in priority
// order, then the name.
void sortEntries(Entries& entries, const std::vector<SortCriterion>& sort);

// Sorts subfolder names into the order they are visited: by name, reversed
// when the listing's first sort letter (other than G) is a reversed name.
void sortSubfolders(std::vector<std::string>& names, const std::vector<SortCriterion>& sort);

} // namespace sorvane::cmd
