/*
 * Computes repeating test signals one sample at a time. Init turns the members given in degrees,
 * Hz and percent into the state that Next works from: start phase, step, effective amplitude and
 * ramp lines. It therefore has to run after Read and before the first Next of a generator with a
 * phase. Next forms a sample from the running phase and moves that phase on by one step; the
 * needle and the shocks move it first. Both sines pass amplitude and phase through a phasor
 * conversion, which may take its frequency from the reference generator.
 */
#include "acquisition/device/generators_periodic.h"

#include <json/value.h>

#include <cmath>

#include "acquisition/device/generator_members.h"
#include "core/phasor.h"
#include "core/sampling_tables.h"

using generator_members::advance_phase;
using generator_members::kTwoPi;
using generator_members::phase_step;
using generator_members::read;
using generator_members::wrapped_phase_rad;

namespace {

// The amplitude and phase (degrees) after "integrations" at the reference's frequency, or
// at the generator's own when the reference gives 0 or there is none.
void effective_phasor(double ampl, double coef, double phase, int32_t integrations, double freq,
                      const Generator* reference, double& outAmpl, double& outPhase) {
    // The results start as the unconverted phasor, with "coef" already applied, and the conversion
    // below then works on them.
    outAmpl = coef * ampl;
    outPhase = phase;
    // The reference's frequency serves the conversion only. With "freq" 50 and a reference at 80,
    // the amplitude is converted at 80 Hz while the signal still plays at 50 Hz.
    double conversion = reference != nullptr ? reference->GetFrequency() : 0.0;
    if (conversion == 0.0)
        conversion = freq;
    r6600::convert_phasor(outAmpl, outPhase, kTwoPi * conversion, integrations, false);
}

}  // namespace

// --- what the periodic generators share ------------------------------------------------------

void GeneratorPeriodic::StartRunning(double degrees, double sampleRate) {
    // 450 degrees starts at pi/2, the same as 90.
    running = wrapped_phase_rad(degrees);
    // 50 Hz at 1000 samples per second gives 2 pi x 0.05, about 0.314 rad, so a period takes 20
    // samples.
    step = phase_step(freq, sampleRate);
}

// Writes the members as they were given, not the effective values, so a generator read back needs
// Init to work those out again.
void GeneratorPeriodic::WritePeriodic(Json::Value& out, const char* type) const {
    out["type"] = type;
    out["ampl"] = ampl;
    out["freq"] = freq;
    out["phase"] = phase;
}

void GeneratorPeriodic::ReadPeriodic(const Json::Value& in) {
    read(in, "ampl", ampl);
    read(in, "freq", freq);
    read(in, "phase", phase);
}

// --- dc --------------------------------------------------------------------------------------

void GeneratorDc::Init(double, Generator*) {
    ResetPhase();
}

void GeneratorDc::Write(Json::Value& out) const {
    out["type"] = "dc";
    out["value"] = value;
}

void GeneratorDc::Read(const Json::Value& in) {
    read(in, "value", value);
}

// --- sine ------------------------------------------------------------------------------------

void GeneratorSine::Init(double sampleRate, Generator* reference) {
    effective_phasor(ampl, coef, phase, integrations, freq, reference, effectiveAmpl,
                     effectivePhase);
    StartRunning(effectivePhase, sampleRate);
}

void GeneratorSine::ResetPhase() {
    // Only the position goes back; the step stays. GeneratorShocks uses this to restart its inner
    // sine with each shock.
    running = wrapped_phase_rad(effectivePhase);
}

double GeneratorSine::Next() {
    // The sample is taken before the phase moves, so the first one lies at the start phase:
    // effective amplitude 2, phase 90 degrees and offset 1 give 3.
    const double v = effectiveAmpl * std::sin(running) + offset;
    advance_phase(running, step);
    return v;
}

void GeneratorSine::Write(Json::Value& out) const {
    WritePeriodic(out, "sine");
    out["integrations"] = integrations;
    out["coef"] = coef;
    out["offset"] = offset;
}

void GeneratorSine::Read(const Json::Value& in) {
    ReadPeriodic(in);
    read(in, "integrations", integrations);
    read(in, "coef", coef);
    read(in, "offset", offset);
}

// --- cosine ----------------------------------------------------------------------------------

void GeneratorCosine::Init(double sampleRate, Generator*) {
    StartRunning(phase, sampleRate);
}

void GeneratorCosine::ResetPhase() {
    running = wrapped_phase_rad(phase);
}

double GeneratorCosine::Next() {
    const double v = ampl * std::cos(running);
    advance_phase(running, step);
    return v;
}

void GeneratorCosine::Write(Json::Value& out) const {
    WritePeriodic(out, "cosine");
}

void GeneratorCosine::Read(const Json::Value& in) {
    ReadPeriodic(in);
}

// --- square ----------------------------------------------------------------------------------

void GeneratorSquare::Init(double sampleRate, Generator*) {
    StartRunning(phase, sampleRate);
    // Percent of a period to radians: "duty" 25 gives pi/2, so "ampl" lasts for a quarter of the
    // period. A change of "duty" shows only after the next Init.
    dutyAngle = duty * kTwoPi / 100.0;
}

double GeneratorSquare::Next() {
    const double v = running < dutyAngle ? ampl : 0.0;
    advance_phase(running, step);
    return v;
}

void GeneratorSquare::Write(Json::Value& out) const {
    WritePeriodic(out, "square");
    out["duty"] = duty;
}

void GeneratorSquare::Read(const Json::Value& in) {
    ReadPeriodic(in);
    read(in, "duty", duty);
}

// --- pulse -----------------------------------------------------------------------------------

void GeneratorPulse::Init(double sampleRate, Generator*) {
    running = 0.0;
    step = phase_step(freq, sampleRate);
    r1 = wrapped_phase_rad(rising);
    // Next compares the phase with these wrapped angles, not with the members.
    r2 = wrapped_phase_rad(rised);
    f1 = wrapped_phase_rad(falling);
    f2 = wrapped_phase_rad(falled);
    // Whether a ramp exists is decided on the angles as written, before wrapping.
    up = Ramp{};
    if (rising < rised) {
        up.exists = true;
        // Angles that wrap to the same value, such as 0 and 360, would divide by zero, so the
        // slope is then 0.
        up.slope = r2 == r1 ? 0.0 : (high - low) / (r2 - r1);
        // The line is solved for phase 0, so that Next needs one product and one sum. Low 0, high
        // 10, rising 90 and rised 180 give slope 6.37 and offset -10; at 135 degrees (2.356 rad)
        // that is 5.
        up.offset = low - up.slope * r1;
    }
    down = Ramp{};
    if (falling < falled) {
        down.exists = true;
        down.slope = f2 == f1 ? 0.0 : (low - high) / (f2 - f1);
        // Anchored at f1, where the value is still "high". High 10, low 0, falling 180 and falled
        // 270 give slope -6.37 and offset 30, which is 5 at 225 degrees.
        down.offset = high - down.slope * f1;
    }
}

double GeneratorPulse::Next() {
    const double p = running;
    double v;
    // The first bound above the phase decides, so the order of the tests matters. Without a rising
    // ramp, phases from r1 on fall through to the test against f1 and give "high" at once.
    if (p < r1)
        v = low;
    else if (p < r2 && up.exists)
        v = up.slope * p + up.offset;
    else if (p < f1)
        v = high;
    else if (p < f2 && down.exists)
        v = down.slope * p + down.offset;
    else
        v = low;
    advance_phase(running, step);
    return v;
}

void GeneratorPulse::Write(Json::Value& out) const {
    out["type"] = "pulse";
    out["low"] = low;
    out["high"] = high;
    out["freq"] = freq;
    out["rising"] = rising;
    out["rised"] = rised;
    out["falling"] = falling;
    out["falled"] = falled;
}

void GeneratorPulse::Read(const Json::Value& in) {
    read(in, "low", low);
    read(in, "high", high);
    read(in, "freq", freq);
    read(in, "rising", rising);
    read(in, "rised", rised);
    read(in, "falling", falling);
    read(in, "falled", falled);
}

// --- needle ----------------------------------------------------------------------------------

void GeneratorNeedle::Init(double sampleRate, Generator*) {
    StartRunning(phase, sampleRate);
}

double GeneratorNeedle::Next() {
    // The phase moves first and the result tells whether it wrapped. At 50 Hz and 1000 samples per
    // second, about one sample in 20 is "ampl".
    return advance_phase(running, step) ? ampl : 0.0;
}

void GeneratorNeedle::Write(Json::Value& out) const {
    WritePeriodic(out, "needle");
}

void GeneratorNeedle::Read(const Json::Value& in) {
    ReadPeriodic(in);
}

// --- shocks ----------------------------------------------------------------------------------

void GeneratorShocks::Init(double sampleRate, Generator*) {
    StartRunning(phase, sampleRate);
    // The samples since the period's start; none without a phase step (freq 0).
    const int32_t n = step != 0.0 ? r6600::round_half_away(running / step) : 0;
    // "tau" x rate is the number of samples in which the envelope falls to 1/e: 0.0047 s at 10000
    // samples per second gives 47 samples and a factor of about 0.979.
    decay = std::exp(-1.0 / (tau * sampleRate));
    envelope = ampl * std::pow(decay, n);
    // Dropped on each Init, so an inner sine from an earlier setting does not go on once "inner
    // freq" is 0.
    inner.reset();
    if (innerFreq > 0.0) {
        inner = std::make_shared<GeneratorSine>();
        // Unit amplitude, because the envelope already carries "ampl".
        inner->ampl = 1.0;
        inner->freq = innerFreq;
        inner->Init(sampleRate, nullptr);
    }
}

double GeneratorShocks::Next() {
    if (advance_phase(running, step)) {
        // Envelope and inner sine restart together, so each shock begins at the same inner phase.
        envelope = ampl;
        if (inner)
            inner->ResetPhase();
    } else {
        envelope *= decay;
    }
    return inner ? envelope * inner->Next() : envelope;
}

void GeneratorShocks::Write(Json::Value& out) const {
    WritePeriodic(out, "shocks");
    out["tau"] = tau;
    out["inner freq"] = innerFreq;
}

void GeneratorShocks::Read(const Json::Value& in) {
    ReadPeriodic(in);
    read(in, "tau", tau);
    read(in, "inner freq", innerFreq);
}

// --- variable sine ---------------------------------------------------------------------------

void GeneratorVariableSine::Init(double sampleRate, Generator* reference) {
    effective_phasor(ampl, coef, phase, integrations, freq, reference, effectiveAmpl,
                     effectivePhase);
    // Kept because Next works out a new step for each sample.
    rate = sampleRate;
    running = wrapped_phase_rad(effectivePhase);
    // The variability generators get this object as reference, so its effective phase has to be
    // ready before their Init runs.
    if (amplVariability)
        amplVariability->Init(sampleRate, this);
    if (freqVariability)
        freqVariability->Init(sampleRate, this);
}

double GeneratorVariableSine::Next() {
    // Both generators are drawn once per sample to stay in time with this one. The amplitude
    // sample acts at once, the frequency sample on the step to the next sample: 50 Hz plus 10 at
    // rate 1000 moves the phase by 2 pi x 0.06.
    const double a = amplVariability ? amplVariability->Next() : 0.0;
    const double b = freqVariability ? freqVariability->Next() : 0.0;
    const double v = std::sin(running) * (effectiveAmpl + a);
    advance_phase(running, phase_step(freq + b, rate));
    return v;
}

void GeneratorVariableSine::Write(Json::Value& out) const {
    WritePeriodic(out, "variable sine");
    generator_members::write(out, "ampl variability generator", amplVariability);
    generator_members::write(out, "freq variability generator", freqVariability);
    out["integrations"] = integrations;
    out["coef"] = coef;
}

void GeneratorVariableSine::Read(const Json::Value& in) {
    ReadPeriodic(in);
    read(in, "ampl variability generator", amplVariability);
    read(in, "freq variability generator", freqVariability);
    read(in, "integrations", integrations);
    read(in, "coef", coef);
}
