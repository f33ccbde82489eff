#pragma once
// DataProcessorFullSpec: the processor of a two-sided ("full") spectrum, data type 4 with the
// full-spectrum setting. Two AC channels are collected in blocks of N samples (pre-trigger
// history and overlap as the line spectrum), turned with the two sensors' mounting angles
// into the machine axes (u + j v) and transformed as one complex signal. The item's
// DataBufferSpec gets L = 2 x lines + 1 values from -fmax through 0 Hz to +fmax: line
// mid = floor(L / 2) is 0 Hz (always 0), the lines above it the positive frequencies, those
// below the negative ones; amplitudes as RMS of the circular components (sqrt of the
// averaged power x 1 / sqrt(2)), phases in degrees, and the minimum and maximum spectra of a
// duration-limited reading. Nearly parallel sensors (|sin(a1 - a2)| < 0.5), an angle
// outside +-360 degrees or a missing sample give missing values in the rotated signal.
//
// Ownership: rings, windows, transform, averagers and work arrays are owned; the hub's tap
// is not. Threads: the device's measurement-loop thread (see DataProcessor); ProcessBlock
// takes one sample pair per hub step and allocates, logs and waits for nothing.

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/signal_request.h"
#include "dsp/transforms.h"
#include "dsp/window_weights.h"
#include "processors/data_processor.h"
#include "processors/sample_ring.h"

class PhaseAverager;
struct SignalTap;
namespace SignalAnalysis {
class AvgSpec;
}
namespace r6600 {
class DataBufferSpec;
}

class DataProcessorFullSpec : public DataProcessor {
  public:
    DataProcessorFullSpec();
    ~DataProcessorFullSpec() override;

    void ProcessBlock() override;
    void FreeRunData() override;
    // Finished, and the pre-trigger history is complete.
    bool IsFinished() const override;
    uint32_t GetProgressCount() const override { return mainRing_.Position(); }
    bool AttachBuffer(r6600::DataBuffer* buffer, int32_t& resultCode, Messages& errors,
                      Messages& warnings) override;
    bool SetupRun(const void* arg) override;
    void Rearm() override;
    int GetValueCount() const override { return 1; }
    void StoreValues() override;

    uint32_t BlockLength() const { return n_; }
    // The rotation's determinant sin(a1 - a2); 0 for angles that cannot be used.
    double Determinant() const { return d_; }

    // Rotates the channel pair (x, y) of sensors at a1 and a2 degrees into u and v (n values
    // each); every value is missing when |sin(a1 - a2)| < 0.5 or an angle lies outside
    // +-360 degrees, and a pair with a missing sample gives missing values.
    static void Rotate(const double* x, const double* y, int32_t n, double a1, double a2, double* u,
                       double* v);

  private:
    void ComputeBlock();

    r6600::DataBufferSpec* specBuffer_ = nullptr;  // not owned
    SignalRequest request_;
    SignalRequest secondRequest_;
    const SignalTap* tap_ = nullptr;  // the hub's
    SampleRing2 pretriggerRing_;
    SampleRing2 mainRing_;
    WindowWeights window1_;
    WindowWeights window2_;
    double angle1_ = 0.0, angle2_ = 0.0;  // degrees, of the run
    double d_ = 0.0;
    ComplexTransform transform_;
    std::unique_ptr<SignalAnalysis::AvgSpec> timeAveragingX_;
    std::unique_ptr<SignalAnalysis::AvgSpec> timeAveragingY_;
    std::unique_ptr<SignalAnalysis::AvgSpec> averaging_;
    std::unique_ptr<PhaseAverager> phaseAveraging_;
    std::vector<double> x_, y_, u_, v_, re_, im_;
    std::vector<double> amplitude_, phase_;
    bool timeSynchronous_ = false;
    uint32_t n_ = 0;
    uint32_t averages_ = 1;
    double period_ = 0.0;
    int32_t mid_ = 0;
    int32_t sideLines_ = 0;
};
