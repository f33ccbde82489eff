// Recording format arithmetic, the recorder folder files and the constant-speed tacho
// rewrite, with python3 as the independent reader and maker of byte layouts.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "storage/project_recorder.h"
#include "system/test_files.h"

namespace r6600 {
namespace {

namespace fs = std::filesystem;

// Tests the recorder's storage from the arithmetic up to the files. format_with sets up a format
// with a chosen number of channels, and the unit, frame and preview sizes that follow from it
// decide how the data and preview files are cut. The RecorderFolder tests then create a folder,
// open it, record or plant bytes in it, and read the outcome back through a recorder, the raw
// files or a python3 script. Planted files must fit the format set on the recorder, unless a
// mismatch is the point of the test.
RecordingFormat format_with(int32_t ac, int32_t dc, bool tacho) {
    RecordingFormat f = default_recording_format();
    // The default format already has an AC channel on, so the flags are cleared to make the count
    // exact. DC flags are only switched on here and otherwise keep their default.
    f.selection.acEnabled = {0, 0, 0, 0};
    for (int32_t i = 0; i < ac; ++i)
        f.selection.acEnabled[static_cast<size_t>(i)] = 1;
    for (int32_t i = 0; i < dc; ++i)
        f.selection.dcEnabled[static_cast<size_t>(i)] = 1;
    f.selection.tachoEnabled = tacho ? 1 : 0;
    return f;
}

TEST(RecordingFormat, FrameArithmetic) {
    struct Case {
        int32_t ac, dc;
        bool tacho;
        int32_t rate;
        int32_t unit;
        int64_t frame;
        uint64_t ticks;
        int32_t preview;
    } cases[] = {
        {1, 0, false, 65536, 25, 25616, 1250000, 8},
        {4, 2, true, 65536, 97, 99344, 1250000, 44},
        {1, 0, false, 0, 25, 25616, 0, 8},
        // 1024 x 8 x 10,000,000 does not fit 32 bits.
        {0, 0, false, 32, 1, 1040, 2560000000ull, 0},
    };
    // An AC channel adds 24 bytes to a unit on top of one fixed byte, and DC channels and the
    // tacho add none: 4 x 24 + 1 = 97. A frame is 1024 units and 16 header bytes, 97 x 1024 + 16 =
    // 99344. A preview entry takes 8 bytes for an AC channel and 4 for a DC channel or the tacho,
    // 32 + 8 + 4 = 44.
    for (const Case& c : cases) {
        RecordingFormat f = format_with(c.ac, c.dc, c.tacho);
        f.selection.sampleRate = c.rate;
        EXPECT_EQ(f.GetUnitBytes(), c.unit);
        EXPECT_EQ(f.GetFrameBytes(), c.frame);
        EXPECT_EQ(f.GetBlockBits(), 8192);
        // A frame covers 1024 x 8 = 8192 samples, which at 65536 Hz is an eighth of a second or
        // 1,250,000 ticks. A rate of 0 gives 0 ticks, not a division.
        EXPECT_EQ(f.GetFrameTicks(), c.ticks) << c.rate;
        EXPECT_EQ(f.GetPreviewBytes(), c.preview);
        EXPECT_EQ(f.GetPreviewBytes(), f.selection.GetPreviewBytes());
    }
    RecordingFormat f = default_recording_format();
    EXPECT_EQ(f.SecondsToFrames(1.0), 8u);
    f.selection.sampleRate = 0;
    EXPECT_EQ(f.SecondsToFrames(1.0), 0u);
}

TEST(RecordingFormat, TimeAndRateHelpers) {
    EXPECT_EQ(minutes_to_ticks(1.5), 900000000);
    EXPECT_EQ(minutes_to_ticks(0.0251), 10000000);  // 1.506 s truncated to 1 s
    EXPECT_EQ(ticks_for_samples(65536, 65536), 10000000);
    EXPECT_EQ(ticks_for_samples(100, 0), 0);
    RecordTrigger t;
    t.length = 0.5f;
    // The trigger length is in minutes: half a minute is 30 s at 10,000,000 ticks each.
    EXPECT_EQ(t.GetLengthTicks(), 300000000);

    BoardChannelSelection s;  // 1 AC at 65536 Hz: 8192 + (8 + 131) x 8 + 196608
    EXPECT_EQ(s.EstimateBytesPerSecond(), 8192 + 139 * 8 + 196608);
    s.sampleRate = 196608;
    s.tachoEnabled = 1;
    // Three times the rate scales all three terms: 196608 / 8 = 24576, a factor of 196608 / 8192 =
    // 24, and 3 bytes per sample. The tacho's 4 preview bytes raise 139 to 143.
    EXPECT_EQ(s.EstimateBytesPerSecond(), 24576 + 143 * 24 + 196608 * 3);
    s.sampleRate = 100;  // below 65536: f = 4, rate / 8 rounded down
    EXPECT_EQ(s.EstimateBytesPerSecond(), 12 + 143 * 4 + 300);
}

TEST(RecordingFormat, BoardHeaderEndIsTestedFirst) {
    std::vector<uint8_t> frame(64, 0);
    auto put_header = [&](size_t at) {
        frame[at] = 'K';
        frame[at + 1] = 'T';
        frame[at + 2] = '7';
        frame[at + 7] = 0x12;
        uint8_t x = 0;
        for (size_t i = 0; i < 15; ++i)
            x ^= frame[at + i];
        // The check byte makes the XOR of all 16 bytes zero; with 4B, 54, 37 and 12 hex set and
        // the rest zero it comes to 3A hex.
        frame[at + 15] = x;
    };
    EXPECT_FALSE(check_board_frame_header(frame.data(), 64));
    put_header(0);
    EXPECT_TRUE(check_board_frame_header(frame.data(), 64));
    put_header(48);
    // Both ends now hold a valid header, and the one at the end decides: the frame does not count
    // as having a leading header, even though its first bytes look like one.
    EXPECT_FALSE(check_board_frame_header(frame.data(), 64));
    frame[63] ^= 1;  // a wrong check byte at the end: the leading header counts
    EXPECT_TRUE(check_board_frame_header(frame.data(), 64));
    // One byte short of a header, so the valid start is not enough.
    EXPECT_FALSE(check_board_frame_header(frame.data(), 15));

    const int32_t a[] = {1, 2};
    const int32_t b[] = {1, 3};
    EXPECT_TRUE(equal_int_arrays(nullptr, nullptr, 0));
    EXPECT_FALSE(equal_int_arrays(nullptr, nullptr, 2));
    // A single null is unequal even for a count of 0, while two nulls are equal at a count of 0
    // and unequal at 2.
    EXPECT_FALSE(equal_int_arrays(a, nullptr, 0));
    EXPECT_TRUE(equal_int_arrays(a, b, 1));
    EXPECT_FALSE(equal_int_arrays(a, b, 2));
    const float x[] = {1.0f, 2.5f};
    const float y[] = {1.0f, 2.75f};
    EXPECT_TRUE(equal_float_arrays(nullptr, nullptr, 0));
    EXPECT_FALSE(equal_float_arrays(nullptr, nullptr, 2));
    EXPECT_FALSE(equal_float_arrays(nullptr, x, 0));
    EXPECT_TRUE(equal_float_arrays(x, y, 1));
    EXPECT_FALSE(equal_float_arrays(x, y, 2));
}

// GoogleTest builds a new fixture for each test, so tests can reuse a name such as rec without
// meeting another test's files. Dir widens the path char by char, which suits ASCII paths; Folder
// gives the same place as a filesystem path for looking at the files directly.
class RecorderFolder : public ::testing::Test {
  protected:
    test::TempDir dir;
    std::wstring Dir() const {
        const std::string s = dir.path().string();
        return std::wstring(s.begin(), s.end());
    }
    fs::path Folder(const std::string& name) const { return dir / name; }
};

TEST_F(RecorderFolder, CreateWritesTheHeaderLayout) {
    ASSERT_EQ(ProjectRecorder::Create(Dir(), L"rec"), NoError);
    EXPECT_EQ(ProjectRecorder::Create(Dir(), L"rec"), ItemExists);
    // The size at offset 4 counts the bytes after the version, itself included: 4 + 34 for the
    // selection + 29 + 29 for the two triggers = 96, plus the format's own size. Stepping by the
    // nested sizes shows that the parts lie back to back.
    const std::string out = test::run_python(R"(
import struct, sys
b = open(sys.argv[1], 'rb').read()
version, size = struct.unpack_from('<ii', b, 0)
sel = struct.unpack_from('<iiBiii', b, 8)
fmt_size = struct.unpack_from('<i', b, 42)[0]
t1 = struct.unpack_from('<i', b, 42 + fmt_size)[0]
t2 = struct.unpack_from('<ifif', b, 42 + fmt_size + 29)
print(version, size - fmt_size, sel[0], sel[1], sel[2], sel[3:], b[37], t1, t2[0],
      4 + size == len(b))
)",
                                             Folder("rec") / "header");
    // The header's own selection has the tacho set; the format's does not.
    EXPECT_EQ(out, "5 96 34 65536 1 (4, 4, 1) 1 29 29 True");

    ProjectRecorder recorder;
    ASSERT_EQ(recorder.Open(Dir(), L"rec"), NoError);
    EXPECT_TRUE(recorder.GetHeader().Equals(default_recorder_header()));
    EXPECT_TRUE(recorder.GetTail().Equals(RecorderTail()));  // no "tail" file
    EXPECT_EQ(recorder.GetFrameCount(), 0);
}

TEST_F(RecorderFolder, HeaderRoundTripAndOlderShorterChunk) {
    ASSERT_EQ(ProjectRecorder::Create(Dir(), L"rec"), NoError);
    ProjectRecorder recorder;
    ASSERT_EQ(recorder.Open(Dir(), L"rec"), NoError);
    RecorderHeader header = recorder.GetHeader();
    header.format = format_with(4, 2, true);
    header.format.tachoDelay = 9;
    header.format.channelOrder = {0, 2, 1, 3};
    header.format.startTime = 133000000000000000ull;
    header.trigger.length = 2.5f;
    header.trigger.startKind = RecordStartAmplitude;
    // The second trigger must differ from a default RecordTrigger, or the shortened file below
    // could not show that it fell back.
    header.startedTrigger = header.trigger;
    ASSERT_TRUE(recorder.SetHeader(&header));
    EXPECT_FALSE(recorder.SetHeader(nullptr));
    ASSERT_EQ(recorder.SaveHeader(), NoError);

    ProjectRecorder again;
    ASSERT_EQ(again.Open(Dir(), L"rec"), NoError);
    EXPECT_TRUE(again.GetHeader().Equals(header));

    // An older writer without the second trigger: cut it off and shrink the chunk size.
    std::string bytes = test::read_bytes(Folder("rec") / "header");
    bytes.resize(bytes.size() - 29);
    // The size field does not count the 4 version bytes before it, so it is the new file length
    // minus 4.
    const int32_t size = static_cast<int32_t>(bytes.size()) - 4;
    std::memcpy(&bytes[4], &size, 4);
    test::write_bytes(Folder("rec") / "header", bytes);
    // This object still has the full header from its first Open, so the default startedTrigger
    // also shows that nothing lingers from that read.
    ASSERT_EQ(again.Open(Dir(), L"rec"), NoError);
    EXPECT_TRUE(again.GetHeader().trigger.Equals(header.trigger));
    EXPECT_TRUE(again.GetHeader().startedTrigger.Equals(RecordTrigger()));
    EXPECT_TRUE(again.GetHeader().format.Equals(header.format));
}

TEST_F(RecorderFolder, OpenFailures) {
    ProjectRecorder recorder;
    test::write_bytes(Folder("single"), "old");
    // A plain file in place of the folder is reported as convertible, a name that is not there as
    // a file error, and a folder whose header has version 4 as BadVersion.
    EXPECT_EQ(recorder.Open(Dir(), L"single"), BadVersionConvertable);
    EXPECT_EQ(recorder.Open(Dir(), L"missing"), FileDescriptor);
    fs::create_directory(Folder("v4"));
    // The explicit length 8 is needed because the literal contains zero bytes, at which a plain C
    // string would end.
    test::write_bytes(Folder("v4") / "header", std::string("\x04\0\0\0\x08\0\0\0", 8));
    EXPECT_EQ(recorder.Open(Dir(), L"v4"), BadVersion);
    EXPECT_FALSE(recorder.IsOpen());
}

TEST_F(RecorderFolder, RecordingFilesAndCounts) {
    ASSERT_EQ(ProjectRecorder::Create(Dir(), L"rec"), NoError);
    ProjectRecorder recorder;
    EXPECT_EQ(recorder.StartRecording(default_recording_format(), 0, 0), Unknown);
    ASSERT_EQ(recorder.Open(Dir(), L"rec"), NoError);
    RecordTrigger trigger;
    trigger.length = 3.0f;
    recorder.SetTrigger(&trigger);
    ASSERT_EQ(recorder.StartRecording(default_recording_format(), 1234, -60), NoError);
    const std::string frame(25616, 'x');
    const float preview[2] = {-1.0f, 1.0f};
    ASSERT_TRUE(recorder.WriteData(frame.data(), 25616));
    ASSERT_TRUE(recorder.WriteData(frame.data(), 25616));
    ASSERT_TRUE(recorder.WriteData(frame.data(), 12808));  // 2.5 frames
    ASSERT_TRUE(recorder.WritePreview(preview, 8));
    // Counted by path while the streams are still open.
    EXPECT_EQ(recorder.GetFrameCount(), 2);
    EXPECT_EQ(recorder.GetPreviewCount(), 1);
    // Only whole frames have a duration, 2 x 1,250,000, while the data size below counts the half
    // frame too: 64,040 bytes.
    EXPECT_EQ(recorder.GetDurationTicks(), 2500000);
    EXPECT_EQ(recorder.GetFramesTicks(3), 3750000);
    EXPECT_EQ(recorder.GetDataSize(), 2 * 25616 + 12808);
    EXPECT_EQ(recorder.GetPreviewSize(), 8);
    RecorderTail tail;
    tail.flag = 1;
    tail.acStatus1 = {2, 0, 0, 0};
    recorder.WriteTail(tail);

    ProjectRecorder again;
    ASSERT_EQ(again.Open(Dir(), L"rec"), NoError);
    EXPECT_TRUE(again.GetTail().Equals(tail));
    // SaveHeader was not called, so the start time, bias and trigger read here were put on disk by
    // the recording calls themselves.
    EXPECT_EQ(again.GetStartTime(), 1234u);
    EXPECT_EQ(again.GetHeader().format.biasMinutes, -60);
    EXPECT_TRUE(again.GetHeader().startedTrigger.Equals(trigger));
    ASSERT_EQ(again.ReopenData(), NoError);
    ASSERT_TRUE(again.SeekFrame(1));
    EXPECT_EQ(again.GetCurrentFrame(), 1);
    // Frame numbers start at 0, so frame 1 begins one frame's ticks after the start: 1,251,234.
    EXPECT_EQ(again.GetCurrentTime(), 1234u + 1250000u);
    EXPECT_TRUE(again.HasData());
    ProjectRecorder closed;
    EXPECT_EQ(closed.GetPreviewSize(), 0);  // nothing open

    // A block length from a damaged file is not divided by or allocated.
    RecordingFormat damaged = again.GetHeader().format;
    // With these values a frame would come to 0 x 25 - 16 = -16 bytes, so the format has to be
    // rejected before the file size is divided by it.
    damaged.blockLength = 0;
    damaged.frameHeaderBytes = -16;
    again.SetFormat(&damaged);
    EXPECT_EQ(again.GetFrameCount(), 0);
    EXPECT_FALSE(again.HasLeadingFrameHeader());
    double actual = 0;
    EXPECT_EQ(again.SetConstantSpeed(100.0, actual), ValidityError);
    damaged.blockLength = 2000000;
    damaged.frameHeaderBytes = 16;
    again.SetFormat(&damaged);
    EXPECT_EQ(again.GetFrameCount(), 0);
    again.Close();

    // The new name comes before the source name, and the copy has no data although the source
    // does.
    ASSERT_EQ(ProjectRecorder::CopyHeaderTo(Dir(), L"copy", L"rec"), NoError);
    EXPECT_EQ(ProjectRecorder::CopyHeaderTo(Dir(), L"copy", L"rec"), ItemExists);
    EXPECT_FALSE(ProjectRecorder::HasData(Dir(), L"copy"));
    ASSERT_EQ(ProjectRecorder::ClearData(Dir(), L"rec"), NoError);
    EXPECT_TRUE(fs::exists(Folder("rec") / "header"));
    EXPECT_FALSE(fs::exists(Folder("rec") / "data"));
    EXPECT_FALSE(ProjectRecorder::HasNotices(Dir(), L"rec"));
    ASSERT_EQ(ProjectRecorder::Delete(Dir(), L"rec"), NoError);
    EXPECT_FALSE(fs::exists(Folder("rec")));
}

TEST_F(RecorderFolder, NamesMustBeOneComponent) {
    fs::create_directory(Folder("keep"));
    test::write_bytes(Folder("keep") / "data", "x");
    // An empty name would mean the parent folder of the recorders itself and .. the one above it,
    // so ClearData or Delete would reach beyond one recorder.
    for (const wchar_t* bad : {L"", L"..", L"a/b"}) {
        EXPECT_EQ(ProjectRecorder::Create(Dir(), bad), InvalidName);
        EXPECT_EQ(ProjectRecorder::ClearData(Dir(), bad), InvalidName);
        EXPECT_EQ(ProjectRecorder::Delete(Dir(), bad), InvalidName);
        EXPECT_EQ(ProjectRecorder::CopyHeaderTo(Dir(), bad, L"keep"), InvalidName);
    }
    EXPECT_TRUE(fs::exists(Folder("keep") / "data"));
}

// python3 writes three frames of block length 4 (1 AC channel, tacho on) with random samples,
// nonzero tacho bytes and valid board headers at the start or end of each frame; after the
// rewrite it checks every byte.
constexpr char kMakeRecording[] = R"(
import random, struct, sys
folder, lead = sys.argv[1].rsplit(':', 1)
lead = lead == '1'
random.seed(7)
U, B, F = 25, 4, 3
def board():
    h = bytearray(b'KT7' + bytes(random.randrange(256) for _ in range(12)))
    x = 0
    for c in h: x ^= c
    return bytes(h) + bytes([x])
data = bytearray()
for k in range(F):
    units = bytearray()
    for u in range(B):
        units += bytes(random.randrange(256) for _ in range(24)) + bytes([0xAA])
    data += (board() + units) if lead else (units + board())
open(folder + '/data', 'wb').write(data)
open(folder + '/data.before', 'wb').write(data)
open(folder + '/preview', 'wb').write(b''.join(struct.pack('<fff', 9.0, -1.0, 1.0) for _ in range(F)))
print('made')
)";

// A unit's last byte holds the pulses of 8 samples, lowest bit first, and bit i of byte j is set
// when sample 8j + i is a multiple of 20. Sample 20 therefore sets bit 4 of byte 2, and sample 40
// sets bit 0 of byte 5. The count j runs on across frames, so the pulse spacing must not restart
// at a frame border or be shifted by the board headers.
constexpr char kCheckRecording[] = R"(
import struct, sys
folder, lead = sys.argv[1].rsplit(':', 1)
H = 16 if lead == '1' else 0
U, B, F, N, rate = 25, 4, 3, 20, 65536
before = open(folder + '/data.before', 'rb').read()
after = open(folder + '/data', 'rb').read()
FB = U * B + 16
bad = []
j = 0
for pos in range(len(after)):
    p = pos - H
    tacho = 0 <= p < F * FB and (p % FB) < U * B and (p % FB) % U == U - 1
    if tacho:
        want = 0
        for i in range(8):
            if (8 * j + i) % N == 0: want |= 1 << i
        if after[pos] != want: bad.append(('tacho', j, after[pos], want))
        j += 1
    elif after[pos] != before[pos]:
        bad.append(('other', pos))
prev = open(folder + '/preview', 'rb').read()
speeds = [struct.unpack_from('<f', prev, 12 * e)[0] for e in range(F)]
others = [struct.unpack_from('<ff', prev, 12 * e + 4) for e in range(F)]
ok = not bad and j == B * F and all(abs(s - rate / N) < 1e-3 for s in speeds) and all(o == (-1.0, 1.0) for o in others)
print('ok' if ok else ('bad', bad[:5], j, speeds))
)";

TEST_F(RecorderFolder, ConstantSpeedRewritesOnlyTachoBytes) {
    for (const char* lead : {"1", "0"}) {
        SCOPED_TRACE(lead);
        const std::string name = std::string("rec") + lead;
        const std::wstring wname(name.begin(), name.end());
        ASSERT_EQ(ProjectRecorder::Create(Dir(), wname), NoError);
        ProjectRecorder recorder;
        ASSERT_EQ(recorder.Open(Dir(), wname), NoError);
        RecordingFormat format = format_with(1, 0, true);
        format.blockLength = 4;
        ASSERT_TRUE(recorder.SetFormat(&format));
        ASSERT_EQ(recorder.SaveHeader(), NoError);
        // The scripts get the folder and the header position as one argument and split it at the
        // last colon, which keeps colons in the path intact.
        const std::string arg = Folder(name).string() + ":" + lead;
        ASSERT_EQ(test::run_python(kMakeRecording, arg), "made");

        // Refused frequencies change nothing.
        double actual = -1.0;
        // Zero, negative and NaN are refused, and so is 3 x 65536, which lies above the sample
        // rate.
        for (double f : {0.0, 3.0 * 65536, -5.0, std::nan("")})
            EXPECT_EQ(recorder.SetConstantSpeed(f, actual), BadArg) << f;
        EXPECT_EQ(test::read_bytes(Folder(name) / "data"),
                  test::read_bytes(Folder(name) / "data.before"));

        ASSERT_EQ(recorder.SetConstantSpeed(65536.0 / 20, actual), NoError);
        // A period of 20 whole samples fits the request exactly, so the speed reached is the one
        // asked for, 3276.8.
        EXPECT_DOUBLE_EQ(actual, 65536.0 / 20);
        EXPECT_EQ(test::run_python(kCheckRecording, arg), "ok");
    }
}

TEST_F(RecorderFolder, ConstantSpeedStopsOnLayoutMismatch) {
    ASSERT_EQ(ProjectRecorder::Create(Dir(), L"rec"), NoError);
    ProjectRecorder recorder;
    ASSERT_EQ(recorder.Open(Dir(), L"rec"), NoError);
    RecordingFormat format = format_with(1, 0, true);
    format.blockLength = 4;
    recorder.SetFormat(&format);
    ASSERT_EQ(recorder.SaveHeader(), NoError);
    // One frame and a half: bytes follow the last whole frame.
    test::write_bytes(Folder("rec") / "data", std::string(116 + 58, '\0'));
    test::write_bytes(Folder("rec") / "preview", std::string(12, '\0'));
    double actual = 0;
    // A frame here is 4 x 25 + 16 = 116 bytes, so the 174 bytes of data leave 58 over and the call
    // reports them.
    EXPECT_EQ(recorder.SetConstantSpeed(65536.0 / 20, actual), ValidityError);
    // The preview is left unchanged.
    EXPECT_EQ(test::read_bytes(Folder("rec") / "preview"), std::string(12, '\0'));
}

// The preview's speed: the first float of every entry becomes the speed, the rest stays; a
// preview that does not end on an entry is reported; without a tacho nothing is touched.
TEST_F(RecorderFolder, PreviewSpeedRewritesTheFirstFloatOfEveryEntry) {
    const auto entries = [](int32_t count, int32_t extra) {
        std::string bytes;
        for (int32_t e = 0; e < count; ++e)
            for (const float v : {9.0f, -1.0f, 1.0f}) {
                char b[4];
                std::memcpy(b, &v, 4);
                bytes.append(b, 4);
            }
        return bytes + std::string(size_t(extra), '\x7f');
    };
    const auto speed_of = [](const std::string& bytes, size_t entry) {
        float v = 0.0f;
        std::memcpy(&v, bytes.data() + 12 * entry, 4);
        return v;
    };
    for (const bool tacho : {true, false}) {
        SCOPED_TRACE(tacho);
        const std::wstring name = tacho ? L"with" : L"without";
        ASSERT_EQ(ProjectRecorder::Create(Dir(), name), NoError);
        ProjectRecorder recorder;
        ASSERT_EQ(recorder.Open(Dir(), name), NoError);
        RecordingFormat format = format_with(1, 0, tacho);
        ASSERT_TRUE(recorder.SetFormat(&format));
        const fs::path preview = Folder(tacho ? "with" : "without") / "preview";
        if (tacho) {
            ASSERT_EQ(format.GetPreviewBytes(), 12);
        }

        test::write_bytes(preview, entries(3, 0));
        // Without a tacho an entry has 8 bytes, and the 36 bytes written here are no multiple of
        // that. NoError in that case therefore also shows that a preview without a speed is not
        // judged by its size.
        EXPECT_EQ(recorder.SetPreviewSpeed(24.5f), NoError);
        const std::string after = test::read_bytes(preview);
        ASSERT_EQ(after.size(), 36u);
        for (size_t e = 0; e < 3; ++e) {
            EXPECT_EQ(speed_of(after, e), tacho ? 24.5f : 9.0f) << e;
            // The eight bytes after the speed belong to the AC channel's preview and must stay bit
            // for bit.
            EXPECT_EQ(after.substr(12 * e + 4, 8), entries(1, 0).substr(4, 8)) << e;
        }
        if (!tacho)
            continue;
        test::write_bytes(preview, entries(2, 5));  // a cut entry at the end
        // Two entries and 5 bytes make 29, which is no multiple of 12.
        EXPECT_EQ(recorder.SetPreviewSpeed(24.5f), ValidityError);
        fs::remove(preview);
        // A missing preview has to fail, but the test does not fix which code is returned.
        EXPECT_NE(recorder.SetPreviewSpeed(24.5f), NoError);
    }
}

}  // namespace
}  // namespace r6600
