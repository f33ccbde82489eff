// The single-instance lock.

#include "platform/instance_lock.h"

#include <cerrno>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace platform {
namespace {

TEST(InstanceLock, OneHolderAtATime) {
    test::TempDir dir;
    const std::string path = (dir / "R6600_RUNNING.lock").string();
    InstanceLock first;
    InstanceLock second;
    ASSERT_TRUE(first.Acquire(path));
    EXPECT_TRUE(first.Acquire(path));  // held already
    EXPECT_FALSE(second.Acquire(path));
    EXPECT_EQ(errno, EWOULDBLOCK);
    EXPECT_FALSE(second.IsHeld());
    first.Release();
    EXPECT_TRUE(second.Acquire(path));
    EXPECT_EQ(test::fs::status(path).permissions() & test::fs::perms::all,
              test::fs::perms::owner_read | test::fs::perms::owner_write);
}

TEST(InstanceLock, LinkInPlaceOfTheFileIsRefused) {
    test::TempDir dir;
    test::fs::create_symlink(dir / "elsewhere", dir / "R6600_RUNNING.lock");
    InstanceLock lock;
    EXPECT_FALSE(lock.Acquire((dir / "R6600_RUNNING.lock").string()));
    EXPECT_FALSE(test::fs::exists(dir / "elsewhere"));
}

}  // namespace
}  // namespace platform
