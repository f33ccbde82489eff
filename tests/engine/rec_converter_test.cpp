// The conversion of older single-file records into record folders: python3 writes the older
// files (versions 2, 3 and 4) and checks the frames and preview rows of the folder; the
// record player opens the result. Failures keep the older file, cancels leave nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/long_process_listener.h"
#include "engine/rec_converter.h"
#include "acquisition/records/record_player.h"
#include "support/test_support.h"
#include "system/file_time.h"

namespace {

// Writes an older record: the header fields of engine/rec_converter.h, then `junk` zero
// bytes and `frames` frames with the board header in front (one whose header is broken at
// index `bad`). Sample s of channel c holds the code (s x (311 + 97 c)) mod 2^24; AC factor
// c is 1 + 0.5 c, sensitivity 50 + 10 c.
constexpr const char* kOlderWriter = R"PY(
import struct, sys
path, version, chans, junk, frames, bad = sys.argv[1:7]
version = int(version); junk = int(junk); frames = int(frames); bad = int(bad)
chans = [int(c) for c in chans.split(',') if c != '']
hb = {2: 262, 3: 1024, 4: 2048}.get(version, 1024)
start = {2: 183}.get(version, hb)
h = bytearray(hb)
struct.pack_into('<i', h, 0, version)
for c in range(4):
    h[4 + c] = 1 if c in chans else 0
    struct.pack_into('<iBfii', h, 8 + 21 * c, 7, 1, 50.0 + 10 * c, 8, 4)
    struct.pack_into('<f', h, 92 + 4 * c, 1.0 + 0.5 * c)
struct.pack_into('<d', h, 109, 2.5)
struct.pack_into('<i', h, 117, 2)
struct.pack_into('<ff', h, 121, 1.0, 1.0)
struct.pack_into('<fifBf', h, 129, 3.0, 0, 1.0, 0, 0.0)
if version != 2:
    struct.pack_into('<Q', h, 146, 133000000000000000 + version)
order = [c for c in (0, 2, 1, 3) if c in chans]
B = 1024
body = bytearray()
for n in range(frames):
    head = bytearray(b'KT7') + bytes([n % 256]) + bytes(11)
    x = 0
    for b in head:
        x ^= b
    head.append(x)
    if n == bad:
        head[0] = ord('X')
    body += head
    for g in range(B):
        for i in range(8):
            s = n * 8 * B + g * 8 + i
            for c in order:
                body += struct.pack('<I', (s * (311 + 97 * c)) % (1 << 24))[:3]
        body.append(0)
data = bytes(h[:start]) + bytes(junk) + bytes(body)
data += bytes(max(0, hb - len(data)))
open(path, 'wb').write(data)
)PY";

// Checks a converted folder against the older file: "data" holds the frames from the first
// on (up to the first broken one), "preview" per frame and channel the smallest and largest
// code x factor x 1725 / 1048576 / sensitivity as float32. Prints "ok" or what differs.
constexpr const char* kFolderChecker = R"PY(
import struct, sys
folder, older, version, chans, junk, good = sys.argv[1:7]
version = int(version); junk = int(junk); good = int(good)
chans = [int(c) for c in chans.split(',') if c != '']
start = {2: 183, 3: 1024, 4: 2048}[version] + junk
B = 1024; C = len(chans); F = (C * 24 + 1) * B + 16
old = open(older, 'rb').read()
frames = old[start:start + good * F]
data = open(folder + '/data', 'rb').read()
if data != frames:
    print('data differs', len(data), len(frames)); sys.exit()
order = [c for c in (0, 2, 1, 3) if c in chans]
f32 = lambda v: struct.unpack('<f', struct.pack('<f', v))[0]
rows = b''
for n in range(good):
    fr = frames[n * F:(n + 1) * F]
    lo = {}; hi = {}
    p = 16
    for g in range(B):
        for i in range(8):
            for c in order:
                v = int.from_bytes(fr[p:p + 3], 'little', signed=True) * \
                    f32(1.0 + 0.5 * c) * (1725.0 / 1048576.0) / f32(50.0 + 10 * c)
                lo[c] = min(lo.get(c, v), v); hi[c] = max(hi.get(c, v), v)
                p += 3
        p += 1
    for c in sorted(chans):
        rows += struct.pack('<ff', lo[c], hi[c])
preview = open(folder + '/preview', 'rb').read()
print('ok' if preview == rows else 'preview differs')
)PY";

// A listener that can ask for a cancel from inside the converter's own progress callback, so the
// cancel test needs no second thread and no timing. The request is the `cancel` flag of the base;
// nothing here sets it back, so a listener that has cancelled stays cancelled if it is passed to
// another run.
class Progress : public r6600::ILongProcessListener {
  public:
    void OnProgress() override {
        if (cancelOnFirst)
            cancel = true;
    }
    // Off by default: a plain Progress only lets a test read the base's counters, such as `total`,
    // after the run.
    bool cancelOnFirst = false;
};

// A converter whose renames fail from the given call on (1 the first).
class FailingMoves : public RecConverter {
  public:
    FailingMoves(std::wstring directory, std::wstring name, int failFrom)
        : RecConverter(std::move(directory), std::move(name), nullptr), failFrom_(failFrom) {}
    int calls = 0;

  protected:
    // Counts before it compares, so the first rename is call 1. The failing call returns false
    // without touching the disk. Only the call whose number equals failFrom_ fails and later ones
    // reach the real rename, so with 2 a third call that puts the older file back can succeed.
    bool MovePath(const std::wstring& from, const std::wstring& to) override {
        ++calls;
        if (calls == failFrom_)
            return false;
        return RecConverter::MovePath(from, to);
    }

  private:
    int failFrom_;
};

class RecConverterTest : public ::testing::Test {
  protected:
    // python3 writes every input of these tests, so without it they are skipped, not failed.
    // GTEST_SKIP in SetUp also keeps the test body from running.
    void SetUp() override {
        if (!test::have_python())
            GTEST_SKIP() << "no python3";
    }
    // Writes one older file into dir_ and returns true only if python ran and printed nothing,
    // since the writer script is silent on success. The default `bad` of -1 matches no frame
    // index, so every frame header is valid. The quotes around `chans` keep the list one argument
    // of the script.
    bool WriteOlder(const std::string& name, int version, const std::string& chans,
                    int64_t junk = 0, int frames = 3, int bad = -1) {
        const std::optional<std::string> out = test::python_output(
            kOlderWriter, test::quoted(dir_ / name) + " " + std::to_string(version) + " '" + chans +
                              "' " + std::to_string(junk) + " " + std::to_string(frames) + " " +
                              std::to_string(bad));
        return out && out->empty();
    }
    // Runs the folder checker against `<name>_back01`, the name the older file carries after a
    // conversion, so it can be used only once Convert has succeeded and moved the file there. The
    // expected text is "ok\n" with the newline of python's print. A missing python gives a text
    // that fails that comparison.
    std::string Check(const std::string& name, int version, const std::string& chans, int64_t junk,
                      int good) {
        return test::python_output(kFolderChecker, test::quoted(dir_ / name) + " " +
                                                       test::quoted(dir_ / (name + "_back01")) +
                                                       " " + std::to_string(version) + " '" +
                                                       chans + "' " + std::to_string(junk) + " " +
                                                       std::to_string(good))
            .value_or("no python3");
    }
    // Each call builds a new converter, so no state passes from one conversion to the next. The
    // name is widened character by character, which holds for the ASCII names used here. A null
    // `progress` is a valid argument and means that nobody listens or cancels.
    r6600::Ret Convert(const std::string& name, Progress* progress = nullptr) {
        RecConverter converter(dir_.Wide(""), std::wstring(name.begin(), name.end()), progress);
        return converter.Run();
    }
    // Sorted, because a directory iterator gives no fixed order and the tests compare the whole
    // list. Comparing all names also catches a stray work folder or backup.
    std::vector<std::string> Entries() {
        std::vector<std::string> names;
        for (const auto& entry : test::fs::directory_iterator(dir_.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // GoogleTest builds a new fixture for each test, so each starts in its own folder. Tests that
    // loop over cases within one body empty it themselves.
    test::TempDir dir_;
};

TEST_F(RecConverterTest, OlderVersionsBecomeFoldersThePlayerOpens) {
    struct Case {
        int version;
        const char* chans;
        std::array<uint8_t, 4> enabled;
    };
    // Between them the cases cover the three header layouts and one, two and three channels. A
    // frame takes (24 C + 1) x 1024 + 16 bytes for C channels: 25616, 50192 and 74768 here. The
    // set 1,2,3 is stored in the order 2, 1, 3, so it also checks that preview rows are sorted by
    // channel while samples are not.
    for (const Case& c : {Case{2, "0", {1, 0, 0, 0}}, Case{3, "0,1", {1, 1, 0, 0}},
                          Case{4, "1,2,3", {0, 1, 1, 1}}}) {
        SCOPED_TRACE(c.version);
        const std::string name = "v" + std::to_string(c.version);
        ASSERT_TRUE(WriteOlder(name, c.version, c.chans));
        const std::string original = test::read_bytes(dir_ / name);
        // Must be read before the conversion, as afterwards the name belongs to a folder. The
        // writer stores no start time in a version 2 header, so the file's write time is the
        // expected start time for that version.
        r6600::FILETIME written = 0;
        ASSERT_TRUE(file_write_time_local(dir_.Wide(name), written));

        Progress progress;
        EXPECT_EQ(Convert(name, &progress), r6600::NoError);
        // The progress total counts the whole older file, header included, not just the frames.
        EXPECT_EQ(progress.total.load(), original.size());
        EXPECT_EQ(test::read_bytes(dir_ / (name + "_back01")), original);
        EXPECT_FALSE(test::fs::exists(dir_ / (name + "_tmp01")));
        // The marker error.kt7 labels a work folder whose conversion has not finished. A finished
        // record must not contain it.
        EXPECT_FALSE(test::fs::exists(dir_ / name / "error.kt7"));
        EXPECT_EQ(Check(name, c.version, c.chans, 0, 3), "ok\n");

        records::RecordPlayer player;
        ASSERT_TRUE(player.Open(dir_.Wide(""), std::wstring(name.begin(), name.end()), false));
        EXPECT_EQ(player.GetFrameCount(), 3);
        EXPECT_TRUE(player.IsHeaderInFront());
        const r6600::RecordingFormat& format = player.GetFormat();
        // The writer puts none of 65536, 1024 and 9 into the older header as such, so this and the
        // next two checks cover values that are not plain copies of a header field.
        EXPECT_EQ(format.GetSampleRate(), 65536);
        EXPECT_EQ(format.blockLength, 1024);
        EXPECT_EQ(format.tachoDelay, 9);
        // The same order in which the writer lays out the samples of a group. It lists all four
        // channels, whichever of them are enabled.
        EXPECT_EQ(format.channelOrder, (std::array<int32_t, 4>{0, 2, 1, 3}));
        EXPECT_EQ(format.selection.acEnabled, c.enabled);
        // 50 + 10 x 2 = 70 and, on the next line, 1 + 0.5 x 3 = 2.5. Channels 2 and 3 are switched
        // off in the first two cases, so the settings of disabled channels must be carried over
        // too.
        EXPECT_EQ(format.acSensors[2].sensitivity, 70.0f);
        EXPECT_EQ(format.acFactors[3], 2.5f);
        EXPECT_EQ(format.tacho.triggerThreshold, 2.5f);
        EXPECT_EQ(format.startTime, c.version == 2
                                        ? written
                                        : 133000000000000000u + static_cast<uint64_t>(c.version));
    }
}

TEST_F(RecConverterTest, FindsTheFirstHeaderAcrossAChunkBorderAndStopsAtABrokenOne) {
    // The first header starts 8 bytes before the end of the first 3-frame chunk.
    const int64_t frameBytes = 25 * 1024 + 16;
    // 25616 is one channel's frame: 1024 groups of 8 samples of 3 bytes plus one extra byte, and
    // the 16-byte header. The junk is thus 3 x 25616 - 8 = 76840 bytes, and the header is split
    // into 8 bytes before the border and 8 after it. A search that looked at each chunk alone
    // would miss it.
    const int64_t junk = 3 * frameBytes - 8;
    // Four frames with the one at index 3 broken. The writer changes its first letter after
    // computing the XOR byte, so both the letters and the checksum are wrong there.
    ASSERT_TRUE(WriteOlder("far", 3, "0", junk, 4, 3));
    EXPECT_EQ(Convert("far"), r6600::NoError);
    // Three good frames are expected. The junk in front is dropped, and the broken frame appears
    // neither in "data" nor in "preview".
    EXPECT_EQ(Check("far", 3, "0", junk, 3), "ok\n");

    // Junk only: a record without data.
    ASSERT_TRUE(WriteOlder("none", 4, "0", 5000, 0));
    // Finding no header is not an error: the result is a folder with an empty "data" file, which
    // the player still opens, with zero frames.
    EXPECT_EQ(Convert("none"), r6600::NoError);
    EXPECT_EQ(test::fs::file_size(dir_ / "none" / "data"), 0u);
    records::RecordPlayer player;
    EXPECT_TRUE(player.Open(dir_.Wide(""), L"none", false));
    EXPECT_EQ(player.GetFrameCount(), 0);
}

TEST_F(RecConverterTest, AnUnknownVersionLeavesOnlyTheMarkedWorkFolder) {
    // The values just outside the accepted range 2 to 4, one on each side. The writer gives both a
    // 1024-byte header, so the version number is what sets these files apart from a version 3
    // record.
    for (int version : {5, 1}) {
        SCOPED_TRACE(version);
        // Without emptying the folder, the old_tmp01 of the first pass would still be there and
        // the second would have to use another work folder, so the list of entries below would not
        // match.
        for (const auto& entry : test::fs::directory_iterator(dir_.path()))
            test::fs::remove_all(entry.path());
        ASSERT_TRUE(WriteOlder("old", version, "0"));
        const std::string original = test::read_bytes(dir_ / "old");
        EXPECT_EQ(Convert("old"), r6600::Conversion);
        // No old_back01 here: the older file is not moved aside when the conversion itself fails.
        EXPECT_EQ(Entries(), (std::vector<std::string>{"old", "old_tmp01"}));
        EXPECT_TRUE(test::fs::exists(dir_ / "old_tmp01" / "error.kt7"));
        EXPECT_EQ(test::read_bytes(dir_ / "old"), original);
    }
}

TEST_F(RecConverterTest, TakesTheNextFreeWorkFolderAndCleansUpAfterACancel) {
    ASSERT_TRUE(WriteOlder("old", 3, "0"));
    const std::string original = test::read_bytes(dir_ / "old");
    // Stands for a work folder that belongs to somebody else. It must survive both the cancelled
    // and the successful run, and neither run may write its result into it.
    test::fs::create_directory(dir_ / "old_tmp01");

    Progress cancelling;
    cancelling.cancelOnFirst = true;
    // A cancel also returns NoError, so the return code alone does not tell a cancelled run from a
    // finished one. A caller has to look at its own cancel flag or at the folder.
    EXPECT_EQ(Convert("old", &cancelling), r6600::NoError);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"old", "old_tmp01"}));
    EXPECT_EQ(test::read_bytes(dir_ / "old"), original);

    EXPECT_EQ(Convert("old"), r6600::NoError);
    // The old_tmp01 left here is the one made by the test. The converter's own work folder has
    // become "old".
    EXPECT_EQ(Entries(), (std::vector<std::string>{"old", "old_back01", "old_tmp01"}));
    EXPECT_TRUE(test::fs::is_directory(dir_ / "old"));
    // A name that would lead out of the directory is refused with its own code.
    EXPECT_EQ(RecConverter(dir_.Wide(""), L"../old", nullptr).Run(), r6600::InvalidName);
}

TEST_F(RecConverterTest, AFailedRenameKeepsTheOlderFileUnderItsName) {
    // Two renames finish a conversion: the older file goes to its backup name and the work folder
    // takes the old name. With 1 nothing has moved yet. With 2 the backup already exists and has
    // to be moved back, which is why no old_back01 may remain in the list below.
    for (int failing : {1, 2}) {
        SCOPED_TRACE(failing);
        for (const auto& entry : test::fs::directory_iterator(dir_.path()))
            test::fs::remove_all(entry.path());
        ASSERT_TRUE(WriteOlder("old", 4, "0,2"));
        const std::string original = test::read_bytes(dir_ / "old");
        FailingMoves converter(dir_.Wide(""), L"old", failing);
        EXPECT_EQ(converter.Run(), r6600::Conversion);
        EXPECT_EQ(test::read_bytes(dir_ / "old"), original);
        // The work folder stays marked: the listings remove it as a leftover.
        EXPECT_EQ(Entries(), (std::vector<std::string>{"old", "old_tmp01"}));
        EXPECT_TRUE(test::fs::exists(dir_ / "old_tmp01" / "error.kt7"));
    }
}

}  // namespace
