/*
 * Turns a script's text into lines, and one line into words plus an optional output redirection.
 * Lines from splitScriptLines fit splitCommandLine, which makes a single pass and holds at most
 * one unfinished word in its locals. A missing target or a NUL byte does not stop the pass; it
 * sets a flag in the result, which the caller has to check.
 */
#include "interpreter/script/script.h"

#include "platform/text_file.h"

namespace sorvane::cmd {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

bool onlyBlanks(std::string_view line) {
    for (char c : line) {
        if (!isBlank(c) && c != '\r') {
            return false;
        }
    }
    return true;
}

} // namespace

std::vector<std::string> splitScriptLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (!onlyBlanks(line)) {
            lines.emplace_back(line);
        }
        if (end == std::string_view::npos) {
            break;
        }
        // After a final LF, start equals the text size and the loop ends without an extra line.
        start = end + 1;
    }
    return lines;
}

std::optional<std::string> readScriptFile(const std::string& path, std::string* error) {
    // Never waits on a pipe and takes nothing but a regular file.
    return platform::readTextFile(path, error);
}

CommandLine splitCommandLine(std::string_view line) {
    CommandLine result;
    Word current;
    bool inWord = false;
    bool inQuotes = false;
    // Set after ">" until its target word is complete.
    bool redirecting = false;
    bool appending = false;

    auto finishWord = [&] {
        // Runs of blanks call this with no word begun. An empty quoted word still counts, because
        // its quote has set inWord.
        if (!inWord) {
            return;
        }
        if (redirecting) {
            result.output = Redirection{std::move(current), appending};
            redirecting = false;
        } else {
            result.words.push_back(std::move(current));
        }
        // A fresh Word also clears the quoted flag, which moving from current leaves set.
        current = Word{};
        inWord = false;
    };

    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\0') {
            result.holdsNul = true;
        }
        if (c == '"') {
            inQuotes = !inQuotes;
            current.quoted = true;
            inWord = true;
            continue;
        }
        // Pairs are taken from the left: "%%%" gives "%" for the pair and "%" for the rest.
        if (c == '%' && i + 1 < line.size() && line[i + 1] == '%') {
            current.text += '%';
            inWord = true;
            ++i;
            continue;
        }
        if (!inQuotes && (isBlank(c) || c == '\r' || c == '\n')) {
            finishWord();
            continue;
        }
        if (!inQuotes && c == '>') {
            // The sign needs no blank before it: "dir>out" ends the word "dir" here.
            finishWord();
            if (redirecting) {
                // "> >" : the first redirection had no target.
                result.redirectionWithoutTarget = true;
            }
            redirecting = true;
            // Takes at most two signs, so in ">>>" the third begins another redirection and marks
            // the first as lacking a target.
            appending = i + 1 < line.size() && line[i + 1] == '>';
            if (appending) {
                ++i;
            }
            continue;
        }
        current.text += c;
        inWord = true;
    }
    finishWord();
    if (redirecting) {
        result.redirectionWithoutTarget = true;
    }
    return result;
}

} // namespace sorvane::cmd
