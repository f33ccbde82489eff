#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "core/drives.h"
#include "core/filesystem.h"
#include "core/fs_test_util.h"
#include "platform/disk_space.h"
#include "platform/volumes.h"

namespace {

using fs_test::TempDir;
using fs_test::write_file;
namespace stdfs = std::filesystem;

TEST(Drives, HasSpaceKeepsTheReserveFree) {
    // The reserve is 100,000,000 bytes, and the request must be strictly smaller than what lies
    // above it. One byte above the reserve is not enough for a request of 1; two bytes are.
    platform::FixedDiskSpace space(100'000'001, 200'000'000);
    platform::ScopedDiskSpaceSource scoped(space);
    EXPECT_FALSE(r6600::has_space(1, L"/anywhere"));
    space.Set(100'000'002, 200'000'000);
    EXPECT_TRUE(r6600::has_space(1, L"/anywhere"));
    EXPECT_FALSE(r6600::has_space(UINT64_MAX, L"/anywhere"));  // no wrap-around
    space.SetFailing();
    EXPECT_TRUE(r6600::has_space(UINT64_MAX, L"/anywhere"));  // unknown space passes
    // Unlike has_space, which lets an unknown amount pass, space reports the failure and names the
    // function and path in the error.
    r6600::FsError err;
    uint64_t free_space = 0;
    EXPECT_FALSE(r6600::space(&err, L"/anywhere", free_space));
    EXPECT_EQ(err.function, "r6600::space");
    EXPECT_EQ(err.paths, L"/anywhere");

    TempDir t;
    write_file(t.p("f"), std::string(10, 'x'));
    // The file has 10 bytes, so again one byte more than reserve plus size is needed. The total of
    // 1 plays no part in the decision.
    space.Set(100'000'010, 1);
    EXPECT_FALSE(r6600::has_space_for(t.w("f"), t.w()));
    space.Set(100'000'011, 1);
    EXPECT_TRUE(r6600::has_space_for(t.w("f"), t.w()));
    space.Set(0, 0);
    EXPECT_TRUE(r6600::has_space_for(t.w("missing"), t.w()));  // nothing to copy
    uint64_t free_bytes = 1, total = 1;
    EXPECT_TRUE(r6600::disk_space(t.w("f"), free_bytes, total));
    EXPECT_EQ(free_bytes, 0u);
}

TEST(Drives, SystemFreeSpaceMatchesStatvfs) {
    TempDir t;
    uint64_t free_bytes = 0, total = 0;
    ASSERT_TRUE(r6600::disk_space(t.w(), free_bytes, total));
    // The total is compared because it stays put; free space can change between the two queries.
    std::string out = fs_test::run_python(
        "import os, sys\ns = os.statvfs(sys.argv[1])\nprint(s.f_blocks * s.f_frsize)\n",
        fs_test::quoted(t.path()));
    EXPECT_EQ(out, std::to_string(total) + "\n");
    EXPECT_GT(total, 0u);
    EXPECT_FALSE(r6600::disk_space(t.w("missing/dir"), free_bytes, total));
}

TEST(Drives, InstrumentDriveTriesTheWholeLabelThenTwoCharacters) {
    platform::FixedVolumeTable table({{L"/media/a", L"USBSTICK"}, {L"/media/b", L"KTX_DISC"}});
    platform::ScopedVolumeTable scoped(table);
    // FAT writes labels in upper case: "KTx_DISC" does not match, "KT" does.
    EXPECT_EQ(r6600::find_instrument_drive(), L"/media/b");
    // With a length of 0 the whole label is compared, and letter case matters.
    EXPECT_EQ(r6600::find_drive_by_label(L"KTx_DISC", 0), L"");

    table.Set({{L"/media/z", L"KTx_DISC"}, {L"/media/c", L"KT7_DISC"}});
    EXPECT_EQ(r6600::find_instrument_drive(), L"/media/z");  // the whole label first
    table.Set({{L"/media/z", L"KT9"}, {L"/media/c", L"KT7_DISC"}});
    EXPECT_EQ(r6600::find_instrument_drive(), L"/media/c");  // sorted by mount point
    // A label shorter than two characters and one in lower case both fail the two-character
    // search.
    table.Set({{L"/media/a", L"K"}, {L"/media/b", L"kt7_disc"}});
    EXPECT_EQ(r6600::find_instrument_drive(), L"");
    EXPECT_EQ(r6600::find_drive_by_label(L"kt7_disc", 0), L"/media/b");
}

TEST(Drives, FileSizeLimitOnSparseFiles) {
    TempDir t;
    stdfs::create_directories(t.p("tree/sub"));
    // truncate extends the empty file without writing data, so sizes of 4 GB are cheap to test.
    auto sparse = [&](const std::string& relative, off_t size) {
        write_file(t.p(relative), "");
        ASSERT_EQ(truncate(t.p(relative).c_str(), size), 0);
    };
    // This is the largest size that passes; one byte more fails, and a single such file anywhere
    // below a directory fails the whole tree.
    sparse("tree/sub/small", 3'999'999'999);
    EXPECT_TRUE(r6600::fits_file_size_limit(t.w("tree")));
    EXPECT_TRUE(r6600::fits_file_size_limit(t.w("tree/sub/small")));
    sparse("tree/sub/big", 4'000'000'000);
    EXPECT_FALSE(r6600::fits_file_size_limit(t.w("tree/sub/big")));
    EXPECT_FALSE(r6600::fits_file_size_limit(t.w("tree")));
    EXPECT_TRUE(r6600::fits_file_size_limit(t.w("missing")));
    // A link inside a tree is not followed.
    stdfs::create_directories(t.p("other"));
    stdfs::create_symlink(t.p("tree/sub/big"), t.p("other/link"));
    EXPECT_TRUE(r6600::fits_file_size_limit(t.w("other")));
}

}  // namespace
