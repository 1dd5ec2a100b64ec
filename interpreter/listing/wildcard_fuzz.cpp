// Pattern and name split at the first NUL byte: matching never crashes and
// never takes exponential time (libFuzzer's timeout catches that), "*"
// matches every name, and a name without wildcards matches itself.
#include "platform/unicode.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    using namespace sorvane::platform;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto split = input.find('\0');
    std::string_view pattern = input.substr(0, split);
    std::string_view name = split == std::string_view::npos ? input : input.substr(split + 1);
    (void)matchWildcard(pattern, name);
    if (!matchWildcard("*", name)) {
        std::abort();
    }
    if (!hasWildcard(name) && !matchWildcard(name, name)) {
        std::abort();
    }
    return 0;
}
