/*
 * Joins the arguments into one text and strips a directory text of outer blanks and quotes.
 */
#include "app/start_directory.h"

#include "platform/text.h"

namespace sorvane {

std::string argumentText(int argc, const char* const* argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            text += ' ';
        }
        text += argv[i];
    }
    return text;
}

std::string directoryTextFor(std::string_view startDirectory) {
    std::string text = platform::trimBlanks(startDirectory);
    // A lone quote is both front and back; the size check leaves it as it is.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        text = text.substr(1, text.size() - 2);
    }
    return text;
}

} // namespace sorvane
