// The coefficient-file reader and the band stages built on it.

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "dsp/band_stage.h"
#include "dsp/coefficient_file.h"
#include "dsp_test_support.h"
#include "system/program_log_fixture.h"

namespace {

// One section whose b0 of every biquad and whose gains tell which it is.
std::string section(const std::string& key, int tag, const std::string& eol = "\n") {
    // A section is nine lines: the key, five biquads of six numbers, a line holding 0, the input
    // gain and the output gain. Tag 2 therefore gives b0 = 2 in each biquad and gains of 2 and 20.
    std::string out = key + eol;
    for (int s = 0; s < 5; ++s)
        out += std::to_string(tag) + " 0 0 1 -0.5 0" + eol;
    out += "0" + eol + std::to_string(tag) + eol + std::to_string(10 * tag) + eol;
    return out;
}

// The keys ascend, and their midpoints 102.5 and 157.5 are exact in a float, so the tie cases
// below are true ties and not rounding accidents.
const std::string kThree = section("90", 1) + section("115", 2) + section("200", 3);

struct Read {
    CoefficientReadStatus status;
    double tag;  // the chosen section's b0, 0 without one
};

Read read_text(const std::string& text, float key, bool accept_above_last = true) {
    std::istringstream in(text);
    FilterCoefficients c;
    c.taps[0] = 0;
    // Taps count only after Ok. Any other status reports tag 0, whatever the reader left in the
    // coefficients.
    const auto status = read_filter_coefficients(in, key, accept_above_last, c);
    return {status, status == CoefficientReadStatus::Ok ? c.taps[0] : 0.0};
}

TEST(CoefficientFile, ChoosesTheNearestSectionTiesToTheLater) {
    const struct {
        float key;
        // Refusing keys above the last matters only beyond 200: with false, 115 and even 0 still
        // find a section, while 1000 ends in KeyAboveLast.
        bool accept;
        CoefficientReadStatus status;
        double tag;
    } cases[] = {
        {100.0f, true, CoefficientReadStatus::Ok, 1},    // 115 - 100 > 100 - 90
        {102.5f, true, CoefficientReadStatus::Ok, 2},    // a tie: the later section
        {90.0f, true, CoefficientReadStatus::Ok, 1},     // equal keys
        {115.0f, false, CoefficientReadStatus::Ok, 2},
        {150.0f, true, CoefficientReadStatus::Ok, 2},
        {157.5f, true, CoefficientReadStatus::Ok, 3},
        {10.0f, true, CoefficientReadStatus::Ok, 1},     // below the first key: the first
        {0.0f, false, CoefficientReadStatus::Ok, 1},
        {1000.0f, true, CoefficientReadStatus::Ok, 3},   // above the last: the last
        {1000.0f, false, CoefficientReadStatus::KeyAboveLast, 0},
    };
    for (const auto& c : cases) {
        const Read r = read_text(kThree, c.key, c.accept);
        EXPECT_EQ(r.status, c.status) << c.key;
        EXPECT_EQ(r.tag, c.tag) << c.key;
    }

    // Gains from lines 7 and 8; blank lines (empty, or starting with a space or a tab, text
    // after it or not) anywhere; CR LF reads as LF.
    std::istringstream in("\n  note\n" + section("90", 4) + "\t\n" + section("115", 5));
    FilterCoefficients c;
    ASSERT_EQ(read_filter_coefficients(in, 115.0f, true, c), CoefficientReadStatus::Ok);
    // Tag 5 shows that the second section was taken despite the blank lines around it. The tap at
    // index 4 is the fifth number of the first biquad.
    EXPECT_EQ(c.input_gain, 5);
    EXPECT_EQ(c.output_gain, 50);
    EXPECT_EQ(c.taps[4], -0.5);
    const std::string crlf = section("90", 1, "\r\n") + "\r\n" + section("115", 2, "\r\n");
    EXPECT_EQ(read_text(crlf, 100.0f).tag, 1);
    // A key above the last makes the reader go through both sections, so the blank CR LF line
    // between them has to be skipped too.
    EXPECT_EQ(read_text(crlf, 1000.0f).tag, 2);
}

TEST(CoefficientFile, BadLayoutsAreFormatErrors) {
    const std::string good = section("90", 1);
    // Cuts the last line. The search starts before the final line break and so finds the one that
    // ends the line before; what stays is the key and seven lines.
    const std::string seven = good.substr(0, good.rfind('\n', good.size() - 2) + 1);
    std::string five_numbers = good;
    // Removes the sixth number of the first biquad, the first place where the text matches.
    five_numbers.replace(five_numbers.find("1 0 0 1 -0.5 0"), 14, "1 0 0 1 -0.5");
    std::string no_gain = good;
    no_gain.replace(no_gain.rfind("10"), 2, "x");
    std::string long_line = good;
    // Position 3 is the start of the first biquad, after "90" and its line break. That line has 14
    // characters, so 497 commas bring it to 511. Commas separate numbers, so it still holds six,
    // and only its length is tested.
    long_line.insert(long_line.find('\n', 3), std::string(511 - 14, ','));  // 511: allowed
    std::string too_long = long_line;
    too_long.insert(too_long.find(',', 0), ",");
    const struct {
        std::string name, text;
        CoefficientReadStatus status;
    } cases[] = {
        {"seven section lines", seven, CoefficientReadStatus::Format},
        {"five numbers", five_numbers, CoefficientReadStatus::Format},
        {"gain without a number", no_gain, CoefficientReadStatus::Format},
        {"no section", "\n \n", CoefficientReadStatus::Format},
        {"empty", "", CoefficientReadStatus::Format},
        {"key without a number", "key\n" + good, CoefficientReadStatus::Format},
        {"511 characters", long_line, CoefficientReadStatus::Ok},
        {"512 characters", too_long, CoefficientReadStatus::Format},
        {"512 characters in a blank line", " " + std::string(511, 'x') + "\n" + good,
         CoefficientReadStatus::Format},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_text(c.text, 90.0f).status, c.status) << c.name;

    // The file form: a missing file cannot be opened.
    test::TempDir dir;
    FilterCoefficients out;
    EXPECT_EQ(read_filter_coefficients(dir.Wide("none.txt"), 1.0f, true, out),
              CoefficientReadStatus::OpenFailed);
}

TEST(CoefficientFile, NumbersAreRunsOfDigitsSignsAndPoints) {
    // A number starts at a digit or a sign, not at a point: ".5" reads as 5. A run is converted as
    // far as it makes sense, so "1.2.3" gives 1.2 and its rest is lost. An exponent letter ends
    // the run, which splits "1e-5" into 1 and -5. Signs without digits give nothing.
    const struct {
        std::string line;
        std::vector<double> numbers;
    } cases[] = {
        {"1.2.3", {1.2}},
        {"1e-5", {1, -5}},
        {".5", {5}},
        {"+5 -0.25\t,7", {5, -0.25, 7}},
        {"a-3,4x+", {-3, 4}},
        {"- + 2", {2}},
        {"0.0000000022977287850167727", {0.0000000022977287850167727}},
    };
    for (const auto& c : cases) {
        double values[8] = {};
        const int32_t n = scan_coefficient_numbers(c.line, values, 8);
        EXPECT_EQ(std::vector<double>(values, values + n), c.numbers) << c.line;
    }
    double two[2];
    // The scan stops at the capacity given, and the third number is not counted.
    EXPECT_EQ(scan_coefficient_numbers("1 2 3", two, 2), 2);
}

// The committed files as a python reading chooses their sections: the same for a table of
// keys (exact keys, midpoints, outside the range).
TEST(CoefficientFile, PythonReadingChoosesOurSections) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    const std::vector<float> keys = {0.01f,  0.0625f, 0.07f,   1.0f,    1.0293022f, 1.0145f,
                                     80.0f,  100.0f,  1000.5f, 12000.f, 26008.f,    26214.4f,
                                     30000.f};
    const std::wstring path = test::wide(test::coef_dir() / "HP.txt");
    std::vector<double> chosen;
    for (float key : keys) {
        FilterCoefficients c;
        ASSERT_EQ(read_filter_coefficients(path, key, true, c), CoefficientReadStatus::Ok);
        // Appends 30 values per key, five biquads of six, which the script reshapes into one row
        // per key.
        chosen.insert(chosen.end(), c.taps.begin(), c.taps.end());
    }
    test::TempDir dir;
    test::write_doubles(dir / "chosen.bin", chosen);
    // Widening a float to a double is exact, so the script gets the very same keys back when it
    // narrows them. Otherwise a key equal to a section's could miss it.
    std::vector<double> key_values(keys.begin(), keys.end());
    test::write_doubles(dir / "keys.bin", key_values);
    test::write_bytes(dir / "file.txt", test::read_bytes(test::coef_dir() / "HP.txt"));
    const std::string out = test::run_python(R"PY(
import sys
import numpy as np
d = sys.argv[1]
lines = [l for l in open(d + "/file.txt").read().split("\n") if l and not l[0].isspace()]
sections = [(np.float32(float(lines[i])), [float(v) for s in lines[i + 1:i + 6] for v in s.split()])
            for i in range(0, len(lines), 9)]
def pick(x):
    prev = None
    for k, taps in sections:
        if k >= x:
            if k != x and prev is not None and (k - x) > (x - prev[0]):
                return prev[1]
            return taps
        prev = (k, taps)
    return sections[-1][1]
keys = np.fromfile(d + "/keys.bin", dtype="<f8").astype(np.float32)
chosen = np.fromfile(d + "/chosen.bin", dtype="<f8").reshape(len(keys), 30)
print(sum(1 for x, got in zip(keys, chosen) if list(got) != pick(x)), "differ")
)PY",
                                             dir.path());
    // The taps are compared without a tolerance, so both readings must convert each decimal text
    // to the same double.
    EXPECT_EQ(out, "0 differ");
}

class BandStageTest : public test::ProgramLogTest {
  protected:
    void SetUp() override {
        ProgramLogTest::SetUp();
        init_app_paths(dir_.Wide("work"), test::wide(test::data_dir() / "vantri"));
    }
    // A stage description at the rate over a block of 64 samples.
    FilterStageInfo Source(int32_t rate) {
        // The description points into block_, so the block must not be reallocated while a stage
        // uses it. Values a test writes there later are what the stage's next Process reads.
        block_.assign(64, 0.0);
        FilterStageInfo info;
        info.rate = rate;
        info.f2 = static_cast<float>(rate);
        info.samples = block_.data();
        info.length = 64;
        return info;
    }
    std::vector<double> block_;
};

TEST_F(BandStageTest, FileErrorsAreLoggedAndThrownEmpty) {
    BandStage stage;
    const std::wstring missing = dir_.Wide("none/LP.txt");
    try {
        stage.ReadCoefficients(missing, 100.0f);
        ADD_FAILURE() << "no throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "");
    }
    // Forty characters end inside the third biquad: 3 for the key line, 15 for each of two full
    // lines, and 7 more.
    test::write_bytes(dir_ / "short.txt", section("90", 1).substr(0, 40));
    EXPECT_THROW(stage.ReadCoefficients(dir_.Wide("short.txt"), 90.0f), std::runtime_error);
    const FilterStageInfo source = Source(8192);
    // Integration orders 0, 1 and 2 are used elsewhere; 3 is refused with a log line of its own.
    EXPECT_THROW(stage.SetupHighPass(source, 10.0f, 3, 1.0, 1.0), std::runtime_error);

    const auto messages = ProgramMessages();
    // One message per failed call, in call order. The exceptions carry no text, so the log is the
    // only place that tells the causes apart.
    ASSERT_EQ(messages.size(), 3u);
    const std::string dir = (dir_ / "").string();
    EXPECT_EQ(messages[0],
              "ERROR READ FILTER COEFS " + dir + "none/LP.txt (No such file or directory)");
    EXPECT_EQ(messages[1], "ERROR READ FILTER COEFS " + dir + "short.txt FORMAT");
    EXPECT_EQ(messages[2], "HP I ERR");
}

TEST_F(BandStageTest, HighAndLowPassTakeTheKeyAndTheIntegrationGains) {
    const FilterStageInfo source = Source(8192);
    FilterCoefficients key80;
    // The high-pass files are indexed by the integration order, here 1.
    ASSERT_EQ(read_filter_coefficients(app_paths().hp_coef_files[1], 80.0f, true, key80),
              CoefficientReadStatus::Ok);
    BandStage single;
    ASSERT_TRUE(single.SetupHighPass(source, 10.0f, 1, 1.5, 0.25));
    EXPECT_EQ(single.coefficients, key80.taps);  // 65536 / 8192 x 10
    // The file's gain is multiplied by the first integration gain, 1.5, and by the rate ratio
    // 65536 / 8192 = 8.
    EXPECT_EQ(single.output_gain, key80.output_gain * 1.5 * 8);
    EXPECT_EQ(single.f1, 10.0f);
    EXPECT_EQ(single.integration, 1);
    EXPECT_EQ(single.length, 64);
    BandStage twice;
    ASSERT_TRUE(twice.SetupHighPass(source, 10.0f, 2, 1.5, 0.25));
    // Two integrations square the rate ratio, 8 x 8 = 64, and take the second gain, 0.25, in place
    // of the first.
    EXPECT_EQ(twice.output_gain, 64 * 0.25);
    BandStage none;
    // With neither a corner frequency nor an integration there is nothing to filter, which is
    // answered with false and not with an exception.
    EXPECT_FALSE(none.SetupHighPass(source, 0.0f, 0, 1.0, 1.0));

    BandStage low;
    EXPECT_FALSE(low.SetupLowPass(source, 3300.0f));  // 8192 / 3300 < 2.5
    EXPECT_FALSE(low.SetupLowPass(source, 0.0f));
    ASSERT_TRUE(low.SetupLowPass(source, 2000.0f));
    EXPECT_EQ(low.f2, 2000.0f);

    // Process: source x input gain, the biquads, x output gain, state carried.
    block_[0] = 1.0;
    ASSERT_TRUE(single.Process());
    // Copied before the second call, because the stage's samples are read again afterwards for the
    // second block.
    std::vector<double> first(single.samples, single.samples + 64);
    // The second block is silent, so whatever comes out of it is the ringing held in the filter
    // state.
    block_[0] = 0.0;
    ASSERT_TRUE(single.Process());
    std::vector<double> impulse(128, 0.0), expected(128);
    // The reference runs all 128 samples in one go. Two blocks of 64 can match it only if the
    // state survives between the calls. The input gain is put into the impulse here, and the
    // output gain is applied in the comparison.
    impulse[0] = key80.input_gain;
    ASSERT_TRUE(platform::biquad_cascade_reference(key80.taps.data(), 5, impulse.data(),
                                                   expected.data(), 128));
    for (std::size_t i = 0; i < 128; ++i) {
        const double got = i < 64 ? first[i] : single.samples[i - 64];
        EXPECT_DOUBLE_EQ(got, expected[i] * single.output_gain) << i;
    }
}

}  // namespace
