// The record preview: the channel lists, points decoded from the frames compared with
// python3's decoding, long ranges from the preview rows or the frames, the build failures
// and what GetLoaded reports.

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "acquisition/records/record_player.h"
#include "record_fixture.h"
#include "texts/status_texts.h"

namespace {

using records::PreviewChannel;
using records::RecordPlayer;
using records::RecordPreview;
using test::RecordShape;

// Waits for the preview's worker and returns the points that can be drawn.
int64_t wait_loaded(RecordPreview& preview) {
    // The wait ends after 20 seconds, so a worker that never finishes shows up as a wrong point
    // count in the calling test and not as a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (preview.IsLoading() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return preview.GetLoaded();
}

class RecordPreviewTest : public ::testing::Test {
  protected:
    // Writes a record of the given shape into the test's folder, then opens it. False means that
    // either step failed, so callers assert on it before they touch the preview.
    bool Open(RecordPlayer& player, const RecordShape& shape, const std::string& name = "rec") {
        if (!test::make_record(dir_.path(), name, shape))
            return false;
        return player.Open(dir_.Wide(""), std::wstring(name.begin(), name.end()), true);
    }

    test::TempDir dir_;
};

TEST_F(RecordPreviewTest, FiveHundredSamplesInOneFrameMatchPythonsDecoding) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    for (bool first : {false, true}) {
        SCOPED_TRACE(first ? "header first" : "header last");
        RecordShape shape;
        shape.headerFirst = first;
        RecordPlayer player;
        const std::string name = first ? "first" : "last";
        ASSERT_TRUE(Open(player, shape, name));
        RecordPreview& preview = player.GetPreview();
        ASSERT_EQ(wait_loaded(preview), 1000);

        // Frame 2 holds samples 1024 to 1535.
        const int64_t from = 2 * 512 + 7;
        // Both ends are included: 1031 to 1530 is 500 samples, all inside frame 2. Each point then
        // stands for a single sample, which is why minimum and maximum are compared with the same
        // value below.
        ASSERT_TRUE(preview.Load(from, from + 499));
        ASSERT_EQ(wait_loaded(preview), 500);
        EXPECT_EQ(preview.GetPoints(), 500);
        EXPECT_FALSE(preview.ReadsPreviewFile());
        EXPECT_EQ(preview.GetFirstFrame(), 2);
        EXPECT_EQ(preview.GetLastFrame(), 2);

        // The last three arguments repeat the range for the script: frame 2, sample 7 in it, 500
        // samples. They must change together with from.
        const std::optional<std::string> out = test::python_output(
            test::kDecodeScript,
            test::quoted(dir_ / name / "data") + " 64 '0,1' " + (first ? "1" : "0") + " 2 7 500");
        ASSERT_TRUE(out.has_value());
        std::istringstream lines(*out);
        // Rows: speed, DC 0, signal 0, signal 1.
        const PreviewChannel* dc = preview.GetChannel(1);
        const PreviewChannel* s0 = preview.GetChannel(2);
        const PreviewChannel* s1 = preview.GetChannel(3);
        ASSERT_TRUE(dc && s0 && s1);
        for (size_t p = 0; p < 500; ++p) {
            double v0 = 0.0;
            double v1 = 0.0;
            // The values are compared exactly, so the script has to print them with enough digits
            // to read back unchanged.
            ASSERT_TRUE(lines >> v0 >> v1) << *out;
            ASSERT_EQ(s0->shownMin[p], v0) << p;
            ASSERT_EQ(s0->shownMax[p], v0) << p;
            ASSERT_EQ(s1->shownMin[p], v1) << p;
            ASSERT_EQ(s1->shownMax[p], v1) << p;
        }
        std::string tag;
        double dcValue = 0.0;
        // Behind the 500 sample lines come a word, read only to get past it, and the frame's one
        // DC value, which the first and the last point must both show.
        ASSERT_TRUE(lines >> tag >> dcValue);
        EXPECT_EQ(dc->shownMin[0], dcValue);
        EXPECT_EQ(dc->shownMax[499], dcValue);
        // A mark on every 50th sample of the record: samples 1050, 1100, ..., 1500.
        int marks = 0;
        for (size_t p = 0; p < 500; ++p)
            marks += preview.GetMarks().shown[p] != 0;
        EXPECT_EQ(marks, 10);
        EXPECT_NE(preview.GetMarks().shown[1050 - from], 0);
    }
}

// The list is read right after Open, without waiting for the worker, so it must be complete by
// then. Only enabled channels get a row, in the order speed, DC inputs, signals.
TEST_F(RecordPreviewTest, ChannelListsComeFromTheFormatAndTheTail) {
    RecordShape shape;
    // Signals 1 and 3 and DC input 2 are on. Signal 1 has just the ICP fault and signal 3 both
    // faults, so the order of the two texts is tested too.
    shape.ac = {0, 1, 0, 1};
    shape.dc = {0, 0, 1, 0};
    shape.tail.acStatus1 = {0, 0, 0, 1};
    shape.tail.acStatus2 = {0, 1, 0, 1};
    shape.tail.dcStatus = {0, 0, 1, 0};
    RecordPlayer player;
    ASSERT_TRUE(Open(player, shape));
    const RecordPreview& preview = player.GetPreview();
    struct Row {
        int32_t kind;
        int32_t index;
        std::wstring describe;
    };
    const std::wstring icp = L", " + texts::Error().Icp;
    const std::wstring overload = L", " + texts::Error().Overload;
    const Row rows[] = {
        {PreviewChannel::kSpeed, 0, L""},
        {PreviewChannel::kDcInput, 2, overload},
        // The tail's first status is the overload, its second the ICP fault.
        {PreviewChannel::kSignal, 1, icp},
        {PreviewChannel::kSignal, 3, icp + overload},
    };
    ASSERT_EQ(preview.GetChannelCount(), 4);
    for (int32_t r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        const PreviewChannel* channel = preview.GetChannel(r);
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(channel->kind, rows[r].kind);
        EXPECT_EQ(channel->index, rows[r].index);
        EXPECT_EQ(channel->Describe(), rows[r].describe);
    }
    EXPECT_EQ(preview.GetChannel(4), nullptr);
    EXPECT_EQ(preview.GetChannel(-1), nullptr);
    EXPECT_EQ(player.GetSelectedIndex(), 2);
}

TEST_F(RecordPreviewTest, BuildFailuresLeaveTheirText) {
    RecordPreview preview;
    EXPECT_FALSE(preview.Build(nullptr, false));
    EXPECT_EQ(preview.GetErrorText(), L"invalid arg");
    RecordPlayer closed;
    EXPECT_FALSE(preview.Build(&closed, false));
    EXPECT_EQ(preview.GetErrorText(), L"record not opened");

    RecordShape shape;
    // The tacho has to be off as well, or the speed would still give a row. Such a record opens,
    // and only its preview carries the error and refuses to load.
    shape.ac = {0, 0, 0, 0};
    shape.dc = {0, 0, 0, 0};
    shape.tacho = false;
    RecordPlayer player;
    ASSERT_TRUE(Open(player, shape));
    EXPECT_EQ(player.GetPreview().GetErrorText(), L"no measurements in preview");
    EXPECT_EQ(player.GetPreview().GetChannelCount(), 0);
    EXPECT_FALSE(player.GetPreview().Load(0, 10));
    EXPECT_EQ(player.GetSelectedChannel(), nullptr);
}

// A frame holds 8 samples here, so the record has 40000. Shown as 1000 points, that makes 40
// samples or five frames a point, the figure behind the expected indices below. The two passes
// differ in whether the record has preview rows.
TEST_F(RecordPreviewTest, LongRangesReadThePreviewRowsWhenEveryFrameHasOne) {
    RecordShape shape;
    shape.blockLength = 1;
    shape.ac = {1, 0, 0, 0};
    shape.frames = 5000;
    for (bool rows : {true, false}) {
        SCOPED_TRACE(rows ? "preview rows" : "no preview rows");
        shape.previewRows = rows;
        RecordPlayer player;
        ASSERT_TRUE(Open(player, shape, rows ? "rows" : "frames"));
        RecordPreview& preview = player.GetPreview();
        // The build loads the whole record; from above to does the same.
        ASSERT_TRUE(preview.Load(30000, 20));
        ASSERT_EQ(wait_loaded(preview), 1000);
        EXPECT_EQ(preview.GetFirstSample(), 0);
        EXPECT_EQ(preview.GetLastSample(), 5000 * 8 - 1);
        EXPECT_EQ(preview.GetPoints(), 1000);
        EXPECT_EQ(preview.ReadsPreviewFile(), rows);
        const PreviewChannel* speed = preview.GetChannel(0);
        const PreviewChannel* dc = preview.GetChannel(1);
        const PreviewChannel* signal = preview.GetChannel(2);
        ASSERT_TRUE(speed && dc && signal);
        // The expected row values rise with the frame: speed is the frame number plus 10, DC the
        // number plus 100. Point 3 covers frames 15 to 19 and gives 25 and 29; point 999 starts at
        // frame 4995 and gives 5095.
        if (rows) {
            // Five frames a point: rows 5p .. 5p + 4.
            EXPECT_EQ(speed->shownMin[3], 25.0);
            EXPECT_EQ(speed->shownMax[3], 29.0);
            EXPECT_EQ(dc->shownMin[999], 5095.0);
            EXPECT_EQ(signal->shownMin[10], -55.0);
            EXPECT_EQ(signal->shownMax[10], 55.0);
        } else {
            // The DC word of frame n is 1000 + n (in mV x 0.7354736328125).
            EXPECT_DOUBLE_EQ(dc->shownMin[3], 1015 * 0.7354736328125);
            EXPECT_DOUBLE_EQ(dc->shownMax[3], 1019 * 0.7354736328125);
            EXPECT_LE(signal->shownMin[10], signal->shownMax[10]);
        }
        // Frame 17 lies in point 3, but point 3 leads back to its first frame, 15, so the two
        // calls are not inverse. Positions outside the record are clamped to its first point or
        // last frame.
        EXPECT_EQ(preview.PointOfFrame(17), 3);
        EXPECT_EQ(preview.FrameOfPoint(3), 15);
        EXPECT_EQ(preview.FrameOfSample(5000 * 8 + 100), 4999);
        EXPECT_EQ(preview.PointOfSample(-5), 0);
        EXPECT_EQ(preview.PointOfSample(40), 1);
    }
}

TEST_F(RecordPreviewTest, LoadedPointsFallBackWhenALoadCannotReadItsFile) {
    RecordShape shape;
    RecordPlayer player;
    ASSERT_TRUE(Open(player, shape));
    RecordPreview& preview = player.GetPreview();
    // The opening load must be finished before the file goes, or it might still be reading it.
    ASSERT_EQ(wait_loaded(preview), 1000);
    test::fs::remove(dir_ / "rec" / "data");
    // Load accepts the range although the file is gone. The failure shows only once the worker is
    // done, as 0 points, and the 1000 of the earlier load must not remain.
    ASSERT_TRUE(preview.Load(0, 600));
    EXPECT_EQ(wait_loaded(preview), 0);
}

TEST_F(RecordPreviewTest, TimesOfSamplesCountWholeFramesAndTheirParts) {
    RecordShape shape;
    RecordPlayer player;
    ASSERT_TRUE(Open(player, shape));
    int64_t a = 0;
    int64_t b = 0;
    int64_t difference = 0;
    // 512 samples a frame of 78125 ticks.
    player.GetPreview().TimesOfRange(256, 1024 + 128, a, b, difference);
    // Parts of a tick are cut off: half a frame is 39062.5 ticks, and sample 1152 is at 156250 +
    // 19531.25. The difference comes from the two cut values, 175781 - 39062 = 136719, while
    // cutting the exact 136718.75 would give 136718.
    EXPECT_EQ(a, 39062);
    EXPECT_EQ(b, 2 * 78125 + 19531);
    EXPECT_EQ(difference, b - a);
}

}  // namespace
