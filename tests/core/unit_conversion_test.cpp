/*
 * Pins the unit conversion functions to worked numbers, from bare factors up to whole amplitude
 * and phase pairs. A linear conversion is a factor and an offset; where two units differ by
 * integration or differentiation over time, an order says how often, and the angular frequency
 * then enters through the phasor step. Two ways of reporting failure run through the tests: some
 * functions return false, others throw std::runtime_error with a fixed text. A third outcome,
 * DBL_MAX, stands for "no value" and passes through conversions instead of being scaled.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "core/phasor.h"
#include "core/unit_conversion.h"
#include "core/value_with_unit.h"

namespace {

using r6600::Unit;
constexpr double kInvalid = DBL_MAX;
constexpr double kPi = 3.141592653589793;

// A converted value is value * factor + offset, so 100 degrees Celsius gives 100 * 1.8 + 32 = 212
// Fahrenheit. A positive order asks for that many integrations and a negative one for
// differentiations. For g to micrometres the factor only turns g into micrometres per second
// squared; order 2 leaves the two integrations to the caller.
TEST(UnitConversion, LinearAndCrossQuantityTable) {
    const Unit mms = r6600::kUnitMmPerS, ms = r6600::kUnitMPerS, um = r6600::kUnitMicrometre;
    const Unit m = r6600::kUnitMetre, acc = r6600::kUnitMPerS2, g = r6600::kUnitGAcceleration;
    const Unit hz = r6600::kUnitHz, rpm = r6600::kUnitRpm, c = r6600::kUnitCelsius;
    const Unit f = r6600::kUnitFahrenheit, k = r6600::kUnitKelvin;
    Unit abc, abc2, upper;
    abc.SetUser(L"abc");
    abc2.SetUser(L"abc");
    upper.SetUser(L"ABC");
    struct Case {
        const Unit* from;
        const Unit* to;
        bool plain;  // unit_conversion
        bool ex;     // unit_conversion_ex
        double factor, offset;
        int32_t order;
    } cases[] = {
        {&c, &f, true, true, 1.8, 32.0, 0},
        {&k, &c, true, true, 1.0, -273.15, 0},
        {&g, &acc, true, true, 9.80665, 0.0, 0},
        {&ms, &mms, true, true, 1000.0, 0.0, 0},
        {&hz, &rpm, true, true, 60.0, 0.0, 0},
        {&ms, &m, false, true, 1.0, 0.0, 1},
        {&mms, &um, false, true, 1000.0, 0.0, 1},
        {&m, &acc, false, true, 1.0, 0.0, -2},
        {&g, &um, false, true, 1e6 / 0.10197162129779283, 0.0, 2},
        {&hz, &m, false, false, 1.0, 0.0, 0},
        {&abc, &abc2, true, true, 1.0, 0.0, 0},
        {&abc, &upper, false, false, 1.0, 0.0, 0},
        {&abc, &m, false, false, 1.0, 0.0, 0},
        {nullptr, &m, false, false, 1.0, 0.0, 0},
    };
    for (const Case& t : cases) {
        // A null source is shown as -1; the target is dereferenced unchecked, so each row must
        // give one.
        const std::string what = std::to_string(t.from ? t.from->GetType() : -1) + "->" +
                                 std::to_string(t.to->GetType());
        // Start values that no row expects, so a call that returns true without writing its
        // outputs fails.
        double factor = -1, offset = -1;
        const bool plain = r6600::unit_conversion(t.from, t.to, factor, offset);
        EXPECT_EQ(plain, t.plain) << what;
        if (plain) {
            EXPECT_NEAR(factor, t.factor, 1e-12 * std::fabs(t.factor)) << what;
            EXPECT_NEAR(offset, t.offset, 1e-12) << what;
        }
        int32_t order = 99;
        EXPECT_EQ(r6600::unit_conversion_ex(t.from, t.to, factor, offset, order), t.ex) << what;
        // After a refusal the order and factor are not compared, as the table holds only filler
        // for them.
        if (t.ex) {
            EXPECT_EQ(order, t.order) << what;
            EXPECT_NEAR(factor, t.factor, 1e-9 * std::fabs(t.factor)) << what;
        }
    }
}

TEST(UnitConversion, ValueConversionsKeepTheNoValueMarker) {
    const Unit mms = r6600::kUnitMmPerS, ms = r6600::kUnitMPerS, um = r6600::kUnitMicrometre;
    const int32_t peak = 1, rms = 3;
    double out = 0;
    EXPECT_TRUE(r6600::convert_value(1.0, out, &ms, &mms, &rms, &peak));
    // 1 m/s RMS is 1000 mm/s RMS, and the peak of a sine is sqrt(2) times that, about 1414.2.
    EXPECT_DOUBLE_EQ(out, 1000.0 * std::sqrt(2.0));
    EXPECT_TRUE(r6600::convert_value(static_cast<double>(FLT_MAX), out, &ms, &mms, &rms, &peak));
    EXPECT_EQ(out, kInvalid);
    // A pair that needs an integration cannot be converted without a frequency, so the result is
    // the marker. A null unit, below, also returns false but hands the input through.
    EXPECT_FALSE(r6600::convert_value(1.0, out, &ms, &um, nullptr, nullptr));  // order 1
    EXPECT_EQ(out, kInvalid);
    EXPECT_FALSE(r6600::convert_value(3.0, out, nullptr, &um, nullptr, nullptr));
    EXPECT_EQ(out, 3.0);

    double x = 2.0;
    EXPECT_TRUE(r6600::convert_value_in_place(x, &ms, &mms));
    EXPECT_EQ(x, 2000.0);
    // Unlike the two-variable form, the in-place form leaves the value alone when it refuses.
    EXPECT_FALSE(r6600::convert_value_in_place(x, &ms, &um));
    EXPECT_EQ(x, 2000.0);
    // Infinity becomes the marker and counts as success even for a pair that was refused for a
    // finite value just above.
    x = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(r6600::convert_value_in_place(x, &ms, &um));
    EXPECT_EQ(x, kInvalid);

    EXPECT_EQ(r6600::convert_value_or_throw(kInvalid, &ms, &mms), kInvalid);
    EXPECT_EQ(r6600::convert_value_or_throw(0.5, &ms, &mms), 500.0);
    // An incompatible unit and a null one must end in the same exception text.
    for (const Unit* to : {&um, static_cast<const Unit*>(nullptr)}) {
        try {
            r6600::convert_value_or_throw(1.0, &ms, to);
            // Reached only if the call returned; without it a missing exception would go
            // unnoticed.
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Error while recalculating value.");
        }
    }

    double v = 2.0;
    EXPECT_TRUE(r6600::apply_detection(v, &peak, &rms));
    // Peak to RMS divides by sqrt(2), and 2 / sqrt(2) is sqrt(2) again.
    EXPECT_DOUBLE_EQ(v, std::sqrt(2.0));
    EXPECT_FALSE(r6600::apply_detection(v, &peak, nullptr));
}

TEST(UnitConversion, AmplitudePhaseIntegratesAfterTheDetection) {
    const Unit mms = r6600::kUnitMmPerS, um = r6600::kUnitMicrometre, hz = r6600::kUnitHz;
    const Unit rpm = r6600::kUnitRpm;
    const int32_t rms = 3, pp = 2;
    double a = 0, p = 0, f = 0;
    EXPECT_TRUE(r6600::convert_amplitude_phase(1.0, 0.0, 10.0, a, p, f, &mms, &um, &hz, &hz, &rms,
                                               &rms, false));
    // 1 mm/s is 1000 um/s; divided by 2 * pi * 10 = 62.83 this gives 15.915 um. One integration
    // also turns the phase by -90 degrees.
    EXPECT_NEAR(a, 15.915494, 1e-6);
    EXPECT_DOUBLE_EQ(p, -90.0);
    EXPECT_EQ(f, 10.0);

    // The frequency in RPM, the detection RMS to peak-to-peak, the phase convention set.
    EXPECT_TRUE(r6600::convert_amplitude_phase(1.0, 0.0, 600.0, a, p, f, &mms, &um, &rpm, &hz, &rms,
                                               &pp, true));
    // 600 RPM is 10 Hz, and RMS to peak-to-peak is 2 * sqrt(2), so the result is 15.915 * 2.828 =
    // 45.016 um. The convention flag adds 180 degrees to the -90.
    EXPECT_NEAR(a, 1000.0 * 2.8284271247461903 / (2 * kPi * 10.0), 1e-9);
    EXPECT_DOUBLE_EQ(p, 90.0);
    EXPECT_DOUBLE_EQ(f, 10.0);

    // Integrating divides by the frequency, so zero has no answer and all three outputs become the
    // marker, the frequency included.
    EXPECT_FALSE(r6600::convert_amplitude_phase(1.0, 0.0, 0.0, a, p, f, &mms, &um, &hz, &hz, &rms,
                                                &rms, false));
    EXPECT_EQ(a, kInvalid);
    EXPECT_EQ(p, kInvalid);
    EXPECT_EQ(f, kInvalid);

    // Missing detection: outputs are the inputs.
    EXPECT_FALSE(r6600::convert_amplitude_phase(1.0, 5.0, 10.0, a, p, f, &mms, &um, &hz, &hz,
                                                nullptr, &rms, false));
    EXPECT_EQ(a, 1.0);
    EXPECT_EQ(p, 5.0);

    // The struct form takes units and detections by pointer, so what they point to must live until
    // the call.
    r6600::AmplitudePhaseConversion c;
    c.amplitude = 1.0;
    c.frequency = 10.0;
    c.amplitudeFrom = &mms;
    c.amplitudeTo = &um;
    c.frequencyFrom = c.frequencyTo = &hz;
    c.detectionFrom = c.detectionTo = &rms;
    EXPECT_TRUE(r6600::convert_amplitude_phase(c));
    EXPECT_NEAR(c.outAmplitude, 15.915494, 1e-6);

    // The short form returns the amplitude directly and has no flag to report failure with, so it
    // throws.
    EXPECT_NEAR(r6600::convert_amplitude(1.0, 10.0, &mms, &um), 15.915494, 1e-6);
    try {
        r6600::convert_amplitude(1.0, 0.0, &mms, &um);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Error while recalculating amplitude.");
    }
}

TEST(UnitConversion, ConverterAndValueWithUnit) {
    // With the last argument true an impossible pair gives the identity, factor 1 and offset 0;
    // with false the constructor throws.
    const r6600::UnitConverter tolerant(r6600::kUnitHz, r6600::kUnitMetre, true);
    EXPECT_EQ(tolerant.factor, 1.0);
    EXPECT_EQ(tolerant.offset, 0.0);
    EXPECT_THROW(r6600::UnitConverter(r6600::kUnitHz, r6600::kUnitMetre, false),
                 std::runtime_error);
    const r6600::UnitConverter c(r6600::kUnitCelsius, r6600::kUnitKelvin, false);
    EXPECT_DOUBLE_EQ(c.offset, 273.15);

    using r6600::ValueWithUnit;
    const ValueWithUnit diameter(1.0, r6600::kUnitMetre);
    const ValueWithUnit speed(3.14159, r6600::kUnitMPerS);
    // Circumferential speed is pi * diameter * frequency, so 3.14159 m/s on 1 m is just under 1
    // Hz. The tolerance covers the shortened pi.
    EXPECT_NEAR(speed.ConvertTo(r6600::kUnitHz, diameter).GetValue(), 1.0, 1e-5);
    EXPECT_NEAR(
        ValueWithUnit(1.0, r6600::kUnitHz).ConvertTo(r6600::kUnitMPerS, diameter).GetValue(), kPi,
        1e-12);
    // 1000 mm diameter, the answer in RPM.
    EXPECT_NEAR(
        speed.ConvertTo(r6600::kUnitRpm, ValueWithUnit(1000.0, r6600::kUnitMillimetre)).GetValue(),
        60.0, 1e-3);
    // The speed is divided by the diameter, so a zero diameter has its own message. Leaving the
    // diameter out gives the general one.
    try {
        speed.ConvertTo(r6600::kUnitHz, ValueWithUnit(0.0, r6600::kUnitMetre));
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "undefined diameter");
    }
    try {
        speed.ConvertTo(r6600::kUnitHz);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "unit conversion error");
    }
    EXPECT_EQ(ValueWithUnit(DBL_MAX, r6600::kUnitMPerS).ConvertTo(r6600::kUnitMmPerS).GetValue(),
              kInvalid);
    EXPECT_EQ(ValueWithUnit(1.5, r6600::kUnitMmPerS).GetText(3, true, false, false), L"1.5 mm/s");
    EXPECT_TRUE(ValueWithUnit(1.5, r6600::kUnitMmPerS).IsGreaterThan(1.0));
    // Without a unit the comparison is false although 1.5 is above 1.0.
    EXPECT_FALSE(ValueWithUnit(1.5, Unit()).IsGreaterThan(1.0));
}

// Angles fold into the range above -180 up to and including 180, so -180 becomes 180 and 725
// becomes 725 - 720 = 5. The marker must come back unfolded.
TEST(Phasor, NormalizeAngle) {
    const double nan = std::nan("");
    struct Case {
        double in, out;
    } cases[] = {{180, 180},  {-180, 180}, {540, 180}, {-540, 180},         {359, -1},
                 {-190, 170}, {725, 5},    {0, 0},     {kInvalid, kInvalid}};
    for (const Case& c : cases)
        EXPECT_EQ(r6600::normalize_angle(c.in), c.out) << c.in;
    // NaN is unequal to itself, so it cannot be a row of the table.
    EXPECT_TRUE(std::isnan(r6600::normalize_angle(nan)));
}

// Order n divides the amplitude by w to the power n and takes 90 * n degrees off the phase, then
// folds it. For order -2, 100 + 180 = 280 folds to -80. A marker in the amplitude or the phase
// stays there while the other one is still converted.
TEST(Phasor, ConvertPhasor) {
    const double w = 2 * kPi * 50;
    struct Case {
        double amplitude, phase, w;
        int32_t order;
        bool convention, result;
        double outAmplitude, outPhase;
    } cases[] = {
        {10, 30, w, 1, false, true, 10 / w, -60},
        {10, 30, w, 1, true, true, 10 / w, 120},
        {10, 100, w, -2, false, true, 10 * w * w, -80},
        {10, 30, w, 2, false, true, 10 / (w * w), -150},
        {10, 30, w, -1, false, true, 10 * w, 120},
        {10, 400, w, 3, false, false, 10, 40},  // only wrapped
        {10, 30, 0.0, 0, false, true, 10, 30},  // order 0 ignores w
        {10, 30, 0.0, 1, false, false, kInvalid, kInvalid},
        {10, 30, 1e-310, 1, false, false, kInvalid, kInvalid},
        {10, 30, kInvalid, 1, false, false, kInvalid, kInvalid},
        {10, 30, std::nan(""), 1, false, false, kInvalid, kInvalid},
        {kInvalid, 30, w, 1, false, true, kInvalid, -60},
        {10, kInvalid, w, 1, false, true, 10 / w, kInvalid},
    };
    for (const Case& c : cases) {
        // Both values are changed in place, so the call works on copies of the row.
        double a = c.amplitude, p = c.phase;
        EXPECT_EQ(r6600::convert_phasor(a, p, c.w, c.order, c.convention), c.result)
            << c.order << " " << c.phase;
        // Checked after a refusal too, because the refused rows also fix what is left in the
        // outputs.
        EXPECT_DOUBLE_EQ(a, c.outAmplitude) << c.order << " " << c.phase;
        EXPECT_DOUBLE_EQ(p, c.outPhase) << c.order << " " << c.phase;
    }
    double a = 10, p = 30;
    r6600::convert_phasor(a, p, w, 1, false);
    // 10 / 314.159 written out as a number, a check that does not repeat the formula used in the
    // table.
    EXPECT_NEAR(a, 0.0318310, 1e-7);
}

}  // namespace
