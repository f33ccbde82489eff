// The running-speed, Smax, ultrasound and phase-shift processors on the measuring road: the
// speed converted and averaged from a scripted speed source, the largest radius of an orbit
// and its direction against numpy (of two equal maxima the earlier), the revolution blocks,
// the ultrasound level of the first overall child and the overloads of both children, and
// ratio, difference and coherence of two tones, also at a tracked frequency.

#include <gtest/gtest.h>

#include <fmt/printf.h>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "instrument/instrument_globals.h"
#include "core/definitions.h"
#include "dsp/channel_spectrum_monitor.h"
#include "processors/data_processor_phase_shift.h"
#include "processors/data_processor_smax.h"
#include "processors/data_processor_speed.h"
#include "processors/data_processor_ultrasound.h"
#include "processors/speed_source.h"
#include "storage/data_buffer_aps.h"
#include "storage/data_buffer_phase_shift.h"
#include "storage/data_buffer_smax.h"
#include "storage/data_buffer_static.h"
#include "storage/data_buffer_ultrasound.h"
#include "waveform_road.h"

namespace {

using test::WaveformRoad;

constexpr double kGPerCode = 6900.0 / 4194304.0 / 100.0;  // 100 mV/g
constexpr double kPi = std::numbers::pi;

// A speed source answering its list of speeds (Hz), one per cycle; the last one repeats.
class ListedSpeed : public SignalAnalysis::SpeedSource {
  public:
    ListedSpeed(std::vector<double> list, const int32_t* cycles)
        : speeds(std::move(list)), cycle(cycles) {}
    bool GetSpeeds(bool, double*, uint8_t*, int32_t) override { return true; }
    // The speed of the rig's current cycle.
    double GetSpeed(int32_t) override {
        return speeds[std::min(static_cast<std::size_t>(*cycle), speeds.size() - 1)];
    }
    bool HasSpeed() override { return true; }
    DataProcessor* GetSourceProcessor() const override { return nullptr; }

    std::vector<double> speeds;
    const int32_t* cycle;  // the rig's count
};

// The speed processor with the module's speed flag (it has a tacho record) and fixed speed
// set by the test.
class SpeedProbe : public DataProcessorSpeed {
  public:
    void SetModuleSpeed(bool available, double fixed) {
        speedAvailable = available;
        nominalSpeed = fixed;
    }
};

r6600::DataCellTypeParam speed_definition(r6600::Unit unit, uint32_t averages, int32_t statistic) {
    auto d = test::definition_of(r6600::DataTypeSpeed);
    auto* s = d.GetSettings<r6600::SpeedSettings>();
    s->unit = unit;
    s->numAvg = averages;
    s->statAvg = static_cast<r6600::StatAveragingTypes>(statistic);
    return d;
}

TEST_F(WaveformRoad, SpeedStoresTheConvertedSpeedOnceACycle) {
    // measured: the module measures its speed (the tacho input read as the speed, free
    // running); else its tacho input gives trigger marks and the module's speed is never valid.
    struct Case {
        const char* name;
        r6600::Unit unit;
        uint32_t averages;
        int32_t statistic;
        std::vector<double> speeds;  // empty: no speed source
        bool available;
        bool measured;
        double fixed;
        std::vector<double> stored;
        std::vector<int32_t> finalAt;  // the readings (from 0) that finish
    };
    const std::vector<double> ten = {10, 30, 20, 5, 40, 1, 2, 3, 4, 6, 7};
    const Case cases[] = {
        {"25 Hz in an rpm cell", r6600::kUnitRpm, 1, 0, {25, 25}, true, true, 0.0, {1500, 1500},
         {0, 1}},
        {"in Hz unchanged", r6600::kUnitHz, 1, 0, {12.5}, true, false, 0.0, {12.5}, {0}},
        {"ten with the maximum statistic",
         r6600::kUnitRpm,
         10,
         1,
         ten,
         true,
         true,
         0.0,
         {600, 1800, 1800, 1800, 2400, 2400, 2400, 2400, 2400, 2400, 420},
         {9}},
        {"no speed, the fixed speed instead", r6600::kUnitHz, 1, 0, {0.0}, false, false, 7.5,
         {7.5}, {0}},
        {"no speed, measured: 0", r6600::kUnitHz, 1, 0, {0.0}, true, true, 0.0, {0.0}, {0}},
        {"no speed, not measured: nothing", r6600::kUnitHz, 1, 0, {0.0}, true, false, 0.0, {}, {}},
        {"no speed, no speed at all: nothing", r6600::kUnitHz, 1, 0, {0.0}, false, true, 0.0, {},
         {}},
        {"no source, stopped shaft measured: 0", r6600::kUnitHz, 1, 0, {}, true, true, 0.0, {0.0},
         {0}},
        {"no source, speed not measured: nothing", r6600::kUnitHz, 1, 0, {}, true, false, 0.0, {},
         {}},
        {"no source, not measured, the fixed speed", r6600::kUnitHz, 1, 0, {}, true, false, 7.5,
         {7.5}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto buffer = test::item_buffer(3, speed_definition(c.unit, c.averages, c.statistic));
        auto& value = static_cast<r6600::DataBufferStatic&>(*buffer);
        SpeedProbe processor;
        Attach(processor, buffer.get());
        processor.SetModuleSpeed(c.available, c.fixed);
        if (!c.speeds.empty())
            processor.SetSpeedSource(std::make_shared<ListedSpeed>(c.speeds, &rig.cycles), nullptr);
        std::vector<double> stored;
        std::vector<int32_t> finals;
        processor.AddReadingCallback([&](DataProcessor&) {
            if (buffer->IsFinal())
                finals.push_back(static_cast<int32_t>(stored.size()));
            stored.push_back(value.value);
            return true;
        });
        // No pulses: the measured speed is 0.
        StartSource([](int64_t, int32_t) { return 0; });
        rig.options.tachoMarks = !c.measured;
        ASSERT_TRUE(rig.Setup(*source, 0, 0));
        const std::size_t cycles = std::max<std::size_t>(c.stored.size(), 3);
        while (rig.cycles < static_cast<int32_t>(cycles))
            rig.Run(1);
        // Every cycle stores one reading, or none in any of the (at least three) cycles.
        if (!c.stored.empty())
            stored.resize(std::min(stored.size(), c.stored.size()));
        EXPECT_EQ(stored, c.stored);
        finals.erase(
            std::remove_if(finals.begin(), finals.end(),
                           [&](int32_t i) { return i >= static_cast<int32_t>(c.stored.size()); }),
            finals.end());
        EXPECT_EQ(finals, c.finalAt);
        rig.processors.clear();
        rig.cycles = 0;
        source->Disconnect();
        rig.hub.Clear();
        source.reset();
    }
}

// --- Smax --------------------------------------------------------------------------------

r6600::DataCellTypeParam smax_definition(r6600::DataType type, int32_t samples, uint32_t averages,
                                         bool revolutions = false, float fs = 65536.0f) {
    auto d = test::definition_of(type);
    auto* s = d.GetSettings<r6600::SmaxSettings>();
    s->highpass = 0.0f;
    s->lowpass = 0.0f;
    s->fs = fs;
    s->numSamples = samples;
    s->numAvg = averages;
    s->unit = r6600::kUnitGAcceleration;
    s->trigControl = revolutions;
    return d;
}

class SmaxRoad : public WaveformRoad {
  protected:
    void TearDown() override {
        instrument_globals().SetPhaseSignFlag(false);
        WaveformRoad::TearDown();
    }
    // One revolution of 2048 samples (32 Hz at 65536 Hz): X = a cos + dx, Y = b sin (g),
    // as codes of both channels.
    void MakeOrbit(double a, double dx, double b) {
        codes.assign(2 * 2048, 0);
        for (int i = 0; i < 2048; ++i) {
            const double theta = 2 * kPi * i / 2048.0;
            codes[2 * i] =
                static_cast<int32_t>(std::lround((a * std::cos(theta) + dx) / kGPerCode));
            codes[2 * i + 1] = static_cast<int32_t>(std::lround(b * std::sin(theta) / kGPerCode));
        }
    }
    void StartOrbit(std::function<bool(int64_t)> pulse = {}) {
        const std::vector<int32_t>* c = &codes;
        StartSource(
            [c](int64_t n, int32_t channel) {
                return channel < 2 ? (*c)[static_cast<std::size_t>(n % 2048) * 2 +
                                          static_cast<std::size_t>(channel)]
                                   : 0;
            },
            std::move(pulse), {1, 1, 0, 0});
    }
    // numpy's largest radius of the played revolution, in machine axes for sensors at 0 and
    // 90 degrees, and the direction degrees(atan2(u, v)) at its first maximum.
    std::pair<double, double> NumpyMaximum() {
        test::TempDir dir;
        std::string bytes;
        for (int32_t v : codes)
            for (int b = 0; b < 4; ++b)
                bytes.push_back(static_cast<char>(static_cast<uint32_t>(v) >> (8 * b)));
        test::write_bytes(dir / "codes.bin", bytes);
        const auto out =
            test::python_output(R"PY(
import sys
import numpy as np
c = np.fromfile(sys.argv[1] + "/codes.bin", dtype="<i4").reshape(-1, 2)
f = float(sys.argv[2])
X, Y = c[:, 0] * f, c[:, 1] * f
a1, a2 = np.radians(0.0), np.radians(90.0)
s = np.sin(a1 - a2)
u = (Y * np.cos(a1) - X * np.cos(a2)) / s
v = (X * np.sin(a2) - Y * np.sin(a1)) / s
r = np.hypot(u, v)
k = int(np.argmax(u * u + v * v))
print(repr(float(r.max())), repr(float(np.degrees(np.arctan2(u[k], v[k])))))
)PY",
                                test::quoted(dir.path()) + " " + fmt::sprintf("%.17g", Factor(0)));
        EXPECT_TRUE(out.has_value());
        double r = 0.0, angle = 0.0;
        EXPECT_EQ(std::sscanf(out->c_str(), "%lf %lf", &r, &angle), 2) << *out;
        return {r, angle};
    }

    std::vector<int32_t> codes;
};

TEST_F(SmaxRoad, RealSmaxOfACircleAndAnOffsetEllipse) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    struct Case {
        double a, dx, b;
    };
    for (const Case& c : {Case{50.0, 0.0, 50.0}, Case{50.0, 5.0, 40.0}}) {
        SCOPED_TRACE(c.dx);
        SetSensors(0.0f, 90.0f);
        auto buffer = test::item_buffer(5, smax_definition(r6600::DataTypeSmax, 2048, 1));
        auto& value = static_cast<r6600::DataBufferStatic&>(*buffer);
        DataProcessorRealSmax processor;
        Attach(processor, buffer.get());
        std::vector<double> stored;
        processor.AddReadingCallback([&](DataProcessor&) {
            stored.push_back(value.value);
            return true;
        });
        MakeOrbit(c.a, c.dx, c.b);
        StartOrbit();
        ASSERT_TRUE(Prepare());
        EXPECT_EQ(processor.BlockLength(), 2048u);
        rig.Run(6);
        ASSERT_GE(stored.size(), 2u);
        const auto [r, angle] = NumpyMaximum();
        (void)angle;
        for (double s : stored)
            EXPECT_NEAR(s, r, 1e-9);
        EXPECT_NEAR(stored[0], c.a + c.dx, (c.a + c.dx) * 1e-6);
        rig.processors.clear();
        source->Disconnect();
        rig.hub.Clear();
        source.reset();
    }
}

TEST_F(SmaxRoad, ComplexSmaxPointsAlongTheLargestRadius) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    for (const bool flipped : {false, true}) {
        SCOPED_TRACE(flipped);
        instrument_globals().SetPhaseSignFlag(flipped);
        SetSensors(0.0f, 90.0f);
        auto buffer = test::item_buffer(6, smax_definition(r6600::DataTypeComplexSmax, 2048, 1));
        auto& smax = static_cast<r6600::DataBufferSmax&>(*buffer);
        DataProcessorComplexSmax processor;
        Attach(processor, buffer.get());
        std::vector<std::pair<double, double>> stored;
        processor.AddReadingCallback([&](DataProcessor&) {
            stored.emplace_back(smax.amplitude, smax.phase);
            return true;
        });
        // The ellipse turned so that its far end lies off the axes.
        MakeOrbit(50.0, 5.0, 40.0);
        for (int i = 0; i < 2048; ++i) {
            const double x = codes[2 * i], y = codes[2 * i + 1];
            codes[2 * i] = static_cast<int32_t>(std::lround(0.8 * x - 0.6 * y));
            codes[2 * i + 1] = static_cast<int32_t>(std::lround(0.6 * x + 0.8 * y));
        }
        StartOrbit();
        ASSERT_TRUE(Prepare());
        rig.Run(4);
        ASSERT_GE(stored.size(), 1u);
        const auto [r, angle] = NumpyMaximum();
        EXPECT_NEAR(stored[0].first, r, 1e-9);
        EXPECT_NEAR(stored[0].second, flipped ? -angle : angle, 1e-9);
        rig.processors.clear();
        source->Disconnect();
        rig.hub.Clear();
        source.reset();
    }
}

TEST_F(SmaxRoad, OfTwoEqualMaximaTheEarlierGivesTheDirection) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    SetSensors(0.0f, 90.0f);
    // Revolution blocks start at the pulse of sample 0. X reaches +30 g at sample 300 and
    // -30 g at sample 1300 (the same radius, opposite directions), 10 g elsewhere; Y is 0.
    auto buffer =
        test::item_buffer(6, smax_definition(r6600::DataTypeComplexSmax, 1, 1, true, 65536.0f));
    auto& smax = static_cast<r6600::DataBufferSmax&>(*buffer);
    DataProcessorComplexSmax processor;
    Attach(processor, buffer.get());
    std::vector<double> angles;
    processor.AddReadingCallback([&](DataProcessor&) {
        angles.push_back(smax.phase);
        return true;
    });
    codes.assign(2 * 2048, 0);
    for (int i = 0; i < 2048; ++i) {
        const double x = i == 300 ? 30.0 : i == 1300 ? -30.0 : 10.0;
        codes[2 * i] = static_cast<int32_t>(std::lround(x / kGPerCode));
    }
    StartOrbit([](int64_t n) { return n % 2048 == 0; });
    ASSERT_TRUE(Prepare());
    rig.Run(8);
    ASSERT_GE(angles.size(), 1u);
    test::TempDir dir;
    std::string bytes;
    for (int32_t v : codes)
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<char>(static_cast<uint32_t>(v) >> (8 * b)));
    test::write_bytes(dir / "codes.bin", bytes);
    const auto out = test::python_output(R"PY(
import sys
import numpy as np
c = np.fromfile(sys.argv[1] + "/codes.bin", dtype="<i4").reshape(-1, 2)
f = float(sys.argv[2])
X, Y = c[:, 0] * f, c[:, 1] * f
a1, a2 = np.radians(0.0), np.radians(90.0)
s = np.sin(a1 - a2)
u = (Y * np.cos(a1) - X * np.cos(a2)) / s
v = (X * np.sin(a2) - Y * np.sin(a1)) / s
r2 = u * u + v * v
k = np.flatnonzero(r2 == r2.max())
print(len(k), int(k[0]), repr(float(np.degrees(np.arctan2(u[k[0]], v[k[0]])))),
      repr(float(np.degrees(np.arctan2(u[k[-1]], v[k[-1]])))))
)PY",
                                         test::quoted(dir.path()) + " " +
                                             fmt::sprintf("%.17g", Factor(0)));
    ASSERT_TRUE(out.has_value());
    int count = 0, first = 0;
    double earlier = 0.0, later = 0.0;
    ASSERT_EQ(std::sscanf(out->c_str(), "%d %d %lf %lf", &count, &first, &earlier, &later), 4)
        << *out;
    ASSERT_EQ(count, 2);  // exactly equal radii
    ASSERT_EQ(first, 300);
    ASSERT_GT(std::fabs(earlier - later), 90.0);
    for (double angle : angles)
        EXPECT_NEAR(angle, earlier, 1e-9);
}

TEST_F(SmaxRoad, AveragedMaximaFinishAtTheRequestedCount) {
    SetSensors(0.0f, 90.0f);
    auto definition = smax_definition(r6600::DataTypeSmax, 2048, 3);
    definition.GetSettings<r6600::SmaxSettings>()->statAvg =
        static_cast<r6600::StatAveragingTypes>(1);
    auto buffer = test::item_buffer(7, definition);
    DataProcessorRealSmax processor;
    Attach(processor, buffer.get());
    std::vector<std::pair<int32_t, bool>> seen;
    processor.AddReadingCallback([&](DataProcessor& p) {
        seen.emplace_back(p.GetHeader().GetAverages(), buffer->IsFinal());
        return true;
    });
    MakeOrbit(10.0, 0.0, 10.0);
    StartOrbit();
    ASSERT_TRUE(Prepare());
    rig.Run(12);
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(
        std::vector(seen.begin(), seen.begin() + 4),
        (std::vector<std::pair<int32_t, bool>>{{1, false}, {2, false}, {3, true}, {1, false}}));
}

TEST_F(SmaxRoad, SensorsAtOneAngleStoreTheMissingValue) {
    SetSensors(0.0f, 90.0f);
    auto buffer = test::item_buffer(8, smax_definition(r6600::DataTypeSmax, 2048, 4));
    auto& value = static_cast<r6600::DataBufferStatic&>(*buffer);
    DataProcessorRealSmax processor;
    Attach(processor, buffer.get());
    SetSensors(30.0f, 30.0f);  // changed after Init: no orbit
    std::vector<std::pair<double, bool>> stored;
    processor.AddReadingCallback([&](DataProcessor&) {
        stored.emplace_back(value.value, buffer->IsFinal());
        return true;
    });
    MakeOrbit(50.0, 0.0, 50.0);
    StartOrbit();
    ASSERT_TRUE(Prepare());
    rig.Run(6);
    ASSERT_GE(stored.size(), 1u);
    for (const auto& [v, final] : stored) {
        EXPECT_TRUE(r6600::is_invalid(v));
        EXPECT_TRUE(final);
    }
}

TEST_F(SmaxRoad, RevolutionBlocksSpanTheirRevolutions) {
    struct Case {
        int32_t asked;
        float fs;
        int32_t revolutions;
        uint32_t block;
    };
    for (const Case& c : {Case{4, 2048.0f, 4, 16384u}, Case{0, 65536.0f, 1, 131072u},
                          Case{2, 65536.0f, 2, 262144u}}) {
        SCOPED_TRACE(c.asked);
        SetSensors(0.0f, 90.0f);
        auto buffer = test::item_buffer(
            9, smax_definition(r6600::DataTypeSmax, c.revolutions, 1, true, c.fs));
        auto& value = static_cast<r6600::DataBufferStatic&>(*buffer);
        DataProcessorRealSmax processor;
        AttachThenChange(processor, buffer.get(),
                         smax_definition(r6600::DataTypeSmax, c.asked, 1, true, c.fs));
        std::vector<double> stored;
        processor.AddReadingCallback([&](DataProcessor&) {
            stored.push_back(value.value);
            return true;
        });
        MakeOrbit(20.0, 0.0, 20.0);
        StartOrbit([](int64_t n) { return n % 2048 == 0; });
        ASSERT_TRUE(Prepare());
        EXPECT_EQ(processor.Revolutions(), c.revolutions);
        EXPECT_EQ(processor.BlockLength(), c.block);
        if (c.fs == 65536.0f) {
            rig.Run(8);
            ASSERT_GE(stored.size(), 1u);
            EXPECT_NEAR(stored[0], 20.0, 20.0 * 1e-6);
            EXPECT_EQ(processor.GetStatus() & DataProcessor::kStatusNoPulse, 0u);
        }
        rig.processors.clear();
        source->Disconnect();
        rig.hub.Clear();
        source.reset();
    }
}

// --- Ultrasound ----------------------------------------------------------------------------

TEST(UltrasoundLevel, DecibelsOverOneThousandth) {
    EXPECT_NEAR(ultrasound_level(0.001), 0.0, 1e-12);
    EXPECT_NEAR(ultrasound_level(1.0), 60.0, 1e-12);
    EXPECT_TRUE(r6600::is_invalid(ultrasound_level(0.0)));
    EXPECT_TRUE(r6600::is_invalid(ultrasound_level(-1.0)));
    EXPECT_TRUE(r6600::is_invalid(ultrasound_level(r6600::invalid_double())));
}

TEST_F(WaveformRoad, UltrasoundLevelOfTheFirstChildAndItsOverloads) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    sourceRate = 196608;
    SetSensors();
    auto buffer = test::item_buffer(4, test::definition_of(r6600::DataTypeUltrasound));
    auto& ultra = static_cast<r6600::DataBufferUltrasound&>(*buffer);
    DataProcessorUltrasound processor;
    Attach(processor, buffer.get());
    std::vector<std::array<double, 3>> stored;  // child value, level, second value
    std::vector<uint32_t> statuses;
    processor.AddReadingCallback([&](DataProcessor& p) {
        const auto* first = dynamic_cast<r6600::DataBufferStatic*>(ultra.GetSubBuffer(0));
        stored.push_back({first->value, ultra.level, ultra.crest});
        statuses.push_back(p.GetStatus());
        return true;
    });
    StartSource(
        [](int64_t n, int32_t) {
            return static_cast<int32_t>(
                200000 * std::sin(2 * kPi * 30000.0 * static_cast<double>(n) / 196608.0));
        },
        {}, {1, 0, 0, 0}, 0.5, 768);  // blocks of 6144 samples: whole marks at 4096 Hz
    ASSERT_TRUE(Prepare());
    rig.Run(60);
    ASSERT_GE(stored.size(), 1u);
    std::string values;
    for (const auto& s : stored)
        values += fmt::sprintf("%.17g %.17g\n", s[0], s[1]);
    const auto out = test::run_python_on(R"PY(
import sys, math
bad = 0
for line in open(sys.argv[1]):
    v, level = map(float, line.split())
    if not (v > 0) or abs(20 * math.log10(v / 0.001) - level) > 1e-12:
        bad += 1
print(bad)
)PY",
                                         values);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(*out, "0\n");
    for (const auto& s : stored)
        EXPECT_FALSE(r6600::is_invalid(s[2]));
    for (uint32_t status : statuses)
        EXPECT_EQ(status & 3u, 0u);

    // An overload of the children's channel shows in the reading's status.
    ProcessorCycleFlags overload;
    overload.acOverload[0] = 1;
    const std::size_t before = statuses.size();
    rig.flags = overload;
    rig.Run(60);
    ASSERT_GT(statuses.size(), before);
    EXPECT_NE(statuses.back() & 1u, 0u);
}

TEST_F(WaveformRoad, UltrasoundShowsAnOverloadOfItsSecondChild) {
    sourceRate = 196608;
    SetSensors();
    auto buffer = test::item_buffer(4, test::definition_of(r6600::DataTypeUltrasound));
    auto& ultra = static_cast<r6600::DataBufferUltrasound&>(*buffer);
    // The second child on input 1, which only it measures.
    *ultra.GetSubBuffer(1)->GetItemTypeParam().GetFirstChannelPtr() = 1;
    DataProcessorUltrasound processor;
    Attach(processor, buffer.get());
    std::vector<uint32_t> statuses;
    processor.AddReadingCallback([&](DataProcessor& p) {
        statuses.push_back(p.GetStatus());
        return true;
    });
    StartSource(
        [](int64_t n, int32_t) {
            return static_cast<int32_t>(
                200000 * std::sin(2 * kPi * 30000.0 * static_cast<double>(n) / 196608.0));
        },
        {}, {1, 1, 0, 0}, 0.5, 768);
    ASSERT_TRUE(Prepare());
    rig.Run(60);
    ASSERT_GE(statuses.size(), 1u);
    EXPECT_EQ(statuses.back() & 1u, 0u);
    ProcessorCycleFlags overload;
    overload.acOverload[1] = 1;
    const std::size_t before = statuses.size();
    rig.flags = overload;
    rig.Run(60);
    ASSERT_GT(statuses.size(), before);
    EXPECT_NE(statuses.back() & 1u, 0u);
}

// --- Phase shift ---------------------------------------------------------------------------

r6600::DataCellTypeParam phase_shift_definition(double frequency, uint32_t averages) {
    auto d = test::definition_of(r6600::DataTypePhaseShift);
    auto* s = d.GetSettings<r6600::PhaseShiftSettings>();
    s->channel = 0;
    s->channel2 = 1;
    s->frequency = frequency;
    s->numAvg = averages;
    s->resolutionAps = 4;
    return d;
}

// The phase-shift processor with the module's fixed speed set by the test: every reading
// starts with it in its header.
class ShiftProbe : public DataProcessorPhaseShift {
  public:
    void SetFixedSpeed(double speed) {
        nominalSpeed = speed;
        header.SetSpeed(speed);
    }
};

// A speed-check monitor whose result is the frequency of a tone it has analysed (0.5 Hz
// lines: a tone on a line gives its frequency but for the peak interpolation's rounding).
std::unique_ptr<ChannelSpectrumMonitor> tracker_at(double hz) {
    const SpeedSearch search{hz, 5, 0.5};
    auto monitor = std::make_unique<ChannelSpectrumMonitor>(search, 65536.0, 0);
    std::vector<double> tone(static_cast<std::size_t>(monitor->BlockLength()));
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = std::cos(2 * kPi * hz * static_cast<double>(i) / 65536.0);
    monitor->Push(tone.data(), static_cast<int32_t>(tone.size()));
    return monitor;
}

TEST_F(WaveformRoad, PhaseShiftOfTwoTonesAtOneFrequency) {
    struct Case {
        double shift;
        double stored;
        double toneHz;  // the cell's fixed frequency is 64 Hz
        bool tracked;   // the children follow a tracker at the tone
        double ratioTolerance;
    };
    // The block of four revolutions carries the symmetric Hanning window (N - 1 in its
    // cosine), which lets a little of a tone's negative-frequency image into its order line:
    // each child's amplitude depends on the tone's phase by up to some 5e-4. Equal phases
    // give the ratio exactly; shifted ones within 1e-3.
    const Case cases[] = {
        {0.0, 0.0, 64.0, false, 1e-5},
        {30.0, 30.0, 64.0, false, 1e-3},
        {190.0, -170.0, 64.0, false, 1e-3},
        {30.0, 30.0, 50.0, true, 1e-3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shift * 1000 + c.toneHz);
        SetSensors();
        auto buffer = test::item_buffer(2, phase_shift_definition(64.0, 4));
        auto& shift = static_cast<r6600::DataBufferPhaseShift&>(*buffer);
        ShiftProbe processor;
        Attach(processor, buffer.get());
        // The children measure at a fixed or tracked frequency and report no speed: the
        // header keeps its own.
        processor.SetFixedSpeed(12.5);
        struct Reading {
            double ratio, shift, coherence, speed, first;
            int32_t averages;
            bool final;
        };
        std::vector<Reading> seen;
        const auto& first = static_cast<const r6600::DataBufferAps&>(*shift.GetSubBuffer(0));
        processor.AddReadingCallback([&](DataProcessor& p) {
            seen.push_back({shift.ratio, shift.shift, shift.coherence, p.GetHeader().GetSpeed(),
                            first.amplitude, p.GetHeader().GetAverages(), buffer->IsFinal()});
            return true;
        });
        const double rad = c.shift * kPi / 180.0;
        const double hz = c.toneHz;
        StartSource(
            [rad, hz](int64_t n, int32_t channel) {
                const double theta = 2 * kPi * hz * static_cast<double>(n) / 65536.0;
                const double x = channel == 0 ? std::cos(theta) : 2.0 * std::cos(theta + rad);
                return static_cast<int32_t>(std::lround(x / kGPerCode));
            },
            {}, {1, 1, 0, 0});
        ASSERT_TRUE(Prepare());
        std::unique_ptr<ChannelSpectrumMonitor> tracker;
        if (c.tracked) {
            tracker = tracker_at(c.toneHz);
            ASSERT_NEAR(tracker->Result(), c.toneHz, 1e-4);
            processor.SetSpectrumTracker(tracker.get());
        }
        rig.Run(80);
        // The first average spans the settling of the channels' filters; the second is
        // measured on the settled tones.
        ASSERT_GE(seen.size(), 8u);
        for (std::size_t i = 0; i < 8; ++i) {
            EXPECT_EQ(seen[i].averages, static_cast<int32_t>(i % 4 + 1));
            EXPECT_EQ(seen[i].final, i % 4 == 3);
            EXPECT_EQ(seen[i].speed, 12.5);
            if (i < 4)
                continue;
            EXPECT_NEAR(seen[i].ratio, 2.0, c.ratioTolerance);
            // Followed, the children analyse the tracker's interpolated line, a few
            // micro-hertz off the tones.
            EXPECT_NEAR(seen[i].shift, c.stored, c.tracked ? 0.1 : 0.01);
            EXPECT_NEAR(seen[i].coherence, 1.0, 1e-6);
            // The first child measures the whole tone (1 g at 100 mV/g: 70.7 mV RMS, less the
            // channel filters' 2 %); off its line it would see some 60 % of it.
            EXPECT_NEAR(seen[i].first, 100.0 * std::sqrt(0.5), 2.0);
        }
        rig.processors.clear();
        source->Disconnect();
        rig.hub.Clear();
        source.reset();
    }
}

}  // namespace
