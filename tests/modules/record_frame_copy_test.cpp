// copy_record_frames: the saved selection of the recorder.

#include "modules/record_frame_copy.h"

#include <gtest/gtest.h>

#include <string>

#include "recorder_support.h"
#include "storage/project_recorder.h"
#include "support/test_support.h"

namespace {

using r6600::ProjectRecorder;

class RecordFrameCopy : public ::testing::Test {
  protected:
    // Both recorders stay open for the whole test. The target starts as a created record without
    // frames.
    void SetUp() override {
        test::make_record(Dir(), L"src", 10);
        ASSERT_EQ(ProjectRecorder::Create(Dir(), L"dst"), r6600::NoError);
        ASSERT_EQ(source.Open(Dir(), L"src"), r6600::NoError);
        ASSERT_EQ(target.Open(Dir(), L"dst"), r6600::NoError);
    }
    std::wstring Dir() const { return test::wide(dir.path()); }
    // Reads the bytes on disk while the recorders are still open, so it sees what has reached the
    // files and not what a recorder holds in memory.
    std::string File(const char* record, const char* file) const {
        return test::read_bytes(dir / record / file);
    }

    test::TempDir dir;
    ProjectRecorder source;
    ProjectRecorder target;
};

// Both ends of the range are included: 3 to 7 is five frames, 5 x 25616 = 128080 bytes.
TEST_F(RecordFrameCopy, CopiesTheRangeWithItsPreviewStartTimeAndTail) {
    ASSERT_TRUE(copy_record_frames(source, target, 3, 7));
    const std::string data = File("dst", "data");
    ASSERT_EQ(data.size(), size_t(5 * test::kFrameBytes));
    EXPECT_EQ(data, File("src", "data").substr(3 * test::kFrameBytes, 5 * test::kFrameBytes));
    // A preview entry is two floats, 8 bytes, so frames 3 to 7 lie at bytes 24 to 63.
    EXPECT_EQ(File("dst", "preview"), File("src", "preview").substr(3 * 8, 5 * 8));
    EXPECT_EQ(File("dst", "tail"), File("src", "tail"));

    // The start time read from the files by an independent reader: the source's start found
    // in its header, the target's value at the same place.
    const std::string script = R"(import struct, sys, os
d = sys.argv[1]
src = open(os.path.join(d, 'src', 'header'), 'rb').read()
dst = open(os.path.join(d, 'dst', 'header'), 'rb').read()
at = src.find(struct.pack('<Q', )" +
                               std::to_string(test::kRecordStart) + R"())
print(len(src) == len(dst), struct.unpack_from('<Q', dst, at)[0] - struct.unpack_from('<Q', src, at)[0])
)";
    // Three frames of the default format are 3 x 1250000 ticks.
    EXPECT_EQ(test::run_python(script, dir.path()), "True 3750000");

    // A third recorder reads the result back from disk, independent of the state the target built
    // up while copying.
    ProjectRecorder copy;
    ASSERT_EQ(copy.Open(Dir(), L"dst"), r6600::NoError);
    EXPECT_EQ(copy.GetFrameCount(), 5);
    EXPECT_TRUE(copy.GetHeader().trigger.Equals(source.GetHeader().trigger));
    EXPECT_TRUE(copy.GetTail().Equals(source.GetTail()));
}

TEST_F(RecordFrameCopy, RefusesRangesOutsideTheRecordAndClosedRecords) {
    struct Case {
        int64_t first, last;
    };
    // The ten frames are numbered 0 to 9. The cases are a start before the record, a reversed
    // range, an end one past the last frame, and a range wholly behind it.
    for (const Case c : {Case{-1, 2}, Case{5, 4}, Case{8, 10}, Case{10, 10}}) {
        EXPECT_FALSE(copy_record_frames(source, target, c.first, c.last))
            << c.first << ".." << c.last;
    }
    ProjectRecorder closed;
    EXPECT_FALSE(copy_record_frames(source, closed, 0, 1));
    EXPECT_FALSE(copy_record_frames(closed, target, 0, 1));
    // None of the refusals above may have written a frame before it was noticed.
    EXPECT_TRUE(File("dst", "data").empty());
}

TEST_F(RecordFrameCopy, ASingleFrameAndTheWholeRecord) {
    ASSERT_TRUE(copy_record_frames(source, target, 9, 9));
    EXPECT_EQ(File("dst", "data"), File("src", "data").substr(9 * test::kFrameBytes));
    // The second copy goes into the same target and has to replace the first: ten frames are
    // expected, not eleven.
    ASSERT_TRUE(copy_record_frames(source, target, 0, 9));
    EXPECT_EQ(File("dst", "data"), File("src", "data"));
    EXPECT_EQ(File("dst", "preview"), File("src", "preview"));
}

}  // namespace
