#pragma once
// The noise generators (generator.h): uniform and normal noise, each optionally band-limited
// by a high-pass at "fmin" and a low-pass at "fmax" (IirFilter loaded from the program's
// coefficient files; a filter that cannot be loaded is left out without a word).
//
// The engine is a 32-bit Mersenne twister (std::mt19937); the doubles are made here, not by
// the standard distributions, whose algorithms are the library's choice: a uniform double
// is (first + second x 2^32) / 2^64 from two successive outputs (it may round to 1.0), a
// normal deviate comes from the polar method with its second value kept for the next call.
// "uniform" is seeded with 5489 when it is made, so every run repeats it; "normal" once
// from std::random_device. Init never reseeds.

#include <memory>
#include <random>

#include "acquisition/device/generator.h"
#include "dsp/iir_filter.h"

// A uniform double in [0, 1] from two outputs of the engine.
double uniform_from_engine(std::mt19937& engine);

// The high-pass and low-pass of a noise generator.
class NoiseBand {
  public:
    // High-pass at fmin when fmin > 0, low-pass at fmax when fmax > 0 and below the rate.
    void Load(double sampleRate, double fmin, double fmax);
    double Filter(double v);

  private:
    std::shared_ptr<IirFilter> highPass;
    std::shared_ptr<IirFilter> lowPass;
};

// "uniform": ("ampl" x (2u - 1)) through the band.
class GeneratorUniformDist : public Generator {
  public:
    GeneratorUniformDist();
    void Init(double sampleRate, Generator* reference) override;
    double Next() override;
    void Write(Json::Value& out) const override;
    void Read(const Json::Value& in) override;

    double ampl = 0.0;
    double fmin = 0.0;
    double fmax = 0.0;

  private:
    std::mt19937 engine;
    NoiseBand band;
};

// "normal": a standard normal deviate x ("ampl" + the amplitude generator's sample), through
// the band.
class GeneratorNormalDist : public Generator {
  public:
    GeneratorNormalDist();
    void Init(double sampleRate, Generator* reference) override;
    double Next() override;
    void Write(Json::Value& out) const override;
    void Read(const Json::Value& in) override;

    double ampl = 0.0;
    double fmin = 0.0;
    double fmax = 0.0;
    std::shared_ptr<Generator> amplVariability;

  private:
    double Deviate();

    std::mt19937 engine;
    bool haveSpare = false;
    double spare = 0.0;
    NoiseBand band;
};
