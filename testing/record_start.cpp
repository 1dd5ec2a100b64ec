// A program of the tests' own that records how `start` ran it. It writes
// "<SORVANE_RECORD_FOLDER>/<its name>.started" with its arguments, one a
// line, and whether it runs in a session other than the test's; then it waits (at most
// 20 seconds) for "<its name>.release" to appear and writes
// "<its name>.finished". Files are renamed into place, so a reader never sees
// half of one.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

bool writeAtomically(const std::string& path, const std::string& text) {
    std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "w");
    if (!file) {
        return false;
    }
    std::fputs(text.c_str(), file);
    std::fclose(file);
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv) {
    const char* folder = std::getenv("SORVANE_RECORD_FOLDER");
    if (!folder) {
        return 2;
    }
    std::string self = argv[0];
    std::string name = self.substr(self.find_last_of('/') + 1);
    std::string base = std::string(folder) + "/" + name;
    std::string text;
    for (int i = 1; i < argc; ++i) {
        text += argv[i];
        text += '\n';
    }
    // A session of its own: not the session of the test that ran the
    // interpreter (SORVANE_RECORD_TEST_SESSION).
    const char* testSession = std::getenv("SORVANE_RECORD_TEST_SESSION");
    bool own = testSession && std::to_string(getsid(0)) != testSession;
    text += own ? "own session\n" : "shared session\n";
    if (!writeAtomically(base + ".started", text)) {
        return 1;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string release = base + ".release";
    while (access(release.c_str(), F_OK) != 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            return 3;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return writeAtomically(base + ".finished", "done\n") ? 0 : 1;
}
