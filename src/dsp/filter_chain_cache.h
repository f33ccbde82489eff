#pragma once
// FilterChainCache: the envelope chain that hangs below one stage of a channel chain. Its
// head follows the positive peaks of the source with a 4.7 ms release (EnvelopeFollower: a
// sample above the level becomes the level, otherwise the level decays; no rectification,
// the level carries over blocks) and describes the envelope signal: envelope set, env_rate
// the source's current rate, no envelope corners yet. Below the head the chain keeps its own
// decimators and its own high-pass and low-pass stages, which work on the env_ fields.
//
// Setup and GetStage allocate; Process does not. Owned by a channel chain; used on the
// measurement-loop thread of the device that owns it.

#include <cstdint>
#include <vector>

#include "dsp/band_stage_list.h"
#include "dsp/decimator_store.h"
#include "dsp/envelope_follower.h"
#include "dsp/signal_request.h"

class FilterChainCache {
  public:
    FilterChainCache() = default;
    FilterChainCache(const FilterChainCache&) = delete;
    FilterChainCache& operator=(const FilterChainCache&) = delete;

    // The head over the source (not owned; it must stay in place while the chain lives).
    void Setup(const FilterStageInfo& source);
    // The envelope part of the request: the head at its env_rate, else the decimators down
    // to the request's env_rate; then the high-pass of env_f1 (with env_integration) when
    // env_f1 is not 0, then the low-pass of env_f2 when env_f2 is not 0 and below
    // env_rate / 2.5. False for another channel or a rate that decimation cannot reach;
    // throws on a coefficient file error.
    bool GetStage(const SignalRequest& request, const IntegrationGains& gains,
                  const FilterStageInfo*& out);
    // The envelope of the source's block, then the decimators, the high-passes and the
    // low-passes, each in creation order.
    void Process();
    // The largest 3 / env_f1 of its high-pass stages, 0 without one.
    float GetSettlingTime() const { return high_passes_.SettlingTime(); }

    const FilterStageInfo* Source() const { return head_.source; }
    const FilterStageInfo& Head() const { return head_; }
    double Level() const { return follower_.value; }
    const DecimatorStore& Decimators() const { return decimators_; }
    const BandStageList& HighPasses() const { return high_passes_; }
    const BandStageList& LowPasses() const { return low_passes_; }

  private:
    FilterStageInfo head_;
    std::vector<double> buffer_;
    EnvelopeFollower follower_;
    DecimatorStore decimators_;
    BandStageList high_passes_{BandStageList::Kind::HighPass};
    BandStageList low_passes_{BandStageList::Kind::LowPass};
};
