// A small program of the tests' own: writes how it was started into
// "<its own path>.args" (one argument a line, then its session id and its
// parent's), renaming the file into place so readers never see half of it.
#include <cstdio>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    std::string self = argv[0];
    std::string out = self + ".args";
    std::string temporary = out + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "w");
    if (!file) {
        return 1;
    }
    for (int i = 0; i < argc; ++i) {
        std::fprintf(file, "%s\n", argv[i]);
    }
    std::fprintf(file, "sid=%ld\n", static_cast<long>(getsid(0)));
    std::fclose(file);
    return std::rename(temporary.c_str(), out.c_str()) == 0 ? 0 : 1;
}
