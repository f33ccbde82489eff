// The amplitude-and-phase processor and the motor-current analysis: order vectors of a
// pulse-synchronous signal, the fixed-frequency and fractional-order rules, the severity
// scores and the 56-byte result record read by python, three phase currents on the
// measuring road, and the motor's speed from the cell or from the modules.

#include <gtest/gtest.h>

#include <fmt/printf.h>
#include <cmath>
#include <numbers>

#include "instrument/instrument_globals.h"
#include "core/definitions.h"
#include "processors/data_processor_aps.h"
#include "processors/data_processor_fresp.h"
#include "processors/data_processor_full_spec.h"
#include "processors/data_processor_level.h"
#include "processors/data_processor_mca.h"
#include "processors/mca_evaluation.h"
#include "storage/data_buffer_aps.h"
#include "storage/data_buffer_mca.h"
#include "waveform_road.h"

namespace {

using test::WaveformRoad;

// One code is 6900 / 4194304 = 0.001645 mV, which at 100 mV/g is about 1.645e-5 g. Dividing an
// acceleration by this constant gives its code, so 1 g is about 60787 codes.
constexpr double kGPerCode = 6900.0 / 4194304.0 / 100.0;  // 100 mV/g

r6600::DataCellTypeParam aps_definition(float order, uint32_t averages, double fixed = 0.0) {
    auto d = test::definition_of(r6600::DataTypeAps);
    auto* s = d.GetSettings<r6600::ApsSettings>();
    s->channel = 0;
    s->order = order;
    s->resolutionAps = 4;
    s->numAvg = averages;
    s->frequency = fixed;
    s->unit = r6600::kUnitGAcceleration;
    return d;
}

class ApsRoad : public WaveformRoad {
  protected:
    // The phase sign flag lives in the instrument's globals and outlives the fixture. Clearing it
    // here, even after a failed assertion, keeps later tests from seeing turned phases.
    void TearDown() override {
        instrument_globals().SetPhaseSignFlag(false);
        WaveformRoad::TearDown();
    }
    // What one run of Measure saw. The zeros also stand for "no reading came", so a test must
    // check the readings count before it trusts the other values.
    struct Result {
        double amplitude = 0.0, phase = 0.0, speed = 0.0;
        int32_t averages = 0;
        int readings = 0;
        int32_t bin = 0;
        int32_t rate = 0;
    };
    // A pulse every 2048 samples (32 Hz); A cos(theta + 30) + A / 2 cos(2 theta - 60) with
    // A = 2 g, theta the shaft angle since the pulse.
    Result Measure(r6600::DataCellTypeParam definition, int cycles = 16) {
        SetSensors();
        auto buffer = test::item_buffer(1, definition);
        auto& aps = static_cast<r6600::DataBufferAps&>(*buffer);
        DataProcessorAps processor;
        Attach(processor, buffer.get());
        Result r;
        processor.AddReadingCallback([&](DataProcessor& p) {
            // Keeps the newest reading until a final one has been stored. With one average the
            // first reading is final and later final ones no longer replace it. The increment
            // stands first in the condition, so each callback is counted even when nothing is
            // stored.
            if (r.readings++ == 0 || !buffer->IsFinal() || r.averages == 0) {
                r.amplitude = aps.amplitude;
                r.phase = aps.phase;
                r.speed = p.GetHeader().GetSpeed();
                // A non-final reading stores 0 here, which keeps the condition above open for the
                // final reading that follows.
                r.averages = buffer->IsFinal() ? p.GetHeader().GetAverages() : 0;
            }
            return true;
        });
        StartSource(
            [](int64_t n, int32_t) {
                // The angle starts again at 0 on each sample that carries a pulse, because the
                // pulse function below uses the same n % 2048. The phases of 30 and -60 degrees
                // hold only while the two stay in step.
                const double theta = 2 * std::numbers::pi * static_cast<double>(n % 2048) / 2048;
                const double rad = std::numbers::pi / 180;
                const double x =
                    2.0 * std::cos(theta + 30 * rad) + 1.0 * std::cos(2 * theta - 60 * rad);
                // At n = 0 the signal is 2 cos 30 + cos(-60) = 1.732 + 0.5 = 2.232 g, about 135680
                // codes.
                return static_cast<int32_t>(std::lround(x / kGPerCode));
            },
            [](int64_t n) { return n % 2048 == 0; });
        // A fatal assertion cannot be used in a function that returns a value, so a failed Prepare
        // is only recorded here and the run goes on.
        EXPECT_TRUE(Prepare());
        // The bin and the requested rate are read once Prepare has run, before any signal has
        // passed.
        r.bin = processor.Bin();
        r.rate = processor.Request().rate;
        rig.Run(cycles);
        return r;
    }
};

// Runs the same two-component signal once for each order, so each run must pick its own component
// and ignore the other one.
TEST_F(ApsRoad, OrdersGiveTheirAmplitudesPhasesAndTheSpeed) {
    struct Case {
        float order;
        double amplitude;
        double phase;
        int32_t bin;
    };
    // Amplitudes are expected as RMS values: 2 g peak gives 1.414 g and 1 g peak gives 0.707 g.
    // The phases are those put into the signal, with their sign.
    const Case cases[] = {{1.0f, 2.0 / std::sqrt(2.0), 30.0, 4},
                          {2.0f, 1.0 / std::sqrt(2.0), -60.0, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        const Result r = Measure(aps_definition(c.order, 1));
        EXPECT_EQ(r.bin, c.bin);
        // Stops the test when no reading came; otherwise the zeros of an empty Result would be
        // compared below.
        ASSERT_GE(r.readings, 1);
        EXPECT_NEAR(r.amplitude, c.amplitude, 0.01 * c.amplitude);
        EXPECT_NEAR(r.phase, c.phase, 2.0);
        // The tolerance is 0.1 percent of the 32 Hz pulse rate.
        EXPECT_NEAR(r.speed, 32.0, 0.032);
        // The rig and the source belong to the fixture and outlast one Measure call, so they are
        // emptied before the next case attaches a new processor. The source must be disconnected
        // before it is reset, since the call goes through the pointer.
        rig.processors.clear();
        source->Disconnect();
        rig.hub.Clear();
        source.reset();
    }
}

TEST_F(ApsRoad, PhaseSignFlagTurnsThePhases) {
    // The flag is set before the processor is attached and run; TearDown clears it again.
    instrument_globals().SetPhaseSignFlag(true);
    const Result r = Measure(aps_definition(1.0f, 1));
    ASSERT_GE(r.readings, 1);
    // The component put in at +30 degrees must read -30, while its RMS amplitude of 1.414 g stays
    // as it was.
    EXPECT_NEAR(r.phase, -30.0, 2.0);
    EXPECT_NEAR(r.amplitude, std::sqrt(2.0), 0.01 * std::sqrt(2.0));
}

TEST_F(ApsRoad, FractionalOrderAndFixedFrequencyHaveNoPhase) {
    const Result half = Measure(aps_definition(1.5f, 1));
    // Order 1.5 with a resolution of 4 gives bin 1.5 * 4 = 6. Such an order turns 540 degrees per
    // revolution, so its angle at one pulse differs by half a turn from that at the next, and no
    // single phase belongs to it.
    EXPECT_EQ(half.bin, 6);
    ASSERT_GE(half.readings, 1);
    EXPECT_TRUE(r6600::is_invalid(half.phase));
    // Only the phase is marked invalid. The signal holds no component of order 1.5, so the
    // amplitude is checked for being a number and not for its size.
    EXPECT_FALSE(r6600::is_invalid(half.amplitude));
    rig.processors.clear();
    source->Disconnect();
    rig.hub.Clear();
    source.reset();

    // The order stays 1 but the fixed frequency of 100 Hz takes over. It is 3.125 times the 32 Hz
    // shaft speed, so it is not locked to the pulse either.
    const Result fixed = Measure(aps_definition(1.0f, 1, 100.0));
    EXPECT_EQ(fixed.rate, 4096);
    ASSERT_GE(fixed.readings, 1);
    EXPECT_TRUE(r6600::is_invalid(fixed.phase));
}

// Records the average count and the final flag of each reading, to show that intermediate readings
// are reported and that only the fourth one closes the average.
TEST_F(ApsRoad, FourAveragesFinishAtTheFourthBlock) {
    SetSensors();
    auto buffer = test::item_buffer(1, aps_definition(1.0f, 4));
    DataProcessorAps processor;
    Attach(processor, buffer.get());
    std::vector<std::pair<int32_t, bool>> readings;
    processor.AddReadingCallback([&](DataProcessor& p) {
        // Both values are copied inside the callback, because the header and the buffer move on
        // with the next block.
        readings.emplace_back(p.GetHeader().GetAverages(), buffer->IsFinal());
        return true;
    });
    StartSource(
        [](int64_t n, int32_t) {
            return static_cast<int32_t>(
                100000 * std::cos(2 * std::numbers::pi * static_cast<double>(n % 2048) / 2048));
        },
        [](int64_t n) { return n % 2048 == 0; });
    ASSERT_TRUE(Prepare());
    rig.Run(48);  // a block takes R + 2 = 6 revolutions
    // Five readings are needed: four for the average and the fifth, at index 4, for the restart
    // checked at the end.
    ASSERT_GE(readings.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(readings[i].first, static_cast<int32_t>(i + 1));
        // The final flag must be false for counts 1 to 3 and true at index 3, where the count is
        // 4.
        EXPECT_EQ(readings[i].second, i == 3);
    }
    EXPECT_EQ(readings[4].first, 1);  // the next reading starts a new average
}

// --- Motor-current evaluation -------------------------------------------------------------

TEST(McaEvaluation, ScoresOfTheirInputs) {
    struct Case {
        const char* name;
        // The unrounded value handed to mca_score. The first rows get it from the evaluation
        // functions, so they test function and score together; the last rows give plain numbers to
        // test the rounding and the limits alone.
        double y;
        uint8_t score;
    };
    // A score is held between 1 and 255. 255.5 rounded up would be 256, which does not fit a byte,
    // and -3.0, 0.2 and the result for three zero currents all end at 1. That leaves 0 free to
    // mean "not evaluated", as the measuring tests below expect. 84.5 must give 85, where rounding
    // halves to even would give 84.
    const Case cases[] = {
        {"currents 10, 10, 11 A", unbalance_value({10.0, 10.0, 11.0}), 129},
        {"sideband at the first limit", sideband_value(-50.0, -50.0, -40.0), 85},
        {"sideband at the second limit", sideband_value(-40.0, -50.0, -40.0), 170},
        {"sideband far beyond the second", sideband_value(-20.0, -50.0, -40.0), 255},
        {"equal limits", sideband_value(-45.0, -40.0, -40.0), 170},
        {"slot ratio of 15 dB", slot_value(std::pow(10.0, 15.0 / 20.0)), 85},
        {"slot ratio of 0 dB", slot_value(1.0), 1},
        {"currents of 0 give no number", unbalance_value({0.0, 0.0, 0.0}), 1},
        {"255.5 is still rounded", 255.5, 255},
        {"just above 255.5", 255.6, 255},
        {"negative", -3.0, 1},
        {"small positive", 0.2, 1},
        {"halves round up", 84.5, 85},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mca_score(c.y), c.score) << c.name << " y = " << c.y;
}

// Checks the record twice: by a round trip through Write and Read, and by unpacking the bytes in
// python. The second check fixes the layout, since a field order changed alike in Write and Read
// would pass the first.
TEST(McaEvaluation, PythonReadsTheResultRecord) {
    McaResult r;
    r.sideband = 85;
    r.unbalance = 129;
    r.slot = 0;
    r.distortion = 7;
    r.current = {10.0, 10.5, 11.0};
    r.phaseShift = {120.0, -120.0, 0.5};
    r.harmonicDistortion = {0.01, 0.02, 0.03};
    r.lineFrequency = 50.0;
    r.synchronous = 25.0;
    r.speed = 24.5;
    r.slip = 0.5;
    // Four score bytes and 13 floats of 4 bytes make 4 + 52 = 56 bytes, with no padding between
    // them.
    std::array<uint8_t, 56> record{};
    r.Write(record);
    const McaResult back = McaResult::Read(record);
    // The record holds floats while McaResult holds doubles. 11.0 is exact in both, so it can be
    // compared for equality; a value such as 0.01 would not survive the trip unchanged.
    EXPECT_EQ(back.current[2], 11.0);
    EXPECT_EQ(back.unbalance, 129);
    const auto out = test::run_python_on(R"PY(
import struct, sys
b = open(sys.argv[1], "rb").read()
v = struct.unpack("<4B13f", b)
print(len(b), *v[:4], *("%g" % x for x in v[4:]))
)PY",
                                         std::string(record.begin(), record.end()));
    // The round trip above has already been checked by now, so without python only the byte layout
    // is skipped.
    if (!out.has_value())
        GTEST_SKIP() << "no python3";
    // The numbers appear in the order of the record: sideband, unbalance, slot and distortion
    // scores, three currents, three phase shifts, three distortions, then line frequency,
    // synchronous speed, speed and slip. The %g format prints six digits and so hides the float
    // rounding of 0.01 to 0.03.
    EXPECT_EQ(*out, "56 85 129 0 7 10 10.5 11 120 -120 0.5 0.01 0.02 0.03 50 25 24.5 0.5\n");
}

class McaRoad : public WaveformRoad {
  protected:
    // Current clamps of 10 mV/A on inputs 0 to 2.
    void SetClamps() {
        // Each clamp is entered in two places, the instrument's input record and the module's
        // setup, and the two must agree.
        for (uint32_t i = 0; i < 3; ++i) {
            r6600::AcSensorSettings sensor;
            sensor.unit = r6600::kUnitAmpere;
            sensor.sensitivity = 10.0f;
            sensor.positionAngle = 0.0f;
            ::instrument().SetInputRecord(i, &sensor);
            module->setup.acSensors[i] = sensor;
        }
    }

    // A 50 Hz current of 14 A peak (9.9 A RMS) in codes of the 10 mV/A clamps.
    static int32_t line_current(int64_t n, int32_t) {
        // One 50 Hz period is 65536 / 50 = 1310.72 samples. As this is not a whole number, the
        // phase is taken from the running sample number and not from a remainder.
        const double t = static_cast<double>(n) / 65536.0;
        // One code is 6900 / 4194304 / 10 = 1.645e-4 A, so the 14 A peak is about 85102 codes.
        return static_cast<int32_t>(std::lround(14.0 * std::cos(2 * std::numbers::pi * 50 * t) /
                                                (6900.0 / 4194304.0 / 10)));
    }
};

// Python writes the three currents to a file and prints the RMS of the rounded codes. The
// processor's currents are compared with these printed values, so the rounding to codes does not
// count as an error.
TEST_F(McaRoad, ThreePhaseCurrentsGiveTheirRmsAndTheUnbalance) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    test::TempDir dir;
    // 50 Hz currents of RMS 10, 10 and 11 A, 120 degrees apart, in codes of 10 mV/A.
    const auto written = test::python_output(R"PY(
import sys
import numpy as np
n = np.arange(65536 * 2); t = n / 65536.0
a = 6900 / 2**22 / 10
codes = np.zeros((len(n), 4), dtype="<i4")
for k, rms in enumerate((10.0, 10.0, 11.0)):
    codes[:, k] = np.round(rms * np.sqrt(2) * np.cos(2 * np.pi * 50 * t - k * 2 * np.pi / 3) / a)
codes.tofile(sys.argv[1] + "/codes.bin")
print(*("%.9g" % np.sqrt(np.mean((codes[:, k] * a)**2)) for k in range(3)))
)PY",
                                             test::quoted(dir.path()));
    // Two seconds of signal hold exactly 100 periods of 50 Hz, so the printed RMS values are taken
    // over whole periods.
    ASSERT_TRUE(written.has_value());
    double expected[3] = {};
    ASSERT_EQ(
        std::sscanf(written->c_str(), "%lf %lf %lf", &expected[0], &expected[1], &expected[2]), 3)
        << *written;
    const test::PlayedSignal signal = test::PlayedSignal::Load(dir.path());
    SetClamps();
    auto d = test::definition_of(r6600::DataTypeMcsa);
    auto* s = d.GetSettings<r6600::McsaSettings>();
    // Without this flag only one phase is evaluated, as the single-phase test below shows.
    s->threePhase = true;
    s->channel = 0;
    s->channel2 = 1;
    s->channel3 = 2;
    s->word1 = 2;       // pole pairs
    s->value1 = 50.0f;  // line frequency
    s->value2 = 0.0f;   // no speed given
    auto buffer = test::item_buffer(1, d);
    auto& mca = static_cast<r6600::DataBufferMca&>(*buffer);
    DataProcessorMca processor;
    Attach(processor, buffer.get());
    EXPECT_EQ(processor.PhaseCount(), 3u);
    std::array<uint8_t, 56> record{};
    uint32_t status = 0;
    int readings = 0;
    processor.AddReadingCallback([&](DataProcessor& p) {
        // Only the first reading is kept; later ones are counted but do not overwrite the copied
        // record and status.
        if (readings++ == 0) {
            record = mca.result;
            status = p.GetStatus();
        }
        return true;
    });
    Play(signal, {1, 1, 1, 0});
    ASSERT_TRUE(Prepare());
    rig.Run(6 * 32);
    ASSERT_GE(readings, 1);
    const McaResult r = McaResult::Read(record);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(r.current[k], expected[k], 0.005 * expected[k]) << k;
    // The same score as for 10, 10 and 11 A in the table above; one step is allowed for the
    // measured currents.
    EXPECT_NEAR(r.unbalance, 129, 1);
    // Each phase leads the next by 120 degrees.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(std::fabs(r.phaseShift[k]), 120.0, 2.0) << k;
    EXPECT_EQ(r.slot, 0);      // no speed: no slot evaluation
    EXPECT_EQ(r.sideband, 0);  // no slip: no sideband evaluation
    // This status bit reports that the speed is missing. The speed test below expects it clear as
    // soon as a speed is known.
    EXPECT_NE(status & 0x80u, 0u);
    EXPECT_FLOAT_EQ(static_cast<float>(r.lineFrequency), 50.0f);
    // The header's line frequency is the line mark's, re-centred on the spectrum's peak.
    EXPECT_NEAR(processor.GetHeader().Get<float>(r6600::DataRecordHeader::kOffsetSupplyFrequency),
                50.0, 1.0);
}

// Runs one phase with no pulse and no speed, and checks that the fields of the other two phases
// stay at zero in both the record and the bands.
TEST_F(McaRoad, SinglePhaseLeavesTheOtherPhasesEmpty) {
    SetClamps();
    auto d = test::definition_of(r6600::DataTypeMcsa);
    auto* s = d.GetSettings<r6600::McsaSettings>();
    s->threePhase = false;
    s->word1 = 2;
    s->value1 = 50.0f;
    s->value2 = 0.0f;
    auto buffer = test::item_buffer(1, d);
    auto& mca = static_cast<r6600::DataBufferMca&>(*buffer);
    DataProcessorMca processor;
    Attach(processor, buffer.get());
    EXPECT_EQ(processor.PhaseCount(), 1u);
    // The bands are sized before the run, so they are in place when the callback calls
    // StoreValues.
    buffer->SetBands(std::vector<std::complex<double>>(7));
    std::array<uint8_t, 56> record{};
    int readings = 0;
    processor.AddReadingCallback([&](DataProcessor& p) {
        if (readings++ == 0) {
            record = mca.result;
            p.StoreValues();
        }
        return true;
    });
    StartSource(line_current);
    ASSERT_TRUE(Prepare());
    rig.Run(6 * 32);
    ASSERT_GE(readings, 1);
    const McaResult r = McaResult::Read(record);
    // The 14 A peak is 14 / 1.414 = 9.9 A RMS.
    EXPECT_GT(r.current[0], 9.0);
    EXPECT_EQ(r.current[1], 0.0);
    EXPECT_EQ(r.current[2], 0.0);
    EXPECT_EQ(r.phaseShift, (std::array<double, 3>{0.0, 0.0, 0.0}));
    // 0 means that no unbalance was evaluated; an evaluated one scores at least 1.
    EXPECT_EQ(r.unbalance, 0);
    EXPECT_EQ(buffer->GetBands()[1], std::complex<double>(0.0, 0.0));
    EXPECT_EQ(buffer->GetBands()[2], std::complex<double>(0.0, 0.0));
}

// The motor's speed: the cell's own value, else the speed the screen gave the modules; with
// neither the slip cannot be found.
TEST_F(McaRoad, TheSpeedIsTheCellsElseTheOneGivenToTheModules) {
    struct Case {
        const char* name;
        float cell;    // the cell's second motor value
        double given;  // the modules' speed information
        double speed;
    };
    // A speed of 0 counts as not given. In the first case both speeds are there and the cell's 23
    // Hz must win over the 24 Hz of the modules.
    const Case cases[] = {
        {"the cell's", 23.0f, 24.0, 23.0},
        {"given to the modules", 0.0f, 24.0, 24.0},
        {"none", 0.0f, 0.0, 0.0},
    };
    SetClamps();
    int32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = test::definition_of(r6600::DataTypeMcsa);
        auto* s = d.GetSettings<r6600::McsaSettings>();
        s->threePhase = false;
        s->word1 = 2;  // pole pairs: 25 Hz synchronous at the 50 Hz line
        s->value1 = 50.0f;
        s->value2 = c.cell;
        auto buffer = test::item_buffer(id++, d);
        auto& mca = static_cast<r6600::DataBufferMca&>(*buffer);
        ::instrument().SetModulesSpeedInfo(c.given, false);
        DataProcessorMca processor;
        // The modules' speed is set before the processor is built and put back to 0 right after
        // Attach. The 24 Hz expected in the second case must therefore be picked up by then, and
        // no speed is left over for the next case.
        Attach(processor, buffer.get());
        ::instrument().SetModulesSpeedInfo(0.0, false);
        std::array<uint8_t, 56> record{};
        uint32_t status = 0;
        // Starts at -1 so that a reading of 0, expected in the last case, differs from a value
        // that was never written.
        double headerSpeed = -1.0;
        int readings = 0;
        processor.AddReadingCallback([&](DataProcessor& p) {
            if (readings++ == 0) {
                record = mca.result;
                status = p.GetStatus();
                headerSpeed = p.GetHeader().GetSpeed();
            }
            return true;
        });
        StartSource(line_current);
        ASSERT_TRUE(Prepare());
        rig.Run(6 * 32);
        ASSERT_GE(readings, 1);
        const McaResult r = McaResult::Read(record);
        EXPECT_DOUBLE_EQ(headerSpeed, c.speed);
        EXPECT_FLOAT_EQ(static_cast<float>(r.speed), static_cast<float>(c.speed));
        EXPECT_FLOAT_EQ(static_cast<float>(r.synchronous), 25.0f);
        if (c.speed > 0.0) {
            // The slip is the synchronous speed less the motor's speed: 25 - 23 = 2 Hz in the
            // first case and 25 - 24 = 1 Hz in the second.
            EXPECT_FLOAT_EQ(static_cast<float>(r.slip), static_cast<float>(25.0 - c.speed));
            EXPECT_EQ(status & 0x80u, 0u);
        } else {
            EXPECT_NE(status & 0x80u, 0u);
        }
        rig.processors.clear();
        source->Disconnect();
        rig.hub.Clear();
        source.reset();
    }
}

// A processor whose signal the hub cannot serve refuses the run instead of running without
// readings.
TEST_F(WaveformRoad, ProcessorsWithoutTheirSignalRefuseTheRun) {
    SetSensors(0.0f, 90.0f);
    auto full = test::item_buffer(1, [] {
        auto d = test::definition_of(r6600::DataTypeSpec);
        d.GetSettings<r6600::SpectrumSettings>()->fullSpectrum = true;
        return d;
    }());
    auto fresp = test::item_buffer(2, test::definition_of(r6600::DataTypeFresp));
    auto aps = test::item_buffer(3, aps_definition(1.0f, 1));
    auto level = test::item_buffer(4, [] {
        auto d = test::definition_of(r6600::DataTypeSoundLevel);
        d.GetSettings<r6600::OctaveSettings>()->unit = r6600::kUnitPascal;
        return d;
    }());
    DataProcessorFullSpec fullProcessor;
    DataProcessorFresp frespProcessor;
    DataProcessorAps apsProcessor;
    DataProcessorLevel levelProcessor;
    // The pairs hold plain pointers; the processors and buffers above own the objects and live
    // until the end of the test.
    const std::pair<DataProcessor*, r6600::DataBuffer*> cases[] = {
        {&fullProcessor, full.get()},
        {&frespProcessor, fresp.get()},
        {&apsProcessor, aps.get()},
        {&levelProcessor, level.get()},
    };
    // The level case must stay last, because it changes the sensors to pascal for whatever follows
    // it.
    for (const auto& [processor, buffer] : cases) {
        // A sound level measures a microphone.
        if (processor == &levelProcessor)
            SetSensors(0.0f, 90.0f, r6600::kUnitPascal);
        Attach(*processor, buffer);
        // Prepare is called on the processor itself, with no source started. The item number in
        // the message, 1 to 4, tells which processor accepted the run.
        EXPECT_FALSE(processor->Prepare(nullptr, nullptr)) << buffer->GetItemId();
    }
}

}  // namespace
