/*
 * Carries out start in two steps: planStart works out from the words what to run, and runStart
 * runs it and words a failure. The plan links them: a problem is reported and nothing is launched,
 * an empty argv means there is nothing to do, and opened marks a document or address handed to the
 * desktop instead of a program named by the script.
 */
#include "interpreter/opening/start_command.h"

#include "platform/program_directory.h"

#include <string_view>

namespace sorvane::cmd {
namespace {

// "mailto:x", "https://...": a scheme of two or more letters, then a colon.
bool looksLikeAddress(const std::string& text) {
    std::size_t colon = text.find(':');
    // One letter before the colon is a drive, as in "C:\x", and not a scheme.
    if (colon == std::string::npos || colon < 2) {
        return false;
    }
    for (std::size_t i = 0; i < colon; ++i) {
        char c = text[i];
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && !(i > 0 && other)) {
            return false;
        }
    }
    return true;
}

// How a waited-for program's failing status reads (platform::runAndWait),
// and the status with which xdg-open says it found no way to open the file.
constexpr std::string_view kEndedWithStatus = "ended with status ";
// Compared as a whole text, unlike the prefix above, so that status 30 is not taken for 3.
constexpr std::string_view kNoMethod = "ended with status 3";

std::string notFound(const std::string& name) {
    return "Cannot find '" + name +
           "'. Make sure you typed the name correctly, and then try again.";
}

} // namespace

bool isWindowsViewerName(const std::string& name) {
    std::string lower;
    for (char c : name) {
        // Folds A to Z by hand, so the result does not depend on the locale that main sets.
        lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return lower == "notepad" || lower == "notepad.exe" || lower == "wordpad" ||
           lower == "wordpad.exe" || lower == "edit.com" || lower == "winword.exe";
}

StartPlan planStart(const std::vector<Word>& words) {
    StartPlan plan;
    std::size_t first = 0;
    if (words.size() >= 2 && words[0].quoted) {
        first = 1; // the window title
    }
    if (first >= words.size()) {
        return plan; // "start" alone: nothing to do here
    }
    const Word& programWord = words[first];
    std::string program = programWord.text;
    std::size_t argsFrom = first + 1;

    auto open = [&](const std::string& target) { planDocumentOpen(target, plan); };

    // Looked up first, so a real program called notepad on this system wins over the handling of
    // viewer names below.
    std::optional<std::string> resolved = findProgram(program);
    if (!resolved && !programWord.quoted) {
        // An unquoted path with blanks arrives as several words.
        std::string joined = program;
        // Adds one word at a time and takes the shortest path that can be run. For /opt/my
        // tools/view "FILE", the first step gives "/opt/my tools/view" and argsFrom becomes 2,
        // leaving FILE as the argument. A quoted word ends the path.
        for (std::size_t i = first + 1; i < words.size() && !words[i].quoted; ++i) {
            joined += ' ';
            joined += words[i].text;
            // Without a separator the joined words are a bare name, which must not match a file in
            // the current directory.
            bool isPath = joined.find('/') != std::string::npos ||
                          joined.find(platform::pathSeparator()) != std::string::npos;
            if (isPath && isExecutableFile(joined)) {
                resolved = joined;
                argsFrom = i + 1;
                break;
            }
        }
    }
    if (resolved) {
        plan.argv.push_back(*resolved);
        for (std::size_t i = argsFrom; i < words.size(); ++i) {
            plan.argv.push_back(words[i].text);
        }
        return plan;
    }
    if (isWindowsViewerName(program)) {
        if (argsFrom >= words.size()) {
            plan.problem = notFound(program);
            return plan;
        }
        // Only the first argument is opened; words after it are dropped.
        open(viewerArgumentPath(words[argsFrom].text));
        return plan;
    }
    if (looksLikeAddress(program)) {
        open(program);
        return plan;
    }
    // What gets here was not found as a program, so an existing path is opened as a document.
    if (pathExists(program)) {
        open(program);
        return plan;
    }
    plan.problem = notFound(program);
    return plan;
}

void runStart(const std::vector<Word>& words, const Launcher& launch, Problems& problems) {
    StartPlan plan = planStart(words);
    // Must come before the test for an empty argv: a plan whose program was not found has no argv
    // either, and its problem would go unreported.
    if (plan.problem) {
        problems.report(*plan.problem);
        return;
    }
    if (plan.argv.empty()) {
        return;
    }
    // Waits exactly when the desktop's opener is used. A plan with shellOpen must have opened set,
    // and also a filled argv, since an empty one has already returned and the messages below name
    // its first element.
    auto error =
        plan.shellOpen ? shellOpen(*plan.opened) : launch(plan.argv, plan.opened.has_value());
    if (!error) {
        return;
    }
    if (!plan.opened) {
        problems.report("Cannot start '" + plan.argv.front() + "': " + *error);
    } else if (looksLikeAddress(*plan.opened)) {
        problems.report("Cannot open '" + *plan.opened + "': no program is set to open it (" +
                        plan.argv.front() + ": " + *error + ").");
    } else if (error->rfind(kEndedWithStatus, 0) == 0 && *error != kNoMethod) {
        // The opener found the program and started it, and it failed or
        // was killed (xdg-open then ends with status 4, "the action failed").
        problems.report("Cannot open '" + *plan.opened + "': the viewer ended abnormally (" +
                        plan.argv.front() + ": " + *error + ").");
    } else {
        problems.report("Cannot open '" + *plan.opened +
                        "': no program is set to open text files (" + plan.argv.front() + ": " +
                        *error + "). Choose one with \"Change Viewer ...\" in Sorvane.");
    }
}

} // namespace sorvane::cmd
