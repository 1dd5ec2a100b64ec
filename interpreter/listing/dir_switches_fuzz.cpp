// Any argument text of `dir` parses without crashing: either an error, or
// options whose sort letters are the known ones.
#include "interpreter/listing/dir_options.h"
#include "interpreter/script/script.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    using namespace sorvane::cmd;
    CommandLine command = splitCommandLine({reinterpret_cast<const char*>(data), size});
    DirParse parse = parseDirArguments(command.words);
    if (!parse.error) {
        for (const SortCriterion& criterion : parse.options.sort) {
            if (std::string_view("NESDAG").find(criterion.letter) == std::string_view::npos) {
                std::abort();
            }
        }
    }
    for (const Word& word : command.words) {
        DirOptions options;
        (void)applySwitchWord(word.text, options);
    }
    return 0;
}
