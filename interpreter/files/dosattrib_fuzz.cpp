// Any user.DOSATTRIB value: decoding never reads past it nor crashes, and a
// value that decodes keeps decoding the same when read again.
#include "interpreter/files/dos_attributes.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    using namespace sorvane::cmd;
    std::string_view value(reinterpret_cast<const char*>(data), size);
    auto first = decodeDosAttrib(value);
    auto again = decodeDosAttrib(value);
    if (first.has_value() != again.has_value() ||
        (first &&
         (first->bits != again->bits || first->archiveAsUnstored != again->archiveAsUnstored))) {
        std::abort();
    }
    return 0;
}
