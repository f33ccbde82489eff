#pragma once
// FilterDecimator: a decimating stage of a channel chain: the FIR low-pass of its factor
// (FirStage) over the source's block, then every factor-th sample kept (DecimationStage,
// the stage that later stages read). The FIR history and the down-sampling phase carry from
// block to block, so the output is the whole stream filtered and down-sampled.
//
// The source's block length must be a multiple of the factor (else Setup fails): every
// block then gives exactly length / factor samples. Buffers and filter state are allocated
// by Setup; Process allocates nothing. Held by shared ownership in a DecimatorStore.
//
// Threads: the measurement-loop thread of the device that owns the chain.

#include <cstdint>

#include "dsp/decimation_stage.h"
#include "dsp/filter_form.h"
#include "dsp/fir_stage.h"
#include "platform/dsp/decimating_fir.h"

class FilterDecimator {
  public:
    explicit FilterDecimator(FilterForm form = FilterForm::Fast) : form_(form) {}
    FilterDecimator(const FilterDecimator&) = delete;
    FilterDecimator& operator=(const FilterDecimator&) = delete;

    // Sets up the FIR part from the source and the down-sampling part from the FIR part.
    // False for a factor below 1 or a source length that the factor does not divide.
    bool Setup(const FilterStageInfo& source, int32_t factor);
    // One block of the source. False when a kernel refused the block (the output block then
    // keeps its previous samples).
    bool Process();

    const FilterStageInfo* Source() const { return fir_.source; }
    int32_t Factor() const { return output_.Factor(); }
    FilterForm Form() const { return form_; }
    DecimationStage& Output() { return output_; }
    const DecimationStage& Output() const { return output_; }

  private:
    FilterForm form_;
    FirStage fir_;
    DecimationStage output_;
    platform::DecimatingFir fast_;  // the Fast form's kernel over the FIR part's taps
};
