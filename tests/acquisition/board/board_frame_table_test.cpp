// Decoding of board frames that Debian's python3 builds with struct from a table of rows:
// the frame bytes and, independently, the sample values and tacho bits they must decode to.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "acquisition/board/board_frame_decoder.h"
#include "support/test_support.h"

namespace {

// Writes <name>.frame and <name>.expect beside the rows file for every row. The expectation
// holds per channel 0..3 the 8 x L decoded values (0 for a channel that is not enabled) as
// little-endian doubles, then the 8 x L tacho bits as bytes.
constexpr const char* kFrameScript = R"PY(
import math, os, struct, sys
rows_path = sys.argv[1]
out = os.path.dirname(rows_path)
for line in open(rows_path):
    f = line.split()
    if not f:
        continue
    name = f[0]
    mask = int(f[1])
    order = [int(x) for x in f[2:6]]
    first, counter, icp = int(f[6]), int(f[7]), int(f[8])
    words = [int(x) for x in f[9:13]]
    sens = [float(x) for x in f[13:17]]
    sc, si, scode = int(f[17]), int(f[18]), int(f[19])
    L = int(f[20])
    letters, xor_delta, both = f[21].encode(), int(f[22]), int(f[23])
    enabled = [c for c in order if (mask >> c) & 1]
    n = 8 * L
    codes = [[((k * 7919 + c * 104729) % 2000001) - 1000000 for k in range(n)] for c in range(4)]
    if sc >= 0:
        codes[sc][si] = scode
    data = bytearray()
    tacho = bytearray()
    for g in range(L):
        for i in range(8):
            for c in enabled:
                data += struct.pack('<i', codes[c][g * 8 + i])[:3]
        t = (g * 37 + 11) & 0xFF
        data += struct.pack('<B', t)
        tacho += bytes((t >> i) & 1 for i in range(8))
    head = letters + struct.pack('<BHB', counter, 0, icp)
    head += struct.pack('>4H', *[w & 0xFFFF for w in words])
    x = 0
    for b in head:
        x ^= b
    head += struct.pack('<B', x ^ xor_delta)
    frame = bytearray(head + data if first else data + head)
    if both:
        frame[0:16] = head
    open(os.path.join(out, name + '.frame'), 'wb').write(frame)
    expect = bytearray()
    for c in range(4):
        s = sens[c] if math.isfinite(sens[c]) and sens[c] != 0 else 1.0
        factor = 1.0 * 1725 / 1048576 / s
        values = [codes[c][k] * factor if c in enabled else 0.0 for k in range(n)]
        expect += struct.pack('<%dd' % n, *values)
    expect += tacho
    open(os.path.join(out, name + '.expect'), 'wb').write(expect)
print('ok')
)PY";

// Goes through the rows file as the text "nan", as kInf goes as "inf"; Python's float() reads both
// back, and the script then expects a sensitivity of 1.0 for that channel.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// One line of rows.txt. The script reads the fields by position after splitting on white space, so
// name and letters must be non-empty and free of blanks, and a new field has to be added both to
// the format call in SetUpTestSuite and to the script's indices.
struct FrameRow {
    const char* name;
    int mask = 1;  // enabled AC channels, bit c
    // Order in which the channels take turns within one sample. Channels missing from mask are
    // dropped from it: mask 0b1010 with order 3,2,1,0 stores channel 3, then channel 1.
    std::array<int32_t, 4> order = {0, 1, 2, 3};
    bool headerFirst = false;
    int counter = 0;
    int icpBits = 0;
    // Written big-endian after masking to 16 bits, whatever the counter. Whether they mean DC
    // values or battery and temperatures is up to the decoder.
    std::array<int, 4> words = {0, 0, 0, 0};
    std::array<float, 4> sensitivity = {100.0f, 100.0f, 100.0f, 100.0f};
    int icpSupply = 15;  // ICP supply on, bit c
    // One sample code placed at (channel, sample index) over the pattern; channel -1: none.
    int specialChannel = -1;
    int specialIndex = 0;
    // Must fit a signed 24-bit integer, because the script packs 32 bits little-endian and keeps
    // the low three bytes.
    int specialCode = 0;
    // Exactly three characters: with the 12 bytes that follow and the check byte they make up the
    // 16-byte header.
    const char* letters = "KT7";
    // XORed into the correct check byte, so 0 leaves the header valid and any other value up to
    // 255 breaks it.
    int xorDelta = 0;
    // Copies the header over the first 16 bytes of a header-last frame. The samples there are lost
    // while the .expect file still holds them, so such a row suits header checks only.
    bool bothHeaders = false;
};

FrameRow row(const char* name) {
    FrameRow r;
    r.name = name;
    return r;
}

// Channel 0 and index 5 are repeated in the overload test, which reads that very sample back;
// change them together.
FrameRow with_special(FrameRow r, int code) {
    r.specialChannel = 0;
    r.specialIndex = 5;
    r.specialCode = code;
    return r;
}

// Names must be unique: they name the script's output files, and Row() returns the first match.
std::vector<FrameRow> frame_rows() {
    std::vector<FrameRow> rows;
    rows.push_back(row("one"));
    // The code_ names spell the three sample bytes in frame order, low byte first: -8388608 is
    // stored as 00 00 80.
    rows.push_back(with_special(row("code_000080"), -8388608));
    rows.push_back(with_special(row("code_ffff7f"), 8388607));
    rows.push_back(with_special(row("code_00007d"), 0x7D0000));
    rows.push_back(with_special(row("code_00007e"), 0x7E0000));
    // Subtracting 2^24 turns the 24-bit pattern into its signed value: 0x820000 becomes -8257536.
    rows.push_back(with_special(row("code_000082"), 0x820000 - 0x1000000));
    rows.push_back(with_special(row("code_000083"), 0x830000 - 0x1000000));
    FrameRow r = row("four_order");
    r.mask = 15;
    r.order = {0, 2, 1, 3};
    rows.push_back(r);
    r = row("four_first");
    r.mask = 15;
    r.headerFirst = true;
    rows.push_back(r);
    r = row("two_reversed");
    r.mask = 0b1010;
    r.order = {3, 2, 1, 0};
    rows.push_back(r);
    r = row("bad_sensitivity");
    r.mask = 15;
    // Zero, NaN and infinity are expected to scale like 1.0, while -50 is used as it stands and
    // flips the sign of the samples.
    r.sensitivity = {0.0f, kNaN, kInf, -50.0f};
    rows.push_back(r);
    r = row("icp");
    r.mask = 15;
    r.icpBits = 0xF0;
    r.icpSupply = 0b0101;
    rows.push_back(r);
    r = row("dc");
    r.words = {0x7FFF, 0xFFFF, 0x8000, 0x0010};
    rows.push_back(r);
    r = row("battery_odd");
    r.counter = 1;
    r.words = {0x8000, 0x3E80, 0xE12C, 0x7FFF};
    rows.push_back(r);
    r = row("battery_error");
    r.counter = 3;
    r.words = {0x2000, 0x8000, 0x3E80, 0};
    rows.push_back(r);
    r = row("battery_even");
    r.counter = 2;
    r.words = {0x0001, 0xFFFF, 0x7FFF, 0};
    rows.push_back(r);
    r = row("bad_letters");
    r.letters = "KT8";  // the check byte matches the wrong letters
    rows.push_back(r);
    r = row("bad_letters_and_xor");
    r.letters = "KX7";
    r.xorDelta = 1;
    rows.push_back(r);
    r = row("bad_xor");
    r.xorDelta = 0x40;
    rows.push_back(r);
    r = row("both_headers");
    r.bothHeaders = true;
    rows.push_back(r);
    return rows;
}

// Builds the decoder's side of a row. The block length stays at the default, the same one
// SetUpTestSuite passes to the script, so frame sizes agree.
r6600::RecordingFormat format_of(const FrameRow& r) {
    r6600::RecordingFormat f = r6600::default_recording_format();
    for (size_t c = 0; c < 4; ++c) {
        f.selection.acEnabled[c] = (r.mask >> c) & 1;
        f.acSensors[c].sensitivity = r.sensitivity[c];
        f.acSensors[c].icp = ((r.icpSupply >> c) & 1) != 0;
    }
    f.channelOrder = r.order;
    return f;
}

// Keeps each DC value it is handed, so a test can tell a frame that delivered nothing from one
// that delivered a value.
struct DcProbe : SignalAnalysis::DcSignalListener {
    using DcSignalListener::DcSignalListener;
    void Setup(const r6600::RecordingFormat&) override {}
    void Reset() override {}
    void OnData(double value) override { values.push_back(value); }
    std::vector<double> values;
};

// Turns the battery option on for one scope. The destructor also runs when an ASSERT leaves the
// test early, so the setting can't leak into later tests; it sets false rather than restoring an
// earlier value.
class BatteryOption {
  public:
    explicit BatteryOption(bool on) { set_board_reports_battery(on); }
    ~BatteryOption() { set_board_reports_battery(false); }
};

// Runs the script once for the whole suite; the tests then only read its files. dir_ stays null
// when there is no python3, which is how SetUp knows to skip.
class BoardFrameTable : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!test::have_python())
            return;
        dir_ = new test::TempDir;
        std::string lines;
        for (const FrameRow& r : frame_rows()) {
            lines += fmt::format("{} {} {} {} {} {} {} {} {} {} {} {} {} {} {} {} {} {} {} {} {} {} {} {}\n",
                                 r.name, r.mask, r.order[0], r.order[1], r.order[2], r.order[3],
                                 r.headerFirst ? 1 : 0, r.counter, r.icpBits, r.words[0],
                                 r.words[1], r.words[2], r.words[3], r.sensitivity[0],
                                 r.sensitivity[1], r.sensitivity[2], r.sensitivity[3],
                                 r.specialChannel, r.specialIndex, r.specialCode,
                                 r6600::default_recording_format().blockLength, r.letters,
                                 r.xorDelta, r.bothHeaders ? 1 : 0);
        }
        test::write_bytes(*dir_ / "rows.txt", lines);
        // The script prints "ok" only after its last row, so an exception on any row makes SetUp
        // fail for every test instead of leaving some files absent unnoticed.
        script_output_ = new std::string(test::run_python(kFrameScript, *dir_ / "rows.txt"));
    }
    // Also runs when python3 was absent, where both deletes act on null. Resetting the pointers
    // lets a repeated run start afresh.
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
        delete script_output_;
        script_output_ = nullptr;
    }
    void SetUp() override {
        // Has to come before the check below, which would otherwise dereference a null
        // script_output_.
        if (dir_ == nullptr)
            GTEST_SKIP() << "no python3";
        ASSERT_EQ(*script_output_, "ok");
    }

    // Returning a copy is fine although the table is a temporary, since the strings a row points
    // to are literals.
    static FrameRow Row(const std::string& name) {
        for (const FrameRow& r : frame_rows())
            if (name == r.name)
                return r;
        ADD_FAILURE() << name;
        return {};
    }
    static std::vector<uint8_t> Frame(const std::string& name) {
        const std::string bytes = test::read_bytes(*dir_ / (name + ".frame"));
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    // A decoder set up for the row (header as the row places it) that has decoded its frame.
    static std::unique_ptr<BoardFrameDecoder> Decoded(const std::string& name) {
        const FrameRow r = Row(name);
        auto decoder = std::make_unique<BoardFrameDecoder>();
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void.
        EXPECT_TRUE(decoder->Setup(format_of(r), r.headerFirst, false, false));
        const std::vector<uint8_t> frame = Frame(name);
        EXPECT_EQ(static_cast<int64_t>(frame.size()), decoder->GetFrameBytes());
        EXPECT_TRUE(decoder->DecodeFrame(frame));
        return decoder;
    }

    static test::TempDir* dir_;
    static std::string* script_output_;
};

test::TempDir* BoardFrameTable::dir_ = nullptr;
std::string* BoardFrameTable::script_output_ = nullptr;

TEST_F(BoardFrameTable, SamplesAndTachoBitsLandInTheirChannelsScaled) {
    for (const char* name : {"one", "code_000080", "four_order", "four_first", "two_reversed",
                             "bad_sensitivity"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<BoardFrameDecoder> d = Decoded(name);
        const int32_t n = d->GetSamplesPerBlock();
        ASSERT_EQ(n, 8192);
        const std::string expect = test::read_bytes(*dir_ / (std::string(name) + ".expect"));
        // Four channels of 8-byte doubles plus one tacho byte per sample: 8192 x 33 = 270336
        // bytes.
        ASSERT_EQ(expect.size(), static_cast<size_t>(n) * (4 * 8 + 1));
        for (int32_t c = 0; c < 4; ++c) {
            int wrong = 0;
            for (int32_t k = 0; k < n; ++k) {
                double want;
                // memcpy because the string's bytes need not be aligned for a double. Channel 2
                // starts at byte 2 x 8192 x 8 = 131072.
                std::memcpy(&want, expect.data() + (static_cast<size_t>(c) * n + k) * 8, 8);
                const double got = d->GetChannelSamples(c)[k];
                // Compared exactly, so the decoder's scaling must round just as the script's
                // factor does. The isfinite test rejects an infinity that would equal an infinite
                // expectation.
                wrong += got == want && std::isfinite(got) ? 0 : 1;
            }
            EXPECT_EQ(wrong, 0) << "channel " << c;
        }
        // Tacho bits unpack lowest bit first: the first group's byte is 11, giving
        // 1,1,0,1,0,0,0,0.
        const uint8_t* tacho = reinterpret_cast<const uint8_t*>(expect.data()) + 4 * 8 * n;
        EXPECT_EQ(std::vector<uint8_t>(d->GetRawPulses(), d->GetRawPulses() + n),
                  std::vector<uint8_t>(tacho, tacho + n));
    }
    // 1024 groups of 8 samples x 3 bytes plus a tacho byte, and the header: 1024 x 25 + 16. With
    // four channels it is 1024 x 97 + 16 = 99344.
    EXPECT_EQ(Frame("one").size(), 25616u);
    EXPECT_EQ(Frame("four_order").size(), 99344u);
    EXPECT_EQ(Decoded("four_order")->GetHeaderOffset(), 99328);
    EXPECT_EQ(Decoded("four_first")->GetDataOffset(), 16);
}

// The filler pattern stays within +/-1000000, whose top bytes lie far from this range, so only the
// special sample can set the latch.
TEST_F(BoardFrameTable, OverloadIsATopByteOf7EThrough82) {
    const double factor = 1725.0 / 1048576.0 / 100.0;
    struct Case {
        const char* name;
        bool overload;
        double value;  // of sample 5, in code units
    };
    for (const Case& c : {Case{"one", false, 0}, Case{"code_000080", true, -8388608},
                          Case{"code_ffff7f", true, 8388607}, Case{"code_00007d", false, 0x7D0000},
                          Case{"code_00007e", true, 0x7E0000},
                          Case{"code_000082", true, 0x820000 - 0x1000000},
                          Case{"code_000083", false, 0x830000 - 0x1000000}}) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<BoardFrameDecoder> d = Decoded(c.name);
        EXPECT_EQ(d->GetOverloadLatch(0), c.overload);
        // A value of 0 marks the row without a special sample, where only the latch is checked.
        if (c.value != 0) {
            EXPECT_EQ(d->GetChannelSamples(0)[5], c.value * factor);
        }
    }
}

// The row raises all four upper bits of the ICP byte but has the supply on for channels 0 and 2
// only. Row "one" is the reverse: supply on, no fault bits.
TEST_F(BoardFrameTable, IcpFaultCountsOnlyWithTheSupplyOn) {
    std::unique_ptr<BoardFrameDecoder> d = Decoded("icp");
    EXPECT_TRUE(d->GetIcpFaultLatch(0));
    EXPECT_FALSE(d->GetIcpFaultLatch(1));
    EXPECT_TRUE(d->GetIcpFaultLatch(2));
    EXPECT_FALSE(d->GetIcpFaultLatch(3));
    EXPECT_FALSE(Decoded("one")->GetIcpFaultLatch(0));
}

// One step is 24100/32768 = 0.7354736328125, so 0xFFFF reads as minus one step. The row enables AC
// channel 0 alone, yet the DC words of the other channels are decoded too.
TEST_F(BoardFrameTable, DcWordsAreSignedBigEndianWith7FFFInvalid) {
    std::unique_ptr<BoardFrameDecoder> d = Decoded("dc");
    EXPECT_TRUE(d->IsDcInvalid(0));
    EXPECT_EQ(d->GetDcValue(1), -0.7354736328125);
    EXPECT_FALSE(d->IsDcInvalid(1));
    EXPECT_EQ(d->GetDcValue(2), -24100.0);  // 0x8000: the most negative valid value
    EXPECT_FALSE(d->IsDcInvalid(2));
    EXPECT_EQ(d->GetDcValue(3), 16 * 0.7354736328125);
}

TEST_F(BoardFrameTable, BatteryFramesCarryTemperaturesInsteadOfDc) {
    const BatteryOption option(true);
    const FrameRow odd = Row("battery_odd");
    BoardFrameDecoder d;
    // One setup serves all the battery rows, as they differ only in counter and words, which
    // format_of ignores.
    ASSERT_TRUE(d.Setup(format_of(odd), false, false, false));
    auto dc = std::make_shared<DcProbe>(1);
    ASSERT_TRUE(d.AddDcConsumer(dc, 1));

    ASSERT_TRUE(d.DecodeFrame(Frame("battery_odd")));
    EXPECT_TRUE(dc->values.empty());  // no DC words on this frame
    EXPECT_EQ(d.GetDcValue(3), 0.0);
    // Word 3 is 0x7FFF, which would be flagged invalid if it were read as DC.
    EXPECT_FALSE(d.IsDcInvalid(3));
    EXPECT_EQ(d.Battery().raw, 0x8000);
    EXPECT_DOUBLE_EQ(d.Battery().voltage, 4.275);
    // Word 0 is the battery and words 1 and 2 are the temperatures; here 0x3E80 gives 46.85.
    EXPECT_NEAR(d.Temperature(0).value, 46.85, 1e-9);
    EXPECT_FALSE(d.Temperature(0).error);
    EXPECT_FALSE(d.Temperature(0).noSensor);
    EXPECT_EQ(d.Temperature(1).raw, 0xE12C);
    EXPECT_TRUE(d.Temperature(1).noSensor);
    EXPECT_FALSE(d.Temperature(1).error);

    // Set by hand so that the check after the next frame can see it being cleared.
    d.Battery().status = 1;
    ASSERT_TRUE(d.DecodeFrame(Frame("battery_error")));
    EXPECT_EQ(d.Battery().status, 0);  // every battery frame clears it
    // 0x8000 reports an error and 0xE12C above a missing sensor; the two flags exclude each other
    // in these frames.
    EXPECT_TRUE(d.Temperature(0).error);
    EXPECT_FALSE(d.Temperature(0).noSensor);
    EXPECT_NEAR(d.Temperature(1).value, 46.85, 1e-9);

    // An even counter carries DC words even with the option on.
    ASSERT_TRUE(d.DecodeFrame(Frame("battery_even")));
    // The single entry, from word 1 (0xFFFF), also shows that neither battery frame reached the
    // listener.
    EXPECT_EQ(dc->values, std::vector<double>{-0.7354736328125});
    EXPECT_TRUE(d.IsDcInvalid(2));

    // Without the option an odd counter carries DC words too.
    set_board_reports_battery(false);
    BoardFrameDecoder plain;
    ASSERT_TRUE(plain.Setup(format_of(odd), false, false, false));
    ASSERT_TRUE(plain.DecodeFrame(Frame("battery_odd")));
    EXPECT_TRUE(plain.IsDcInvalid(3));
    EXPECT_EQ(plain.GetDcValue(0), -24100.0);
}

// Result 0 is a good header, 1 wrong letters or too few bytes, 2 a wrong check byte. The letters
// are judged first: the row with both wrong gives 1.
TEST_F(BoardFrameTable, HeaderChecks) {
    struct Case {
        const char* name;
        int32_t check;  // at the header-last position
        bool headerFirst;
    };
    BoardFrameDecoder d;
    ASSERT_TRUE(d.Setup(format_of(Row("one")), false, false, false));
    for (const Case& c : {Case{"one", 0, false}, Case{"bad_letters", 1, false},
                          Case{"bad_letters_and_xor", 1, false}, Case{"bad_xor", 2, false},
                          Case{"both_headers", 0, false}}) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> frame = Frame(c.name);
        EXPECT_EQ(d.CheckHeader(frame), c.check);
        EXPECT_EQ(BoardFrameDecoder::IsHeaderFirst(frame.data(), frame.size()), c.headerFirst);
    }
    const std::vector<uint8_t> first = Frame("four_first");
    EXPECT_TRUE(BoardFrameDecoder::IsHeaderFirst(first.data(), first.size()));
    EXPECT_EQ(BoardFrameDecoder::CheckHeaderAt(r6600::BlockHeader(first.data(), 16)), 0);
    BoardFrameDecoder leading;
    FrameRow four = Row("four_first");
    ASSERT_TRUE(leading.Setup(format_of(four), true, false, false));
    EXPECT_EQ(leading.CheckHeader(first), 0);
    // One byte short of a header, which must be refused although its letters are right.
    EXPECT_EQ(leading.CheckHeader(std::span<const uint8_t>(first.data(), 15)), 1);
}

}  // namespace
