/*
 * Checks the file helpers on real files in a temporary directory: transfers with and without an
 * explicit offset, resizing, and the results and errno values of failed calls. The first test
 * builds one file step by step, so each expectation depends on the writes before it.
 */
#include "platform/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "support/test_support.h"

namespace {

TEST(FileIo, TransfersAtAnOffsetLeaveTheDescriptorPositionAlone) {
    test::TempDir dir;
    const std::string path = (dir / "data").string();
    const int fd = platform::open_file(path, O_RDWR | O_CREAT);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(platform::write_fully(fd, "abcdef", 6), platform::Transfer::Done);

    // Overwrites "cd", so the file becomes "abXYef" and the offset moves from 2 to 4.
    int64_t offset = 2;
    ASSERT_EQ(platform::write_fully(fd, "XY", 2, &offset), platform::Transfer::Done);
    EXPECT_EQ(offset, 4);
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 6);  // pwrite: the own position stays at the end

    char got[8] = {};
    offset = 1;
    EXPECT_EQ(platform::read_fully(fd, got, 4, &offset), platform::Transfer::Done);
    EXPECT_EQ(std::string(got, 4), "bXYe");
    EXPECT_EQ(offset, 5);

    // A read past the end stops there: the offset counts what was read.
    EXPECT_EQ(platform::read_fully(fd, got, 4, &offset), platform::Transfer::EndOfFile);
    // Only "f" was left at offset 5, so one byte was read and the offset moved by one.
    EXPECT_EQ(offset, 6);
    ::lseek(fd, 4, SEEK_SET);
    // Without an offset the read starts at the descriptor's own position, 4, where two of the
    // three bytes remain.
    EXPECT_EQ(platform::read_fully(fd, got, 3), platform::Transfer::EndOfFile);

    EXPECT_TRUE(platform::set_file_size(fd, 3));
    EXPECT_EQ(platform::file_size(fd), 3);
    ::close(fd);
    EXPECT_EQ(test::read_bytes(dir / "data"), "abX");
}

TEST(FileIo, FailuresKeepTheirCause) {
    test::TempDir dir;
    EXPECT_EQ(platform::open_file((dir / "missing/x").string(), O_RDONLY), -1);
    EXPECT_EQ(errno, ENOENT);

    // O_CREAT makes the file even though the descriptor can only read, so the failure comes from
    // the write, not the open.
    const int fd = platform::open_file((dir / "r").string(), O_RDONLY | O_CREAT);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(platform::write_fully(fd, "x", 1), platform::Transfer::Failed);
    EXPECT_EQ(errno, EBADF);
    ::close(fd);
    // The descriptor number is closed by now, so both calls must report failure.
    EXPECT_EQ(platform::file_size(fd), -1);
    EXPECT_FALSE(platform::set_file_size(fd, 0));
}

}  // namespace
