#include "platform/program_directory.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace sorvane::platform {
namespace {

TEST(ProgramDirectory, IsTheFolderOfTheRunningExecutable) {
    auto folder = std::filesystem::path(programDirectory());
#ifdef _WIN32
    EXPECT_TRUE(std::filesystem::exists(folder / "platform_test.exe"));
#else
    EXPECT_TRUE(std::filesystem::exists(folder / "platform_test"));
#endif
    EXPECT_NE(programDirectory().back(), pathSeparator());
}

struct Named {
    const char* directory;
    const char* name;
    const char* path;
};

TEST(ProgramDirectory, NamesProgramFilesWithOneSeparator) {
#ifdef _WIN32
    const Named cases[] = {
        {"C:\\Sorvane", "sorvane.ini", "C:\\Sorvane\\sorvane.ini"},
        {"C:\\", "SoRvAnE.bat", "C:\\SoRvAnE.bat"},
        {"\\\\server\\share\\Sorvane", "a.txt", "\\\\server\\share\\Sorvane\\a.txt"}};
#else
    const Named cases[] = {{"/opt/sorvane", "sorvane.ini", "/opt/sorvane/sorvane.ini"},
                           {"/", "SoRvAnE.bat", "/SoRvAnE.bat"}};
#endif
    for (const Named& c : cases) {
        setProgramDirectoryForTesting(c.directory);
        EXPECT_EQ(programFile(c.name), c.path);
    }
}

} // namespace
} // namespace sorvane::platform
