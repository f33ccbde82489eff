#pragma once
// DataProcessorOrdSpec: the processor of an order spectrum (data type 29). The channel is
// resampled on the tacho pulses into blocks of R revolutions (OrderResampler in spectrum
// mode), so line i of a block's spectrum is order i / R whatever the speed. Per block the
// power and phase spectra are averaged (the item's averaging; minimum, maximum and average
// for a duration-limited reading), the amplitudes (RMS) integrated or derived by the
// channel's integration kind over the lines' frequencies i x df, df = speed / R, the phases
// shifted by the same kind, and the lines outside the item's band zeroed: with a lower edge
// lines 0 .. floor(lower / df), with an upper cut-off that is not itself a standard range
// the lines from ceil(upper / df) on. The result and the averaged speed go into the item's
// DataBufferSpec; line 0 is 0. The resampler runs at 8 x the standard rate of the item's
// range, which the module's base rate must reach.
//
// DataProcessorOrdFullSpec: the two-sided form. Two channels are resampled alike (the first
// resampler's status decides), turned with the two sensors' mounting angles into the
// machine axes (u + j v) and transformed as one complex signal: line c = floor(L / 2) is
// order 0, the lines above it the forward orders, those below the backward orders. A block
// with a missing sample or nearly parallel sensors (|sin(a1 - a2)| < 0.5) gives a reading
// whose lines are all missing.
//
// Ownership: resamplers, averagers, transform and work arrays are owned; the hub's tap is
// not. Threads: the device's measurement-loop thread (see DataProcessor); ProcessBlock
// allocates, logs and waits for nothing.

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/order_resampler.h"
#include "dsp/pulse_rate.h"
#include "dsp/signal_request.h"
#include "dsp/transforms.h"
#include "processors/data_processor.h"

class PhaseAverager;
struct SignalTap;
namespace SignalAnalysis {
class AvgSpec;
}
namespace r6600 {
class DataBufferSpec;
}

class DataProcessorOrdSpec : public DataProcessor {
  public:
    DataProcessorOrdSpec();
    ~DataProcessorOrdSpec() override;

    void ProcessBlock() final;
    int32_t TakeQuietSamples(int32_t from, int32_t to) final;
    void FreeRunData() override;
    bool AttachBuffer(r6600::DataBuffer* buffer, int32_t& resultCode, Messages& errors,
                      Messages& warnings) override;
    // False when the module's rate cannot reach the resampling rate, the hub cannot serve
    // the request or a resampler cannot be set up.
    bool SetupRun(const void* arg) override;
    void Rearm() override;
    int GetValueCount() const override { return 1; }
    void StoreValues() override;

    int32_t Revolutions() const { return revolutions_; }
    double LowerEdge() const { return lowerEdge_; }
    double UpperEdge() const { return upperEdge_; }
    const SignalRequest& Request() const { return request_; }

  protected:
    // The request(s), the resampler(s) and the work of the form; false when the hub or a
    // resampler cannot serve them.
    virtual bool SetupSignals(float maxFrequency, const r6600::TimeWindow* window);
    // The block's power (L values) and the phases from the resampler(s); false for a block
    // whose lines are all missing.
    virtual bool TakeSpectrum();
    // Integration start frequency of line 0 (Hz) at the speed.
    virtual double StartFrequency(double speed) const;
    // Feeds the step's samples; the status of the (first) resampler.
    virtual int32_t Feed(double first, double second, uint8_t pulse);
    // Feeds up to count samples (first[i x stride], second[i x stride]) without tacho
    // flags while the (first) resampler stays quiet; answers how many were fed.
    virtual int32_t FeedQuiet(const double* first, const double* second, int32_t count,
                              int32_t stride);
    virtual void ResetResamplers();

    void CompleteBlock();

    r6600::DataBufferSpec* specBuffer_ = nullptr;  // not owned
    SignalRequest request_;
    const SignalTap* tap_ = nullptr;  // the hub's
    OrderResampler resampler_;
    std::unique_ptr<SignalAnalysis::AvgSpec> averaging_;
    std::unique_ptr<PhaseAverager> phaseAveraging_;
    std::unique_ptr<SignalAnalysis::AvgSpec> speed_;
    EveryNthCounter divider_;
    std::vector<double> amplitude_;
    std::vector<double> phase_;
    double lowerEdge_ = 0.0;
    double upperEdge_ = 0.0;
    int32_t revolutions_ = 1;
    int32_t integration_ = 0;
    double amplitudeScale_ = 1.0;  // of the square roots of the averaged powers
};

class DataProcessorOrdFullSpec : public DataProcessorOrdSpec {
  public:
    void FreeRunData() override;

  protected:
    bool SetupSignals(float maxFrequency, const r6600::TimeWindow* window) override;
    bool TakeSpectrum() override;
    double StartFrequency(double speed) const override;
    int32_t Feed(double first, double second, uint8_t pulse) override;
    int32_t FeedQuiet(const double* first, const double* second, int32_t count,
                      int32_t stride) override;
    void ResetResamplers() override;

  private:
    void RefreshAngles();

    OrderResampler second_;
    SignalRequest secondRequest_;
    double angle1_ = 0.0, angle2_ = 0.0;
    double sin1_ = 0.0, cos1_ = 1.0, sin2_ = 0.0, cos2_ = 1.0;
    double d_ = 0.0;
    bool anglesCached_ = false;
    ComplexTransform transform_;
    std::vector<double> u_, v_, re_, im_;
    double xStart_ = 0.0;
};
