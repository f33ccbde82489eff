// The filter stages of one channel: which stages a request builds and shares, the Qvmx
// peak pairs, the envelope chain and the zoom mixer.

#include "dsp/channel_chain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "dsp_test_support.h"
#include "storage/recording_format.h"

namespace {

constexpr int32_t kBlock = 8192;

// A chain over one block of channel 0 at the base rate, its coefficient files the
// committed ones.
class ChannelChainTest : public test::CoefPathsTest {
  protected:
    void Build(int32_t base_rate = 65536, int32_t block = kBlock) {
        samples.assign(static_cast<std::size_t>(block), 0.0);
        chain.Setup(&format, base_rate, 0, samples.data(), block);
    }
    const FilterStageInfo* Serve(const SignalRequest& r) {
        const FilterStageInfo* stage = nullptr;
        EXPECT_TRUE(chain.GetStage(r, stage));
        return stage;
    }

    r6600::RecordingFormat format;
    std::vector<double> samples;
    ChannelChain chain;
};

TEST_F(ChannelChainTest, RequestsShareTheStagesTheyHaveInCommon) {
    Build();
    const FilterStageInfo* plain = Serve(test::signal_request(8192, 10.0f, 0.0f, 0));
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(chain.Decimators().Decimators().size(), 3u);
    for (const auto& decimator : chain.Decimators().Decimators())
        EXPECT_EQ(decimator->Factor(), 2);
    EXPECT_EQ(plain->rate, 8192);
    EXPECT_EQ(plain->f1, 10.0f);
    EXPECT_EQ(plain->integration, 0);
    EXPECT_EQ(plain->delay, 43 + 86 + 172);

    // Same f1, another integration: the decimators are shared, the high-pass is not.
    const FilterStageInfo* integrated = Serve(test::signal_request(8192, 10.0f, 0.0f, 1));
    EXPECT_NE(integrated, plain);
    EXPECT_EQ(integrated->source, plain->source);
    EXPECT_EQ(chain.Decimators().Decimators().size(), 3u);
    EXPECT_EQ(chain.HighPasses().Size(), 2u);
    EXPECT_EQ(Serve(test::signal_request(8192, 10.0f, 0.0f, 0)), plain);

    // A low-pass only below rate / 2.5 (3276.8 Hz at 8192 Hz).
    const FilterStageInfo* low = Serve(test::signal_request(8192, 10.0f, 2000.0f));
    EXPECT_EQ(low->source, plain);
    EXPECT_EQ(low->f2, 2000.0f);
    EXPECT_EQ(Serve(test::signal_request(8192, 10.0f, 3276.8f)), plain);
    EXPECT_EQ(chain.LowPasses().Size(), 1u);

    // Unreachable rates and other channels build nothing.
    const FilterStageInfo* none = nullptr;
    EXPECT_FALSE(chain.GetStage(test::signal_request(21845), none));
    EXPECT_FALSE(chain.GetStage(test::signal_request(0), none));
    SignalRequest other = test::signal_request(8192);
    other.channel = 1;
    EXPECT_FALSE(chain.GetStage(other, none));
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(chain.Decimators().Decimators().size(), 3u);
    EXPECT_EQ(chain.HighPasses().Size(), 2u);

    // Settling: the largest 3 / f1.
    Serve(test::signal_request(65536, 2.0f));
    EXPECT_FLOAT_EQ(chain.GetSettlingTime(), 1.5f);
}

TEST_F(ChannelChainTest, HighPassGainTakesTheRecordingsIntegrationGains) {
    format.extraFactors = {2.0f, 3.0f};
    Build();
    const FilterStageInfo* single = Serve(test::signal_request(8192, 10.0f, 0.0f, 1));
    const FilterStageInfo* twice = Serve(test::signal_request(8192, 10.0f, 0.0f, 2));
    BandStage single_alone;
    BandStage double_alone;
    single_alone.SetupHighPass(*single->source, 10.0f, 1, 1.0, 1.0);
    double_alone.SetupHighPass(*twice->source, 10.0f, 2, 1.0, 1.0);
    EXPECT_DOUBLE_EQ(static_cast<const BandStage*>(single)->output_gain,
                     single_alone.output_gain * 2.0);
    EXPECT_DOUBLE_EQ(static_cast<const BandStage*>(twice)->output_gain,
                     double_alone.output_gain * 3.0);
}

TEST_F(ChannelChainTest, QvmxStageKeepsPeakPairsInTheirOrder) {
    struct Case {
        int32_t factor;
        std::vector<double> in;
        std::vector<double> out;
    };
    const std::vector<Case> cases = {
        {2, {1, 5, 2, 3, 0, 0, 9, 9}, {1, 5, 0, 9}},
        {2, {4, 7, 2, 3, 6, 6, 6, 6}, {7, 2, 6, 6}},  // the constant window: maximum first
        {1, {-1, -3, 8, 8}, {-1, -3, 8, 8}},
    };
    for (const Case& c : cases) {
        Build(65536, static_cast<int32_t>(c.in.size()));
        std::copy(c.in.begin(), c.in.end(), samples.begin());
        QvmxProcessor qvmx;
        ASSERT_TRUE(qvmx.Setup(chain.Root(), c.factor));
        ASSERT_TRUE(qvmx.Process());
        const FilterStageInfo& out = qvmx.Output();
        EXPECT_EQ(std::vector<double>(out.samples, out.samples + out.length), c.out);
    }

    // Factor 3 on 1536 samples: 256 windows, 512 samples at a third of the rate.
    Build(65536, 1536);
    SignalRequest request = test::signal_request(65536);
    request.qvmx_factor = 3;
    const FilterStageInfo* qvmx = Serve(request);
    ASSERT_NE(qvmx, nullptr);
    EXPECT_EQ(qvmx->length, 512);
    EXPECT_EQ(qvmx->rate, 65536);
    EXPECT_EQ(qvmx->qvmx_factor, 3);
    EXPECT_EQ(qvmx->CurrentRate(), 21845);
    EXPECT_EQ(qvmx->down, 3);
    EXPECT_EQ(Serve(request), qvmx);
    EXPECT_EQ(chain.QvmxCount(), 1u);

    // A block that is not a whole number of windows is refused, and so is the request.
    Build(65536, 1000);
    const FilterStageInfo* none = nullptr;
    EXPECT_FALSE(chain.GetStage(request, none));
    EXPECT_EQ(chain.QvmxCount(), 0u);
}

TEST_F(ChannelChainTest, EnvelopeFollowsPeaksAndSharesItsChain) {
    Build(65536, 8);
    SignalRequest request = test::signal_request(65536);
    request.envelope = true;
    request.env_rate = 65536;
    request.env_f2 = 1000.0f;
    const FilterStageInfo* with_low_pass = Serve(request);
    ASSERT_EQ(chain.EnvelopeCount(), 1u);
    EXPECT_TRUE(with_low_pass->envelope);
    EXPECT_EQ(with_low_pass->env_f2, 1000.0f);
    const FilterStageInfo* head = with_low_pass->source;
    EXPECT_EQ(head->source, &chain.Root());
    EXPECT_EQ(head->env_rate, 65536);

    // Another env_f2 on the same signal: the same envelope chain, one more low-pass only.
    request.env_f2 = 65536.0f;
    EXPECT_EQ(Serve(request), head);
    EXPECT_EQ(chain.EnvelopeCount(), 1u);

    // A constant v: v, v x decay, v, ... (a sample equal to the level lets it decay), then
    // a step to 0 decays by the factor per sample; the level carries into the next block.
    const double decay = std::exp(-1.0 / (0.0047 * 65536));
    std::fill(samples.begin(), samples.end(), 2.0);
    chain.Process();
    const std::vector<double> constant(head->samples, head->samples + 8);
    EXPECT_EQ(constant,
              (std::vector<double>{2, 2 * decay, 2, 2 * decay, 2, 2 * decay, 2, 2 * decay}));
    std::fill(samples.begin(), samples.end(), -5.0);  // no rectification
    chain.Process();
    for (int k = 0; k < 8; ++k)
        EXPECT_DOUBLE_EQ(head->samples[k], 2 * std::pow(decay, k + 2)) << k;

    // The envelope of a decimated Qvmx signal runs at its current rate.
    Build(65536, 1024);
    request = test::signal_request(16384);
    request.qvmx_factor = 2;
    request.envelope = true;
    request.env_rate = 4096;
    request.env_f1 = 0.5f;
    const FilterStageInfo* slow = Serve(request);
    ASSERT_NE(slow, nullptr);
    EXPECT_EQ(slow->env_rate, 4096);
    EXPECT_EQ(slow->env_f1, 0.5f);
    EXPECT_EQ(slow->source->env_rate, 4096);  // the envelope head at 16384 / 2 Hz
    EXPECT_FLOAT_EQ(chain.GetSettlingTime(), 6.0f);
}

TEST_F(ChannelChainTest, ResampleDecimatesToTheStandardRateThenInterpolates) {
    Build();
    SignalRequest request =
        test::signal_request(8192, 5.0f, 3000.0f);  // 3000 Hz: the 3200 Hz / 8192 row
    request.resample = true;
    const FilterStageInfo* same = Serve(request);
    EXPECT_EQ(same->f1, 5.0f);
    EXPECT_EQ(same->source->rate, 8192);
    EXPECT_EQ(chain.InterpolatorStoreCount(), 0u);
    EXPECT_EQ(chain.LowPasses().Size(), 0u);

    request.rate = 24576;
    request.f1 = 0.0f;
    const FilterStageInfo* up = Serve(request);
    EXPECT_EQ(up->rate, 24576);
    EXPECT_EQ(up->down, 8);
    EXPECT_EQ(up->up, 3);
    EXPECT_EQ(chain.InterpolatorStoreCount(), 1u);
    EXPECT_EQ(chain.LowPasses().Size(), 0u);
    EXPECT_EQ(chain.Decimators().Decimators().size(), 3u);

    const FilterStageInfo* none = nullptr;
    request.rate = 12288;  // 8192 x 1.5: no whole factor
    EXPECT_FALSE(chain.GetStage(request, none));
}

// A coefficient section with an a0 of 0 cannot run: the request passes unfiltered. A file
// that cannot be read throws out of the request.
TEST_F(ChannelChainTest, BandStagesThatCannotRunPassTheSignalAndFileErrorsThrow) {
    test::TempDir program;
    test::fs::create_directories(program / "KT7coef");
    std::string section = "100\n";
    for (int s = 0; s < 5; ++s)
        section += "1 0 0 0 0 0\n";
    section += "0\n1\n1\n";
    test::write_bytes(program / "KT7coef" / "LP.txt", section);
    init_app_paths(work_.Wide("work"), program.Wide("vantri"));
    Build();
    const FilterStageInfo* stage = Serve(test::signal_request(8192, 0.0f, 100.0f));
    EXPECT_EQ(stage->rate, 8192);
    EXPECT_EQ(chain.LowPasses().Size(), 0u);
    const FilterStageInfo* none = nullptr;
    EXPECT_THROW(chain.GetStage(test::signal_request(8192, 10.0f), none), std::runtime_error);
    EXPECT_EQ(chain.HighPasses().Size(), 0u);
}

// I = x cos(theta), Q = -x sin(theta), theta = pi/2 + 2 pi (centre / rate) n over two blocks;
// the I and Q stages at the zoom rate are their decimations.
TEST_F(ChannelChainTest, ZoomMixerFollowsItsOscillatorAcrossBlocks) {
    Build(65536, 1024);
    SignalRequest request = test::signal_request(65536);
    request.zoom = true;
    request.zoom_centre = 1234.5678;
    request.zoom_rate = 16384;
    const FilterStageInfo* i_stage = nullptr;
    const FilterStageInfo* q_stage = nullptr;
    ASSERT_TRUE(chain.GetZoomStages(request, i_stage, q_stage));
    EXPECT_EQ(i_stage->rate, 16384);
    EXPECT_EQ(q_stage->rate, 16384);
    EXPECT_TRUE(i_stage->zoom);
    EXPECT_EQ(i_stage->zoom_centre, 1234.5678);
    EXPECT_NE(i_stage, q_stage);
    const FilterStageInfo* i_head = i_stage->source->source->source->source;
    const FilterStageInfo* q_head = q_stage->source->source->source->source;
    ASSERT_EQ(i_head->source, &chain.Root());
    EXPECT_EQ(q_head->source, &chain.Root());

    const FilterStageInfo* again_i = nullptr;
    const FilterStageInfo* again_q = nullptr;
    ASSERT_TRUE(chain.GetZoomStages(request, again_i, again_q));
    EXPECT_EQ(again_i, i_stage);
    request.zoom_centre = 1234.5679;
    ASSERT_TRUE(chain.GetZoomStages(request, again_i, again_q));
    EXPECT_NE(again_i, i_stage);
    EXPECT_EQ(chain.ZoomMixerCount(), 2u);
    request.zoom = false;
    EXPECT_FALSE(chain.GetZoomStages(request, again_i, again_q));

    const std::vector<double> x = test::noise(2048, 5);
    std::vector<double> in_phase;
    std::vector<double> quadrature;
    for (int b = 0; b < 2; ++b) {
        std::copy(x.begin() + b * 1024, x.begin() + (b + 1) * 1024, samples.begin());
        chain.Process();
        in_phase.insert(in_phase.end(), i_head->samples, i_head->samples + 1024);
        quadrature.insert(quadrature.end(), q_head->samples, q_head->samples + 1024);
    }
    test::TempDir dir;
    test::write_doubles(dir / "x.bin", x);
    test::write_doubles(dir / "i.bin", in_phase);
    test::write_doubles(dir / "q.bin", quadrature);
    const std::string out = test::python_in(R"PY(
import sys
import numpy as np
d = sys.argv[1]
x, i, q = (np.fromfile(d + "/%s.bin" % n, dtype="<f8") for n in ("x", "i", "q"))
theta = np.pi / 2 + 2 * np.pi * (1234.5678 / 65536) * np.arange(len(x))
print(max(np.max(np.abs(i - x * np.cos(theta))), np.max(np.abs(q + x * np.sin(theta)))) < 1e-9)
)PY",
                                            dir.path());
    if (out.empty())
        GTEST_SKIP() << "no python3";
    EXPECT_EQ(out, "True");
}

}  // namespace
