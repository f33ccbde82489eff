/*
 * Sets up decimation and interpolation stages over a small input block and checks the length,
 * rate, up/down ratio and buffer they derive from it. Each test wraps a local vector in a root
 * stage, passes that to Setup and reads the resulting fields; for interpolation, Process then
 * fills the stage's own block. A stage keeps a pointer to its input as source, so the input has to
 * outlive the stage. Stages can be chained, each deriving its values from the one before it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "dsp/decimation_stage.h"
#include "dsp/filter_stage_info.h"
#include "dsp/interpolation_stage.h"

namespace {

// A root stage of the given block length over a caller's buffer.
FilterStageInfo root_stage(std::vector<double>& block) {
    FilterStageInfo root;
    // The root only borrows the vector's storage, so the vector must outlive it and must not
    // reallocate while a stage reads through this pointer.
    root.samples = block.data();
    root.length = static_cast<int32_t>(block.size());
    return root;
}

// Reset restores the descriptive fields to their defaults, and Assign copies them from another
// stage and records that stage as source. Neither touches samples or length, because those belong
// to the stage's own buffer; overwriting them would leave a stage pointing at a foreign block.
TEST(FilterStageInfo, ResetAndAssignKeepTheBlock) {
    FilterStageInfo info;
    info.rate = 8192;
    info.envelope = true;
    info.zoom_centre = 1.0;
    info.up = 3;
    double block[4] = {};
    info.samples = block;
    info.length = 4;
    info.Reset();
    EXPECT_EQ(info.rate, 65536);
    EXPECT_FALSE(info.envelope);
    EXPECT_EQ(info.zoom_centre, 6400.0);
    EXPECT_EQ(info.zoom_rate, 16384);
    EXPECT_EQ(info.f2, 65536.0f);
    EXPECT_EQ(info.env_f2, 65536.0f);
    EXPECT_EQ(info.up, 1);
    EXPECT_EQ(info.down, 1);
    EXPECT_EQ(info.samples, block);
    EXPECT_EQ(info.length, 4);

    FilterStageInfo other;
    other.channel = 2;
    other.rate = 16384;
    other.f1 = 10.0f;
    other.env_rate = 2048;
    other.delay = 17;
    other.down = 4;
    // Length and block differ from those of info, so copying either by mistake would show up in
    // the last two checks.
    other.length = 99;
    double other_block[1] = {};
    other.samples = other_block;
    info.Assign(other);
    EXPECT_EQ(info.source, &other);
    EXPECT_EQ(info.channel, 2);
    EXPECT_EQ(info.rate, 16384);
    EXPECT_EQ(info.f1, 10.0f);
    EXPECT_EQ(info.env_rate, 2048);
    EXPECT_EQ(info.delay, 17);
    EXPECT_EQ(info.down, 4);
    EXPECT_EQ(info.samples, block);
    EXPECT_EQ(info.length, 4);
}

TEST(DecimationStage, DividesLengthRateAndRatio) {
    std::vector<double> block(16384);
    FilterStageInfo root = root_stage(block);
    DecimationStage stage;
    ASSERT_TRUE(stage.Setup(root, 4));
    EXPECT_EQ(stage.length, 4096);
    EXPECT_EQ(stage.AllocatedLength(), 4096u);
    ASSERT_NE(stage.samples, nullptr);
    EXPECT_EQ(stage.rate, 16384);
    EXPECT_EQ(stage.env_rate, 65536);  // not the selected field
    EXPECT_EQ(stage.up, 1);
    EXPECT_EQ(stage.down, 4);
    EXPECT_EQ(stage.source, &root);
    EXPECT_EQ(stage.phase, 0);

    // Integer divisions throughout; a numerator that the factor divides is divided.
    FilterStageInfo odd = root;
    // 10 / 3 gives 3 and drops the remainder, while 65535 / 3 is exactly 21845. Since 3 divides
    // the numerator 6, the ratio 6/1 becomes 2/1 and the denominator stays 1, instead of growing
    // to an unreduced 6/3.
    odd.length = 10;
    odd.rate = 65535;
    odd.up = 6;
    odd.down = 1;
    DecimationStage second;
    ASSERT_TRUE(second.Setup(odd, 3));
    EXPECT_EQ(second.length, 3);
    EXPECT_EQ(second.rate, 21845);
    EXPECT_EQ(second.up, 2);
    EXPECT_EQ(second.down, 1);
}

TEST(DecimationStage, AfterAnEnvelopeDividesTheEnvelopeRate) {
    std::vector<double> block(64);
    FilterStageInfo root = root_stage(block);
    // The envelope flag selects which rate the factor divides: here 8192 / 2 = 4096 goes to
    // env_rate, and rate keeps its default 65536.
    root.envelope = true;
    root.env_rate = 8192;
    DecimationStage stage;
    ASSERT_TRUE(stage.Setup(root, 2));
    EXPECT_EQ(stage.env_rate, 4096);
    EXPECT_EQ(stage.rate, 65536);
}

TEST(RateChangeStages, RatioChain) {
    std::vector<double> block(64);
    FilterStageInfo root = root_stage(block);
    DecimationStage by4;
    ASSERT_TRUE(by4.Setup(root, 4));
    EXPECT_EQ(by4.up, 1);
    EXPECT_EQ(by4.down, 4);

    InterpolationStage by2;
    // Interpolating by 2 cancels against the earlier division: 1/4 becomes 1/2, not 2/4. The
    // length goes 64 / 4 = 16, then 16 * 2 = 32, and the rate goes 65536 / 4 = 16384, then 32768.
    ASSERT_TRUE(by2.Setup(by4, 2));
    EXPECT_EQ(by2.up, 1);
    EXPECT_EQ(by2.down, 2);
    EXPECT_EQ(by2.length, 32);
    EXPECT_EQ(by2.rate, 32768);
    EXPECT_EQ(by2.source, &by4);

    InterpolationStage by3;
    // Nothing cancels in the root's denominator of 1, so the numerator takes the factor: 3/1, with
    // 65536 * 3 = 196608 and 64 * 3 = 192.
    ASSERT_TRUE(by3.Setup(root, 3));
    EXPECT_EQ(by3.up, 3);
    EXPECT_EQ(by3.down, 1);
    EXPECT_EQ(by3.rate, 196608);
    EXPECT_EQ(by3.length, 192);
}

TEST(RateChangeStages, SecondSetupReplacesTheBuffer) {
    std::vector<double> block(100);
    FilterStageInfo root = root_stage(block);
    InterpolationStage stage;
    ASSERT_TRUE(stage.Setup(root, 2));
    ASSERT_EQ(stage.AllocatedLength(), 200u);
    // Setup may be repeated on a live stage. Everything is derived from the input's 100 samples
    // again, giving 300, and not from the stage's earlier 200.
    ASSERT_TRUE(stage.Setup(root, 3));
    EXPECT_EQ(stage.AllocatedLength(), 300u);
    EXPECT_EQ(stage.length, 300);
    EXPECT_EQ(stage.Factor(), 3);
    // The ratio comes from the input again, not from the first set-up.
    EXPECT_EQ(stage.up, 3);
    EXPECT_EQ(stage.down, 1);
    // The whole new buffer is usable (the sanitizer catches a stale pointer).
    stage.samples[299] = 1.0;

    DecimationStage decimation;
    ASSERT_TRUE(decimation.Setup(root, 2));
    ASSERT_TRUE(decimation.Setup(root, 5));
    EXPECT_EQ(decimation.AllocatedLength(), 20u);
    // Index 19 is the last element of the second buffer, 100 / 5 = 20 samples long.
    decimation.samples[19] = 1.0;
}

TEST(RateChangeStages, RefusesFactorsThatCannotWork) {
    std::vector<double> block(8);
    FilterStageInfo root = root_stage(block);
    DecimationStage decimation;
    ASSERT_TRUE(decimation.Setup(root, 2));
    // Zero and negative factors are refused before any field changes, so the stage keeps its
    // earlier set-up with length 8 / 2 = 4.
    EXPECT_FALSE(decimation.Setup(root, 0));
    EXPECT_FALSE(decimation.Setup(root, -2));
    EXPECT_EQ(decimation.length, 4);  // unchanged
    EXPECT_EQ(decimation.Factor(), 2);

    InterpolationStage interpolation;
    EXPECT_FALSE(interpolation.Setup(root, 0));
    FilterStageInfo huge = root;
    // 2^30 * 4 = 2^32 does not fit the 32-bit length. The block really holds 8 samples, so the
    // refusal has to come from the arithmetic alone, before anything is allocated or read.
    huge.length = 1 << 30;
    EXPECT_FALSE(interpolation.Setup(huge, 4));  // the length would overflow
    EXPECT_EQ(interpolation.AllocatedLength(), 0u);
    EXPECT_EQ(interpolation.samples, nullptr);
}

// Each input sample is multiplied by the factor and followed by factor - 1 zeros. The scaling
// keeps the mean: 1 and 2 average 1.5, and so do 3, 0, 0, 6, 0, 0.
TEST(InterpolationStage, InsertsZerosAndScales) {
    std::vector<double> block{1.0, 2.0};
    FilterStageInfo root = root_stage(block);
    InterpolationStage stage;
    ASSERT_TRUE(stage.Setup(root, 3));
    stage.Process();
    EXPECT_EQ(std::vector<double>(stage.samples, stage.samples + stage.length),
              (std::vector<double>{3, 0, 0, 6, 0, 0}));

    // The next block continues in the same pattern; old values are overwritten.
    block = {-1.0, 0.5};
    // Process reads the input through source at each call. Assigning two values to a vector of two
    // reuses its storage, so the root's pointer still reaches the new samples.
    stage.Process();
    EXPECT_EQ(std::vector<double>(stage.samples, stage.samples + stage.length),
              (std::vector<double>{-3, 0, 0, 1.5, 0, 0}));
}

TEST(InterpolationStage, WithoutSourceBlockDoesNothing) {
    InterpolationStage stage;
    stage.Process();  // no set-up: no source
    FilterStageInfo root;
    // Setup accepts an input of length zero and yields a stage of length zero, so Process has to
    // cope with a missing block itself.
    ASSERT_TRUE(stage.Setup(root, 2));  // a source without samples
    stage.Process();
    EXPECT_EQ(stage.length, 0);
}

}  // namespace
