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
// background capture are owned, but for the windowed block and its spectrum, which the
// spectrum processors of one thread share (they are needed only during a block's
// computation); the spectrum listeners and the hub's tap are not owned.
// Threads: the device's measurement-loop thread (see DataProcessor). ProcessBlock takes one
// sample per hub step, TakeQuietSamples the quiet ones between in runs (one copy per run);
// neither allocates, logs or waits; a block computation allocates only when the minimum and
// maximum spectra of the buffer grow.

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
    uint32_t GetProgressCount() const override { return ReadingProgress(mainRing_, period_); }
    bool AttachBuffer(r6600::DataBuffer* buffer, int32_t& resultCode, Messages& errors,
                      Messages& warnings) override;
    bool SetupRun(const void* arg) override;
    void Rearm() override;
    int GetValueCount() const override { return 1; }
    void StoreValues() override;

    // Spectrum speed sources register here; each gets OnSpectrumBuffer at every run set-up and
    // OnNewSpectrum after every block.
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
    // Time-synchronous averaging of 2 or more blocks with a trigger set up open: each block
    // starts on a tacho pulse.
    bool BlocksStartOnPulse() const;
    // count steps of the tap from its ready tick `tick` on into the background capture.
    void PushBackgroundRun(int32_t tick, int32_t count);
    void ComputeBlock();
    void ComputeBackground();
    // Lines first .. first + count - 1 of a spectrum of `total` lines: amplitude :=
    // sqrt(power) x scale (line 0 x |f|), less a background of `total` lines, clamped at 0.
    void ToAmplitude(double* spectrum, int32_t total, int32_t first, int32_t count) const;
    // The phase convention on count interleaved lines from line first on (z at that line).
    void ConjugateLines(double* z, int32_t first, int32_t count) const;

    r6600::DataBufferSpec* specBuffer_ = nullptr;  // not owned
    SignalRequest request_;
    const SignalTap* tap_ = nullptr;  // the hub's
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
    // The next block's time block, made in the window pass and swapped with the buffer's
    // under the lock (both have the buffer's size).
    std::vector<double> timeBlock_;
    platform::AlignedBuffer power_;
    platform::AlignedBuffer phase_;
    std::unique_ptr<BandEvaluator> bandEvaluator_;
    bool overall_ = false;
    std::vector<SignalAnalysis::DataProcessorSpecListener*> spectrumListeners_;  // not owned
};
