#include "platform/process.h"
#include "platform/test_support.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace sorvane::platform {
namespace {

#ifdef _WIN32
const char* const kExe = ".exe";
#else
const char* const kExe = "";
#endif

std::filesystem::path copyRecorder(const std::filesystem::path& to) {
    std::filesystem::copy_file(RECORD_ARGS_PATH, to);
    return to;
}

TEST(StartDetached, RunsTheProgramWithItsArgumentsDetached) {
    test::TempDir dir;
    auto program = copyRecorder(dir / (std::string("recorder with blank") + kExe));
    ASSERT_EQ(startDetached({program.string(), "first arg", "\"quoted\"", "%x%", "tail\\"}),
              std::nullopt);
    auto recorded = test::waitForFile(program.string() + ".args");
    ASSERT_TRUE(recorded);
    std::string expected = program.string() + "\nfirst arg\n\"quoted\"\n%x%\ntail\\\n";
    EXPECT_EQ(recorded->substr(0, expected.size()), expected);
#ifdef _WIN32
    // Minimised without taking the focus.
    EXPECT_NE(recorded->find("show=" + std::to_string(SW_SHOWMINNOACTIVE) + "\n"),
              std::string::npos)
        << *recorded;
#else
    // A detached child leads a session of its own, not ours.
    std::string sid = "sid=" + std::to_string(getsid(0)) + "\n";
    EXPECT_EQ(recorded->find(sid), std::string::npos);
#endif
}

TEST(StartDetached, ReportsWhyAProgramCannotStart) {
    test::TempDir dir;
    EXPECT_NE(startDetached({(dir / "missing").string()}), std::nullopt);
    EXPECT_NE(startDetached({"sorvane-no-such-program-on-path"}), std::nullopt);
    EXPECT_NE(startDetached({}), std::nullopt);
    // A file that exists but may not be executed.
    test::writeFile(dir / "plain.txt", "text");
    EXPECT_NE(startDetached({(dir / "plain.txt").string()}), std::nullopt);
}

TEST(ScriptRunner, IsTheInterpreterBesideTheProgram) {
#ifdef _WIN32
    EXPECT_EQ(
        scriptRunnerCommand("C:\\Sorvane", "C:\\Sorvane\\SoRvAnE.bat"),
        (std::vector<std::string>{"C:\\Sorvane\\sorvane-cmd.exe", "C:\\Sorvane\\SoRvAnE.bat"}));
    EXPECT_EQ(scriptRunnerCommand("C:\\", "C:\\SoRvAnE.bat").front(), "C:\\sorvane-cmd.exe");
#else
    EXPECT_EQ(scriptRunnerCommand("/opt/sorvane", "/opt/sorvane/SoRvAnE.bat"),
              (std::vector<std::string>{"/opt/sorvane/sorvane-cmd", "/opt/sorvane/SoRvAnE.bat"}));
    EXPECT_EQ(scriptRunnerCommand("/", "/SoRvAnE.bat").front(), "/sorvane-cmd");
#endif
}

} // namespace
} // namespace sorvane::platform
