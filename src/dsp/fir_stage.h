#pragma once
// FirStage: the FIR low-pass part of a decimating or interpolating stage of a channel chain.
// It works at its source's rate, on blocks of its source's length, with the built-in table
// of its rate factor (decimation_fir_tables.h), and owns its output block.
//
// Setup describes the filtered signal: the upper corner clamped to what the low rate can
// carry (90000 Hz at 196608 Hz, else low rate / 2.56), and the table's delay (taps / 2
// samples of this rate) added in base-rate samples. The owning stage decides how the FIR
// runs (Process here, or a multirate kernel over the same taps).
//
// Threads: the measurement-loop thread of the device that owns the chain.

#include <cstdint>
#include <span>
#include <vector>

#include "dsp/filter_stage_info.h"
#include "dsp/filter_states.h"

class FirStage : public FilterStageInfo {
  public:
    FirStage() { Reset(); }
    FirStage(const FirStage&) = delete;
    FirStage& operator=(const FirStage&) = delete;

    // Takes the source's description (Assign); output length = the source's length (its
    // buffer allocated); corner clamped for low rate = selected rate / factor; the factor's
    // table loaded; delay += ((taps / 2) x down) / up in integers. False for a factor below
    // 1 or a source without a rate.
    bool Setup(const FilterStageInfo& input, int32_t factor);

    // FIR over the source's block into this stage's block. False without a set-up or a
    // source block of another length.
    bool Process();
    // The same over another block of this stage's length (an up-sampled block).
    bool ProcessFrom(const double* block, int32_t count);

    std::span<const double> Taps() const { return taps_; }

  private:
    std::vector<double> buffer_;
    std::span<const double> taps_;
    FirState state_;
};
