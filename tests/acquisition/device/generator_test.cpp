/*
 * Checks the signal generators by building them from JSON descriptions, drawing samples and
 * comparing these with values worked out by hand, by formula or by a second implementation. Most
 * tests go through draw, which calls Init with the sample rate and then Next once per sample.
 * Descriptions are also written back and read again. The tests on GeneratorTest need the program's
 * directories, since those generators load filter coefficients, templates, live files or
 * recordings from disk. Generators keep their state between calls, so a test that wants a fresh
 * start creates a new one.
 */
#include "acquisition/device/generator.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "acquisition/device/generators_composite.h"
#include "acquisition/device/generators_periodic.h"
#include "core/definitions.h"
#include "device_test_fixture.h"
#include "dsp/iir_filter.h"
#include "params/block_header.h"
#include "storage/project_recorder.h"
#include "system/utils_error.h"

namespace {

namespace fs = std::filesystem;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

Json::Value parse(const std::string& text) {
    Json::CharReaderBuilder builder;
    // Some descriptions hold a bare -Infinity, which the reader refuses by default.
    builder["allowSpecialFloats"] = true;
    Json::Value value;
    std::string errors;
    std::istringstream in(text);
    EXPECT_TRUE(Json::parseFromStream(builder, in, &value, &errors)) << errors << text;
    return value;
}

std::vector<double> draw(Generator& g, double rate, int n) {
    // Init runs on each call, also for a generator that has been drawn from before; the noise test
    // relies on this to show what Init leaves untouched.
    g.Init(rate, nullptr);
    std::vector<double> v;
    for (int i = 0; i < n; ++i)
        v.push_back(g.Next());
    return v;
}

std::vector<double> draw(const std::string& json, double rate, int n) {
    // The temporary pointer lives until the full expression ends, so the generator outlasts the
    // draw.
    return draw(*create_generator(parse(json)), rate, n);
}

class GeneratorTest : public test::DeviceTest {
  protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // The base SetUp has to run first, because it sets the paths that these directories are
        // derived from.
        for (const std::wstring& d : {generator_templates_dir(), generator_dir()})
            fs::create_directories(Narrow(d));
    }
    void WriteTemplate(const std::string& name, const std::string& text) {
        test::write_bytes(Narrow(generator_templates_dir()) / name, text);
    }
    // The texts of the error a template description throws; empty when none.
    std::string TemplateError(const std::string& json) {
        // Only UtilsError is caught, so another exception fails the test. The texts are narrowed
        // character by character, which suits ASCII messages only.
        try {
            create_generator(parse(json));
        } catch (const utils::UtilsError& e) {
            const std::wstring all = e.Join(L" | ");
            return std::string(all.begin(), all.end());
        }
        return "";
    }
};

TEST(Generator, UnknownDescriptionsGiveASilentNul) {
    // The list covers a missing type, one of the wrong kind, names that are close but unknown, a
    // name in the wrong case, and values that are no object at all. None of them may throw or give
    // a null pointer.
    for (const char* text : {R"({})", R"({"type": 5})", R"({"type": "sin", "ampl": 1})",
                             R"({"type": "cos", "ampl": 1})", R"({"type": "Sine"})",
                             R"([{"type": "sine"}])", R"("sine")", "null"}) {
        const std::shared_ptr<Generator> g = create_generator(parse(text));
        ASSERT_NE(g, nullptr) << text;
        EXPECT_TRUE(g->IsNul()) << text;
        EXPECT_EQ(draw(*g, 32768, 3), (std::vector<double>{0, 0, 0})) << text;
        Json::Value written;
        g->Write(written);
        EXPECT_EQ(written, parse(R"({"type": "nul"})"));
    }
}

TEST(Generator, SineStartsAtItsPhaseAndStepsByTwoPiFOverTheRate) {
    const double step = kTwoPi * 1000.0 / 32768.0;
    const std::vector<double> plain =
        draw(R"({"type": "sine", "ampl": 2, "freq": 1000})", 32768, 200);
    const std::vector<double> offset =
        draw(R"({"type": "sine", "ampl": 2, "freq": 1000, "offset": 1})", 32768, 200);
    const std::vector<double> integrated =
        draw(R"({"type": "sine", "ampl": 2, "freq": 1000, "integrations": 1})", 32768, 200);
    // Next returns the value at the current phase and steps afterwards, so sample 0 is exactly the
    // sine of the start phase.
    EXPECT_EQ(plain[0], 0.0);
    const double a = 2.0 / (kTwoPi * 1000.0);
    for (int k = 0; k < 200; ++k) {
        // The step is about 0.19 radians, so 200 samples run through some six periods and the wrap
        // at 2 pi is covered as well.
        const double phase = std::fmod(k * step, kTwoPi);
        EXPECT_NEAR(plain[k], 2.0 * std::sin(phase), 1e-9) << k;
        EXPECT_NEAR(offset[k], plain[k] + 1.0, 1e-12) << k;
        // One integration: amplitude / (2 pi f), phase -90 degrees (270 once wrapped).
        EXPECT_NEAR(integrated[k], -a * std::cos(phase), 1e-12) << k;
    }
    // Without a frequency the integration has nothing to divide by: amplitude and phase
    // become the invalid value, whose phase in radians overflows, so the samples are NaN
    // (which the sources code as 0).
    EXPECT_TRUE(std::isnan(draw(R"({"type": "sine", "ampl": 2, "integrations": 1})", 32768, 1)[0]));
    auto variable =
        create_generator(parse(R"({"type": "variable sine", "ampl": 2, "integrations": 1})"));
    variable->Init(32768, nullptr);
    EXPECT_TRUE(r6600::is_invalid(variable->GetPhase()));
}

TEST(Generator, PhasesOutsideAFullTurnWrap) {
    for (const char* type : {"sine", "cosine", "square", "needle"}) {
        auto with = [type](double phase) {
            std::ostringstream json;
            json << R"({"type": ")" << type << R"(", "ampl": 1, "freq": 50, "phase": )" << phase
                 << "}";
            return draw(json.str(), 1000, 60);
        };
        // The runs are compared exactly and not within a tolerance, so a phase has to be reduced
        // to one turn before the stepping starts. 60 samples at 50 Hz and 1000 Hz are three
        // periods.
        EXPECT_EQ(with(-90), with(270)) << type;
        EXPECT_EQ(with(720), with(0)) << type;
    }
}

TEST(Generator, SquareNeedleAndPulseShapes) {
    // 1000 Hz at 32768 Hz: 32.768 samples per period.
    const std::vector<double> square =
        draw(R"({"type": "square", "ampl": 3, "freq": 1000})", 32768, 66);
    for (int k = 0; k < 66; ++k) {
        const double phase = std::fmod(k * kTwoPi * 1000.0 / 32768.0, kTwoPi);
        // The low half is 0 and not -3: the amplitude is the height above zero.
        EXPECT_EQ(square[k], phase < std::numbers::pi ? 3.0 : 0.0) << k;
    }
    const std::vector<double> needle =
        draw(R"({"type": "needle", "ampl": 5, "freq": 1000})", 32768, 100);
    std::vector<int> at;
    for (int k = 0; k < 100; ++k) {
        if (needle[k] != 0.0) {
            EXPECT_EQ(needle[k], 5.0);
            at.push_back(k);
        }
    }
    // Sample k carries the needle when k + 1 steps pass a full period: 33 is past 32.768, 66 past
    // 65.536 and 99 past 98.304.
    EXPECT_EQ(at, (std::vector<int>{32, 65, 98}));  // the first after one full period

    // 1 Hz at 720 Hz: half a degree per sample.
    auto pulse = [](const char* edges) {
        return draw(
            std::string(R"({"type": "pulse", "low": -1, "high": 4, "freq": 1, )") + edges + "}",
            720, 720);
    };
    // "rising" 350 is not below "rised" 10: no ramp, a jump at 350 degrees.
    const std::vector<double> jump =
        pulse(R"("rising": 350, "rised": 10, "falling": 355, "falled": 0)");
    // Sample k lies at k / 2 degrees. The checks stay half a degree away from the edges, since
    // rounding of the summed phase could decide either way on the edge itself (samples 700 and
    // 710).
    EXPECT_EQ(jump[699], -1.0);  // 349.5 degrees
    EXPECT_EQ(jump[701], 4.0);
    EXPECT_EQ(jump[709], 4.0);   // 354.5
    EXPECT_EQ(jump[711], -1.0);  // no falling ramp either
    // "rised" 370 wraps to 10 = "rising": a ramp of slope 0 that is never reached.
    const std::vector<double> flat =
        pulse(R"("rising": 10, "rised": 370, "falling": 180, "falled": 270)");
    EXPECT_EQ(flat[19], -1.0);
    EXPECT_EQ(flat[21], 4.0);
    EXPECT_EQ(flat[359], 4.0);
    // Sample 450 is half way down from 180 to 270 degrees: 4 - 5 * 0.5 = 1.5.
    EXPECT_NEAR(flat[450], 4.0 - 5.0 * 45.0 / 90.0, 1e-9);  // on the falling ramp at 225
    EXPECT_EQ(flat[541], -1.0);
}

TEST(Generator, ShocksDecayEachSampleAndRestartEachPeriod) {
    const double decay = std::exp(-1.0 / 154.0096);
    const std::vector<double> v = draw(R"({"type": "shocks", "ampl": 8, "freq": 1000})", 32768, 70);
    // The decay is applied before the value is returned, so even the first sample is already below
    // the amplitude.
    EXPECT_NEAR(v[0], 8.0 * decay, 1e-12);
    for (int k = 1; k < 70; ++k) {
        // The restart follows the same rule as the needle, at 32 and 65. There the envelope is set
        // to the full 8 with no decay applied, so the ratio to the previous sample does not hold.
        if (k == 32 || k == 65)
            EXPECT_EQ(v[k], 8.0) << k;  // the phase passed 2 pi
        else
            EXPECT_NEAR(v[k] / v[k - 1], decay, 1e-12) << k;
    }
    // Without a frequency there is no period: the envelope starts at "ampl".
    EXPECT_NEAR(draw(R"({"type": "shocks", "ampl": 8})", 32768, 1)[0], 8.0 * decay, 1e-12);
    // Half way through a period it starts as if it had decayed since the period began.
    EXPECT_NEAR(draw(R"({"type": "shocks", "ampl": 8, "freq": 1000, "phase": 180})", 32768, 1)[0],
                8.0 * std::pow(decay, 17), 1e-12);  // round(16.384) + the first sample
}

TEST(Generator, StepsRampAndRepeatTheBoundaryValue) {
    // At a rate of 1 Hz a length in seconds is a number of samples, so a cycle takes 3 + 2 = 5.
    // The first cycle begins with a single 0 and the later ones with two, which is why their ramp
    // shows 10/3 but not 20/3 before it reaches 10.
    const std::vector<double> v = draw(
        R"({"type": "steps", "steps": [{"length": 3, "end value": 10}, {"length": 2, "end value": 0}]})",
        1, 15);
    const double third = 10.0 / 3.0;
    const std::vector<double> expected = {0, third, 2 * third, 10, 10,  // the first cycle
                                          0, 0,     third,     10, 10, 0, 0, third, 10, 10};
    ASSERT_EQ(v.size(), expected.size());
    for (std::size_t k = 0; k < v.size(); ++k)
        EXPECT_NEAR(v[k], expected[k], 1e-12) << k;

    // With no length above zero no time passes within a cycle, yet Next has to return. The output
    // rests on the last end value; a missing length counts as 0, and so does a negative one.
    EXPECT_EQ(
        draw(R"({"type": "steps", "steps": [{"length": 0, "end value": 4}, {"end value": 7}]})",
             1000, 3),
        (std::vector<double>{7, 7, 7}));
    EXPECT_EQ(draw(R"({"type": "steps", "steps": [{"length": -5, "end value": 4}]})", 1000, 2),
              (std::vector<double>{4, 4}));
}

TEST(Generator, CascadeSumAndProduct) {
    // There are two generators but one length, so the second one plays for the default of one
    // second.
    const std::vector<double> v = draw(
        R"({"type": "cascade", "lengths": [2],
            "generators": [{"type": "dc", "value": 1}, {"type": "dc", "value": 2}]})",
        1000, 7000);
    // The samples are folded into runs of equal values, each with its count, so the switching
    // points can be read off directly.
    std::vector<std::pair<double, int>> runs;
    for (double x : v) {
        if (runs.empty() || runs.back().first != x)
            runs.emplace_back(x, 0);
        ++runs.back().second;
    }
    ASSERT_GE(runs.size(), 4u);
    // The first run is exactly 2 s * 1000 Hz = 2000 samples; the later ones are one sample longer
    // than their length. These four take 6003 of the 7000 samples, and the cut-off fifth run is
    // not checked.
    EXPECT_EQ(runs[0], std::make_pair(1.0, 2000));
    EXPECT_EQ(runs[1], std::make_pair(2.0, 1001));
    EXPECT_EQ(runs[2], std::make_pair(1.0, 2001));
    EXPECT_EQ(runs[3], std::make_pair(2.0, 1001));

    // A product without factors is silent here, not 1.
    EXPECT_EQ(draw(R"({"type": "mul"})", 1000, 2), (std::vector<double>{0, 0}));
    EXPECT_EQ(draw(R"({"type": "cascade"})", 1000, 2), (std::vector<double>{0, 0}));
    const char* child = R"({"type": "sine", "ampl": 2, "freq": 50, "phase": 10})";
    // A sum of one child has to match the child alone bit for bit.
    EXPECT_EQ(draw(std::string(R"({"type": "sum", "generators": [)") + child + "]}", 1000, 50),
              draw(child, 1000, 50));
    EXPECT_EQ(
        draw(
            R"({"type": "mul", "generators": [{"type": "dc", "value": 3}, {"type": "dc", "value": -2}]})",
            1000, 1)[0],
        -6.0);
}

// Python's random module runs the same MT19937; its state is set here by the standard
// initialisation with 5489, which is also std::mt19937's seed of "uniform".
TEST(Generator, UniformNoiseIsTheTwisterRepeatedInEveryRun) {
    const std::vector<double> v = draw(R"({"type": "uniform", "ampl": 1})", 32768, 1000);
    // Each sample takes two 32-bit draws, the first as the low half of a 64-bit number, which is
    // then mapped from [0, 1] to [-1, 1]. The index 624 in the state marks all words as used, so
    // the first draw renews the state, as a newly seeded twister does. repr prints enough digits
    // for stod to give back the same double, which allows the exact comparison below.
    const std::optional<std::string> out = test::python_output(R"(
import random
mt = [5489]
for i in range(1, 624):
    mt.append((1812433253 * (mt[-1] ^ (mt[-1] >> 30)) + i) & 0xFFFFFFFF)
r = random.Random()
r.setstate((3, tuple(mt + [624]), None))
for k in range(1000):
    a = r.getrandbits(32)
    b = r.getrandbits(32)
    print(repr(2 * ((a + b * 2 ** 32) / 2 ** 64) - 1))
)");
    if (!out)
        GTEST_SKIP() << "no python3";
    std::istringstream lines(*out);
    for (int k = 0; k < 1000; ++k) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line)) << *out;
        EXPECT_EQ(v[k], std::stod(line)) << k;
    }
    // Init does not reseed; a new generator starts the sequence again.
    auto again = create_generator(parse(R"({"type": "uniform", "ampl": 1})"));
    // The rate differs from the first run, but the noise depends only on the number of draws.
    EXPECT_EQ(draw(*again, 1000, 1000), v);
    EXPECT_NE(draw(*again, 1000, 10), std::vector<double>(v.begin(), v.begin() + 10));

    // Normal noise, unlike uniform noise, differs from one generator to the next, so tests cannot
    // predict its samples.
    const std::vector<double> n1 = draw(R"({"type": "normal", "ampl": 1})", 32768, 4);
    const std::vector<double> n2 = draw(R"({"type": "normal", "ampl": 1})", 32768, 4);
    EXPECT_NE(n1, n2);
}

// The band of a noise generator: its high-pass first, then its low-pass, from the
// program's coefficient files; a band the files cannot give is left out.
TEST_F(GeneratorTest, NoiseRunsThroughItsHighPassThenItsLowPass) {
    // The coefficient files have to be in place before the generators are initialised with a band.
    const fs::path coef = Narrow(app_paths().coef_dir);
    fs::create_directories(coef);
    for (const char* name : {"HP.txt", "LP.txt"})
        fs::copy_file(fs::path(R6600_SOURCE_DIR) / "data/KT7coef" / name, coef / name);
    // Each new uniform generator repeats the same sequence, so this run is the unfiltered input of
    // the band-limited one.
    const std::vector<double> plain = draw(R"({"type": "uniform", "ampl": 2})", 32768, 4000);
    const std::vector<double> band =
        draw(R"({"type": "uniform", "ampl": 2, "fmin": 20, "fmax": 1000})", 32768, 4000);
    IirFilter high, low;
    ASSERT_TRUE(high.LoadHighPass(32768, 20, 0, 1.0, 1.0));
    ASSERT_TRUE(low.LoadLowPass(32768, 1000));
    // The filters keep their state between calls, so feeding them one sample at a time follows
    // what the generator does in Next. The comparison is exact, and swapping the two filters could
    // already change the rounding.
    for (int k = 0; k < 4000; ++k) {
        double v = plain[k];
        high.FilterInPlace(&v, 1);
        low.FilterInPlace(&v, 1);
        ASSERT_EQ(band[k], v) << k;
    }
    // A low-pass corner too close to the rate cannot be loaded: only the high-pass acts.
    const std::vector<double> high_only =
        draw(R"({"type": "uniform", "ampl": 2, "fmin": 20, "fmax": 20000})", 32768, 10);
    // The filter used above still holds the state of 4000 samples, so the comparison needs a new
    // one.
    IirFilter again;
    ASSERT_TRUE(again.LoadHighPass(32768, 20, 0, 1.0, 1.0));
    for (int k = 0; k < 10; ++k) {
        double v = plain[k];
        again.FilterInPlace(&v, 1);
        EXPECT_EQ(high_only[k], v) << k;
    }
}

TEST(Generator, WrittenDescriptionsReadBackTheSame) {
    // The values differ from the defaults where possible, so a member that is not written or not
    // read shows up. sample1 is 2^32 - 1, which does not fit a signed 32-bit integer.
    const char* all = R"([
        {"type": "sine", "ampl": 2, "freq": 1000, "phase": 10, "integrations": -2, "coef": 3, "offset": -1},
        {"type": "cosine", "ampl": "Infinity", "freq": 5, "phase": -90},
        {"type": "dc", "value": -Infinity},
        {"type": "square", "ampl": 1, "freq": 2, "phase": 3, "duty": 25},
        {"type": "pulse", "low": 1, "high": 2, "freq": 3, "rising": 4, "rised": 5, "falling": 6, "falled": 7},
        {"type": "needle", "ampl": 1, "freq": 2, "phase": 3},
        {"type": "shocks", "ampl": 1, "freq": 2, "phase": 3, "tau": 0.01, "inner freq": 400},
        {"type": "variable sine", "ampl": 1, "freq": 2, "phase": 3, "integrations": 1, "coef": 2,
         "ampl variability generator": {"type": "sine", "ampl": 0.1, "freq": 1},
         "freq variability generator": {"type": "nul"}},
        {"type": "uniform", "ampl": 1, "fmin": 10, "fmax": 1000},
        {"type": "normal", "ampl": 1, "fmin": 0, "fmax": 0, "ampl variability generator": {"type": "dc", "value": 1}},
        {"type": "steps", "steps": [{"length": 1.5, "end value": 2}, {"length": 0, "end value": -1}]},
        {"type": "sum", "generators": [{"type": "dc", "value": 1}, {"type": "mul", "generators": []}]},
        {"type": "cascade", "generators": [{"type": "dc", "value": 1}], "lengths": [3, 4]},
        {"type": "from file", "path": "/somewhere/g\u00e9n.json"},
        {"type": "from record", "name": "rec", "sample1": 4294967295, "sample2": 7, "delay": 9}
    ])";
    for (const Json::Value& description : parse(all)) {
        Json::Value first;
        create_generator(description)->Write(first);
        // Without this check a description that was not recognised would pass: it becomes a nul
        // generator, and two of those also write the same.
        ASSERT_EQ(first["type"], description["type"]);
        Json::Value second;
        create_generator(first)->Write(second);
        // The first output is compared with the second and not with the text above, because
        // writing may fill in defaults and change how a value is spelled, such as the string
        // "Infinity".
        EXPECT_EQ(first, second) << first.toStyledString();
    }
    Json::Value cosine;
    create_generator(parse(all)[1])->Write(cosine);
    EXPECT_EQ(cosine["ampl"].asDouble(), std::numeric_limits<double>::infinity());
    // Members of another kind keep their defaults.
    Json::Value kept;
    // The string "2" is not taken as a number although "Infinity" is, 1.5 is not an integer, and
    // true is not a number. So amplitude 0, no integrations and coefficient 1 remain.
    create_generator(parse(R"({"type": "sine", "ampl": "2", "integrations": 1.5, "coef": true})"))
        ->Write(kept);
    EXPECT_EQ(kept["ampl"].asDouble(), 0.0);
    EXPECT_EQ(kept["integrations"].asInt(), 0);
    EXPECT_EQ(kept["coef"].asDouble(), 1.0);
}

TEST_F(GeneratorTest, TemplatesAreReadOnceFromThePlainNameAndNeverRecurse) {
    WriteTemplate("t.json", R"({"type": "dc", "value": 4.5})");
    EXPECT_EQ(draw(R"({"type": "from template", "file": "t.json"})", 1000, 2),
              (std::vector<double>{4.5, 4.5}));

    WriteTemplate(
        "self.json",
        R"({"type": "sum", "generators": [{"type": "from template", "file": "self.json"}]})");
    WriteTemplate("a.json", R"({"type": "from template", "file": "b.json"})");
    WriteTemplate("b.json", R"({"type": "from template", "file": "a.json"})");
    // This file holds a valid description, so ../x has to be refused for its name and not for its
    // content.
    test::write_bytes(Narrow(app_paths().data_dir) / "x", R"({"type": "dc", "value": 1})");
    WriteTemplate("bad.json", R"({"type": )");
    // The error has to name the full path of the template, so that a user can find the file; the
    // reason follows later in the text.
    const std::string prefix =
        "Create Generator from template: Error while loading generator file " +
        Narrow(generator_templates_dir()).string() + "/";
    struct Case {
        const char* file;
        const char* reason;
    };
    // self.json names itself directly, while a.json and b.json name each other, so the guard has
    // to follow the whole chain and not just compare a file with its parent.
    for (const Case& c :
         {Case{"self.json", "templates nest too deeply"},
          Case{"a.json", "templates nest too deeply"},
          Case{"../x", "the name is not a plain file name"},
          Case{"", "the name is not a plain file name"}, Case{"bad.json", "Syntax error"}}) {
        const std::string error =
            TemplateError(std::string(R"({"type": "from template", "file": ")") + c.file + "\"}");
        EXPECT_EQ(error.rfind(prefix + c.file, 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_NE(TemplateError(R"({"type": "from template", "file": "missing.json"})"), "");

    // Twelve templates, each the sum of three of the next: 3^11 reads are refused.
    for (int level = 1; level < 12; ++level) {
        const std::string next =
            R"({"type": "from template", "file": "l)" + std::to_string(level + 1) + R"(.json"})";
        WriteTemplate("l" + std::to_string(level) + ".json",
                      R"({"type": "sum", "generators": [)" + next + "," + next + "," + next + "]}");
    }
    WriteTemplate("l12.json", R"({"type": "dc", "value": 1})");
    EXPECT_NE(
        TemplateError(R"({"type": "from template", "file": "l1.json"})").find("too many templates"),
        std::string::npos);
    // Starting one level above the end takes only three reads of l12.json, which is allowed and
    // sums to 3 * 1.
    EXPECT_EQ(draw(R"({"type": "from template", "file": "l11.json"})", 10, 1)[0], 3.0);
}

TEST_F(GeneratorTest, AFileGeneratorFollowsItsFileAndAFileNamingItselfStaysSilent) {
    const fs::path file = Narrow(generator_dir()) / "live.json";
    test::write_bytes(file, R"({"type": "dc", "value": 1})");
    const std::string path = file.string();
    auto g = create_generator(parse(R"({"type": "from file", "path": ")" + path + "\"}"));
    g->Init(1000, nullptr);
    EXPECT_EQ(g->Next(), 1.0);
    // Half a second of signal is drawn first, so the change falls between two polls.
    for (int i = 0; i < 500; ++i)
        g->Next();
    test::write_bytes(file, R"({"type": "dc", "value": 2})");
    // The file's time is moved on explicitly, because two writes in quick succession can carry the
    // same time and the change would go unseen.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(10));
    int samples = 0;
    // The limit of 5000 ends the loop if the change is never picked up; the check below then
    // fails.
    while (g->Next() != 2.0 && samples < 5000)
        ++samples;
    EXPECT_LE(samples, 1001);  // polled once per second of signal

    test::write_bytes(file, R"({"type": )");  // broken: silent until it changes again
    // Writing has set the time back to the present, so adding 10 seconds again could give the
    // stamp that was seen before. 20 seconds keeps the two apart.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(20));
    // At 1000 Hz this is just over a second, enough for the next poll to meet the broken file.
    for (int i = 0; i < 1002; ++i)
        g->Next();
    EXPECT_EQ(g->Next(), 0.0);
    EXPECT_EQ(Count("Error while creating generator from file: " + path), 1);

    const fs::path self = Narrow(generator_dir()) / "self.json";
    test::write_bytes(self, R"({"type": "from file", "path": ")" + self.string() + "\"}");
    const std::vector<double> quiet =
        draw(R"({"type": "from file", "path": ")" + self.string() + "\"}", 1000, 3000);
    // 3000 samples span several polls, so the file has to stay silent when it is looked at again
    // and not only at the first read.
    EXPECT_EQ(quiet, std::vector<double>(3000, 0.0));

    // A file that plays itself three times would read itself 3^16 times at every level.
    const fs::path many = Narrow(generator_dir()) / "many.json";
    const std::string inner = R"({"type": "from file", "path": ")" + many.string() + "\"}";
    test::write_bytes(
        many, R"({"type": "sum", "generators": [)" + inner + "," + inner + "," + inner + "]}");
    EXPECT_EQ(draw(inner, 1000, 2500), std::vector<double>(2500, 0.0));
}

TEST_F(GeneratorTest, ARecordCutPlaysInALoopWithItsDelay) {
    fs::create_directories(Narrow(app_paths().recorder_dir));
    r6600::RecordingFormat format;
    format.selection.sampleRate = 32768;
    // Two channels are enabled, so a group of eight samples takes 8 * 2 * 3 bytes and one tacho
    // byte, 49 in all. Four groups make 32 samples per frame.
    format.selection.acEnabled = {0, 1, 1, 0};
    format.channelOrder = {2, 1, 0, 3};  // channel 2 comes first in the frame
    format.blockLength = 4;
    format.acSensors[2].sensitivity = 1.0f;
    std::vector<uint8_t> frame(static_cast<std::size_t>(format.GetFrameBytes()), 0);
    for (int g = 0; g < 4; ++g) {
        for (int t = 0; t < 8; ++t) {
            // The code rises by 1000 per sample, from -5000 at sample 0 to 26000 at sample 31, so
            // each value tells which sample it came from.
            const int32_t code = (g * 8 + t) * 1000 - 5000;  // channel 2; channel 1 stays 0
            // Samples are interleaved: six bytes per instant, the first three for channel 2, low
            // byte first. Negative codes keep their two's complement in the lower 24 bits.
            uint8_t* p = frame.data() + g * 49 + t * 6;
            p[0] = static_cast<uint8_t>(code);
            p[1] = static_cast<uint8_t>(code >> 8);
            p[2] = static_cast<uint8_t>(code >> 16);
        }
    }
    // The header follows the four groups. Its checksum covers the letters, so it is written after
    // them.
    uint8_t* head = frame.data() + 4 * 49;
    head[0] = 'K', head[1] = 'T', head[2] = '7';
    head[15] = r6600::xor_checksum(head, 15);
    const std::wstring dir = app_paths().recorder_dir;
    ASSERT_EQ(r6600::ProjectRecorder::Create(dir, L"rec"), r6600::NoError);
    {
        r6600::ProjectRecorder record;
        ASSERT_EQ(record.Open(dir, L"rec"), r6600::NoError);
        ASSERT_EQ(record.StartRecordingNow(format), r6600::NoError);
        ASSERT_TRUE(record.WriteData(frame.data(), static_cast<int32_t>(frame.size())));
        record.WriteTail(r6600::RecorderTail{});
    }
    const double scale = 1725.0 / 1048576.0;
    // The cut asks for samples 30 to 40, but the recording ends at 31. One round is thus 2 samples
    // and 3 zeros, and ten draws give two rounds. Channel 1 is all zeros, so playing the wrong
    // channel would show.
    const std::vector<double> v =
        draw(R"({"type": "from record", "name": "rec", "sample1": 30, "sample2": 40, "delay": 3})",
             32768, 10);
    // Samples 30 and 31 are all the frame holds; then 3 zeros, then again.
    const std::vector<double> expected = {25000 * scale, 26000 * scale, 0, 0, 0,
                                          25000 * scale, 26000 * scale, 0, 0, 0};
    EXPECT_EQ(v, expected);

    // An empty cut, a name with a path in it and an unknown recording all play silence and do not
    // throw.
    for (const char* json :
         {R"({"type": "from record", "name": "rec", "sample1": 5, "sample2": 5})",
          R"({"type": "from record", "name": "../KT7recorder/rec", "sample2": 3})",
          R"({"type": "from record", "name": "missing", "sample2": 3, "delay": 1})"})
        EXPECT_EQ(draw(json, 32768, 4), (std::vector<double>{0, 0, 0, 0})) << json;
}

}  // namespace
