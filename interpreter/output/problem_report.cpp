/*
 * Turns a run's problems into one string and back, and words the heading for them. encodeProblems
 * and decodeProblems share one record layout (a letter, the text, a closing NUL), so a change to
 * one must be matched in the other. problemHeading works from the list alone: which activities
 * occur, and how many problems there are.
 */
#include "interpreter/output/problem_report.h"

namespace sorvane::cmd {

std::string encodeProblems(const std::vector<Problem>& problems) {
    std::string out;
    for (const Problem& problem : problems) {
        out += static_cast<char>(problem.activity);
        for (char c : problem.text) {
            // A NUL would end the record early and make the rest of the text a record of its own.
            out += c == '\0' ? '?' : c;
        }
        out += '\0';
    }
    return out;
}

std::vector<Problem> decodeProblems(std::string_view encoded) {
    std::vector<Problem> problems;
    while (!encoded.empty()) {
        std::size_t end = encoded.find('\0');
        // Without a closing NUL, end is npos and substr takes all that is left.
        std::string_view record = encoded.substr(0, end);
        Problem problem;
        // An empty record, as from two NULs in a row, becomes a Listing problem with no text.
        char letter = record.empty() ? 'L' : record.front();
        problem.activity = letter == 'V'   ? Activity::Viewing
                           : letter == 'P' ? Activity::Printing
                                           : Activity::Listing;
        if (!record.empty()) {
            problem.text = std::string(record.substr(1));
        }
        problems.push_back(std::move(problem));
        if (end == std::string_view::npos) {
            break;
        }
        encoded.remove_prefix(end + 1);
    }
    return problems;
}

std::string problemHeading(const std::vector<Problem>& problems) {
    bool listing = false;
    bool viewing = false;
    bool printing = false;
    for (const Problem& problem : problems) {
        listing |= problem.activity == Activity::Listing;
        viewing |= problem.activity == Activity::Viewing;
        printing |= problem.activity == Activity::Printing;
    }
    std::string what;
    if (listing && !viewing && !printing) {
        what = "The listing";
    } else {
        // "Making, viewing and printing the listing": the activities in the
        // order a script does them.
        std::vector<std::string> parts;
        if (listing) {
            parts.push_back("making");
        }
        if (viewing) {
            parts.push_back("viewing");
        }
        if (printing) {
            parts.push_back("printing");
        }
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (i > 0) {
                // With three parts, i = 1 gets ", " and i = 2 gets " and ": "making, viewing and
                // printing".
                what += i + 1 == parts.size() ? " and " : ", ";
            }
            what += parts[i];
        }
        if (!what.empty()) {
            what[0] = static_cast<char>(what[0] - 'a' + 'A');
        }
        what += " the listing";
    }
    if (problems.size() == 1) {
        return what + " had a problem:";
    }
    return what + " had " + std::to_string(problems.size()) + " problems:";
}

} // namespace sorvane::cmd
