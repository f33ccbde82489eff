/*
 * Checks the conversions that integrate or differentiate a spectrum line by line, for amplitudes
 * and for phases in degrees. A factory turns an order into a processing object, where positive
 * orders integrate and negative ones differentiate, and Apply then maps an input array to an
 * output array, which may be the same one. Amplitudes are scaled by powers of 2 pi f, and phases
 * get a constant offset.
 */
#include "dsp/spectral_units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using namespace SpectralUnits;

constexpr double kTwoPi = 2.0 * std::numbers::pi;

std::unique_ptr<Proc> amplitude(int32_t order, double start, double step) {
    AmplitudeConversion c;
    c.order = order;
    c.start_frequency = start;
    c.frequency_step = step;
    return create_amplitude_proc(c);
}

TEST(SpectralUnits, FirstIntegralFromZeroHertz) {
    std::vector<double> v(11, 1.0);
    auto proc = amplitude(1, 0.0, 1.0);
    ASSERT_NE(dynamic_cast<AmplIntegral1*>(proc.get()), nullptr);
    proc->Apply(v.data(), v.data(), 11);  // in place
    EXPECT_EQ(v[0], 0.0);
    EXPECT_DOUBLE_EQ(v[1], 1.0 / kTwoPi);
    EXPECT_DOUBLE_EQ(v[10], 1.0 / (10.0 * kTwoPi));
}

TEST(SpectralUnits, SecondIntegralThenSecondDerivativeRestoresAllButLineZero) {
    const std::vector<double> original{3.0, 1.5, -2.0, 4.0, 0.25, 7.0};
    std::vector<double> v(original.size());
    amplitude(2, 0.0, 0.5)->Apply(original.data(), v.data(), 6);
    // Multiplying by (2 pi f)^2 undoes the division, but the 3.0 at 0 Hz was already replaced by 0
    // and cannot return.
    amplitude(-2, 0.0, 0.5)->Apply(v.data(), v.data(), 6);
    EXPECT_EQ(v[0], 0.0);
    for (size_t i = 1; i < v.size(); ++i)
        EXPECT_NEAR(v[i], original[i], 1e-14) << i;
}

TEST(SpectralUnits, DerivativesUseTheMagnitudeOfNegativeFrequencies) {
    std::vector<double> v{1.0, 1.0, 1.0};
    // The three lines lie at -1, 0 and 1 Hz, so the outer two get the same factor.
    amplitude(-1, -1.0, 1.0)->Apply(v.data(), v.data(), 3);
    EXPECT_DOUBLE_EQ(v[0], kTwoPi);
    EXPECT_EQ(v[1], 0.0);
    EXPECT_DOUBLE_EQ(v[2], kTwoPi);
    std::vector<double> w{1.0, 1.0};
    amplitude(1, -2.0, 1.0)->Apply(w.data(), w.data(), 2);
    EXPECT_DOUBLE_EQ(w[0], 1.0 / (2.0 * kTwoPi));  // positive, not -1 / 4 pi
}

// Amplitude orders outside -2 to 2 fall back to a pass-through, as order 0 does. For phases only
// order 0 does so; other unsupported orders still give a PhaseIntegral, with offset 0.
TEST(SpectralUnits, FactoriesByOrder) {
    for (int32_t order : {0, 3, -3, 7}) {
        auto proc = amplitude(order, 0.0, 1.0);
        EXPECT_NE(dynamic_cast<NullProc*>(proc.get()), nullptr) << order;
        std::vector<double> v{1.0, 2.0}, out(2);
        proc->Apply(v.data(), out.data(), 2);
        EXPECT_EQ(out, v);
    }
    PhaseConversion p;
    p.order = 0;
    EXPECT_NE(dynamic_cast<NullProc*>(create_phase_proc(p).get()), nullptr);

    struct Case {
        int32_t order;
        bool reversed;
        double offset;
    };
    // Within -2 to 2 the offset is -90 degrees times the order, and the reversed sign convention
    // negates it: order -1 gives 90, or -90 when reversed.
    for (const Case& c :
         {Case{-2, false, 180}, Case{-1, false, 90}, Case{1, false, -90}, Case{2, false, -180},
          Case{3, false, 0}, Case{-2, true, -180}, Case{-1, true, -90}, Case{1, true, 90},
          Case{2, true, 180}, Case{-5, true, 0}}) {
        p.order = c.order;
        p.phase_sign_reversed = c.reversed;
        auto proc = create_phase_proc(p);
        auto* phase = dynamic_cast<PhaseIntegral*>(proc.get());
        ASSERT_NE(phase, nullptr) << c.order;
        EXPECT_EQ(phase->Offset(), c.offset) << c.order << " " << c.reversed;
    }
}

// Order 1 adds -90, so -120 becomes -210 and is not folded back to 150.
TEST(SpectralUnits, PhaseIsNotWrapped) {
    PhaseConversion p;
    p.order = 1;
    std::vector<double> v{-120.0, 170.0};
    create_phase_proc(p)->Apply(v.data(), v.data(), 2);
    EXPECT_EQ(v, (std::vector<double>{-210.0, 80.0}));
}

}  // namespace
