#pragma once
// DataProcessorFresp: the processor of a frequency response (data type 11). Channel 1 is the
// excitation X, channel 2 the response Y. Blocks of both are collected like the two-sided
// spectrum's (pre-trigger history, trigger, overlap), each pair goes to the cross-spectrum
// estimator (FrfEstimator), and the item's DataBufferFresp receives per block the averaged
// response by the item's result kind (0 H1, 1 H2, 2 Hv, 3 the response amplitude) as "Re",
// "Im" and "Coh", both time blocks ("Tin", "Tout") and both amplitude spectra ("Ain", and
// "Aout" for the response class). With the "minimal coherence" setting above 0 the lines
// whose coherence is below it get 0 in "Re" and "Im" (so in magnitude and phase); the
// coherence stays.
//
// Ownership: estimator, rings and work arrays are owned; the hub's tap is not. Threads: the
// device's measurement-loop thread (see DataProcessor); ProcessBlock takes one sample pair
// per hub step and allocates, logs and waits for nothing.

#include <cstdint>
#include <vector>

#include "dsp/frf_estimator.h"
#include "dsp/signal_request.h"
#include "processors/pair_block_processor.h"

namespace r6600 {
class DataBufferFresp;
}

class DataProcessorFresp : public PairBlockProcessor {
  public:
    DataProcessorFresp();
    ~DataProcessorFresp() override;

    void FreeRunData() override;
    bool AttachBuffer(r6600::DataBuffer* buffer, int32_t& resultCode, Messages& errors,
                      Messages& warnings) override;
    // False when the hub cannot serve the two channels or the estimator cannot be set up.
    bool SetupRun(const void* arg) override;
    void Rearm() override;

    uint32_t BlockLength() const { return n_; }
    uint32_t LineCount() const { return l_; }

  private:
    void ComputeBlock() override;

    r6600::DataBufferFresp* frespBuffer_ = nullptr;  // not owned
    FrfEstimator estimator_;
    std::vector<double> magnitude_, phase_;  // the estimator's, the buffer computes its own
    int32_t resultKind_ = 0;
    uint32_t n_ = 0;
    uint32_t l_ = 0;
};
