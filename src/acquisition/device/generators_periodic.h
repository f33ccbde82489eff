#pragma once
// The periodic generators (generator.h): constant, sine, cosine, square, pulse, needle,
// shocks and the variable sine. The public fields are the JSON members (Hz, degrees,
// seconds); the rest is the per-sample state that Init prepares.
//
// Running phase: radians, advanced by 2 pi f / rate after the sample is taken ("needle" and
// "shocks": before), and 2 pi less once it exceeds 2 pi. A start phase in degrees outside
// [0, 360) is reduced into it first.

#include <memory>

#include "acquisition/device/generator.h"

// What the periodic generators share: the JSON members "ampl", "freq" and "phase", and the
// running phase with its step per sample.
class GeneratorPeriodic : public Generator {
  public:
    double ampl = 0.0;
    double freq = 0.0;
    double phase = 0.0;

  protected:
    // The running phase starts at the phase (degrees) wrapped; the step is 2 pi "freq" / rate.
    void StartRunning(double degrees, double sampleRate);
    // "type" and the three members; Read takes those of the three that are present.
    void WritePeriodic(Json::Value& out, const char* type) const;
    void ReadPeriodic(const Json::Value& in);

    double running = 0.0;  // radians
    double step = 0.0;
};

// "dc": "value".
class GeneratorDc : public Generator {
  public:
    void Init(double sampleRate, Generator* reference) override;
    double Next() override { return value; }
    void Write(Json::Value& out) const override;
    void Read(const Json::Value& in) override;
    virtual void ResetPhase() {}

    double value = 0.0;
};

// "sine": effective amplitude x sin(running phase) + "offset". The effective amplitude is
// "coef" x "ampl" and the effective phase "phase", both moved by "integrations" (negative:
// derivations) at the reference's frequency (or, when that is 0 or there is no reference,
// at "freq"), as a phasor moves between acceleration, velocity and displacement.
class GeneratorSine : public GeneratorPeriodic {
  public:
    void Init(double sampleRate, Generator* reference) override;
    double Next() override;
    void Write(Json::Value& out) const override;
    void Read(const Json::Value& in) override;
    // Running phase = the wrapped effective phase.
    virtual void ResetPhase();

    int32_t integrations = 0;
    double coef = 1.0;
    double offset = 0.0;

  private:
    double effectiveAmpl = 0.0;
    double effectivePhase = 0.0;  // degrees
};

// "cosine": "ampl" x cos(running phase).
class GeneratorCosine : public GeneratorPeriodic {
  public:
    void Init(double sampleRate, Generator* reference) override;
    double Next() override;
    void Write(Json::Value& out) const override;
    void Read(const Json::Value& in) override;
    virtual void ResetPhase();
};

// "square": "ampl" while the running phase is below "duty" percent of the period, else 0
// (unipolar).
class GeneratorSquare : public GeneratorPeriodic {
  public:
    void Init(double sampleRate, Generator* reference) override;
    double Next() override;
    void Write(Json::Value& out) const override;
    void Read(const Json::Value& in) override;

    double duty = 50.0;

  private:
    double dutyAngle = 0.0;
};

// "pulse": "low" up to the angle "rising", a ramp to "high" up to "rised" (only when
// "rising" < "rised" as written), "high" up to "falling", a ramp back up to "falled" (only
// when "falling" < "falled"), then "low". The running phase starts at 0.
class GeneratorPulse : public Generator {
  public:
    void Init(double sampleRate, Generator* reference) override;
    double Next() override;
    void Write(Json::Value& out) const override;
    void Read(const Json::Value& in) override;

    double low = 0.0;
    double high = 0.0;
    double freq = 0.0;
    double rising = 0.0;
    double rised = 0.0;
    double falling = 0.0;
    double falled = 0.0;

  private:
    struct Ramp {
        bool exists = false;
        double slope = 0.0;
        double offset = 0.0;
    };
    double running = 0.0;
    double step = 0.0;
    double r1 = 0.0, r2 = 0.0, f1 = 0.0, f2 = 0.0;  // radians
    Ramp up;
    Ramp down;
};

// "needle": one sample of "ampl" each time the running phase passes 2 pi, else 0.
class GeneratorNeedle : public GeneratorPeriodic {
  public:
    void Init(double sampleRate, Generator* reference) override;
    double Next() override;
    void Write(Json::Value& out) const override;
    void Read(const Json::Value& in) override;
};

// "shocks": an envelope that restarts at "ampl" each period and decays by
// exp(-1 / ("tau" x rate)) per sample, times an inner sine of "inner freq" when that is
// above 0. It starts as if it had decayed since the period's start (with "freq" 0: at
// "ampl").
class GeneratorShocks : public GeneratorPeriodic {
  public:
    void Init(double sampleRate, Generator* reference) override;
    double Next() override;
    void Write(Json::Value& out) const override;
    void Read(const Json::Value& in) override;

    double tau = 0.0047;
    double innerFreq = 0.0;

  private:
    double envelope = 0.0;
    double decay = 0.0;
    std::shared_ptr<GeneratorSine> inner;
};

// "variable sine": sin(running phase) x (effective amplitude + the amplitude generator's
// sample); the phase advances by 2 pi ("freq" + the frequency generator's sample) / rate.
// Effective amplitude and phase as "sine" (no offset); the step works out per sample. It is
// the reference of its two variability generators.
class GeneratorVariableSine : public GeneratorPeriodic {
  public:
    void Init(double sampleRate, Generator* reference) override;
    double Next() override;
    double GetFrequency() const override { return freq; }
    double GetPhase() const override { return effectivePhase; }
    void Write(Json::Value& out) const override;
    void Read(const Json::Value& in) override;

    std::shared_ptr<Generator> amplVariability;
    std::shared_ptr<Generator> freqVariability;
    int32_t integrations = 0;
    double coef = 1.0;

  private:
    double rate = 0.0;
    double effectiveAmpl = 0.0;
    double effectivePhase = 0.0;  // degrees
};
