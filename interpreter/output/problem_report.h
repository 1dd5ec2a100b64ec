// The problems of a run as sorvane-cmd hands them to the problem window
// (the program sorvane-problems beside it), and the window's first line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sorvane::cmd {

// What the script was doing when a problem came up: making the listing (dir,
// and anything that is not viewing or printing), showing it in the viewer
// (start), or printing it (a listing or a copy sent to the printer).
enum class Activity : char { Listing = 'L', Viewing = 'V', Printing = 'P' };

struct Problem {
    Activity activity = Activity::Listing;
    std::string text;
};

// Each problem as its activity letter and its text, ended by a NUL: a
// problem's text holds no NUL, and may hold anything else.
std::string encodeProblems(const std::vector<Problem>& problems);
// The problems of an encoded text; an unknown letter reads as Listing, a
// last record without its NUL is kept.
std::vector<Problem> decodeProblems(std::string_view encoded);

// The window's first line, saying what failed: "The listing had a problem:",
// "Viewing the listing had 2 problems:", "Printing the listing had a
// problem:", "Making and printing the listing had 3 problems:".
std::string problemHeading(const std::vector<Problem>& problems);

} // namespace sorvane::cmd
