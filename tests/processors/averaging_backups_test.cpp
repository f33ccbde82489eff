// The clean-up of the long-term averaging backups: old files of other runs go, the run's own
// and recent ones stay, and the folder goes when nothing is left.

#include "processors/averaging_backups.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <filesystem>

#include "platform/clock.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// The file with its last write `days` days before now (UTC seconds).
void write_aged(const fs::path& path, double days) {
    test::write_bytes(path, "x");
    const double now = static_cast<double>(time(nullptr));
    const double t = now - days * 86400.0;
    struct timeval times[2];
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(t);
    times[0].tv_usec = times[1].tv_usec = 0;
    ASSERT_EQ(::utimes(path.c_str(), times), 0);
}

TEST(AveragingBackups, OldFilesOfOtherRunsGoAndAnEmptyFolderWithThem) {
    test::TempDir dir;
    const fs::path folder = dir / "Averaging";
    fs::create_directories(folder);
    write_aged(folder / "Plant_id1_ch0_a.bck", 40);  // this run: stays
    write_aged(folder / "Other_id1_ch0_a.bck", 40);  // old: goes
    write_aged(folder / "Other_id2_ch0_a.bck", 27);  // recent: stays
    write_aged(folder / "Other_id3_ch0_a.bck", -1);  // dated in the future: goes
    const uint64_t now = platform::clock().local_filetime();
    CleanAveragingBackupsIn(test::wide(folder), L"Plant", now);
    EXPECT_TRUE(fs::exists(folder / "Plant_id1_ch0_a.bck"));
    EXPECT_FALSE(fs::exists(folder / "Other_id1_ch0_a.bck"));
    EXPECT_TRUE(fs::exists(folder / "Other_id2_ch0_a.bck"));
    EXPECT_FALSE(fs::exists(folder / "Other_id3_ch0_a.bck"));

    CleanAveragingBackupsIn(test::wide(folder), L"Nothing", now + 60LL * 86400 * 10000000LL);
    EXPECT_FALSE(fs::exists(folder));
}

}  // namespace
