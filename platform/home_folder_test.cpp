/*
 * Compares homeFolderOf with the system's account entries, changing HOME for the process and
 * putting it back afterwards.
 */
#include "platform/home_folder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace sorvane::platform {
namespace {

#ifndef _WIN32
TEST(HomeFolder, TheUsersOwnIsHomeWhereSetElseTheAccounts) {
    const char* saved = std::getenv("HOME");
    // Copied, since changing the variable may invalidate the pointer getenv gave.
    const std::string before = saved ? saved : "";
    ::setenv("HOME", "/srv/somewhere else", 1);
    EXPECT_EQ(homeFolderOf(""), "/srv/somewhere else");
    ::unsetenv("HOME");
    const passwd* me = ::getpwuid(::getuid());
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(homeFolderOf(""), std::string(me->pw_dir));
    if (saved) {
        ::setenv("HOME", before.c_str(), 1);
    }
}

TEST(HomeFolder, ANamedUsersIsTheirAccountsAndAnUnknownOneHasNone) {
    const passwd* rootAccount = ::getpwuid(0);
    ASSERT_NE(rootAccount, nullptr);
    // Name and folder are copied because getpwuid returns static storage that a later account
    // lookup may overwrite.
    const std::string name = rootAccount->pw_name;
    const std::string home = rootAccount->pw_dir;
    EXPECT_EQ(homeFolderOf(name), home);
    EXPECT_EQ(homeFolderOf("no-such-user-of-sorvane"), std::nullopt);
}
#endif

} // namespace
} // namespace sorvane::platform
