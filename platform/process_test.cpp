#include "platform/process.h"
#include "platform/test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace sorvane::platform {
namespace {

std::filesystem::path copyRecorder(const std::filesystem::path& to) {
    std::filesystem::copy_file(RECORD_ARGS_PATH, to);
    return to;
}

TEST(StartDetached, RunsTheProgramWithItsArgumentsInASessionOfItsOwn) {
    test::TempDir dir;
    auto program = copyRecorder(dir / "recorder with blank");
    ASSERT_EQ(startDetached({program.string(), "first arg", "\"quoted\"", "%x%"}), std::nullopt);
    auto recorded = test::waitForFile(program.string() + ".args");
    ASSERT_TRUE(recorded);
    std::string expected = program.string() + "\nfirst arg\n\"quoted\"\n%x%\n";
    EXPECT_EQ(recorded->substr(0, expected.size()), expected);
    // A detached child leads a session of its own, not ours.
    std::string sid = "sid=" + std::to_string(getsid(0)) + "\n";
    EXPECT_EQ(recorded->find(sid), std::string::npos);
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
    EXPECT_EQ(scriptRunnerCommand("/opt/sorvane", "/opt/sorvane/SoRvAnE.bat"),
              (std::vector<std::string>{"/opt/sorvane/sorvane-cmd", "/opt/sorvane/SoRvAnE.bat"}));
    EXPECT_EQ(scriptRunnerCommand("/", "/SoRvAnE.bat").front(), "/sorvane-cmd");
}

} // namespace
} // namespace sorvane::platform
