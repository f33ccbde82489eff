#pragma once
// The Smax processors: the largest radial shaft displacement of an orbit. Two displacement
// channels at different mounting angles are turned into the orbit in machine axes
// (OrbitConverter: u, v) and the sample of the block with the largest radius is taken (the
// first of equal maxima). DataProcessorRealSmax (data type 17) stores that radius averaged
// with a value statistic in the item's DataBufferStatic; DataProcessorComplexSmax (type 33)
// stores the point as an averaged vector (amplitude, direction angle in degrees, 0 degrees
// along v) in the item's DataBufferSmax.
//
// A block spans the item's length field in samples (with the trigger percentage as
// pre-trigger history), or for a revolution-based item R revolutions (the length field
// clamped to 1 .. 16) from one tacho pulse to the pulse that ends the R-th, at most
// min(R x 2 x rate, 819200) samples. Missing pulses end the reading with 0x80; a
// revolution block that fills before the R-th pulse with 0x80 (0x80000 for a triggered
// reading).
//
// Sensors at one angle give no orbit: such a block stores the missing value and feeds
// nothing to the statistic, so that no stale maximum is stored.
//
// Ownership: rings, work arrays, the converter and the statistics are owned; the hub's tap
// is not. Threads: the device's measurement-loop thread (see DataProcessor); ProcessBlock
// takes one sample pair per hub step and allocates, logs and waits for nothing.

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/vector_averager.h"
#include "processors/avg_stat.h"
#include "processors/data_processor.h"
#include "processors/revolution_span.h"
#include "processors/sample_ring.h"
#include "system/orbit_converter.h"

struct SignalTap;
namespace r6600 {
class DataBufferStatic;
class DataBufferSmax;
}  // namespace r6600

class DataProcessorSmaxCommon : public DataProcessor {
  public:
    DataProcessorSmaxCommon();
    ~DataProcessorSmaxCommon() override;

    void ProcessBlock() final;
    int32_t TakeQuietSamples(int32_t from, int32_t to) final;
    void FreeRunData() override;
    bool IsFinished() const override { return finished && pretriggerRing_.IsFull(); }
    uint32_t GetProgressCount() const override { return ReadingProgress(mainRing_); }
    // False when the hub cannot serve the two requests or the block length is 0.
    bool SetupRun(const void* arg) override;
    void Rearm() override;
    int GetValueCount() const override { return 1; }

    virtual void SetupStatistic() = 0;
    // Stores the maximum at index k of u and v; `converts` false: the sensors give no
    // orbit, the missing value is stored.
    virtual void StoreMaximum(uint32_t k, bool converts) = 0;
    virtual void ResetStatistic() = 0;

    // The block length B of the run (samples).
    uint32_t BlockLength() const { return blockLength_; }
    int32_t Revolutions() const { return span_.Revolutions(); }
    uint32_t PulseWaitLimit() const { return span_.PulseWaitLimit(); }

  protected:
    std::vector<double> u_, v_, r2_;

  private:
    // Evaluates the n samples of the main ring.
    void EvaluateBlock(uint32_t n);
    void RevolutionStep(uint8_t pulse, double x, double y, uint8_t mark);

    bool revolutionMode_ = false;
    bool openAtSetup_ = false;
    uint32_t blockLength_ = 0;
    RevolutionSpan span_;
    const SignalTap* tap_ = nullptr;  // the hub's
    OrbitConverter converter_;
    bool converts_ = false;
    SampleRingStamped pretriggerRing_;
    SampleRingStamped mainRing_;
    std::vector<double> x_, y_;
};

class DataProcessorRealSmax : public DataProcessorSmaxCommon {
  public:
    DataProcessorRealSmax();
    ~DataProcessorRealSmax() override;

    bool AttachBuffer(r6600::DataBuffer* buffer, int32_t& resultCode, Messages& errors,
                      Messages& warnings) override;
    // Value 0: (Smax, 0).
    void StoreValues() override;
    void SetupStatistic() override;
    void StoreMaximum(uint32_t k, bool converts) override;
    void ResetStatistic() override;

  private:
    r6600::DataBufferStatic* staticBuffer_ = nullptr;  // not owned
    std::unique_ptr<SignalAnalysis::AvgStat> stat_;
};

class DataProcessorComplexSmax : public DataProcessorSmaxCommon {
  public:
    DataProcessorComplexSmax();
    ~DataProcessorComplexSmax() override;

    bool AttachBuffer(r6600::DataBuffer* buffer, int32_t& resultCode, Messages& errors,
                      Messages& warnings) override;
    // Value 0: the vector (amplitude x cos angle, amplitude x sin angle).
    void StoreValues() override;
    void SetupStatistic() override;
    void StoreMaximum(uint32_t k, bool converts) override;
    void ResetStatistic() override;

  private:
    r6600::DataBufferSmax* smaxBuffer_ = nullptr;  // not owned
    VectorAverager averager_;
};

// The direction of a vector sum as the complex Smax stores it: atan2(u, v) in degrees (0
// degrees along v), inside (-180, 180]; a missing input gives the missing value.
double smax_direction(double u, double v);
