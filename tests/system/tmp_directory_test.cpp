// The recorder's temporary directories are removed at the program's end.

#include "system/tmp_directory.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

TEST(DeleteTmpDirectory, RemovesOnlyDirectoriesMarkedByATmpEntry) {
    test::TempDir dir;
    const fs::path recorder = dir / "KT7recorder";
    fs::create_directories(recorder / "marked_by_file");
    test::write_bytes(recorder / "marked_by_file/tmp", "");
    test::write_bytes(recorder / "marked_by_file/data", "samples");
    fs::create_directories(recorder / "marked_by_dir/tmp/deeper");
    test::write_bytes(recorder / "marked_by_dir/tmp/deeper/part", "x");
    fs::create_directories(recorder / "finished");
    test::write_bytes(recorder / "finished/data", "samples");
    test::write_bytes(recorder / "tmp", "a file beside the recordings");
    // A link to a directory with "tmp" elsewhere: neither the link's target nor the link is
    // a recording directory of this recorder.
    fs::create_directories(dir / "elsewhere/tmp");
    fs::create_directory_symlink(dir / "elsewhere", recorder / "linked");

    DeleteTmpDirectory(test::wide(recorder));

    EXPECT_FALSE(fs::exists(recorder / "marked_by_file"));
    EXPECT_FALSE(fs::exists(recorder / "marked_by_dir"));
    EXPECT_TRUE(fs::exists(recorder / "finished/data"));
    EXPECT_TRUE(fs::exists(recorder / "tmp"));
    EXPECT_TRUE(fs::exists(dir / "elsewhere/tmp"));
    EXPECT_TRUE(fs::is_symlink(recorder / "linked"));
}

}  // namespace
