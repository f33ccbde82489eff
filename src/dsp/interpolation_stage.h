#pragma once
// InterpolationStage: the up-sampling part of an interpolating filter. It describes the
// block its input stage gives when factor - 1 zeros follow every input sample, owns that
// block and fills it (Process); the interpolation filter that follows smooths it.
//
// Threads: the measurement-loop thread of the device that owns the chain.

#include <cstdint>
#include <vector>

#include "dsp/filter_stage_info.h"

class InterpolationStage : public FilterStageInfo {
  public:
    // The default description, no buffer.
    InterpolationStage() { Reset(); }
    InterpolationStage(const InterpolationStage&) = delete;
    InterpolationStage& operator=(const InterpolationStage&) = delete;

    // Takes the input's description (Assign) and multiplies it by the factor: the block
    // length and its buffer, the selected rate (env_rate after an envelope, else rate),
    // and the rate ratio (down / factor when down is a multiple of the factor, else
    // up x factor). Phase 0. A previous buffer is released first. False, with the stage
    // unchanged, for a factor below 1 or a length, rate or ratio that would leave the
    // 32-bit range.
    bool Setup(const FilterStageInfo& input, int32_t factor);

    // Up-samples the source's block into the buffer: each input sample lands at the
    // phase's place among factor outputs, the others are 0, and every output is
    // multiplied by the factor so that the filter that follows keeps the amplitude. The
    // phase carries over to the next block. False, with nothing written, without a source
    // block.
    bool Process();

    int32_t Factor() const { return factor_; }
    // The buffer's size in doubles.
    std::size_t AllocatedLength() const { return buffer_.size(); }

    int32_t phase = 0;  // the place of the input sample among its factor outputs

  private:
    std::vector<double> buffer_;  // the output block; samples points into it
    int32_t factor_ = 1;
};
