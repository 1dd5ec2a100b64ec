#include "interpreter/listing/dir_options.h"

#include <algorithm>

namespace sorvane::cmd {
namespace {

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isSortLetter(char c) {
    switch (upper(c)) {
    case 'N':
    case 'E':
    case 'S':
    case 'D':
    case 'A':
    case 'G':
        return true;
    default:
        return false;
    }
}

unsigned attributeBit(char c) {
    switch (upper(c)) {
    case 'D':
        return kDirectory;
    case 'H':
        return kHidden;
    case 'S':
        return kSystem;
    case 'R':
        return kReadOnly;
    case 'A':
        return kArchive;
    case 'L':
        return kLink;
    default:
        return 0;
    }
}

std::string invalidSwitch(std::string_view text) {
    return "Invalid switch - \"" + std::string(text) + "\".";
}

std::string badParameter(std::string_view text) {
    return "Parameter format not correct - \"" + std::string(text) + "\".";
}

// Adds the sort letters of text ("G-N", "-S") to the options; a letter given
// twice keeps its first place.
std::optional<std::string> addSortLetters(std::string_view text, DirOptions& options) {
    bool reverse = false;
    for (char c : text) {
        if (c == '-') {
            if (reverse) {
                return badParameter(text);
            }
            reverse = true;
            continue;
        }
        if (!isSortLetter(c)) {
            return badParameter(text);
        }
        char letter = upper(c);
        bool seen = std::any_of(options.sort.begin(), options.sort.end(),
                                [&](const SortCriterion& s) { return s.letter == letter; });
        if (!seen) {
            options.sort.push_back({letter, reverse});
        }
        reverse = false;
    }
    // A final "-" reverses nothing: it stood before an empty priority slot.
    return std::nullopt;
}

std::optional<std::string> applyOne(std::string_view sw, DirOptions& options) {
    // sw is the switch without its slash: "O:GN", "S", "-C", "A:-H".
    if (sw.empty()) {
        return invalidSwitch(sw);
    }
    bool negated = false;
    std::string_view body = sw;
    if (body.front() == '-') {
        negated = true;
        body.remove_prefix(1);
        if (body.empty()) {
            return invalidSwitch(sw);
        }
    }
    char letter = upper(body.front());
    std::string_view rest = body.substr(1);
    auto valueOf = [](std::string_view r) {
        if (!r.empty() && r.front() == ':') {
            r.remove_prefix(1);
        }
        return r;
    };

    switch (letter) {
    case 'O': {
        if (negated) {
            options.sort.clear();
            return rest.empty() ? std::nullopt : std::optional<std::string>(invalidSwitch(sw));
        }
        // "/O" alone and "/O:" alone both mean name order.
        return addSortLetters(valueOf(rest), options);
    }
    case 'A': {
        if (negated) {
            return invalidSwitch(sw);
        }
        options.attributeSwitch = true;
        std::string_view letters = valueOf(rest);
        bool exclude = false;
        for (char c : letters) {
            if (c == '-') {
                if (exclude) {
                    return badParameter(letters);
                }
                exclude = true;
                continue;
            }
            unsigned bit = attributeBit(c);
            if (bit == 0) {
                return badParameter(letters);
            }
            (exclude ? options.excluded : options.required) |= bit;
            exclude = false;
        }
        if (exclude) {
            return badParameter(letters);
        }
        return std::nullopt;
    }
    case 'T': {
        // Which time to show (C, A, W): always the time of last change here.
        std::string_view which = valueOf(rest);
        if (negated || which.size() > 1 ||
            (which.size() == 1 &&
             std::string_view("CAWcaw").find(which.front()) == std::string_view::npos)) {
            return invalidSwitch(sw);
        }
        return std::nullopt;
    }
    default:
        break;
    }
    if (!rest.empty()) {
        return invalidSwitch(sw);
    }
    switch (letter) {
    case 'S':
        options.subdirectories = !negated;
        return std::nullopt;
    case 'V':
        options.verbose = !negated;
        return std::nullopt;
    case 'W':
        options.wide = !negated;
        return std::nullopt;
    case 'B':
        options.bare = !negated;
        return std::nullopt;
    case 'L':
        options.lowercase = !negated;
        return std::nullopt;
    case 'C':
        options.thousandsSeparators = !negated;
        return std::nullopt;
    // Accepted for compatibility, without effect here: pause, owner, new
    // long format, short names, four-digit years, streams.
    case 'P':
    case 'Q':
    case 'N':
    case 'X':
    case '4':
    case 'R':
        return std::nullopt;
    default:
        return invalidSwitch(sw);
    }
}

bool isSortContinuation(const Word& word) {
    if (word.quoted || word.text.empty()) {
        return false;
    }
    bool letter = false;
    for (char c : word.text) {
        if (c == '-') {
            continue;
        }
        if (!(c >= 'A' && c <= 'Z') || !isSortLetter(c)) {
            return false;
        }
        letter = true;
    }
    return letter && word.text.back() != '-';
}

bool isSortSwitchWord(const std::string& text) {
    // The last switch of the word is a sort switch.
    std::size_t slash = text.rfind('/');
    return slash != std::string::npos && slash + 1 < text.size() && upper(text[slash + 1]) == 'O';
}

} // namespace

std::optional<std::string> applySwitchWord(const std::string& word, DirOptions& options) {
    if (word.size() < 2 || word.front() != '/') {
        return invalidSwitch(word);
    }
    std::size_t start = 1;
    while (start <= word.size()) {
        std::size_t next = word.find('/', start);
        std::string_view part(word.data() + start,
                              (next == std::string::npos ? word.size() : next) - start);
        if (auto error = applyOne(part, options)) {
            return error;
        }
        if (next == std::string::npos) {
            break;
        }
        start = next + 1;
    }
    return std::nullopt;
}

DirParse parseDirArguments(const std::vector<Word>& words) {
    DirParse result;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const Word& word = words[i];
        if (!word.quoted && word.text == "/") {
            // A switch without its letter; the root folder is written "/"
            // in quotes.
            result.error = invalidSwitch("");
            return result;
        }
        if (!word.quoted && word.text.size() >= 2 && word.text.front() == '/') {
            // The words of a sort order split by empty priority slots belong
            // to the sort switch: "/O:G-" "S" "N" reads as "/O:G-SN".
            std::string text = word.text;
            std::size_t last = i;
            if (isSortSwitchWord(text)) {
                while (last + 1 < words.size() && isSortContinuation(words[last + 1])) {
                    text += words[++last].text;
                }
            }
            DirOptions trial = result.options;
            auto error = applySwitchWord(text, trial);
            if (!error) {
                result.options = std::move(trial);
                i = last;
                continue;
            }
            // A short word such as "/Z" or "/O:X" is a mistyped switch; a
            // longer one such as "/home/u" is an absolute path.
            bool looksLikeSwitch = word.text.size() == 2 || word.text[2] == ':';
            if (looksLikeSwitch) {
                result.error = error;
                return result;
            }
        }
        result.options.specs.push_back(word.text);
    }
    return result;
}

} // namespace sorvane::cmd
