// One value column as it is shown: the value conversions (phase range, dB, detection, unit)
// and the shaft-position offsets of a probe pair. python3 recomputes the offsets.

#include "value_display/value_axis_desc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "core/data_record_header.h"
#include "core/dc_sensor_settings.h"
#include "instrument/instrument_globals.h"
#include "storage/data_buffer_orbit.h"
#include "storage/data_buffer_spec.h"
#include "support/signal_buffer.h"
#include "support/test_support.h"

namespace {

using SpecBuffer = test::SignalBuffer<r6600::DataBufferSpec>;
using test::define_spectrum;

class ExportValues : public ::testing::Test {
  protected:
    void SetUp() override {
        phaseRange_ = instrument_globals().phaseRange;
        define_spectrum(spec, 4, 100.0f);
    }
    void TearDown() override { instrument_globals().phaseRange = phaseRange_; }

    SpecBuffer spec{4, 4};
    int32_t phaseRange_ = 0;
};

TEST_F(ExportValues, PhaseRangeDecibelsAndDetectionAsTheGraphsShowThem) {
    for (int32_t range : {1, 0, 2}) {
        instrument_globals().phaseRange = range;
        const ValueAxisDesc phase(spec, 1, true, true);
        EXPECT_EQ(phase.GetName(), L"P");
        EXPECT_EQ(phase.Convert(-90.0), range == 1 ? 270.0 : -90.0) << range;
    }

    spec.Settings().axeY = 2;
    const ValueAxisDesc db(spec, 0, true, true);
    EXPECT_EQ(db.GetName(), L"A");
    EXPECT_NEAR(db.Convert(1e-3), 60.0, 1e-12);
    EXPECT_EQ(db.GetUnitText().substr(0, 4), L"dB (");  // with the unit and its reference
    // A cepstrum's values are decibels without a reference.
    SpecBuffer cepstrum{22, 4};
    EXPECT_EQ(ValueAxisDesc(cepstrum, 0, true, true).GetUnitText(), L"dB");

    spec.Settings().axeY = 0;
    spec.Settings().detectType = 2;  // peak-to-peak on RMS values
    const ValueAxisDesc pp(spec, 0, true, true);
    EXPECT_EQ(pp.Convert(1.0), 2.8284271247461903);
    // Without transforms the stored value stays.
    const ValueAxisDesc plain(spec, 0, true, false);
    EXPECT_EQ(plain.Convert(1.0), 1.0);

    // A display unit of the same quantity: the linear conversion (m/s^2 to g).
    spec.Settings().detectType = 3;
    spec.Settings().graphUnit = r6600::kUnitGAcceleration;
    const ValueAxisDesc g(spec, 0, true, true);
    EXPECT_NEAR(g.Convert(9.80665), 1.0, 1e-12);
}

// The unit step alone, the whole conversion, and both steps gone once the transforms are
// deleted (the values then pass as stored, without a dangling transform).
TEST_F(ExportValues, UnitValuesStopBeforeTheDetectionAndDeletedTransformsPassValues) {
    spec.amplitude[0] = 9.80665;
    spec.amplitude[3] = 2 * 9.80665;
    spec.Settings().detectType = 2;  // peak-to-peak on RMS values
    spec.Settings().graphUnit = r6600::kUnitGAcceleration;
    ValueAxisDesc g(spec, 0, true, true);
    EXPECT_NEAR(g.UnitValueAt(0), 1.0, 1e-12);
    EXPECT_NEAR(g.UnitValueAt(3), 2.0, 1e-12);
    EXPECT_NEAR(g.ValueAt(3), 2.0 * 2.8284271247461903, 1e-12);

    g.DeleteTransforms();
    EXPECT_EQ(g.UnitValueAt(3), 2 * 9.80665);
    EXPECT_EQ(g.ValueAt(0), 9.80665);
    EXPECT_EQ(g.Convert(-1.5), -1.5);

    g.BuildTransforms(spec, 0, true, true);
    EXPECT_NEAR(g.ValueAt(0), 2.8284271247461903, 1e-12);
}

TEST(ExportShaftPosition, ProbePairsGiveTheStaticCentreOrTheMarkers) {
    struct Case {
        float a, b;
        const char* expected;  // "py" for python's value, else "invalid" or "0"
    };
    const Case cases[] = {{45.0f, -45.0f, "py"}, {10.0f, 20.0f, "invalid"}, {0.0f, 0.0f, "invalid"},
                          {400.0f, 0.0f, "0"},   {30.0f, 0.0f, "py"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + "/" + std::to_string(c.b));
        test::SignalBuffer<r6600::DataBufferOrbit> orbit(3, 8);
        r6600::DcSensorSettings s0, s1;
        s0.positionAngle = c.a;
        s1.positionAngle = c.b;
        orbit.SetDcSensor(0, s0);
        orbit.SetDcSensor(1, s1);
        orbit.Header().Set<float>(r6600::DataRecordHeader::kOffsetDc1, 10.0f);
        orbit.Header().Set<float>(r6600::DataRecordHeader::kOffsetDc2, 20.0f);
        EXPECT_EQ(ValueAxisDesc(orbit, 0, true, false).GetOffset(), 10.0);
        EXPECT_EQ(ValueAxisDesc(orbit, 1, true, false).GetOffset(), 20.0);
        const double x = ValueAxisDesc(orbit, 2, true, false).GetOffset();
        const double y = ValueAxisDesc(orbit, 3, true, false).GetOffset();
        if (std::string(c.expected) == "invalid") {
            EXPECT_EQ(x, INVALID_VALUE);
            EXPECT_EQ(y, INVALID_VALUE);
        } else if (std::string(c.expected) == "0") {
            EXPECT_EQ(x, 0.0);
            EXPECT_EQ(y, 0.0);
        } else {
            if (!test::have_python())
                GTEST_SKIP() << "no python3";
            std::ostringstream script;
            script.precision(17);
            script << "import math\na=math.radians(" << c.a << ");b=math.radians(" << c.b
                   << ")\ns=math.sin(a-b);g0=10.0;g1=20.0\n"
                   << "print(repr((math.cos(a)*g1-math.cos(b)*g0)/s), "
                      "repr((math.sin(b)*g0-math.sin(a)*g1)/s))\n";
            std::ostringstream got;
            got.precision(17);
            const std::string expected = test::run_python(script.str());
            const double px = std::stod(expected.substr(0, expected.find(' ')));
            const double py = std::stod(expected.substr(expected.find(' ') + 1));
            EXPECT_NEAR(x, px, 1e-12 * std::fabs(px) + 1e-12);
            EXPECT_NEAR(y, py, 1e-12 * std::fabs(py) + 1e-12);
        }
    }
}

}  // namespace
