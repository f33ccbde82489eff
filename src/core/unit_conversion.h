#pragma once
// Conversion of values between units: linear conversion by factor and offset (SI prefixes
// included), conversion across the derivative and integral quantities (acceleration,
// velocity, displacement) at a frequency, and the amplitude detections (1 peak, 2
// peak-to-peak, 3 RMS; core/definitions.h detection_factor).
//
// Every conversion keeps the no-value marker: an input that holds no value gives DBL_MAX.
// Failures are reported by the bool result (and the marker in the outputs); the throwing
// forms throw std::runtime_error. A null unit never converts. Pure functions, callable from
// any thread (the units read no shared state).

#include <cstdint>
#include <string>

#include "core/unit.h"

namespace r6600 {

// to = factor x from + offset, for units of one quantity (user units: equal text bytes).
bool unit_conversion(const Unit* from, const Unit* to, double& factor, double& offset);
// Also across quantities: order +1 / +2 when the target is the first / second time integral
// of the source, -1 / -2 for derivatives, 0 for the same quantity. The caller completes a
// non-zero order by dividing by (2 pi f)^order at the signal frequency f.
bool unit_conversion_ex(const Unit* from, const Unit* to, double& factor, double& offset,
                        int32_t& order);
// unit_conversion without the offset.
bool unit_factor(const Unit* from, const Unit* to, double& factor);

// out := x in the target unit (same quantity), then times the detection factor when both
// detections are given. A null unit: out := x, false. Not convertible: out invalid, false.
bool convert_value(double x, double& out, const Unit* from, const Unit* to,
                   const int32_t* detectionFrom, const int32_t* detectionTo);
// x converted in place; left unchanged (false) when the units do not convert.
bool convert_value_in_place(double& x, const Unit* from, const Unit* to);
// x in the target unit; throws "Error while recalculating value." when it cannot be done.
double convert_value_or_throw(double x, const Unit* from, const Unit* to);
// value x the detection factor; false (unchanged) when a detection is missing.
bool apply_detection(double& value, const int32_t* from, const int32_t* to);

// The arguments of convert_amplitude_phase gathered in one record.
struct AmplitudePhaseConversion {
    double amplitude = 0.0;
    double phase = 0.0;      // degrees
    double frequency = 0.0;  // in frequencyFrom
    double outAmplitude = 0.0;
    double outPhase = 0.0;
    double outFrequency = 0.0;  // in frequencyTo
    const Unit* amplitudeFrom = nullptr;
    const Unit* amplitudeTo = nullptr;
    const Unit* frequencyFrom = nullptr;
    const Unit* frequencyTo = nullptr;
    const int32_t* detectionFrom = nullptr;
    const int32_t* detectionTo = nullptr;
    bool phaseConvention = false;  // see convert_phasor
};

// One spectral line, run vector or limit value: amplitude, phase and frequency moved to
// other units and detection; across quantities the phasor is integrated or derived at the
// frequency (after the detection factor). Missing units or detections: outputs = inputs,
// false. Any other failure makes all three outputs invalid and gives false.
bool convert_amplitude_phase(double amplitude, double phase, double frequency, double& outAmplitude,
                             double& outPhase, double& outFrequency, const Unit* amplitudeFrom,
                             const Unit* amplitudeTo, const Unit* frequencyFrom,
                             const Unit* frequencyTo, const int32_t* detectionFrom,
                             const int32_t* detectionTo, bool phaseConvention);
bool convert_amplitude_phase(AmplitudePhaseConversion& conversion);

// An RMS amplitude at a frequency in Hz moved to another unit; throws "Error while
// recalculating amplitude." when that fails.
double convert_amplitude(double amplitude, double frequency, const Unit* from, const Unit* to);

// A prepared conversion between two fixed units (same quantity): to = factor x from + offset.
// The limit checkers and the balancing screens bring stored values into the shown unit with
// it. A value object; the cached unit texts make it unsuitable for sharing between threads.
struct UnitConverter {
    // A tolerant converter of units that do not convert gets factor 1 and offset 0; a strict
    // one throws "unit conversion error" (tools' make_unit_converter throws the utility
    // layer's error with the texts the user sees).
    UnitConverter(const Unit& from, const Unit& to, bool tolerant);

    // factor x value + offset; the no-value marker stays the marker.
    double Convert(double value) const;
    // (value - offset) / factor; the marker stays the marker, and so does every value when
    // the factor is 0 (nothing converts back).
    double ConvertBack(double value) const;
    // Whether converting changes a value at all (callers skip whole tables otherwise).
    bool NeedsConversion() const { return factor != 1.0 || offset != 0.0; }
    // The units' display texts, made on the first call and kept.
    const std::wstring& SourceText() const;
    const std::wstring& TargetText() const;

    double factor = 1.0;
    double offset = 0.0;
    Unit source;
    Unit target;

  private:
    mutable std::wstring sourceText_;
    mutable std::wstring targetText_;
};

}  // namespace r6600
