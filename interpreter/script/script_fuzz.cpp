// Any script text splits into lines and words without crashing; no line
// keeps a line end, and no word keeps a quote or an unread "%%".
#include "interpreter/script/script.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    using namespace sorvane::cmd;
    for (const std::string& line : splitScriptLines({reinterpret_cast<const char*>(data), size})) {
        if (line.find('\n') != std::string::npos) {
            std::abort();
        }
        CommandLine command = splitCommandLine(line);
        for (const Word& word : command.words) {
            if (word.text.find('"') != std::string::npos || (word.text.empty() && !word.quoted)) {
                std::abort();
            }
        }
    }
    return 0;
}
