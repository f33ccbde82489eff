/*
 * Runs the sample-converting transforms on small groups with hand-computed results: Cartesian to
 * polar and back, display scaling with dB, and unit views of amplitude, frequency response and
 * phase. Inputs are filled first, an output unit or range is chosen, and refreshing an output then
 * pulls the values through the chain. A conversion that changes nothing is expected to alias its
 * input, which the tests detect by comparing data pointers. DBL_MAX marks an invalid sample and
 * has to pass through unconverted.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "core/signal_transform.h"
#include "core/transform_phase_view.h"
#include "core/transform_unit.h"

namespace {

using r6600::SignalCharacteristicsAmpl;
using r6600::SignalCharacteristicsCommon;
using r6600::SignalGroup;
using r6600::SignalUnitAmpl;
using r6600::SignalUnitFrf;

constexpr double kPi = 3.141592653589793;

void fill(SignalGroup& group, int32_t channel, const std::vector<double>& values) {
    group.WritableSamples(channel) = values;
}

void expect_near(const std::vector<double>& actual, const std::vector<double>& expected,
                 double tolerance) {
    // The fatal size check returns from this helper before the loop could index past the shorter
    // vector. The calling test carries on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "sample " << i;
}

TEST(TransformAmplPhase, RoundTripThroughRealImag) {
    SignalGroup re(L"Re", std::make_shared<SignalCharacteristicsCommon>());
    SignalGroup im(L"Im", std::make_shared<SignalCharacteristicsCommon>());
    r6600::TransformAmplPhase polar(&re, &im);
    // The inverse reads the outputs of the first transform, so refreshing its result drives the
    // whole chain from re and im.
    r6600::TransformRealImag cartesian(&polar.GetAmplitude(), &polar.GetPhase());

    // One table: {re, im} -> {amplitude, phase}; atan2(0, 0) gives 0.
    struct Row {
        double re, im, a, p;
    };
    // Phases are in degrees: {3, 4} has the amplitude 5 and the phase atan2(4, 3) = 53.13. The
    // rows also cover the negative real axis and both components at zero.
    const Row rows[] = {
        {3, 4, 5, 53.13010235415598}, {-1, 0, 1, 180}, {0, -2, 2, -90}, {0, 0, 0, 0}};
    for (int32_t ch = 0; ch < 4; ++ch) {
        fill(re, ch, {rows[ch].re});
        fill(im, ch, {rows[ch].im});
    }
    for (int32_t ch = 0; ch < 4; ++ch) {
        SCOPED_TRACE(ch);
        expect_near(polar.GetAmplitude().RefreshAndGetSamples(ch), {rows[ch].a}, 1e-12);
        expect_near(polar.GetPhase().RefreshAndGetSamples(ch), {rows[ch].p}, 1e-12);
        expect_near(cartesian.GetRe().RefreshAndGetSamples(ch), {rows[ch].re}, 1e-12);
        expect_near(cartesian.GetIm().RefreshAndGetSamples(ch), {rows[ch].im}, 1e-12);
    }
    EXPECT_EQ(polar.GetAmplitude().GetNameOwner().Name(), L"A");
    EXPECT_EQ(polar.GetPhase().GetNameOwner().Name(), L"P");
    EXPECT_EQ(cartesian.GetIm().GetNameOwner().Name(), L"Im");
    // The descriptor is compared by pointer: the phase output uses the shared phase unit instead
    // of a copy.
    EXPECT_EQ(polar.GetPhase().GetUnit(), r6600::phase_signal_unit());
    EXPECT_EQ(typeid(*polar.GetAmplitude().GetPacketCharacteristics(1)),
              typeid(SignalCharacteristicsAmpl));

    // A new imaginary part reaches both chains.
    fill(im, 0, {-4});
    // With im changed from 4 to -4 only the phase flips its sign, and both transforms must notice
    // although neither was told directly.
    expect_near(polar.GetPhase().RefreshAndGetSamples(0), {-53.13010235415598}, 1e-12);
    expect_near(cartesian.GetIm().RefreshAndGetSamples(0), {-4}, 1e-12);
}

TEST(TransformAmplPhase, InputsOfDifferentLength) {
    SignalGroup re(L"Re", std::make_shared<SignalCharacteristicsCommon>());
    SignalGroup im(L"Im", std::make_shared<SignalCharacteristicsCommon>());
    r6600::TransformAmplPhase polar(&re, &im);
    r6600::TransformRealImag cartesian(&polar.GetAmplitude(), &polar.GetPhase());
    fill(re, 0, {3, 1, 1});
    fill(im, 0, {4});
    // The first input sets the length. Its samples without a partner become DBL_MAX, and surplus
    // samples of the second input are dropped, as the next case shows.
    EXPECT_EQ(polar.GetAmplitude().RefreshAndGetSamples(0),
              (std::vector<double>{5, DBL_MAX, DBL_MAX}));
    EXPECT_EQ(polar.GetPhase().RefreshAndGetSamples(0).size(), 3u);
    fill(re, 0, {3});
    fill(im, 0, {4, 1, 1});
    EXPECT_EQ(polar.GetAmplitude().RefreshAndGetSamples(0), std::vector<double>{5});
    fill(re, 1, {1, 1});
    fill(im, 1, {});
    // Here re and im stand in as amplitude and phase. Channel 1 has no phase samples at all, so
    // both results are invalid.
    r6600::TransformRealImag direct(&re, &im);
    EXPECT_EQ(direct.GetRe().RefreshAndGetSamples(1), (std::vector<double>{DBL_MAX, DBL_MAX}));
}

TEST(TransformAmplDisplayUnit, DetectionAndDb) {
    SignalGroup ampl(L"A", std::make_shared<SignalCharacteristicsAmpl>());
    ampl.SetUnit(std::make_shared<SignalUnitAmpl>(r6600::kUnitMPerS2));
    r6600::TransformAmplDisplayUnit display(&ampl);
    fill(ampl, 0, {1e-6, 0.0});
    fill(ampl, 1, {1e-6, 2e-6});

    // RMS, linear: the identity; the output shows the input's own samples.
    display.SetOutputUnit(std::make_shared<SignalUnitAmpl>(r6600::kUnitMPerS2, 3, 0, 1.0));
    // Equal data pointers prove that nothing was copied for the identity.
    EXPECT_EQ(display.GetOutput().RefreshAndGetSamples(0).data(), ampl.GetPacketSamples(0).data());
    EXPECT_EQ(display.GetOutput().GetDataAlias(), &ampl);

    // 0-P in dB against 1e-6: 1e-6 RMS shows as 20 log10(sqrt 2).
    display.SetOutputUnit(std::make_shared<SignalUnitAmpl>(r6600::kUnitMPerS2, 1, 2, 1e-6));
    const std::vector<double>& db = display.GetOutput().RefreshAndGetSamples(0);
    ASSERT_EQ(db.size(), 2u);
    EXPECT_NEAR(db[0], 3.0103, 1e-4);
    // Zero has no logarithm, so it becomes the invalid value instead of minus infinity.
    EXPECT_EQ(db[1], DBL_MAX);
    EXPECT_NEAR(display.ConvertValue(1e-6), 3.0103, 1e-4);
    EXPECT_EQ(display.ConvertValue(0.0), DBL_MAX);

    // Packet 0 reports through the transform: the input's peak in the display scale.
    auto c0 = display.GetOutput().GetPacketCharacteristics(0);
    EXPECT_NEAR(c0->PeakAbs(), 3.0103, 1e-4);
    EXPECT_NEAR(c0->Maximum(), 3.0103, 1e-4);
    // Other channels carry plain amplitude statistics of their own samples.
    display.GetOutput().Refresh(1);
    auto c1 = display.GetOutput().GetPacketCharacteristics(1);
    EXPECT_EQ(typeid(*c1), typeid(SignalCharacteristicsAmpl));
    // The larger sample, 2e-6, gives 2 * sqrt(2) after the peak factor and the division by the
    // reference, about 9.03 dB.
    EXPECT_NEAR(c1->PeakAbs(), 20 * std::log10(2 * std::sqrt(2.0)), 1e-9);

    // New input samples invalidate the cached display peak.
    fill(ampl, 0, {1e-5});
    display.GetOutput().Refresh(0);
    // Ten times the former input adds 20 dB to 3.0103. c0 was fetched before the write and must
    // still report the new peak.
    EXPECT_NEAR(c0->PeakAbs(), 23.0103, 1e-4);
}

TEST(TransformAmplViewUnit, ConvertsAndAliasesBack) {
    SignalGroup ampl(L"A", std::make_shared<SignalCharacteristicsAmpl>());
    ampl.SetUnit(std::make_shared<SignalUnitAmpl>(r6600::kUnitMPerS));
    r6600::TransformAmplViewUnit view(&ampl);
    fill(ampl, 0, {1, 2});
    view.SetOutputUnit(std::make_shared<SignalUnitAmpl>(r6600::kUnitMmPerS));
    // From m/s to mm/s is a factor of 1000 within the same quantity, so the order stays 0 and
    // nothing is integrated.
    expect_near(view.GetOutput().RefreshAndGetSamples(0), {1000, 2000}, 1e-9);
    EXPECT_EQ(view.GetOrder(), 0);
    view.SetOutputUnit(std::make_shared<SignalUnitAmpl>(r6600::kUnitCelsius));  // no conversion
    // The view held converted samples a moment ago; without a possible conversion it has to drop
    // them and show the input again.
    EXPECT_EQ(view.GetOutput().RefreshAndGetSamples(0).data(), ampl.GetPacketSamples(0).data());
}

TEST(TransformFrfViewUnit, OrderAndReciprocal) {
    SignalGroup frf(L"A", std::make_shared<SignalCharacteristicsAmpl>());
    frf.SetUnit(std::make_shared<SignalUnitFrf>(r6600::kUnitNewton, r6600::kUnitMPerS2));
    auto abscissa = std::make_shared<r6600::SignalAbscissa>();
    // With a step of 1 the sample index equals the frequency in Hz, which keeps the divisors below
    // easy to follow.
    abscissa->dx = 1.0;
    frf.SetAbscissa(abscissa);
    r6600::TransformFrfViewUnit view(&frf);
    fill(frf, 0, {5, 2 * kPi, 1e-19});

    // m/s² per N to m/s per N: integrate; the value at f = 0 stays undivided.
    view.SetOutputUnit(std::make_shared<SignalUnitFrf>(r6600::kUnitNewton, r6600::kUnitMPerS));
    // Order 1 divides by 2 * pi * f: the sample 2 * pi at 1 Hz becomes 1, and the one at 2 Hz is
    // divided by 4 * pi. At f = 0 the divisor would be zero.
    EXPECT_EQ(view.GetOrder(), 1);
    EXPECT_FALSE(view.IsReciprocal());
    expect_near(view.GetOutput().RefreshAndGetSamples(0), {5, 1, 1e-19 / (4 * kPi)}, 1e-15);

    // m/s² per N to N per m/s²: the inverse (values below 1e-18 become 0).
    view.SetOutputUnit(std::make_shared<SignalUnitFrf>(r6600::kUnitMPerS2, r6600::kUnitNewton));
    EXPECT_EQ(view.GetOrder(), 0);
    EXPECT_TRUE(view.IsReciprocal());
    // 5 turns into 1 / 5 = 0.2. Without the lower limit, 1e-19 would turn into a huge 1e19.
    expect_near(view.GetOutput().RefreshAndGetSamples(0), {0.2, 1 / (2 * kPi), 0}, 1e-15);

    // m/s² per N to mm/s² per kN (same quantities): a factor only.
    view.SetOutputUnit(std::make_shared<SignalUnitFrf>(r6600::Unit::Sized(21, r6600::PrefixKilo),
                                                       r6600::Unit::Sized(7, r6600::PrefixMilli)));
    // Metres to millimetres and "per N" to "per kN" contribute 1000 each, so 5 becomes 5e6. The
    // tiny value is scaled as well, since the lower limit belongs to the inversion.
    expect_near(view.GetOutput().RefreshAndGetSamples(0), {5e6, 2e6 * kPi, 1e-13}, 1e-6);
}

TEST(TransformPhaseViewUnit, FollowsTheAmplitudeView) {
    SignalGroup frf(L"A", std::make_shared<SignalCharacteristicsAmpl>());
    SignalGroup phase(L"P", std::make_shared<SignalCharacteristicsCommon>());
    frf.SetUnit(std::make_shared<SignalUnitFrf>(r6600::kUnitNewton, r6600::kUnitMPerS2));
    r6600::TransformFrfViewUnit amplView(&frf);
    // The phase view takes its order and inversion from the amplitude view, so changing the unit
    // there must also make the phase output stale.
    r6600::TransformPhaseViewUnit phaseView(&phase, &amplView);
    fill(frf, 0, {1, 1, 1, 1});
    fill(phase, 0, {100, -100, DBL_MAX, 180});

    // Order 0, no inversion, -180..180: an alias of the input.
    EXPECT_EQ(phaseView.GetOutput().RefreshAndGetSamples(0).data(),
              phase.GetPacketSamples(0).data());
    // 0..360 re-derives it.
    phaseView.SetRange0To360(true);
    // Only -100 lies outside the range and gains 360; 100 and 180 stay as they are.
    EXPECT_EQ(phaseView.GetOutput().RefreshAndGetSamples(0),
              (std::vector<double>{100, 260, DBL_MAX, 180}));
    phaseView.SetRange0To360(false);

    // Integration with shift sign false: -90 degrees; -190 wraps to 170.
    amplView.SetOutputUnit(std::make_shared<SignalUnitFrf>(r6600::kUnitNewton, r6600::kUnitMPerS));
    EXPECT_EQ(phaseView.GetOutput().RefreshAndGetSamples(0),
              (std::vector<double>{10, 170, DBL_MAX, 90}));
    EXPECT_EQ(phaseView.GetPhaseOffset(), -90.0);
    phaseView.SetShiftSign(true);
    // The opposite sign adds 90: 100 becomes 190 and wraps to -170, and 180 becomes 270 and wraps
    // to -90.
    EXPECT_EQ(phaseView.GetOutput().RefreshAndGetSamples(0),
              (std::vector<double>{-170, -10, DBL_MAX, -90}));

    // Inversion negates; the invalid value stays as it is.
    amplView.SetOutputUnit(std::make_shared<SignalUnitFrf>(r6600::kUnitMPerS2, r6600::kUnitNewton));
    // This unit pair has order 0, so the shift sign still in force adds nothing. Negating 180
    // gives -180, which is shown as 180 because the range excludes its lower end.
    EXPECT_EQ(phaseView.GetOutput().RefreshAndGetSamples(0),
              (std::vector<double>{-100, 100, DBL_MAX, 180}));
    // A new phase sample of the input arrives through the alias chain.
    fill(phase, 0, {-180, 0.5, 540, NAN});
    const std::vector<double>& out = phaseView.GetOutput().RefreshAndGetSamples(0);
    // -180 negates to 180 directly. 540 becomes -540 and needs two turns of 360 to arrive at 180,
    // so a single correction step would not do.
    EXPECT_EQ(out[0], 180);
    EXPECT_EQ(out[1], -0.5);
    EXPECT_EQ(out[2], 180);
    EXPECT_TRUE(std::isnan(out[3]));
}

}  // namespace
