#include "platform/owned_handle.h"
#include "platform/windows_handle.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <utility>

namespace sorvane::platform {
namespace {

#ifdef _WIN32
int openNull() {
    return ::_open("NUL", _O_RDONLY);
}
bool isOpen(int fd) {
    return ::_get_osfhandle(fd) != -1;
}
#else
int openNull() {
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}
bool isOpen(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}
#endif

// Each descriptor is closed once: when its owner goes or takes another,
// never after it was handed on or given up.
TEST(OwnedHandle, ADescriptorIsClosedOnceByItsLastOwner) {
    const int first = openNull();
    const int second = openNull();
    ASSERT_TRUE(isOpen(first) && isOpen(second));
    {
        UniqueFd owner{first};
        UniqueFd other{second};
        UniqueFd taken = std::move(owner);
        EXPECT_FALSE(owner.valid());
        EXPECT_EQ(taken.get(), first);
        taken = std::move(other); // first is closed, second held
        EXPECT_FALSE(isOpen(first));
        EXPECT_TRUE(isOpen(second));
        const int given = taken.release();
        EXPECT_EQ(given, second);
        EXPECT_FALSE(taken.valid());
    }
    EXPECT_TRUE(isOpen(second)) << "a descriptor given up stays open";
    UniqueFd{second}.reset();
    EXPECT_FALSE(isOpen(second));
}

#ifdef _WIN32
TEST(OwnedHandle, AWindowsHandleIsClosedByItsOwnerAndNoneIsNeverClosed) {
    HANDLE file =
        CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD flags = 0;
    {
        const UniqueHandle owner{file};
        EXPECT_TRUE(GetHandleInformation(file, &flags));
        // What failing functions give is no handle to close.
        EXPECT_FALSE(UniqueHandle{INVALID_HANDLE_VALUE}.valid());
        EXPECT_FALSE(UniqueHandle{nullptr}.valid());
    }
    EXPECT_FALSE(GetHandleInformation(file, &flags));
}
#endif

} // namespace
} // namespace sorvane::platform
