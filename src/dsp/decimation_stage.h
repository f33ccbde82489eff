#pragma once
// DecimationStage: the down-sampling part of a decimating filter. It describes the block
// that remains when every factor-th sample of its input stage is kept, and owns that
// block. Setup derives the description from the input stage; the filter that owns the
// stage fills the block and carries the down-sampling phase from block to block.
//
// Threads: the measurement-loop thread of the device that owns the chain.

#include <cstdint>
#include <vector>

#include "dsp/filter_stage_info.h"

class DecimationStage : public FilterStageInfo {
  public:
    // The default description, no buffer.
    DecimationStage() { Reset(); }
    DecimationStage(const DecimationStage&) = delete;
    DecimationStage& operator=(const DecimationStage&) = delete;

    // Takes the input's description (Assign) and divides it by the factor, all integer
    // divisions: the block length and its buffer, the selected rate (env_rate after an
    // envelope, else rate), and the rate ratio (up / factor when up is a multiple of the
    // factor, else down x factor). Phase 0. A previous buffer is released first. False,
    // with the stage unchanged, for a factor below 1 or a ratio that would leave the
    // 32-bit range.
    bool Setup(const FilterStageInfo& input, int32_t factor);

    int32_t Factor() const { return factor_; }
    // The buffer's size in doubles.
    std::size_t AllocatedLength() const { return buffer_.size(); }

    int32_t phase = 0;  // the down-sampling phase, 0 after Setup, carried by the filter

  private:
    std::vector<double> buffer_;  // the output block; samples points into it
    int32_t factor_ = 1;
};
