// Turns the listing options into the one `dir` command line of a listing.
#pragma once

#include "engine/listing_options.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sorvane {

// "/O:..." from the sort boxes, reverse and grouping; empty when neither a
// priority was handed out nor grouping is on.
std::string buildSortSwitch(const ListingOptions& options, SortPriorityCount sortPriorityCount);

// "/A:" and the letters A, D, R, S, H of the ticked filters; empty when none.
std::string buildAttributeSwitch(const ListingOptions& options);

// "/S ", "/V ", "/W ", "/B ", "/L " for the ticked format boxes, in that order.
std::string buildFormatSwitches(const ListingOptions& options);

// dir "<textDirectory>" <sort> <attributes> <formats>, without redirection.
std::string buildDirLine(const ListingOptions& options, SortPriorityCount sortPriorityCount);

// A user's home folder by name ("" for the user running the program);
// std::nullopt for an unknown user.
using HomeFolderOf = std::function<std::optional<std::string>(const std::string& user)>;

// Whether a directory of that name exists, relative to the current directory.
using DirectoryExists = std::function<bool(const std::string& path)>;

// The directory text with a leading "~" or "~user" (alone or before a "/")
// replaced by that home folder, as shells do; any other text, and a "~" of an
// unknown user, stays as it is. A "~user" that is the name of a folder where
// the listing runs (directoryExists says so) names that folder and stays too.
std::string expandHomeFolder(const std::string& directory, const HomeFolderOf& homeFolderOf,
                             const DirectoryExists& directoryExists);

// The numeric value of a text as the program reads numbers from boxes and the
// settings file: the number at its start after leading blanks (sign, digits,
// an optional fraction), 0 when there is none.
double numericValue(std::string_view text);

// Rounds to the nearest whole number, ties to the even one; saturates at the
// limits of int.
int roundHalfEven(double value);

} // namespace sorvane
