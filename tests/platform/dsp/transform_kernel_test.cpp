#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

#include "platform/dsp/aligned_buffer.h"
#include "platform/dsp/complex_transform_kernel.h"
#include "platform/dsp/plan_set.h"
#include "platform/dsp/real_transform_kernel.h"
#include "support/signal_test_support.h"

namespace {

using platform::ComplexSplitTransform;
using platform::RealForwardTransform;

std::vector<double> noise(std::size_t n, unsigned seed) {
    return test::uniform_noise(n, seed);
}

using test::largest_abs;

void expect_close(const double* got, const double* want, std::size_t n, const char* what) {
    const double tolerance = 1e-13 * std::max(1.0, largest_abs(want, n));
    for (std::size_t i = 0; i < n; ++i)
        ASSERT_NEAR(got[i], want[i], tolerance) << what << " at " << i;
}

// Even, odd, prime, powers of two and the length 1.
const std::size_t kLengths[] = {1, 2, 3, 5, 8, 12, 31, 64, 97, 128, 360, 999};

TEST(RealForwardTransform, MatchesDefinitionWithAndWithoutConjugation) {
    for (std::size_t n : kLengths) {
        for (bool conjugate : {false, true}) {
            SCOPED_TRACE(testing::Message() << "n " << n << " conjugate " << conjugate);
            const auto x = noise(n, static_cast<unsigned>(n));
            const std::size_t out = RealForwardTransform::OutputCount(n);
            // A guard double past the packed output must stay untouched.
            std::vector<double> got(out + 1, 42.0), want(out);
            RealForwardTransform t;
            ASSERT_TRUE(t.Prepare(n));
            ASSERT_TRUE(t.Forward(x.data(), got.data(), conjugate));
            platform::real_forward_reference(x.data(), want.data(), n, conjugate);
            expect_close(got.data(), want.data(), out, "spectrum");
            EXPECT_EQ(got[out], 42.0);
            // The lines that are real by definition carry exact zeros; Im0 takes the
            // sign of the conjugation, the Nyquist line never does.
            EXPECT_EQ(got[1], 0.0);
            EXPECT_EQ(std::signbit(got[1]), conjugate);
            if (n % 2 == 0) {
                EXPECT_EQ(got[n + 1], 0.0);
                EXPECT_FALSE(std::signbit(got[n + 1]));
            }
        }
    }
}

TEST(RealForwardTransform, ConjugationNegatesEveryImaginaryPartOfOddLengths) {
    const std::size_t n = 7;
    const auto x = noise(n, 3);
    std::vector<double> plain(n + 1), conj(n + 1);
    RealForwardTransform t;
    ASSERT_TRUE(t.Prepare(n));
    ASSERT_TRUE(t.Forward(x.data(), plain.data(), false));
    ASSERT_TRUE(t.Forward(x.data(), conj.data(), true));
    for (std::size_t i = 0; i <= n; ++i) {
        if (i % 2 == 0) {
            EXPECT_EQ(conj[i], plain[i]) << i;
        } else {
            EXPECT_EQ(conj[i], -plain[i]) << i;
        }
    }
    EXPECT_NE(conj[n], 0.0);  // the last imaginary part is a real line's, and negated
}

TEST(RealForwardTransform, SineOnALineGivesHalfItsAmplitude) {
    const std::size_t n = 1024, k = 37;
    const double amplitude = 3.0, level = 0.25;
    std::vector<double> x(n), spectrum(n + 2);
    for (std::size_t m = 0; m < n; ++m)
        x[m] = level + amplitude * std::sin(2.0 * M_PI * double(k * m) / double(n));
    RealForwardTransform t;
    ASSERT_TRUE(t.Prepare(n));
    ASSERT_TRUE(t.Forward(x.data(), spectrum.data(), false));
    EXPECT_NEAR(spectrum[0], level, 1e-15);
    EXPECT_NEAR(std::hypot(spectrum[2 * k], spectrum[2 * k + 1]), amplitude / 2, 1e-14);
    // e^(-j...) sign: a sine has the phase -90 degrees.
    EXPECT_NEAR(spectrum[2 * k + 1], -amplitude / 2, 1e-14);
    EXPECT_NEAR(std::hypot(spectrum[2 * k + 2], spectrum[2 * k + 3]), 0.0, 1e-14);
}

TEST(RealForwardTransform, EveryArrayLayoutGivesTheSameSpectrum) {
    const std::size_t n = 1000;
    const std::size_t out = n + 2;
    const auto x = noise(n, 11);
    std::vector<double> want(out);
    platform::real_forward_reference(x.data(), want.data(), n, false);

    platform::AlignedBuffer buffer;
    ASSERT_TRUE(buffer.ReserveDoubles(4 * out + 32));
    double* aligned_in = buffer.Doubles();
    double* aligned_out = buffer.Doubles() + out + 6;  // 8-double steps keep the alignment
    double* odd_in = buffer.Doubles() + 2 * out + 17;  // one double off
    double* odd_out = buffer.Doubles() + 3 * out + 19;

    RealForwardTransform t;
    ASSERT_TRUE(t.Prepare(n));
    struct Layout {
        const char* name;
        double* in;
        double* out;
    };
    const Layout layouts[] = {{"aligned", aligned_in, aligned_out},
                              {"unaligned", odd_in, odd_out},
                              {"aligned in place", aligned_in, aligned_in},
                              {"unaligned in place", odd_in, odd_in},
                              {"aligned again", aligned_in, aligned_out}};
    for (const Layout& l : layouts) {
        std::copy(x.begin(), x.end(), l.in);
        ASSERT_TRUE(t.Forward(l.in, l.out, false)) << l.name;
        expect_close(l.out, want.data(), out, l.name);
        if (l.in != l.out) {
            for (std::size_t i = 0; i < n; ++i)
                ASSERT_EQ(l.in[i], x[i]) << l.name << ": input changed at " << i;
        }
    }
}

TEST(RealForwardTransform, WithoutLengthNothingIsWritten) {
    RealForwardTransform t;
    EXPECT_FALSE(t.Prepare(0));
    double x[4] = {1, 2, 3, 4}, y[6] = {7, 7, 7, 7, 7, 7};
    EXPECT_FALSE(t.Forward(x, y, false));
    for (double v : y)
        EXPECT_EQ(v, 7.0);
}

TEST(ComplexSplitTransform, ForwardAndInverseMatchTheDefinition) {
    for (std::size_t n : {1u, 2u, 8u, 12u, 64u, 97u, 512u}) {
        SCOPED_TRACE(n);
        const auto re = noise(n, 5), im = noise(n, 6);
        std::vector<double> fr(n), fi(n), wr(n), wi(n), br(n), bi(n);
        ComplexSplitTransform t;
        ASSERT_TRUE(t.Prepare(n));
        for (bool conjugate : {false, true}) {
            ASSERT_TRUE(t.Forward(re.data(), im.data(), fr.data(), fi.data(), conjugate));
            platform::complex_forward_reference(re.data(), im.data(), wr.data(), wi.data(), n,
                                                conjugate);
            expect_close(fr.data(), wr.data(), n, "forward re");
            expect_close(fi.data(), wi.data(), n, "forward im");
        }
        // Unscaled inverse of the scaled forward gives the samples back.
        ASSERT_TRUE(t.Forward(re.data(), im.data(), fr.data(), fi.data(), false));
        ASSERT_TRUE(t.Inverse(fr.data(), fi.data(), br.data(), bi.data()));
        expect_close(br.data(), re.data(), n, "round trip re");
        expect_close(bi.data(), im.data(), n, "round trip im");
        platform::complex_inverse_reference(fr.data(), fi.data(), wr.data(), wi.data(), n);
        expect_close(br.data(), wr.data(), n, "inverse re");
        expect_close(bi.data(), wi.data(), n, "inverse im");
    }
}

TEST(ComplexSplitTransform, ArraysOfAnyLayoutAndInPlace) {
    // FFTW ties a split plan to the distance between the real and imaginary arrays: every
    // new layout must get its own plan, also after more layouts than the object keeps.
    const std::size_t n = 256;
    const auto re = noise(n, 21), im = noise(n, 22);
    std::vector<double> wr(n), wi(n);
    platform::complex_forward_reference(re.data(), im.data(), wr.data(), wi.data(), n, false);

    platform::AlignedBuffer buffer;
    ASSERT_TRUE(buffer.ReserveDoubles(20 * n));
    double* b = buffer.Doubles();
    ComplexSplitTransform t;
    ASSERT_TRUE(t.Prepare(n));
    const std::size_t offsets[][4] = {{0, n, 2 * n, 3 * n},
                                      {0, 3 * n, 8 * n, 5 * n},
                                      {1, 2 * n + 3, 9 * n, 12 * n + 1},
                                      {4 * n, 0, 7 * n, 2 * n},
                                      {10 * n, 14 * n, 10 * n, 14 * n},
                                      {0, n, 2 * n, 3 * n}};
    for (const auto& o : offsets) {
        SCOPED_TRACE(testing::Message() << o[0] << " " << o[1] << " " << o[2] << " " << o[3]);
        std::copy(re.begin(), re.end(), b + o[0]);
        std::copy(im.begin(), im.end(), b + o[1]);
        ASSERT_TRUE(t.Forward(b + o[0], b + o[1], b + o[2], b + o[3], false));
        expect_close(b + o[2], wr.data(), n, "re");
        expect_close(b + o[3], wi.data(), n, "im");
        ASSERT_TRUE(t.Inverse(b + o[2], b + o[3], b + o[2], b + o[3]));
        expect_close(b + o[2], re.data(), n, "inverse re");
        expect_close(b + o[3], im.data(), n, "inverse im");
    }
}

TEST(ComplexSplitTransform, ObjectsOfOneLengthShareAndOutliveEachOther) {
    const std::size_t n = 128;
    const auto re = noise(n, 31), im = noise(n, 32);
    std::vector<double> r1(n), i1(n), r2(n), i2(n);
    auto first = std::make_unique<ComplexSplitTransform>();
    ComplexSplitTransform second;
    ASSERT_TRUE(first->Prepare(n));
    ASSERT_TRUE(second.Prepare(n));
    ASSERT_TRUE(first->Forward(re.data(), im.data(), r1.data(), i1.data(), false));
    ASSERT_TRUE(second.Forward(re.data(), im.data(), r2.data(), i2.data(), false));
    first.reset();  // lets its hold on the shared plan go
    std::fill(r2.begin(), r2.end(), 0.0);
    ASSERT_TRUE(second.Forward(re.data(), im.data(), r2.data(), i2.data(), false));
    EXPECT_EQ(r1, r2);
    EXPECT_EQ(i1, i2);
}

// A transform made again after the last one of its length went finds the plan kept (a
// measurement started again plans nothing). No more than eight unheld plans are kept, of
// 524,288 points together, and a longer one is never kept unheld.
TEST(PlanCache, KeepsPlansLetGoForTheNextTransformWithinItsBounds) {
    using namespace platform::detail;
    constexpr std::size_t kPoints = std::size_t{1} << 19;
    platform::AlignedBuffer in, out;
    ASSERT_TRUE(in.ReserveDoubles(2 * kPoints));
    ASSERT_TRUE(out.ReserveDoubles(2 * kPoints + 2));
    PlanArrays arrays;
    arrays.in_re = in.Doubles();
    arrays.out_re = out.Doubles();
    const auto key = [&arrays](std::size_t n) {
        return plan_key(PlanKind::RealForward, n, arrays);
    };
    fftw_plan_s* plan = acquire_plan(key(1000), arrays);
    ASSERT_NE(plan, nullptr);
    release_plan(key(1000));
    EXPECT_EQ(acquire_plan(key(1000), arrays), plan);
    release_plan(key(1000));

    // Twelve more lengths let go after it: eight of them are kept.
    for (std::size_t n = 1001; n <= 1012; ++n) {
        ASSERT_NE(acquire_plan(key(n), arrays), nullptr);
        release_plan(key(n));
        EXPECT_LE(idle_plans().count, 8u);
    }
    EXPECT_EQ(idle_plans().count, 8u);

    // A plan longer than the points allowed is not kept, and none of the eight makes way for
    // it: taking the eight again leaves nothing unheld.
    ASSERT_NE(acquire_plan(key(2 * kPoints), arrays), nullptr);
    release_plan(key(2 * kPoints));
    EXPECT_EQ(idle_plans().count, 8u);
    for (std::size_t n = 1005; n <= 1012; ++n)
        ASSERT_NE(acquire_plan(key(n), arrays), nullptr);
    EXPECT_EQ(idle_plans().count, 0u);
    for (std::size_t n = 1005; n <= 1012; ++n)
        release_plan(key(n));

    // Long plans within the points: the oldest make way until the kept ones fit, the three
    // let go last among them.
    for (std::size_t k = 0; k < 5; ++k) {
        ASSERT_NE(acquire_plan(key(kPoints / 4 + 2 * k), arrays), nullptr);
        release_plan(key(kPoints / 4 + 2 * k));
        EXPECT_LE(idle_plans().points, kPoints);
    }
    EXPECT_GE(idle_plans().points, 3 * (kPoints / 4));

    RealForwardTransform again;
    ASSERT_TRUE(again.Prepare(1000));
    const auto x = noise(1000, 5);
    std::vector<double> z(1002);
    EXPECT_TRUE(again.ForwardUnscaled(x.data(), z.data()));
    EXPECT_NEAR(z[0], std::accumulate(x.begin(), x.end(), 0.0), 1e-12);
}

}  // namespace
