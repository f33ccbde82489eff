#pragma once
// FilterInterpolator: an interpolating stage of a channel chain: the source's block
// up-sampled by the factor with zeros and multiplied by the factor (InterpolationStage),
// then the FIR low-pass of the factor (FirStage, the stage that later stages read). The
// FIR history carries from block to block; every block gives length x factor samples.
//
// Buffers and filter state are allocated by Setup; Process allocates nothing. Held by
// shared ownership in an InterpolatorStore.
//
// Threads: the measurement-loop thread of the device that owns the chain.

#include <cstdint>

#include "dsp/filter_form.h"
#include "dsp/fir_stage.h"
#include "dsp/interpolation_stage.h"
#include "platform/dsp/interpolating_fir.h"

class FilterInterpolator {
  public:
    explicit FilterInterpolator(FilterForm form = FilterForm::Fast) : form_(form) {}
    FilterInterpolator(const FilterInterpolator&) = delete;
    FilterInterpolator& operator=(const FilterInterpolator&) = delete;

    // Sets up the up-sampling part from the source and the FIR part from it with the same
    // factor (so the corner clamp uses the rate before up-sampling). False for a factor
    // below 1 or a block, rate or ratio beyond 32 bits.
    bool Setup(const FilterStageInfo& source, int32_t factor);
    // One block of the source. False when a kernel refused the block.
    bool Process();

    const FilterStageInfo* Source() const { return up_.source; }
    int32_t Factor() const { return up_.Factor(); }
    FirStage& Output() { return fir_; }
    const FirStage& Output() const { return fir_; }

  private:
    FilterForm form_;
    InterpolationStage up_;
    FirStage fir_;
    platform::InterpolatingFir fast_;  // the Fast form's kernel over the FIR part's taps
};
