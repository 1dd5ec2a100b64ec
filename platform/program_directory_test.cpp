#include "platform/program_directory.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace sorvane::platform {
namespace {

TEST(ProgramDirectory, IsTheFolderOfTheRunningExecutable) {
    auto folder = std::filesystem::path(programDirectory());
    EXPECT_TRUE(std::filesystem::exists(folder / "platform_test"));
    EXPECT_NE(programDirectory().back(), '/');
}

TEST(ProgramDirectory, NamesProgramFilesWithOneSeparator) {
    setProgramDirectoryForTesting("/opt/sorvane");
    EXPECT_EQ(programFile("sorvane.ini"), "/opt/sorvane/sorvane.ini");
    setProgramDirectoryForTesting("/");
    EXPECT_EQ(programFile("SoRvAnE.bat"), "/SoRvAnE.bat");
}

} // namespace
} // namespace sorvane::platform
