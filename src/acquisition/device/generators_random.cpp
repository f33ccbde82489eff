/*
 * Makes uniform and normal noise from a Mersenne twister and passes it through an optional band
 * filter. Init loads the filters for the sample rate, and Next draws a value, scales it and
 * filters it. The engine and the filters carry state from sample to sample, so the output depends
 * on all draws made before.
 */
#include "acquisition/device/generators_random.h"

#include <json/value.h>

#include <cmath>

#include "acquisition/device/generator_members.h"

using generator_members::read;

double uniform_from_engine(std::mt19937& engine) {
    // Two statements fix which output becomes the low half; within one expression the order of the
    // calls would be open.
    const uint64_t first = engine();
    const uint64_t second = engine();
    // The 64-bit sum is converted once, so the result may round up to 1.0.
    return static_cast<double>(first + (second << 32)) * 0x1p-64;
}

void NoiseBand::Load(double sampleRate, double fmin, double fmax) {
    // Filters from an earlier Init are dropped first, so a band edge set to 0 or one that fails to
    // load leaves none behind.
    highPass.reset();
    lowPass.reset();
    if (fmin > 0.0) {
        auto filter = std::make_shared<IirFilter>();
        if (filter->LoadHighPass(sampleRate, fmin, 0, 1.0, 1.0))
            highPass = std::move(filter);
    }
    if (fmax > 0.0 && sampleRate > fmax) {
        auto filter = std::make_shared<IirFilter>();
        if (filter->LoadLowPass(sampleRate, fmax))
            lowPass = std::move(filter);
    }
}

double NoiseBand::Filter(double v) {
    if (highPass)
        highPass->FilterInPlace(&v, 1);
    if (lowPass)
        lowPass->FilterInPlace(&v, 1);
    return v;
}

// --- uniform ---------------------------------------------------------------------------------

GeneratorUniformDist::GeneratorUniformDist() : engine(5489u) {}

void GeneratorUniformDist::Init(double sampleRate, Generator*) {
    band.Load(sampleRate, fmin, fmax);
}

double GeneratorUniformDist::Next() {
    const double u = uniform_from_engine(engine);
    // Maps [0, 1] to [-ampl, ampl]: u 0.75 with "ampl" 4 gives 2 before the filter.
    return band.Filter((u * 2.0 - 1.0) * ampl);
}

void GeneratorUniformDist::Write(Json::Value& out) const {
    out["type"] = "uniform";
    out["ampl"] = ampl;
    out["fmin"] = fmin;
    out["fmax"] = fmax;
}

void GeneratorUniformDist::Read(const Json::Value& in) {
    read(in, "ampl", ampl);
    read(in, "fmin", fmin);
    read(in, "fmax", fmax);
}

// --- normal ----------------------------------------------------------------------------------

GeneratorNormalDist::GeneratorNormalDist() : engine(std::random_device{}()) {}

void GeneratorNormalDist::Init(double sampleRate, Generator*) {
    band.Load(sampleRate, fmin, fmax);
    if (amplVariability)
        amplVariability->Init(sampleRate, nullptr);
}

double GeneratorNormalDist::Deviate() {
    if (haveSpare) {
        haveSpare = false;
        return spare;
    }
    double p, q, s;
    // Draws points until one lies inside the unit circle and off both axes. That keeps s above 0
    // and below 1, so the logarithm and the division below are finite. For p 0.6 and q 0.5, s is
    // 0.61 and the factor 1.273, which gives the deviates 0.764 and 0.637.
    do {
        p = 2.0 * uniform_from_engine(engine) - 1.0;
        q = 2.0 * uniform_from_engine(engine) - 1.0;
        s = p * p + q * q;
    } while (s >= 1.0 || p == 0.0 || q == 0.0);
    const double factor = std::sqrt(-2.0 * std::log(s) / s);
    spare = q * factor;
    haveSpare = true;
    return p * factor;
}

double GeneratorNormalDist::Next() {
    const double a = amplVariability ? amplVariability->Next() : 0.0;
    // The deviate is scaled here and not in Deviate, so a kept second value takes the amplitude of
    // the sample it is used for.
    return band.Filter(Deviate() * (a + ampl));
}

void GeneratorNormalDist::Write(Json::Value& out) const {
    out["type"] = "normal";
    out["ampl"] = ampl;
    out["fmin"] = fmin;
    out["fmax"] = fmax;
    generator_members::write(out, "ampl variability generator", amplVariability);
}

void GeneratorNormalDist::Read(const Json::Value& in) {
    read(in, "ampl", ampl);
    read(in, "fmin", fmin);
    read(in, "fmax", fmax);
    read(in, "ampl variability generator", amplVariability);
}
