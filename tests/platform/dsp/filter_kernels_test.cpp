/*
 * Checks the streaming filters against simple reference computations, mostly bit for bit. A
 * typical test computes the expected output over the whole signal or by a plain path, then feeds
 * the same signal to the fast filter in blocks of changing size, so that state lost or shifted at
 * a block edge shows up as a difference. Filters carry their history from call to call, so the
 * order of blocks matters, and a second run needs a reset or a fresh clone. Refused calls are
 * checked for leaving outputs, phases and states unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/dsp/biquad_filter.h"
#include "platform/dsp/decimating_fir.h"
#include "platform/dsp/dsp_vector.h"
#include "platform/dsp/fir_filter.h"
#include "platform/dsp/fir_kernel.h"
#include "platform/dsp/interpolating_fir.h"
#include "platform/dsp/multirate.h"
#include "support/test_signals.h"

namespace {

using test::noise;

// Block sizes that cross the kernels' internal chunks at odd places; they repeat until the
// stream ends.
const std::vector<size_t> kBlockSizes = {1, 7, 0, 513, 1024, 3, 511, 2000, 64, 3000};

// Comparing bytes is stricter than ==: 0.0 and -0.0 differ, while NaNs with the same bits agree.
// The test for empty vectors keeps memcmp from being given a null pointer, which data() may return
// for them. Single numbers are compared by wrapping them in one-element lists.
bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

TEST(FirFilter, BlocksOfAnySizeGiveTheReferenceBitForBit) {
    const std::vector<double> taps = noise(87, 1);
    const std::vector<double> x = noise(9000, 2);
    std::vector<double> expected(x.size());
    platform::fir_filter_reference(taps.data(), taps.size(), x.data(), expected.data(), x.size());

    platform::FirFilter fir;
    ASSERT_TRUE(fir.Init(taps.data(), taps.size()));
    std::vector<double> blocks(x.size());
    // The index b moves on even when a block has 0 samples, so the empty block cannot stall the
    // loop. One round of the sizes covers 7123 samples; the remaining 1877 take 1, 7, 0, 513, 1024
    // and 3, and min cuts the next block from 511 to 329.
    for (size_t at = 0, b = 0; at < x.size(); ++b) {
        const size_t n = std::min(kBlockSizes[b % kBlockSizes.size()], x.size() - at);
        fir.Filter(x.data() + at, blocks.data() + at, n);
        at += n;
    }
    EXPECT_TRUE(same_bits(blocks, expected));

    // In place, and one sample at a time, after a reset and from a clone.
    fir.Reset();
    // The clone is taken while the filter is at rest. Taken after the next run, it would start
    // with the history of the stream's end and miss the reference from the first samples on.
    platform::FirFilter clone = fir.Clone();
    std::vector<double> in_place = x;
    fir.FilterInPlace(in_place.data(), in_place.size());
    EXPECT_TRUE(same_bits(in_place, expected));
    std::vector<double> one(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        one[i] = clone.FilterOne(x[i]);
    EXPECT_TRUE(same_bits(one, expected));
}

// Every vector unit's form of the FIR sums against the plain loop: unit stride and strided,
// the decimators' tap counts, fewer taps than the stride, counts that fill no tile, a few
// tiles and the rows' limit.
TEST(FirKernel, EveryVectorUnitGivesThePlainSumsBitForBit) {
    using platform::detail::FirUnit;
    const std::vector<double> x = noise(12000, 9);
    const std::vector<std::pair<size_t, size_t>> shapes = {
        {1, 1}, {1, 7}, {1, 87}, {2, 87}, {3, 130}, {2, 4}, {5, 301}, {4, 9}, {2, 1}, {3, 2}};
    for (const FirUnit unit : {FirUnit::Plain, FirUnit::Sse2, FirUnit::Avx2, FirUnit::Avx512}) {
        // Running instructions that the processor lacks would end the test program, so such units
        // are passed over.
        if (!platform::detail::fir_unit_available(unit))
            continue;
        for (const auto& [stride, tap_count] : shapes) {
            const std::vector<double> taps = noise(tap_count, 10);
            for (const size_t count : {size_t{0}, size_t{1}, size_t{3}, size_t{17}, size_t{33},
                                       size_t{256}, size_t{511}, size_t{1500}}) {
                // Output j reads from newest[j * stride] back over tap_count samples. Starting
                // tap_count into the signal keeps the oldest read at index 1. The largest shape,
                // stride 5 with 301 taps and 1500 outputs, reads up to 301 + 1499 * 5 = 7796,
                // inside the 12000 samples. New shapes or counts must stay within both ends.
                const double* newest = x.data() + tap_count;
                std::vector<double> expected(count), got(count, -1.0);
                for (size_t j = 0; j < count; ++j) {
                    double acc = 0.0;
                    // Rounding depends on the order of the additions, so the products are added
                    // from tap 0 upwards. A kernel may compute several outputs at once, but
                    // regrouping the terms of one output could change its last bits.
                    for (size_t k = 0; k < tap_count; ++k)
                        acc += taps[k] * newest[j * stride - k];
                    expected[j] = acc;
                }
                platform::detail::fir_outputs_on(unit, taps.data(), tap_count, newest, stride,
                                                 got.data(), count);
                EXPECT_TRUE(same_bits(got, expected))
                    << static_cast<int>(unit) << " " << stride << " " << tap_count << " " << count;
            }
        }
    }
}

TEST(FirFilter, ImpulseGivesTheTapsAndNoTapsIsRefused) {
    const std::vector<double> taps = {0.5, -0.25, 0.125};
    platform::FirFilter fir;
    ASSERT_TRUE(fir.Init(taps.data(), taps.size()));
    std::vector<double> x = {1, 0, 0, 0};
    fir.FilterInPlace(x.data(), x.size());
    EXPECT_EQ(x, (std::vector<double>{0.5, -0.25, 0.125, 0}));

    // The clone carries the history: a step after an impulse, continued in both.
    platform::FirFilter b;
    ASSERT_TRUE(b.Init(taps.data(), taps.size()));
    EXPECT_EQ(b.FilterOne(1.0), 0.5);
    platform::FirFilter c = b.Clone();
    // The impulse is now one sample old in both filters, so each gives taps[1] * 1 = -0.25. The
    // first call must not advance the history of the other filter, or the second would give 0.125.
    EXPECT_EQ(b.FilterOne(0.0), -0.25);
    EXPECT_EQ(c.FilterOne(0.0), -0.25);

    // A failed Init does not keep the earlier taps: the filter that worked above is no longer
    // ready, and filtering in place then leaves the samples as they are.
    EXPECT_FALSE(fir.Init(taps.data(), 0));
    EXPECT_FALSE(fir.IsReady());
    std::vector<double> untouched = {7, 8};
    fir.FilterInPlace(untouched.data(), untouched.size());
    EXPECT_EQ(untouched, (std::vector<double>{7, 8}));
}

TEST(BiquadCascade, BlocksGiveTheReferenceAndTapsAreDividedByA0) {
    // Three sections (a resonant low-pass, a high-pass, a first-order section), the second
    // given with a0 = 4.
    const std::vector<double> taps = {0.02, 0.04, 0.02, 1, -1.6, 0.7,   //
                                      3.6,  -7.2, 3.6,  4, -7.6, 3.64,  //
                                      0.3,  0.3,  0,    1, -0.4, 0};
    const std::vector<double> x = noise(5000, 3);
    std::vector<double> expected(x.size());
    ASSERT_TRUE(
        platform::biquad_cascade_reference(taps.data(), 3, x.data(), expected.data(), x.size()));
    platform::BiquadCascade iir;
    ASSERT_TRUE(iir.Init(taps.data(), 3));
    std::vector<double> blocks(x.size());
    for (size_t at = 0, b = 0; at < x.size(); ++b) {
        const size_t n = std::min(kBlockSizes[b % kBlockSizes.size()], x.size() - at);
        iir.Filter(x.data() + at, blocks.data() + at, n);
        at += n;
    }
    EXPECT_TRUE(same_bits(blocks, expected));

    // The second section as given with a0 = 1 (all of it divided by 4) gives the same.
    std::vector<double> normalised = taps;
    // Places 6 to 11 hold the second section. Dividing all six numbers by the same value leaves
    // its response unchanged: 3.6 becomes 0.9 and a0 becomes 1.
    for (size_t i = 6; i < 12; ++i)
        normalised[i] /= 4;
    std::vector<double> again(x.size());
    ASSERT_TRUE(
        platform::biquad_cascade_reference(normalised.data(), 3, x.data(), again.data(), x.size()));
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR(again[i], expected[i], 1e-12) << i;

    iir.Reset();
    platform::BiquadCascade clone = iir.Clone();
    for (size_t i = 0; i < 100; ++i)
        ASSERT_EQ(clone.FilterOne(x[i]), expected[i]);
}

TEST(BiquadCascade, EverySectionCountGivesTheReferenceBitForBit) {
    // The block loop runs groups of sections as pipelines with their own start and end
    // steps, and short blocks section by section: every count up to three groups, blocks
    // shorter and longer than a group, in place and not.
    const std::vector<double> x = noise(4000, 11);
    for (size_t sections = 1; sections <= 14; ++sections) {
        // Stable sections: poles at radius 0.5 .. 0.95, numerators from noise.
        std::vector<double> taps;
        const std::vector<double> b = noise(3 * sections, 12 + sections);
        for (size_t s = 0; s < sections; ++s) {
            // The radius runs through 0.5, 0.65, 0.8 and 0.95 and starts again. The denominator 1,
            // -2 r cos(theta), r * r has its poles at radius r, so staying below 1 keeps the
            // output from growing without bound over the 4000 samples.
            const double r = 0.5 + 0.45 * static_cast<double>(s % 4) / 3.0;
            const double theta = 0.3 + 0.2 * static_cast<double>(s);
            taps.insert(taps.end(), {b[3 * s], b[3 * s + 1], b[3 * s + 2], 1.0,
                                     -2.0 * r * std::cos(theta), r * r});
        }
        std::vector<double> expected(x.size());
        ASSERT_TRUE(platform::biquad_cascade_reference(taps.data(), sections, x.data(),
                                                       expected.data(), x.size()));
        platform::BiquadCascade iir;
        ASSERT_TRUE(iir.Init(taps.data(), sections));
        std::vector<double> blocks(x.size());
        for (size_t at = 0, k = 0; at < x.size(); ++k) {
            const size_t n = std::min(kBlockSizes[k % kBlockSizes.size()], x.size() - at);
            iir.Filter(x.data() + at, blocks.data() + at, n);
            at += n;
        }
        EXPECT_TRUE(same_bits(blocks, expected)) << sections;
        // The block run left its history in the sections, while the expected values start from
        // rest.
        iir.Reset();
        std::vector<double> in_place = x;
        iir.FilterInPlace(in_place.data(), in_place.size());
        EXPECT_TRUE(same_bits(in_place, expected)) << sections;
    }
}

// Stable sections (poles at radius 0.5 .. 0.95) with numerators from noise.
std::vector<double> stable_sections(size_t sections, unsigned seed) {
    std::vector<double> taps;
    const std::vector<double> b = noise(3 * sections, seed);
    for (size_t s = 0; s < sections; ++s) {
        // The seed shifts radius and angle as well as the numerators, so cascades with different
        // seeds really differ. The modulo binds to the seed alone in the angle: seed 47 with s = 0
        // gives 47 % 4 = 3 and r = 0.95, and 47 % 5 = 2 and theta = 0.7.
        const double r = 0.5 + 0.45 * static_cast<double>((s + seed) % 4) / 3.0;
        const double theta = 0.3 + 0.2 * static_cast<double>(s + seed % 5);
        taps.insert(taps.end(),
                    {b[3 * s], b[3 * s + 1], b[3 * s + 2], 1.0, -2.0 * r * std::cos(theta), r * r});
    }
    return taps;
}

TEST(BiquadCascade, SideBySideEqualsEachCascadeAloneBitForBit) {
    // Cascade counts below, at and above a vector's lanes, section counts up to a pipeline
    // group and beyond (which run one by one), blocks of the usual odd sizes; the sums of
    // squares of the outputs on request, and alone without the outputs.
    const std::vector<double> x = noise(3000, 31);
    for (size_t sections : {1u, 2u, 5u, 6u, 7u}) {
        for (size_t count : {1u, 2u, 3u, 4u, 5u, 9u}) {
            SCOPED_TRACE(testing::Message() << sections << " sections, " << count << " cascades");
            // Three sets with equal taps see the same input: one filtered cascade by cascade as
            // the yardstick, one run together with its outputs, and one run together for the sums
            // only. They need separate states, as a cascade shared by two sets would see each
            // block twice.
            std::vector<platform::BiquadCascade> alone(count), together(count), squares_only(count);
            for (size_t k = 0; k < count; ++k) {
                const std::vector<double> taps = stable_sections(sections, 40 + 7 * k);
                ASSERT_TRUE(alone[k].Init(taps.data(), sections));
                ASSERT_TRUE(together[k].Init(taps.data(), sections));
                ASSERT_TRUE(squares_only[k].Init(taps.data(), sections));
            }
            std::vector<std::vector<double>> expected(count, std::vector<double>(x.size()));
            std::vector<std::vector<double>> got(count, std::vector<double>(x.size()));
            for (size_t at = 0, b = 0; at < x.size(); ++b) {
                const size_t n = std::min(kBlockSizes[b % kBlockSizes.size()], x.size() - at);
                std::vector<platform::BiquadCascade*> cascades, unkept;
                std::vector<double*> outs;
                for (size_t k = 0; k < count; ++k) {
                    // The single cascades run first, because the sums checked further down are
                    // formed from this block of the expected output.
                    alone[k].Filter(x.data() + at, expected[k].data() + at, n);
                    cascades.push_back(&together[k]);
                    unkept.push_back(&squares_only[k]);
                    outs.push_back(got[k].data() + at);
                }
                // A sum of squares cannot be negative, so -1.0 left in place reveals a sum that
                // was not written. This holds for the block of 0 samples too, whose sum must equal
                // what sum_of_squares returns for it.
                std::vector<double> sums(count, -1.0);
                ASSERT_TRUE(platform::BiquadCascade::FilterSideBySide(
                    unkept.data(), count, x.data() + at, nullptr, n, sums.data()));
                for (size_t k = 0; k < count; ++k)
                    ASSERT_TRUE(same_bits({sums[k]},
                                          {platform::sum_of_squares(expected[k].data() + at, n)}))
                        << k << " " << n;
                // Every other block also asks for the outputs' sums of squares.
                std::vector<double> squares(count, -1.0);
                ASSERT_TRUE(platform::BiquadCascade::FilterSideBySide(
                    cascades.data(), count, x.data() + at, outs.data(), n,
                    b % 2 == 0 ? squares.data() : nullptr));
                // On odd blocks no squares were asked for and the array still holds -1.0, so the
                // condition on b skips the whole loop.
                for (size_t k = 0; b % 2 == 0 && k < count; ++k)
                    ASSERT_TRUE(same_bits({squares[k]},
                                          {platform::sum_of_squares(expected[k].data() + at, n)}))
                        << k << " " << n;
                at += n;
            }
            for (size_t k = 0; k < count; ++k) {
                EXPECT_TRUE(same_bits(got[k], expected[k])) << k;
                // The states carried on alike: one more sample agrees too.
                const double next = alone[k].FilterOne(1.0);
                // The yardstick's sample is taken once and kept, because each FilterOne call
                // advances the state; calling it in both comparisons would set the second against
                // a later sample.
                EXPECT_EQ(together[k].FilterOne(1.0), next) << k;
                EXPECT_EQ(squares_only[k].FilterOne(1.0), next) << k;
            }
        }
    }

    // Different section counts are refused and change nothing.
    const std::vector<double> two = stable_sections(2, 1);
    const std::vector<double> three = stable_sections(3, 2);
    platform::BiquadCascade a, b;
    ASSERT_TRUE(a.Init(two.data(), 2));
    ASSERT_TRUE(b.Init(three.data(), 3));
    platform::BiquadCascade* both[] = {&a, &b};
    std::vector<double> out_a(16, 7.0), out_b(16, 7.0);
    double* outs[] = {out_a.data(), out_b.data()};
    EXPECT_FALSE(platform::BiquadCascade::FilterSideBySide(both, 2, x.data(), outs, 16));
    EXPECT_EQ(out_a, std::vector<double>(16, 7.0));
    // Had any of the noise reached the sections, their history would make the answer to a zero
    // input differ from 0.
    EXPECT_EQ(a.FilterOne(0.0), 0.0);  // still at rest
}

TEST(BiquadCascade, ChainEqualsTheCascadesInTurnBitForBit) {
    // Splits of the sections into cascades: one lane vector, several, a cascade starting in
    // the middle of a vector, the most sections; gains between the cascades that round, and
    // gains of 1 or not before the first and after the last; the outputs' sum of squares and
    // peak of every block.
    const std::vector<double> x = noise(3000, 41);
    // The larger splits reach 16 sections in total, as {8, 8} and {16}; further down 9 + 8 = 17 is
    // refused.
    const std::vector<std::vector<size_t>> splits = {
        {1}, {3}, {4}, {5, 5}, {1, 4, 3}, {2, 7, 5}, {8, 8}, {16}, {1, 1, 1, 1, 1, 1}};
    for (const std::vector<size_t>& split : splits) {
        for (int variant = 0; variant < 3; ++variant) {
            const bool in_place = variant == 1;
            const bool unit_ends = variant == 2;
            SCOPED_TRACE(testing::Message() << split.size() << " cascades from " << split[0]
                                            << (in_place ? ", in place" : "")
                                            << (unit_ends ? ", unit end gains" : ""));
            const size_t count = split.size();
            std::vector<platform::BiquadCascade> alone(count), chained(count);
            std::vector<double> gains_in(count), gains_out(count);
            for (size_t k = 0; k < count; ++k) {
                const std::vector<double> taps = stable_sections(split[k], 60 + 3 * k);
                ASSERT_TRUE(alone[k].Init(taps.data(), split[k]));
                ASSERT_TRUE(chained[k].Init(taps.data(), split[k]));
                gains_in[k] = 0.7 + 0.1 * static_cast<double>(k);
                gains_out[k] = 1.3 / (1.0 + static_cast<double>(k));
            }
            // With a single cascade both assignments fall on its own pair of gains, so it runs
            // with no scaling at all.
            if (unit_ends) {
                gains_in[0] = 1.0;
                gains_out[count - 1] = 1.0;
            }
            std::vector<double> expected = x;
            std::vector<double> got(x.size());
            // In place, the samples must already be in the output array, since the chain reads its
            // input from there.
            if (in_place)
                got = x;
            std::vector<platform::BiquadCascade*> cascades;
            for (platform::BiquadCascade& c : chained)
                cascades.push_back(&c);
            for (size_t at = 0, b = 0; at < x.size(); ++b) {
                const size_t n = std::min(kBlockSizes[b % kBlockSizes.size()], x.size() - at);
                // For each cascade the block is scaled, filtered and scaled again, and each
                // product is rounded by itself. Between the first two cascades that means times
                // 1.3, then times 0.8; a single factor of 1.04 would round once and could change
                // the last bits.
                for (size_t k = 0; k < count; ++k) {
                    double* v = expected.data() + at;
                    for (size_t i = 0; i < n; ++i)
                        v[i] *= gains_in[k];
                    alone[k].FilterInPlace(v, n);
                    for (size_t i = 0; i < n; ++i)
                        v[i] *= gains_out[k];
                }
                platform::BiquadCascade::OutputStats stats{-1.0, -1.0};
                ASSERT_TRUE(platform::BiquadCascade::FilterChain(
                    cascades.data(), gains_in.data(), gains_out.data(), count,
                    (in_place ? got.data() : x.data()) + at, got.data() + at, n, &stats));
                // Starting at 0 sets the rule for the empty block as well: its peak must be
                // reported as 0, not left at the preset -1.0.
                double peak = 0.0;
                for (size_t i = 0; i < n; ++i)
                    peak = std::max(peak, std::fabs(expected[at + i]));
                ASSERT_TRUE(same_bits({stats.sum_of_squares},
                                      {platform::sum_of_squares(expected.data() + at, n)}))
                    << at;
                ASSERT_EQ(stats.peak, peak) << at;
                at += n;
            }
            EXPECT_TRUE(same_bits(got, expected));
            // The chain must leave each cascade with the history it would have alone, so that a
            // caller can go on with the cascades one by one.
            for (size_t k = 0; k < count; ++k)
                EXPECT_EQ(chained[k].FilterOne(1.0), alone[k].FilterOne(1.0)) << k;
        }
    }

    // A NaN input: the outputs from it on are NaN, the peak is that of the others.
    {
        const std::vector<double> taps = stable_sections(3, 9);
        platform::BiquadCascade c;
        ASSERT_TRUE(c.Init(taps.data(), 3));
        platform::BiquadCascade* one[] = {&c};
        const double unit = 1.0;
        const std::vector<double> in = {1.0, -2.0, 0.5, NAN, 1.0};
        std::vector<double> out(in.size());
        platform::BiquadCascade::OutputStats stats;
        ASSERT_TRUE(platform::BiquadCascade::FilterChain(one, &unit, &unit, 1, in.data(),
                                                         out.data(), in.size(), &stats));
        // The two statistics treat NaN differently: the sum of squares becomes NaN, whereas the
        // peak covers the three outputs before it and stays a number. A caller that wants to
        // notice NaN has to look at the sum.
        EXPECT_TRUE(std::isnan(out[3]) && std::isnan(stats.sum_of_squares));
        EXPECT_EQ(stats.peak, std::max({std::fabs(out[0]), std::fabs(out[1]), std::fabs(out[2])}));
    }

    // More sections than the pipeline takes, or a cascade without sections: refused, nothing
    // written, the states at rest.
    const std::vector<double> nine = stable_sections(9, 5);
    const std::vector<double> eight = stable_sections(8, 6);
    platform::BiquadCascade a, b, none;
    ASSERT_TRUE(a.Init(nine.data(), 9));
    ASSERT_TRUE(b.Init(eight.data(), 8));
    const double gains[] = {2.0, 2.0};
    std::vector<double> out(16, 7.0);
    platform::BiquadCascade* too_many[] = {&a, &b};
    EXPECT_FALSE(platform::BiquadCascade::FilterChain(too_many, gains, gains, 2, x.data(),
                                                      out.data(), out.size()));
    // Nine sections alone are within the limit of 16, so here it is the cascade without sections
    // that causes the refusal.
    platform::BiquadCascade* with_empty[] = {&a, &none};
    EXPECT_FALSE(platform::BiquadCascade::FilterChain(with_empty, gains, gains, 2, x.data(),
                                                      out.data(), out.size()));
    EXPECT_EQ(out, std::vector<double>(16, 7.0));
    EXPECT_EQ(a.FilterOne(0.0), 0.0);
}

TEST(BiquadCascade, DcBlockerSignAndZeroA0) {
    // 1, -1, 0, 1, -p, 0: y[t] = x[t] - x[t - 1] + p y[t - 1]. A step gives 1, p, p^2.
    const double p = 0.75;
    const double blocker[6] = {1, -1, 0, 1, -p, 0};
    platform::BiquadCascade iir;
    ASSERT_TRUE(iir.Init(blocker, 1));
    std::vector<double> x = {1, 1, 1};
    iir.FilterInPlace(x.data(), x.size());
    // The feedback taps are stored with the sign of the denominator, so -p acts as +p on the last
    // output: 1, then 1 - 1 + 0.75 * 1 = 0.75, then 0.75 * 0.75 = 0.5625. These values are exact
    // in binary, which allows the comparison for equality.
    EXPECT_EQ(x, (std::vector<double>{1, p, p * p}));

    // The first section is valid and the zero a0 stands in the second, at place 9. One bad section
    // refuses the whole cascade, and the filter that was ready before is not ready afterwards.
    const double zero_a0[12] = {1, 0, 0, 1, 0, 0, 1, 2, 1, 0, 1, 0};
    EXPECT_FALSE(iir.Init(zero_a0, 2));
    EXPECT_FALSE(iir.IsReady());
    double out[1] = {};
    EXPECT_FALSE(platform::biquad_cascade_reference(zero_a0, 2, x.data(), out, 1));
}

TEST(Multirate, DownSampleCarriesThePhaseAndKeepsToTheCapacity) {
    std::vector<double> x(100);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<double>(i);
    for (size_t factor : {2u, 3u, 5u}) {
        for (size_t start = 0; start < factor; ++start) {
            std::vector<double> expected;
            for (size_t i = start; i < x.size(); i += factor)
                expected.push_back(x[i]);
            std::vector<double> got;
            // The phase is the index, within the next block, of the first sample to keep. With
            // factor 3 and phase 2, a block of 1 keeps nothing and leaves phase 1; the following
            // block of 2 then keeps its sample 1, which is sample 2 of the stream.
            size_t phase = start;
            for (size_t at = 0, b = 0; at < x.size(); ++b) {
                const size_t n = std::min<size_t>(b % 4 + 1, x.size() - at);  // 1, 2, 3, 4, ...
                double out[4];
                size_t written = 99;
                ASSERT_TRUE(
                    platform::down_sample(x.data() + at, n, out, 4, factor, phase, written));
                got.insert(got.end(), out, out + written);
                at += n;
            }
            EXPECT_EQ(got, expected) << factor << " " << start;
        }
    }

    // Five samples by 2 from phase 0 keep three: a capacity of two is refused untouched.
    double out[3] = {-1, -1, -1};
    size_t phase = 0, written = 77;
    EXPECT_FALSE(platform::down_sample(x.data(), 5, out, 2, 2, phase, written));
    EXPECT_EQ(phase, 0u);
    EXPECT_EQ(written, 77u);
    EXPECT_EQ(out[0], -1);
    EXPECT_TRUE(platform::down_sample(x.data(), 5, out, 3, 2, phase, written));
    EXPECT_EQ(written, 3u);
    // Samples 0, 2 and 4 were kept; the next would be 6, which is place 6 - 5 = 1 of the following
    // block.
    EXPECT_EQ(phase, 1u);
    // A phase must be below the factor, so 2 is refused for factor 2. A factor of 0 leaves no
    // valid phase.
    phase = 2;
    EXPECT_FALSE(platform::down_sample(x.data(), 5, out, 3, 2, phase, written));
    EXPECT_FALSE(platform::down_sample(x.data(), 5, out, 3, 0, phase, written));
}

TEST(Multirate, UpSampleInsertsZerosAtThePhase) {
    const double x[3] = {1, 2, 3};
    double out[9];
    ASSERT_TRUE(platform::up_sample(x, 3, out, 9, 3, 1));
    // Input i lands at 3 * i + 1, so the values stand at 1, 4 and 7. The output takes 3 * 3 = 9
    // places, which is why a capacity of 8 is refused.
    EXPECT_EQ(std::vector<double>(out, out + 9), (std::vector<double>{0, 1, 0, 0, 2, 0, 0, 3, 0}));
    EXPECT_FALSE(platform::up_sample(x, 3, out, 8, 3, 0));
    EXPECT_FALSE(platform::up_sample(x, 3, out, 9, 3, 3));
}

TEST(DecimatingFir, EqualsThePlainPathBitForBit) {
    const std::vector<double> x = noise(7000, 4);
    // Factors 2 and 3 with the decimators' lengths, 5 with an odd one, and a filter too
    // long for the kernel's split rows.
    const std::vector<std::pair<size_t, size_t>> cases = {{2, 87}, {3, 130}, {5, 301}, {2, 4500}};
    for (const auto& [factor, tap_count] : cases) {
        const std::vector<double> taps = noise(tap_count, 5);
        for (size_t start = 0; start < factor; ++start) {
            platform::FirFilter plain;
            ASSERT_TRUE(plain.Init(taps.data(), taps.size()));
            platform::DecimatingFir fast;
            ASSERT_TRUE(fast.Init(taps.data(), taps.size(), factor));
            std::vector<double> filtered(x.size()), expected, got;
            // Each path carries its own phase, and the two are compared after each block. A phase
            // that drifted is thus caught at the block where it happens, before the outputs are
            // compared as a whole.
            size_t plain_phase = start, fast_phase = start;
            for (size_t at = 0, b = 0; at < x.size(); ++b) {
                const size_t n = std::min(kBlockSizes[b % kBlockSizes.size()], x.size() - at);
                plain.Filter(x.data() + at, filtered.data(), n);
                // The spare place keeps both arrays non-empty for the block of 0 samples; a block
                // of n cannot keep more than n.
                std::vector<double> a(n + 1), c(n + 1);
                size_t wa = 0, wc = 0;
                ASSERT_TRUE(platform::down_sample(filtered.data(), n, a.data(), a.size(), factor,
                                                  plain_phase, wa));
                ASSERT_TRUE(fast.Filter(x.data() + at, n, c.data(), c.size(), fast_phase, wc));
                ASSERT_EQ(wa, wc);
                ASSERT_EQ(plain_phase, fast_phase);
                expected.insert(expected.end(), a.begin(), a.begin() + wa);
                got.insert(got.end(), c.begin(), c.begin() + wc);
                at += n;
            }
            EXPECT_TRUE(same_bits(got, expected)) << factor << " " << tap_count << " " << start;
        }
    }
}

TEST(DecimatingFir, ARefusedBlockChangesNothing) {
    const std::vector<double> taps = noise(87, 6);
    const std::vector<double> x = noise(20, 7);
    platform::DecimatingFir a, b;
    ASSERT_TRUE(a.Init(taps.data(), taps.size(), 2));
    ASSERT_TRUE(b.Init(taps.data(), taps.size(), 2));
    double out[16];
    size_t pa = 0, pb = 0, written = 0;
    // Nine samples keep five: four places are refused, and the next blocks go on as if the
    // refused one had never come.
    EXPECT_FALSE(a.Filter(x.data(), 9, out, 4, pa, written));
    EXPECT_EQ(pa, 0u);
    // Had the refused nine samples entered the history, these outputs would differ from those of
    // the second decimator, which never saw them.
    ASSERT_TRUE(a.Filter(x.data() + 9, 11, out, 16, pa, written));
    double other[16];
    ASSERT_TRUE(b.Filter(x.data() + 9, 11, other, 16, pb, written));
    EXPECT_EQ(std::vector<double>(out, out + written), std::vector<double>(other, other + written));
    pa = 2;
    EXPECT_FALSE(a.Filter(x.data(), 4, out, 16, pa, written));
}

// The factors of the chain's stages and a larger one: by 2 the phases are summed in rows and
// interleaved, by 3 and 5 every output is stored apart.
TEST(InterpolatingFir, EqualsThePlainPath) {
    const std::vector<double> x = noise(3000, 8);
    for (size_t factor : {2u, 3u, 5u}) {
        // The tap counts are not multiples of their factors, so the phases share the taps
        // unevenly: 87 taps by 2 split into 44 and 43, and 130 by 3 into 44, 43 and 43.
        const std::vector<double> taps = noise(factor == 3 ? 130 : 87, 9);
        for (size_t phase = 0; phase < factor; ++phase) {
            platform::FirFilter plain;
            ASSERT_TRUE(plain.Init(taps.data(), taps.size()));
            platform::InterpolatingFir fast;
            // The last argument is a gain. The plain path matches it by multiplying the
            // zero-stuffed samples by the factor before filtering, so the scaling has to come out
            // equal to that order of steps.
            ASSERT_TRUE(fast.Init(taps.data(), taps.size(), factor, static_cast<double>(factor)));
            for (size_t at = 0, b = 0; at < x.size(); ++b) {
                const size_t n = std::min(kBlockSizes[b % kBlockSizes.size()], x.size() - at);
                std::vector<double> up(n * factor), got(n * factor);
                ASSERT_TRUE(
                    platform::up_sample(x.data() + at, n, up.data(), up.size(), factor, phase));
                for (double& v : up)
                    v *= static_cast<double>(factor);
                plain.FilterInPlace(up.data(), up.size());
                // Unlike in decimation, the phase stays the same from block to block: each input
                // sample gives exactly factor outputs, so nothing is left over at a block's end.
                ASSERT_TRUE(fast.Filter(x.data() + at, n, got.data(), got.size(), phase));
                for (size_t i = 0; i < got.size(); ++i)
                    ASSERT_EQ(got[i], up[i]) << factor << " " << phase << " at " << at + i;
                at += n;
            }
            std::vector<double> small(4);
            // Two inputs need at least 4 places even for factor 2, and only 3 are offered.
            EXPECT_FALSE(fast.Filter(x.data(), 2, small.data(), small.size() - 1, phase));
            // With factors 2 and 3 the four places are enough for one input, so the phase equal to
            // the factor is what gets the call refused.
            EXPECT_FALSE(fast.Filter(x.data(), 1, small.data(), small.size(), factor));
        }
    }
}

}  // namespace
