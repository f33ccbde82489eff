/*
 * Pins down the 354-byte image that a LongTermAverage keeps its values in, and the operations on
 * it: grading, the binary chunk, JSON, merging, cleaning and the text dump. Tests fill the image
 * through setters and read it back through getters or at fixed offsets. Evaluate works on the
 * limits, blocks and live record already stored, so these have to be set first, and it overwrites
 * them with percentages. Equality leaves out the severity limits and status bits, which is why
 * tests that care about those compare them separately.
 */
#include "storage/long_term_average.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

#include "core/stream_mem.h"
#include "online_test_util.h"
#include "storage/le_bytes.h"

namespace r6600 {
namespace {

// Stands for an empty range: a fresh minimum is +inf and a fresh maximum -inf, so the first finite
// value is below the one and above the other.
constexpr double kInf = std::numeric_limits<double>::infinity();

SeverityLimits limits(double warning, double danger, double ref100) {
    SeverityLimits s;
    s.warning = warning;
    s.danger = danger;
    s.ref100 = ref100;
    return s;
}

// The stream writes into the attached vector through a pointer, so the vector is declared first
// and outlives the stream.
std::vector<uint8_t> chunk_of(const LongTermAverage& average) {
    std::vector<uint8_t> bytes;
    StreamMem stream;
    stream.AttachVector(&bytes);
    EXPECT_TRUE(average.Write(stream));
    return bytes;
}

// An average with something in every part.
LongTermAverage filled_average() {
    LongTermAverage a;
    a.SetUsed(true);
    AveragingBlock block;
    block.completed = 1;
    // The end lies 36000000000 steps of 100 ns, one hour, after the beginning. It needs more than
    // 32 bits, so the JSON test can check both halves of the split time with it.
    block.begin = 130000000000000000ull;
    block.end = block.begin + 36000000000ull;
    block.cnt = 7;
    block.average = 1.5;
    block.minimum = 0.5;
    block.maximum = 2.5;
    block.numSamples = 12;
    block.semaphoreStatus = 2;
    a.SetBlock(2, block);
    LiveRecord live;
    live.time = block.end;
    live.status = 0x40;
    live.live = 1.25;
    live.minimum = 1.0;
    live.maximum = 1.5;
    live.valid = 1;
    a.SetLive(live);
    FastChangeRecord fast;
    fast.ratio = 2.5;
    a.SetFastChange(fast);
    a.SetPointId(42);
    a.SetSeverity(limits(1.0, 2.0, 3.0));
    return a;
}

TEST(LongTermAverage, FreshImage) {
    const LongTermAverage a;
    // The parts follow one another without padding: size (4 bytes) and used flag (1), four blocks
    // of 57 from offset 5, the live record of 45 at 233, the fast-change record of 32 at 278, the
    // point id of 4 at 310 and the severity limits of 40 at 314, ending at 354. Moving a part
    // breaks the reading of stored chunks.
    const uint8_t* b = a.data();
    EXPECT_EQ(load_le<int32_t>(b), 354);
    EXPECT_EQ(b[4], 0);
    for (int i = 0; i < 4; ++i) {
        const uint8_t* block = b + 5 + 57 * i;
        EXPECT_EQ(load_le<int32_t>(block), 57);
        // DBL_MAX marks a missing average; it is not a measured value, and the other operations
        // have to test for it before they calculate or compare.
        EXPECT_EQ(load_le<double>(block + 25), DBL_MAX);
        EXPECT_EQ(load_le<double>(block + 33), kInf);
        EXPECT_EQ(load_le<double>(block + 41), -kInf);
    }
    EXPECT_EQ(load_le<int32_t>(b + 233), 45);
    EXPECT_EQ(load_le<int32_t>(b + 233 + 12), 0x2000);
    EXPECT_EQ(load_le<int32_t>(b + 278), 32);
    // These are the ratios at which a fast change reaches state 2 and state 3; a fresh average
    // already holds them, so the ratio test below need not set them.
    EXPECT_EQ(load_le<double>(b + 278 + 12), 2.0);
    EXPECT_EQ(load_le<double>(b + 278 + 20), 4.0);
    // The severity part stays all zero, its size included, until limits are set.
    for (int i = 314; i < 354; ++i)
        EXPECT_EQ(b[i], 0) << i;
}

// Percent is value / ref100 * 100. With a reference of 2.0 the warning 1.0 becomes 50, the danger
// 2.0 becomes 100 and the live value 1.5 becomes 75. 75 lies between the two limits and gives
// state 2; the block average 3.0 becomes 150, beyond danger, and gives state 3.
TEST(LongTermAverage, EvaluateGradesInPercentOfTheReference) {
    LongTermAverage a;
    a.SetSeverity(limits(1.0, 2.0, 2.0));
    LiveRecord live;
    live.live = 1.5;
    live.minimum = 1.0;
    a.SetLive(live);
    AveragingBlock empty;
    empty.average = 1.5;  // no values counted: stays as it is
    a.SetBlock(0, empty);
    AveragingBlock full;
    full.average = 3.0;
    full.minimum = 1.0;
    full.numSamples = 3;  // maximum stays -inf
    a.SetBlock(1, full);

    a.Evaluate(true);
    EXPECT_DOUBLE_EQ(a.GetSeverity().warning, 50.0);
    EXPECT_DOUBLE_EQ(a.GetSeverity().danger, 100.0);
    EXPECT_DOUBLE_EQ(a.GetSeverity().ref100, 2.0);
    EXPECT_DOUBLE_EQ(a.GetLiveValue(), 75.0);
    EXPECT_DOUBLE_EQ(a.GetLive().minimum, 50.0);
    EXPECT_EQ(a.GetLive().maximum, DBL_MAX);  // no value stays no value
    EXPECT_EQ(a.GetLiveSemaphoreStatus(), 2);
    EXPECT_EQ(a.GetBlock(0).average, 1.5);
    EXPECT_EQ(a.GetBlock(0).semaphoreStatus, 0);
    EXPECT_DOUBLE_EQ(a.GetBlock(1).average, 150.0);
    EXPECT_DOUBLE_EQ(a.GetBlock(1).minimum, 50.0);
    EXPECT_EQ(a.GetBlock(1).maximum, -kInf);
    EXPECT_EQ(a.GetBlock(1).semaphoreStatus, 3);
    EXPECT_EQ(a.GetBlock(2).semaphoreStatus, 0);

    // The conversion is in place: a second evaluation converts again.
    a.Evaluate(true);
    // The warning is by now 50 and is taken for a raw value again: 50 / 2 * 100 = 2500. The
    // reference itself is not converted. Evaluate therefore belongs once on each set of raw
    // values.
    EXPECT_DOUBLE_EQ(a.GetSeverity().warning, 2500.0);

    // Without live evaluation the live values and the ratio are cleared.
    a.Evaluate(false);
    EXPECT_EQ(a.GetLiveValue(), 0.0);
    EXPECT_EQ(a.GetLive().minimum, 0.0);
    EXPECT_EQ(a.GetLive().maximum, 0.0);
    EXPECT_EQ(a.GetLiveSemaphoreStatus(), 0);
    EXPECT_EQ(a.GetFastChange().ratio, 0.0);
}

// The ratio is the average of the first block divided by that of the second: 30 / 10 = 3 reaches
// the ratio 2 but not 4, so the state is 2. 30 / 0.01 = 3000 is cut to 1000. In the second row the
// quotient would be 1.5, but the first block does not pass the warning limit, so the ratio stays
// 0.
TEST(LongTermAverage, FastChangeRatioAndState) {
    struct Case {
        double block1;
        double block2;
        int32_t samples2;
        double ratio;
        int32_t state;
    };
    const Case cases[] = {
        {30.0, 10.0, 5, 3.0, 2},     // between the fresh ratios 2 and 4
        {15.0, 10.0, 5, 0.0, 0},     // block 1 not above the warning of 20 %
        {30.0, 0.01, 5, 1000.0, 3},  // capped
        {30.0, 0.0, 5, 1000.0, 3},   // division by zero, capped
        {30.0, 10.0, 0, 0.0, 0},     // block 2 has no values
        {30.0, DBL_MAX, 5, 0.0, 0},  // block 2 without an average
        {50.0, 10.0, 5, 5.0, 3},     // at or above the danger ratio 4
    };
    for (const Case& c : cases) {
        LongTermAverage a;
        a.SetSeverity(limits(20.0, 40.0, 100.0));  // percent = value
        AveragingBlock first;
        first.average = c.block1;
        first.numSamples = 5;
        AveragingBlock second;
        second.average = c.block2;
        second.numSamples = c.samples2;
        a.SetBlock(0, first);
        a.SetBlock(1, second);
        // The argument has to be true here: without live evaluation the ratio is cleared.
        a.Evaluate(true);
        EXPECT_DOUBLE_EQ(a.GetFastChange().ratio, c.ratio) << c.block1 << " " << c.block2;
        EXPECT_EQ(a.GetFastChange().semaphoreStatus, c.state) << c.block1 << " " << c.block2;
    }
}

TEST(LongTermAverage, ChunkIsTheImageAndReadsBack) {
    const LongTermAverage a = filled_average();
    const std::vector<uint8_t> bytes = chunk_of(a);
    ASSERT_EQ(bytes.size(), 354u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), a.bytes().begin()));

    StreamMem in;
    // AttachVector takes a pointer to a vector it may change, and bytes is const.
    std::vector<uint8_t> copy = bytes;
    in.AttachVector(&copy);
    LongTermAverage b;
    ASSERT_TRUE(b.Read(in));
    EXPECT_EQ(b.bytes(), a.bytes());
}

TEST(LongTermAverage, OlderShorterChunkLeavesTheRestFresh) {
    const LongTermAverage a = filled_average();
    std::vector<uint8_t> bytes = chunk_of(a);
    bytes.resize(314);  // no severity part
    // The size at the front tells Read how far the chunk reaches, so it has to be lowered together
    // with the data. 314 is the full 354 less the 40 bytes of the severity limits.
    store_le<int32_t>(bytes.data(), 314);
    bytes.push_back(0xEE);  // the next record
    StreamMem in;
    in.AttachVector(&bytes);
    LongTermAverage b;
    // Limits set beforehand show that Read resets the part the chunk lacks; without that the old
    // 7, 8 and 9 would survive beside the newly read values.
    b.SetSeverity(limits(7.0, 8.0, 9.0));
    ASSERT_TRUE(b.Read(in));
    // Read stops right before the 0xEE byte. One byte more and the record after this one would be
    // read from the wrong place.
    EXPECT_EQ(in.Tell(), 314);
    // Holds although b has no limits now and a still has them, since equality does not look at the
    // severity.
    EXPECT_TRUE(b == a);
    for (size_t i = 314; i < 354; ++i)
        EXPECT_EQ(b.bytes()[i], 0) << i;

    // Without the fast-change record and the point id as well.
    bytes.resize(278);
    store_le<int32_t>(bytes.data(), 278);
    StreamMem in2;
    in2.AttachVector(&bytes);
    ASSERT_TRUE(b.Read(in2));
    EXPECT_EQ(b.GetPointId(), 0);
    EXPECT_EQ(b.GetFastChange().warning, 2.0);
    EXPECT_EQ(b.GetLiveValue(), 1.25);
}

TEST(LongTermAverage, DataEndingInsideTheChunkFails) {
    std::vector<uint8_t> bytes = chunk_of(filled_average());
    // The size at the front still says 354, so these are broken chunks and not older ones. The
    // cuts fall inside the fast-change record (278 to 310), the severity limits (314 to 354) and
    // the first block (5 to 62).
    for (size_t cut : {size_t{300}, size_t{320}, size_t{60}}) {
        std::vector<uint8_t> shortData(bytes.begin(), bytes.begin() + cut);
        StreamMem in;
        in.AttachVector(&shortData);
        LongTermAverage b;
        EXPECT_FALSE(b.Read(in)) << cut;
        EXPECT_EQ(in.lastError, StructSizeError) << cut;
    }
}

TEST(LongTermAverage, EqualityIgnoresTheSeverity) {
    LongTermAverage a = filled_average();
    LongTermAverage b = filled_average();
    b.SetSeverity(limits(5.0, 6.0, 7.0));
    EXPECT_TRUE(a == b);
    LiveRecord live = b.GetLive();
    live.status = 0x800000;  // status bits are not compared either
    b.SetLive(live);
    EXPECT_TRUE(a == b);
    b.SetPointId(43);
    EXPECT_FALSE(a == b);
    // NaN is unequal to itself, so comparing the doubles with == would make an average differ from
    // its own copy. Equality has to give true here.
    AveragingBlock nan;
    nan.average = std::nan("");
    a.SetBlock(3, nan);
    b = a;
    EXPECT_TRUE(a == b);
}

TEST(LongTermAverage, JsonFormParsesAndReadsBack) {
    LongTermAverage a = filled_average();
    Json::Value node;
    a.ToJson(node);
    const std::string text = Json::writeString(Json::StreamWriterBuilder(), node);
    // An independent parser reads the text. avg1 is the block with index 0, still fresh, and avg3
    // the filled one with index 2. The time is split into two 32-bit halves, which the script
    // joins again.
    const auto out = test::run_python_on(
        "import json, sys\n"
        "d = json.load(open(sys.argv[1]))\n"
        "print(sorted(d.keys()))\n"
        "print(d['avg1']['minimum'], d['avg1']['maximum'], d['avg3']['avg'], d['point_id'])\n"
        "print(d['live']['time']['low'] + (d['live']['time']['high'] << 32), "
        "d['live']['valid'], 'status' in d['live'])\n",
        text);
    // Without an interpreter the whole rest of the test is skipped, the reading back in C++
    // included.
    if (!out)
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    // Python prints an infinite float as inf, so the word Infinity shows that these values are
    // stored as strings; JSON has no number for them.
    EXPECT_EQ(*out,
              "['avg1', 'avg2', 'avg3', 'avg4', 'fast_change', 'live', 'point_id', 'severity', "
              "'used']\n"
              "Infinity -Infinity 1.5 42\n"
              "130000036000000000 True False\n");

    Json::Value parsed;
    std::string errors;
    std::istringstream source(text);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), source, &parsed, &errors));
    LongTermAverage b;
    b.FromJson(parsed);
    EXPECT_TRUE(b == a);
    EXPECT_EQ(b.GetBlock(0).minimum, kInf);
    EXPECT_EQ(b.GetBlock(0).maximum, -kInf);
    EXPECT_TRUE(b.GetSeverity() == a.GetSeverity());
    EXPECT_EQ(b.GetSeverity().size, 40);
    // The status bits are not part of the JSON form.
    EXPECT_EQ(b.GetLiveStatus(), 0x2000);

    // Members of the wrong kind are skipped.
    Json::Value odd(Json::objectValue);
    odd["used"] = "yes";
    odd["point_id"] = 1.5;
    odd["avg1"] = 3;
    odd["live"]["live"] = "many";
    LongTermAverage c = a;
    c.FromJson(odd);
    EXPECT_TRUE(c == a);
}

// A live value is blanked to 0 when it is DBL_MAX, not valid, or marked by status bit 0x800000 or
// 0x1000000; 0x2000 does not blank it. A real 0 comes out as 0.000123 and so stays distinct from a
// blanked one. The second case shows that the status bit wins over this replacement.
TEST(LongTermAverage, CleaningForOutput) {
    struct Case {
        double live;
        uint8_t valid;
        int32_t status;
        double expected;
    };
    const Case cases[] = {
        {0.0, 1, 0, 0.000123}, {0.0, 1, 0x800000, 0.0}, {2.0, 1, 0x1000000, 0.0},
        {2.0, 0, 0, 0.0},      {DBL_MAX, 1, 0, 0.0},    {2.0, 1, 0x2000, 2.0},
    };
    for (const Case& c : cases) {
        LongTermAverage a;
        LiveRecord live;
        live.live = c.live;
        live.minimum = 1.0;
        live.maximum = 3.0;
        live.valid = c.valid;
        live.status = c.status;
        a.SetLive(live);
        a.CleanForOutput();
        EXPECT_EQ(a.GetLiveValue(), c.expected) << c.live << " " << c.status;
        // Blanking the live value takes its maximum along, so no range is left beside a missing
        // value.
        if (c.expected == 0.0) {
            EXPECT_EQ(a.GetLive().maximum, 0.0);
        }
    }
    LongTermAverage a;
    AveragingBlock zero;
    zero.average = 0.0;
    zero.minimum = 0.0;
    a.SetBlock(1, zero);
    a.CleanForOutput();
    EXPECT_EQ(a.GetBlock(0).average, 0.0);  // fresh: no average
    EXPECT_EQ(a.GetBlock(0).minimum, 0.0);
    EXPECT_EQ(a.GetBlock(0).maximum, 0.0);
    EXPECT_EQ(a.GetBlock(1).average, 0.000123);
    // Of the block's values it is the average whose 0 is replaced; a minimum of 0 stays 0.
    EXPECT_EQ(a.GetBlock(1).minimum, 0.0);
}

TEST(LongTermAverage, MergeKeepsTheLargerLiveValue) {
    auto with_live = [](bool used, double value, int32_t status) {
        LongTermAverage a;
        a.SetUsed(used);
        LiveRecord live;
        live.live = value;
        live.status = status;
        a.SetLive(live);
        // The point id tells which source a merged record came from: a used one with the value 5.0
        // gets 1005. Values from 100 up give 99, because converting DBL_MAX to int32_t would be
        // undefined.
        a.SetPointId((value < 100.0 ? static_cast<int32_t>(value) : 99) + (used ? 1000 : 0));
        return a;
    };
    // An unused source changes nothing.
    LongTermAverage d = with_live(true, 1.0, 1);
    d.Merge(with_live(false, 5.0, 2));
    EXPECT_EQ(d.GetLiveValue(), 1.0);
    // A larger source replaces the whole record; a smaller one does not.
    d.Merge(with_live(true, 5.0, 2));
    EXPECT_EQ(d.GetLiveValue(), 5.0);
    EXPECT_EQ(d.GetPointId(), 1005);
    d.Merge(with_live(true, 3.0, 4));
    EXPECT_EQ(d.GetLiveValue(), 5.0);
    // A destination that is not used takes any used source.
    LongTermAverage u = with_live(false, 9.0, 1);
    // The unused destination holds 9.0, yet the smaller 2.0 replaces it: the used flag is looked
    // at before the values.
    u.Merge(with_live(true, 2.0, 2));
    EXPECT_EQ(u.GetLiveValue(), 2.0);
    // Neither has a live value: the status bits add up.
    LongTermAverage n = with_live(true, DBL_MAX, 0x10);
    n.Merge(with_live(true, DBL_MAX, 0x20));
    EXPECT_EQ(n.GetLiveStatus(), 0x30);
    // A source without a live value leaves a destination with one alone.
    d.Merge(with_live(true, DBL_MAX, 0x20));
    // The status is still the 2 that came with the value 5.0; bits are combined only when both
    // sides lack a live value.
    EXPECT_EQ(d.GetLiveStatus(), 2);
    // A destination without a live value takes a source with one.
    n.Merge(with_live(true, 0.5, 0));
    EXPECT_EQ(n.GetLiveValue(), 0.5);
}

TEST(LongTermAverage, TextDump) {
    LongTermAverage a;
    AveragingBlock block;
    block.completed = 1;
    block.cnt = 3;
    // 12.25 lies exactly between two one-decimal numbers and is printed as 12.2, rounded to the
    // even digit.
    block.average = 12.25;
    block.minimum = 1.0;
    block.maximum = 20.0;
    block.numSamples = 4;
    a.SetBlock(0, block);
    LiveRecord live;
    live.live = 1.5;
    live.minimum = 0.5;
    live.maximum = 2.0;
    a.SetLive(live);
    std::ostringstream out;
    a.Dump(out);
    std::istringstream lines(out.str());
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "used: 0");
    std::getline(lines, line);
    // Times that were not set are 0, which as a FILETIME is the start of 1601.
    EXPECT_EQ(line,
              "avg 1:   completed, 1601-01-01 00:00:00, 1601-01-01 00:00:00,    3,       12.2, "
              "       1.0,       20.0,          4");
    std::getline(lines, line);
    EXPECT_EQ(line.substr(0, 54), "avg 2: uncompleted, 1601-01-01 00:00:00, 1601-01-01 00");
    // The start of the line and the columns from the minimum on are compared, so the text printed
    // for a missing average is not fixed by this test.
    EXPECT_NE(line.find(",        inf,       -inf,          0"), std::string::npos) << line;
    // Reads past the lines of blocks 3 and 4; the third call fetches the live line.
    std::getline(lines, line);
    std::getline(lines, line);
    std::getline(lines, line);
    EXPECT_EQ(line, "live: 1601-01-01 00:00:00,        1.5,        0.5,        2.0");
    std::getline(lines, line);
    EXPECT_EQ(line, "fast change:        0.0,        2.0,        4.0");
    // The fast-change line is the last: the dump has no line for the point id or the severity
    // limits.
    EXPECT_FALSE(std::getline(lines, line));
    EXPECT_EQ(out.str().back(), '\n');
}

}  // namespace
}  // namespace r6600
