#pragma once
// The speed sources of a run (the kinds of SignalAnalysis::SpeedSource): a held value, a DC
// channel scaled to a speed, the pulses of an AC signal, the device's tacho track, and the
// peak of a velocity spectrum inside a band. The engine makes them from the run's
// speed-source records and registers the listener parts with the device that delivers their
// signal.
//
// Threads: the listener parts are fed on the device's measurement-loop thread, the
// spectrum source by its processor on that processor's device thread; readers call from
// any device thread. Every access to the stored speed goes through the source's own lock;
// the AC source adapts its level and filters outside the lock.
// Units: speeds and frequencies in Hz.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/filetime.h"
#include "dsp/iir_filter.h"
#include "dsp/level_crossing.h"
#include "dsp/pulse_rate.h"
#include "dsp/signal_listener.h"
#include "processors/speed_source.h"

class DataProcessor;
class SpectrumPeaks;
namespace r6600 {
class DataBufferSpec;
}

namespace SignalAnalysis {

// A held speed: valid from a value given at construction, else invalid until SetValue.
// Values below the minimum are held as 0.
class ValueSpeedSource : public SpeedSource {
  public:
    ValueSpeedSource() = default;
    explicit ValueSpeedSource(double value);

    bool GetSpeeds(bool withFlags, double* speeds, uint8_t* flags, int32_t count) override;
    double GetSpeed(int32_t blockPosition) override;
    bool HasSpeed() override;
    DataProcessor* GetSourceProcessor() const override { return nullptr; }

    void SetValue(double x);
    void SetMinimum(double m);
    void Invalidate();
    double GetValue();

  protected:
    std::mutex lock;
    double value = 0.0;
    double minimum = 0.0;
    bool valid = false;
};

// A speed per sample of the latest block, with the pulse flags.
class SignalSpeedSource : public SpeedSource {
  public:
    // Copies min(n, count) stored speeds (and flags when asked) and repeats the last for the
    // rest; all 0 without a stored block. True when a block is stored.
    bool GetSpeeds(bool withFlags, double* speeds, uint8_t* flags, int32_t count) override;
    // The stored speed at the index; 0 outside the block.
    double GetSpeed(int32_t index) override;
    bool HasSpeed() override;
    DataProcessor* GetSourceProcessor() const override { return nullptr; }

  protected:
    void Store(const double* s, const uint8_t* f, int32_t count);
    void Clear();

    std::mutex lock;
    std::vector<double> speeds;
    std::vector<uint8_t> flags;
};

// The speed from the pulses of an AC signal: low-passed at 1000 Hz (unfiltered when no
// filter can be loaded), crossings of an adaptive level, and the pulse rate.
class AcSignalSpeedSource : public SignalSpeedSource, public AcSignalListener {
  public:
    // Throws utils::UtilsError for a channel of 4 or more.
    explicit AcSignalSpeedSource(int32_t channel);

    void Setup(const r6600::RecordingFormat& format) override;
    void Reset() override;
    void OnData(const double* samples, int32_t count) override;

    double GetLevel() const { return level; }
    // The lowest level: a tenth of a unit of the sensor (1 / sensitivity in mV per unit).
    void SetMinimumLevel(double m) { minimumLevel = m; }

  private:
    IirFilter lowPass;
    bool filtered = false;
    std::vector<double> filteredBlock;
    std::vector<double> blockSpeeds;
    std::vector<uint8_t> blockFlags;
    double level = 1.7976931348623157e308;
    double minimumLevel = 0.0;
    LevelCrossing crossing;
    PulseRateEstimator pulseRate;
};

// The speed proportional to a DC value: (v - offset) / scale.
class DcSpeedSource : public ValueSpeedSource, public DcSignalListener {
  public:
    // Throws utils::UtilsError for a channel of 4 or more.
    explicit DcSpeedSource(int32_t channel);

    void Setup(const r6600::RecordingFormat& format) override;
    void Reset() override;
    void OnData(double v) override;

    void SetScale(double offsetValue, double scaleValue);

  private:
    double offset = 0.0;
    double scale = 1.0;
};

// The device's tacho track, copied block by block.
class TachoSpeedSource : public SignalSpeedSource, public TachoSignalListener {
  public:
    TachoSpeedSource() = default;
    void Setup(const r6600::RecordingFormat&) override {}
    void Reset() override;
    void OnData(const double* s, const uint8_t* f, int32_t count) override;
};

// The band a spectrum speed is searched in, and the speed used when none is found.
class SpeedInterval {
  public:
    virtual ~SpeedInterval() = default;
    virtual void GetInterval(double& lower, double& upper) = 0;
    virtual double GetFallbackSpeed() = 0;
};

// A fixed band; no fallback (0).
class SpeedIntervalValues : public SpeedInterval {
  public:
    SpeedIntervalValues(double lowerHz, double upperHz) : lower(lowerHz), upper(upperHz) {}
    void GetInterval(double& l, double& u) override {
        l = lower;
        u = upper;
    }
    double GetFallbackSpeed() override { return 0.0; }

  private:
    double lower;
    double upper;
};

// The band just below a reference speed x factor (the instrument's speed detection
// tolerance in percent wide); the fallback is half a percent below it.
class SpeedIntervalSpeedSource : public SpeedInterval {
  public:
    SpeedIntervalSpeedSource(std::shared_ptr<SpeedSource> reference, double factor)
        : reference(std::move(reference)), factor(factor) {}
    void GetInterval(double& lower, double& upper) override;
    double GetFallbackSpeed() override;

  private:
    double Reference();
    std::shared_ptr<SpeedSource> reference;
    double factor;
};

// The speed from the peak of a spectrum processor's spectrum inside a band.
class SpectrumSpeedSource : public ValueSpeedSource, public DataProcessorSpecListener {
  public:
    // Registers with the processor (its spectra and its stored readings); the processor
    // must outlive the run of this source. energyThreshold: the peak's minimum energy.
    SpectrumSpeedSource(DataProcessor* processor, std::shared_ptr<SpeedInterval> interval,
                        double energyThreshold);
    ~SpectrumSpeedSource() override;

    bool IsSpectrumBased() const override { return true; }
    DataProcessor* GetSourceProcessor() const override { return processor; }

    void OnSpectrumBuffer(const double* amplitude, int32_t count) override;
    void OnNewSpectrum() override;
    // After a stored reading: a blocking status invalidates the speed.
    bool OnReadingStored(DataProcessor& p);

  private:
    DataProcessor* processor;  // not owned
    std::shared_ptr<SpeedInterval> interval;
    std::unique_ptr<SpectrumPeaks> peaks;
    double energyThreshold;
    r6600::FILETIME lastTime = 0;
};

}  // namespace SignalAnalysis
