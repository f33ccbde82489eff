/*
 * Checks a single-frequency sum against its direct definition and against one line of the real
 * transform, then checks that a tone generated in blocks is continuous. Frequencies are in cycles
 * per sample, so 0.5 is the highest distinct one for real input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/dsp/goertzel.h"
#include "platform/dsp/real_transform_kernel.h"
#include "platform/dsp/tone.h"
#include "support/signal_test_support.h"

namespace {

std::vector<double> noise(std::size_t n) {
    return test::uniform_noise(n, 7);
}

TEST(Goertzel, MatchesTheDefinitionNearZeroAndHalfAndBetween) {
    const std::size_t n = 20000;
    const auto x = noise(n);
    // 1/n is one cycle over the whole block, 3.5/n falls between two transform lines, and 0.97
    // lies beyond one half.
    for (double f : {0.0, 1.0 / n, 3.5 / n, 0.123456789, 0.25, 0.5 - 1.0 / n, 0.5, 0.97}) {
        double re, im, want_re, want_im;
        platform::goertzel(x.data(), n, f, re, im);
        platform::goertzel_reference(x.data(), n, f, want_re, want_im);
        // The sum's own size is about sqrt(n); a recursion that lost accuracy near 0 or
        // 1/2 would be off by far more.
        EXPECT_NEAR(re, want_re, 1e-11) << f;
        EXPECT_NEAR(im, want_im, 1e-11) << f;
    }
}

TEST(Goertzel, OnALineEqualsTheTransformTimesLength) {
    const std::size_t n = 360, k = 17;
    const auto x = noise(n);
    std::vector<double> spectrum(n + 2);
    platform::RealForwardTransform t;
    ASSERT_TRUE(t.Prepare(n));
    ASSERT_TRUE(t.Forward(x.data(), spectrum.data(), false));
    double re, im;
    platform::goertzel(x.data(), n, double(k) / n, re, im);
    EXPECT_NEAR(re, spectrum[2 * k] * n, 1e-12);
    EXPECT_NEAR(im, spectrum[2 * k + 1] * n, 1e-12);
    // re and im still hold the previous result here, so the zeros show that an empty input writes
    // both.
    platform::goertzel(x.data(), 0, 0.1, re, im);
    EXPECT_EQ(re, 0.0);
    EXPECT_EQ(im, 0.0);
}

TEST(Tone, BlocksJoinWithoutAStepAndThePhaseStaysReduced) {
    const double f = 0.0371, amplitude = 2.5, start = 5.0;
    const std::size_t sizes[] = {1, 100, 0, 4093, 7};
    std::size_t total = 0;
    for (std::size_t s : sizes)
        total += s;
    std::vector<double> re(total), im(total);
    double phase = start;
    std::size_t at = 0;
    for (std::size_t s : sizes) {
        // The call advances phase to the start of the next block; the empty block must leave it
        // usable for the one after.
        platform::tone(re.data() + at, im.data() + at, s, amplitude, f, phase);
        at += s;
        EXPECT_GE(phase, 0.0);
        EXPECT_LT(phase, 2.0 * M_PI);
    }
    for (std::size_t m = 0; m < total; ++m) {
        const long double angle = start + 2.0L * M_PI * f * static_cast<long double>(m);
        ASSERT_NEAR(re[m], amplitude * std::cos(angle), 1e-12) << m;
        ASSERT_NEAR(im[m], amplitude * std::sin(angle), 1e-12) << m;
    }
    // After 4201 samples this comes to about 4.10, well away from the wrap at 0 and 2 pi, where a
    // tiny error could look like a full turn.
    const double expected = std::fmod(start + 2.0 * M_PI * f * double(total), 2.0 * M_PI);
    EXPECT_NEAR(phase, expected, 1e-9);
}

}  // namespace
