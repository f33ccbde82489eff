/*
 * Checks the texts of the result codes and the mapping from a system error to such a code. The
 * mapping tests first make a call fail or set an error, then record it with a flag, and only then
 * ask last_error_to_ret.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

#include "core/ret.h"
#include "platform/last_error.h"
#include "support/test_support.h"

namespace {

TEST(Ret, TextsFollowTheTableAndOutOfRangeIsUnknown) {
    EXPECT_STREQ(r6600::ret_text(r6600::ParrentNotFound).english, L"Parrent not found");
    EXPECT_STREQ(r6600::ret_text(r6600::StructSizeError).key, L"StructSizeError");
    // 33 is the last code with its own text; a code added to the table moves this boundary.
    EXPECT_STREQ(r6600::ret_text(33).english, L"The project is locked");
    EXPECT_STREQ(r6600::ret_text(34).english, L"Unknown Error");
    EXPECT_STREQ(r6600::ret_text(-1).key, L"Unknown");
}

TEST(Ret, LastErrorMapsAtTheFailingCall) {
    const test::TempDir scratch;
    const auto dir = scratch / "made";
    ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);

    ASSERT_NE(mkdir(dir.c_str(), 0777), 0);  // exists
    // Recorded directly after the failing call, since any later call may overwrite errno.
    platform::record_last_error(true);
    EXPECT_EQ(r6600::last_error_to_ret(24), r6600::ItemExists);

    ASSERT_NE(mkdir((dir / "missing/child").c_str(), 0777), 0);  // parent missing
    platform::record_last_error(true);
    EXPECT_EQ(r6600::last_error_to_ret(24), r6600::InvalidPath);

    ASSERT_NE(rmdir((dir / "missing").c_str()), 0);  // the entry itself is missing
    // The error is the same missing entry as above, but the flag false turns InvalidPath into
    // Write.
    platform::record_last_error(false);
    EXPECT_EQ(r6600::last_error_to_ret(24), r6600::Write);

    platform::set_last_error(ENOSPC, false);
    EXPECT_EQ(r6600::last_error_to_ret(24), r6600::NoSpace);
    platform::set_last_error(EACCES, false);
    EXPECT_EQ(r6600::last_error_to_ret(24), r6600::Write);
    platform::set_last_error(ENAMETOOLONG, false);
    EXPECT_EQ(r6600::last_error_to_ret(24), r6600::InvalidName);
}

}  // namespace
