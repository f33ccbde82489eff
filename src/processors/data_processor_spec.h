#pragma once
// DataProcessorSpec: the processor of a line spectrum (data types 4, 13, 48, 49). It takes
// one channel's filtered signal from the module's signal hub, collects blocks of N samples
// (with a pre-trigger history and an overlap between blocks), windows and transforms each
// block and writes into the item's DataBufferSpec the averaged amplitude spectrum (lines
// 1 .. L-1 as RMS: |X| x sqrt(2) x |f|, line 0 as |X| x |f|, f the unit factor of the
// channel), the phase spectrum in degrees (of the summed real and imaginary parts while
// averaging), the last time block x |f|, the minimum and maximum spectra of a
// duration-limited reading and an optional overall value; it moves the buffer's peak
// markers onto the peaks near them. N = the FFT length of the item's line count, L = the
// item's data length.
//
// Ownership: the work arrays, rings, window, transform, averagers, band evaluator and the
// background capture are owned; the spectrum listeners and the hub's tap are not.
// Threads: the device's measurement-loop thread (see DataProcessor). ProcessBlock takes one
// sample per hub step and allocates, logs and waits for nothing; a block computation
// allocates only when the minimum and maximum spectra of the buffer grow.

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/signal_request.h"
#include "dsp/transforms.h"
#include "dsp/window_weights.h"
#include "platform/dsp/aligned_buffer.h"
#include "processors/background_ring.h"
#include "processors/data_processor.h"
#include "processors/sample_ring.h"

class BandEvaluator;
class PhaseAverager;
struct SamplePosition;
struct SignalTap;
namespace SignalAnalysis {
class AvgSpec;
}
namespace r6600 {
class DataBufferSpec;
}

class DataProcessorSpec : public DataProcessor {
  public:
    DataProcessorSpec();
    ~DataProcessorSpec() override;

    void ProcessBlock() final;
    int32_t TakeQuietSamples(int32_t from, int32_t to) final;
    void FreeRunData() override;
    // Finished, and the pre-trigger history is complete.
    bool IsFinished() const override;
    bool HasPendingAverage() const override;
    uint32_t GetProgressCount() const override { return ReadingProgress(mainRing_); }
    bool AttachBuffer(r6600::DataBuffer* buffer, int32_t& resultCode, Messages& errors,
                      Messages& warnings) override;
    bool SetupRun(const void* arg) override;
    void Rearm() override;
    int GetValueCount() const override { return 1; }
    void StoreValues() override;

    // Spectrum speed sources register here; each gets Attach at every run set-up and
    // NewSpectrum after every block.
    void AddSpectrumListener(SignalAnalysis::DataProcessorSpecListener* listener);
    void EnableOverall() { overall_ = true; }
    // The band evaluator of the run; throws std::runtime_error before any set-up.
    BandEvaluator& GetBandEvaluator();

    // The block geometry of the run.
    uint32_t BlockLength() const { return n_; }
    uint32_t LineCount() const { return lines_; }
    uint32_t PulseWaitLimit() const { return pulseWaitLimit_; }
    const SignalRequest& Request() const { return request_; }

  private:
    // Samples of the hub's block copied into the main ring ahead of their steps: while a
    // reading collects freely every step only pushes its sample, so the first push copies
    // the rest of the block (or what fills the ring) at once, and the following steps just
    // count them in. A run belongs to one hub cycle and one ring position; anything that
    // breaks the sequence sends the step down the ordinary path.
    struct AheadRun {
        uint32_t cycle = 0;
        int32_t nextIndex = 0;  // stage index of the next step the run serves
        uint32_t nextPos = 0;   // the ring position that step expects
        uint32_t left = 0;      // steps the run still serves
    };
    void StartAheadRun(const SamplePosition& position);
    void ComputeBlock();
    void ComputeBackground();
    // amplitude := sqrt(power) x scale (line 0 x |f|), less the background, clamped at 0.
    void ToAmplitude(double* values, int32_t count) const;

    r6600::DataBufferSpec* specBuffer_ = nullptr;  // not owned
    SignalRequest request_;
    const SignalTap* tap_ = nullptr;  // the hub's
    AheadRun ahead_;
    SampleRing pretriggerRing_;
    SampleRing mainRing_;
    WindowWeights window_;
    RealTransform transform_;
    std::unique_ptr<SignalAnalysis::AvgSpec> timeAveraging_;
    std::unique_ptr<SignalAnalysis::AvgSpec> averaging_;
    std::unique_ptr<PhaseAverager> phaseAveraging_;
    std::unique_ptr<BackgroundRing> background_;
    std::vector<double> backgroundSpectrum_;
    uint32_t pulseWaitCounter_ = 0;
    uint32_t pulseWaitLimit_ = 0;
    bool timeSynchronous_ = false;
    uint32_t n_ = 0;
    uint32_t lines_ = 0;
    uint32_t averages_ = 1;
    double period_ = 0.0;
    double xStep_ = 0.0;
    double xStart_ = 0.0;
    double peakFactor_ = 1.414213562373095;
    double unitFactor_ = 1.0;
    platform::AlignedBuffer windowed_;
    platform::AlignedBuffer spectrum_;
    platform::AlignedBuffer power_;
    platform::AlignedBuffer phase_;
    std::unique_ptr<BandEvaluator> bandEvaluator_;
    bool overall_ = false;
    std::vector<SignalAnalysis::DataProcessorSpecListener*> spectrumListeners_;  // not owned
};
