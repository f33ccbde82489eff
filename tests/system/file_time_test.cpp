#include "system/file_time.h"

#include <gtest/gtest.h>

#include "test_files.h"

namespace {

using test::TempDir;
namespace fs = std::filesystem;

TEST(FileTimeChanged, ReportsLocalWholeSecondChanges) {
    TempDir dir;
    const fs::path file = dir / "KT7.cfg";
    test::write_bytes(file, "x");
    // 2024-03-05 07:08:09.75 UTC, as seen in the local time zone at whole seconds.
    const std::string expected = test::run_python(R"(
import os, sys, datetime
os.utime(sys.argv[1], (1709622489.75, 1709622489.75))
local = datetime.datetime.fromtimestamp(1709622489)
print((local - datetime.datetime(1601, 1, 1)) // datetime.timedelta(seconds=1) * 10000000)
)",
                                                  file);
    r6600::FILETIME remembered = 0;
    EXPECT_TRUE(file_time_changed(file.wstring(), remembered));
    EXPECT_EQ(std::to_string(remembered), expected);
    EXPECT_FALSE(file_time_changed(file.wstring(), remembered));

    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(1));
    EXPECT_TRUE(file_time_changed(file.wstring(), remembered));
    EXPECT_EQ(remembered, std::stoull(expected) + r6600::kFiletimeUnitsPerSecond);
}

TEST(FileTimeChanged, MissingFileChangesOnEveryCall) {
    TempDir dir;
    r6600::FILETIME remembered = 0;
    EXPECT_TRUE(file_time_changed(dir.Wide("missing"), remembered));
    const r6600::FILETIME first = remembered;
    EXPECT_EQ(first % r6600::kFiletimeUnitsPerSecond, 0u);
    EXPECT_TRUE(file_time_changed(dir.Wide("missing"), remembered));
}

}  // namespace
