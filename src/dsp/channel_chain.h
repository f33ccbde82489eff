#pragma once
// ChannelChain: the tree of filter stages of one channel of a module's signal hub, rooted in
// the channel's sample block. A SignalRequest is served by walking from the root through the
// stages it needs, reusing every stage that exists with the same source and parameters and
// creating only the missing ones:
//   decimation to the request's rate (factors 3 first, then 2s; DecimatorStore),
//   high-pass of f1 with its integration, low-pass of f2 (only below rate / 2.5; the
//   decimation filters already hold a wider band), the Qvmx peak pairs, the envelope chain;
// a resampled rate decimates to the standard rate of the band f2 and interpolates up from
// there (high-pass only); a zoom band decimates, mixes and decimates I and Q.
// Stage keys compare exactly (float corners, the double zoom centre).
//
// Process runs once per cycle, every list in creation order: decimators, interpolator
// stores, high-passes, low-passes, Qvmx stages, envelope chains, zoom mixers. A stage is
// always created after its source and every path follows that order, so each stage finds
// its source's block already computed.
//
// Integrating high-passes take the integration gains of the recording format the chain was
// set up with (read when a stage is created). A band stage that declines its set-up leaves
// the signal unfiltered at that step; a coefficient file error throws out of GetStage.
// Stages live until the chain is cleared; their buffers are allocated when they are
// created, Process allocates nothing.
//
// Threads: the measurement-loop thread of the device that owns the hub.

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/band_stage_list.h"
#include "dsp/decimator_store.h"
#include "dsp/filter_chain_cache.h"
#include "dsp/interpolator_store.h"
#include "dsp/qvmx_processor.h"
#include "dsp/signal_request.h"
#include "dsp/zoom_mixer.h"

namespace r6600 {
struct RecordingFormat;
}

class ChannelChain {
  public:
    ChannelChain() = default;
    ~ChannelChain() { Clear(); }
    ChannelChain(const ChannelChain&) = delete;
    ChannelChain& operator=(const ChannelChain&) = delete;

    // Clears the chain and sets its root: the channel's block of block_length samples at the
    // base rate (not owned), f2 = base rate, delay 0, ratio 1 / 1. format: the recording
    // format of the channel's decoder (not owned; null: integration gains of 1).
    void Setup(const r6600::RecordingFormat* format, int32_t base_rate, uint8_t channel,
               double* samples, int32_t block_length);
    // The stage that serves the request's main path. False for another channel, a rate that
    // factors of 2 and 3 cannot reach, a stage whose block does not divide, or a failed
    // envelope part; throws on a coefficient file error.
    bool GetStage(const SignalRequest& request, const FilterStageInfo*& out);
    // The I and Q stages of a zoom request (zoom set, this channel): the source at the
    // request's rate, the mixer of its zoom_centre, both decimated to zoom_rate.
    bool GetZoomStages(const SignalRequest& request, const FilterStageInfo*& i_stage,
                       const FilterStageInfo*& q_stage);
    // One cycle of every stage.
    void Process();
    // Seconds: the largest 3 / f1 of the high-passes and 3 / env_f1 of the envelope chains'
    // high-passes (corners of 0 skipped); 0 without one.
    float GetSettlingTime() const;
    // Deletes every stage.
    void Clear();

    const FilterStageInfo& Root() const { return root_; }
    const DecimatorStore& Decimators() const { return decimators_; }
    std::size_t InterpolatorStoreCount() const { return interpolators_.size(); }
    const BandStageList& HighPasses() const { return high_passes_; }
    const BandStageList& LowPasses() const { return low_passes_; }
    std::size_t QvmxCount() const { return qvmx_stages_.size(); }
    std::size_t EnvelopeCount() const { return envelopes_.size(); }
    std::size_t ZoomMixerCount() const { return zoom_mixers_.size(); }

  private:
    IntegrationGains Gains() const;
    // The source at the rate: the root, else the decimators down to it.
    bool RateStage(int32_t rate, const FilterStageInfo*& stage);
    // The high-pass step: the stage of (stage, f1, integration) when f1 is not 0 and it can
    // be set up; otherwise the stage unchanged.
    void GetHighPass(const SignalRequest& request, const FilterStageInfo*& stage);
    bool GetQvmxStage(int32_t factor, const FilterStageInfo*& stage);
    bool GetEnvelopeStage(const SignalRequest& request, const FilterStageInfo*& stage);
    bool GetResampledStage(const SignalRequest& request, const FilterStageInfo*& out);

    const r6600::RecordingFormat* format_ = nullptr;
    FilterStageInfo root_;
    DecimatorStore decimators_;
    std::vector<std::unique_ptr<InterpolatorStore>> interpolators_;  // one per source stage
    BandStageList high_passes_{BandStageList::Kind::HighPass};
    BandStageList low_passes_{BandStageList::Kind::LowPass};
    std::vector<std::shared_ptr<QvmxProcessor>> qvmx_stages_;
    std::vector<std::unique_ptr<FilterChainCache>> envelopes_;  // one per source stage
    std::vector<std::unique_ptr<ZoomMixer>> zoom_mixers_;       // one per source and centre
};
