/*
 * Converts single values and amplitude/phase pairs between units with a factor and an offset taken
 * from the unit table. same_quantity settles null, empty, user and same-quantity units;
 * unit_conversion stops there, while unit_conversion_ex goes on along the source row's integral
 * and derivative links and reports the step as a signed order. Plain value conversions refuse a
 * nonzero order, since they have no frequency to integrate or differentiate with;
 * convert_amplitude_phase has one and passes the step to convert_phasor. UnitConverter keeps one
 * factor and offset for repeated use.
 */
#include "core/unit_conversion.h"

#include <stdexcept>

#include "core/definitions.h"
#include "core/phasor.h"

namespace r6600 {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// Factor and offset between two rows (with their prefixes).
void linear(const Unit& from, const Unit& to, double& factor, double& offset) {
    // A prefixed value is (scale x base + offset) / prefix factor; solving the source for the base
    // value and inserting that in the target gives both formulas. With scales 1 and 1.8, offsets 0
    // and 32 and prefix factors 1, factor is 1.8 and offset 32, so 100 becomes 212. The source
    // scale and both prefix factors are divisors and must not be 0.
    const UnitRow& a = unit_row(from.GetType());
    const UnitRow& b = unit_row(to.GetType());
    const double pfa = prefix_factor(from.GetPrefix());
    const double pfb = prefix_factor(to.GetPrefix());
    factor = (b.scale / a.scale) * (pfa / pfb);
    offset = b.offset / pfb - factor * a.offset / pfa;
}

// Steps shared by both conversions up to the cross-quantity part. Returns true when it has
// decided (result in `result`).
bool same_quantity(const Unit* from, const Unit* to, double& factor, double& offset, bool& result) {
    // Set before the first check, so a refused conversion leaves the identity 1 and 0; matching
    // user units use it as their result.
    factor = 1.0;
    offset = 0.0;
    result = false;
    if (from == nullptr || to == nullptr)
        return true;
    const int32_t qa = from->GetQuantity();
    const int32_t qb = to->GetQuantity();
    // Two empty units are refused as well. Callers that should accept them compare the units with
    // == beforehand.
    if (qa == QuantityNone || qb == QuantityNone)
        return true;
    if (qa == QuantityUser) {
        // Code pages are not compared: the same bytes are the same unit here.
        result = qb == QuantityUser && from->GetUserText() == to->GetUserText();
        return true;
    }
    if (qa == qb) {
        linear(*from, *to, factor, offset);
        result = true;
        return true;
    }
    return false;
}

void set_all_invalid(double& a, double& b, double& c) {
    set_invalid(a);
    set_invalid(b);
    set_invalid(c);
}

}  // namespace

bool unit_conversion(const Unit* from, const Unit* to, double& factor, double& offset) {
    bool result = false;
    // The return value can be dropped: when nothing was decided, result is already false.
    same_quantity(from, to, factor, offset, result);
    return result;
}

bool unit_conversion_ex(const Unit* from, const Unit* to, double& factor, double& offset,
                        int32_t& order) {
    order = 0;
    bool result = false;
    if (same_quantity(from, to, factor, offset, result))
        return result;
    // Different quantities, neither 0 nor user: follow the derivative and integral links.
    // qb is not 0, so a missing link (row 0) never matches.
    const UnitRow& a = unit_row(from->GetType());
    const int32_t qb = to->GetQuantity();
    // The first links are tried before the second ones, the integral before the derivative. If the
    // source's integral row is a velocity and that row's integral a length, a velocity target
    // gives order 1 and a length target order 2.
    const UnitRow& i1 = unit_row(a.integral);
    const UnitRow& d1 = unit_row(a.derivative);
    if (qb == i1.quantity)
        order = 1;
    else if (qb == d1.quantity)
        order = -1;
    else if (qb == unit_row(i1.integral).quantity)
        order = 2;
    else if (qb == unit_row(d1.derivative).quantity)
        order = -2;
    else
        return false;
    // Covers scales and prefixes alone. The frequency-dependent part remains for the caller, who
    // must look at order before using the factor.
    linear(*from, *to, factor, offset);
    return true;
}

bool unit_factor(const Unit* from, const Unit* to, double& factor) {
    // The offset is dropped, so for units with different zero points the factor suits differences,
    // not absolute values.
    double offset = 0.0;
    return unit_conversion(from, to, factor, offset);
}

bool convert_value(double x, double& out, const Unit* from, const Unit* to,
                   const int32_t* detectionFrom, const int32_t* detectionTo) {
    if (from == nullptr || to == nullptr) {
        out = x;
        return false;
    }
    // An invalid number is not a conversion failure: it stays invalid and the result is true, even
    // between incompatible units.
    if (is_invalid(x)) {
        set_invalid(out);
        return true;
    }
    // Equality comes first because unit_conversion_ex would refuse two empty units.
    if (*from == *to) {
        out = x;
    } else {
        double factor = 1.0, offset = 0.0;
        int32_t order = 0;
        if (!unit_conversion_ex(from, to, factor, offset, order) || order != 0) {
            set_invalid(out);
            return false;
        }
        out = factor * x + offset;
    }
    if (is_invalid(out)) {
        set_invalid(out);
        return true;
    }
    // Needs both detections; with one missing, the converted value stands without a detection
    // factor.
    if (detectionFrom != nullptr && detectionTo != nullptr)
        out *= detection_factor(*detectionFrom, *detectionTo);
    return true;
}

bool convert_value_in_place(double& x, const Unit* from, const Unit* to) {
    if (from == nullptr || to == nullptr)
        return false;
    if (is_invalid(x)) {
        set_invalid(x);
        return true;
    }
    if (*from == *to)
        return true;
    double factor = 1.0, offset = 0.0;
    int32_t order = 0;
    // On failure x keeps its old value, whereas convert_value marks its output invalid.
    if (!unit_conversion_ex(from, to, factor, offset, order) || order != 0)
        return false;
    x = factor * x + offset;
    return true;
}

double convert_value_or_throw(double x, const Unit* from, const Unit* to) {
    static constexpr const char* kError = "Error while recalculating value.";
    if (from == nullptr || to == nullptr)
        throw std::runtime_error(kError);
    if (is_invalid(x))
        return invalid_double();
    if (*from == *to)
        return x;
    double factor = 1.0, offset = 0.0;
    int32_t order = 0;
    if (!unit_conversion_ex(from, to, factor, offset, order) || order != 0)
        throw std::runtime_error(kError);
    return factor * x + offset;
}

bool apply_detection(double& value, const int32_t* from, const int32_t* to) {
    // Tested before the pointers, so an invalid value gives true even without detections.
    if (is_invalid(value)) {
        set_invalid(value);
        return true;
    }
    if (from == nullptr || to == nullptr)
        return false;
    value *= detection_factor(*from, *to);
    return true;
}

bool convert_amplitude_phase(double amplitude, double phase, double frequency, double& outAmplitude,
                             double& outPhase, double& outFrequency, const Unit* amplitudeFrom,
                             const Unit* amplitudeTo, const Unit* frequencyFrom,
                             const Unit* frequencyTo, const int32_t* detectionFrom,
                             const int32_t* detectionTo, bool phaseConvention) {
    // The inputs are copies, so a caller may pass the same variables as outputs. After a null
    // argument the outputs hold the unconverted inputs; later failures make all three invalid.
    outAmplitude = amplitude;
    outPhase = phase;
    outFrequency = frequency;
    if (amplitudeFrom == nullptr || amplitudeTo == nullptr || frequencyFrom == nullptr ||
        frequencyTo == nullptr || detectionFrom == nullptr || detectionTo == nullptr)
        return false;
    const bool sameAmplitudeUnit = *amplitudeFrom == *amplitudeTo;
    if (sameAmplitudeUnit && *frequencyFrom == *frequencyTo && *detectionFrom == *detectionTo)
        return true;

    double factor = 1.0, offset = 0.0;
    int32_t order = 0;
    // An invalid frequency alone is no failure; it becomes one below if the amplitude needs
    // integration or differentiation.
    if (is_invalid(frequency)) {
        set_invalid(outFrequency);
    } else if (!(*frequencyFrom == *frequencyTo)) {
        if (!unit_conversion_ex(frequencyFrom, frequencyTo, factor, offset, order) || order != 0) {
            set_all_invalid(outAmplitude, outPhase, outFrequency);
            return false;
        }
        outFrequency = factor * frequency + offset;
        if (is_invalid(outFrequency))
            set_invalid(outFrequency);
    }

    // factor, offset and order now serve the amplitude; order stays 0 when its unit does not
    // change.
    order = 0;
    if (!sameAmplitudeUnit) {
        if (!unit_conversion_ex(amplitudeFrom, amplitudeTo, factor, offset, order)) {
            set_all_invalid(outAmplitude, outPhase, outFrequency);
            return false;
        }
        // The offset has no meaning for an amplitude.
        if (!is_invalid(amplitude))
            outAmplitude = amplitude * factor;
    }
    // The detection applies before any integration or derivation.
    if (is_invalid(outAmplitude))
        set_invalid(outAmplitude);
    else
        outAmplitude *= detection_factor(*detectionFrom, *detectionTo);
    if (order == 0)
        return true;

    // Checks the input frequency, in its source unit, not the converted output.
    if (!is_valid_positive(frequency)) {
        set_all_invalid(outAmplitude, outPhase, outFrequency);
        return false;
    }
    double frequencyHz = frequency;
    // The phasor step needs hertz whatever the requested output unit is: 50 Hz gives an angular
    // frequency of about 314.16 rad/s.
    if (!(*frequencyFrom == kUnitHz)) {
        int32_t frequencyOrder = 0;
        if (!unit_conversion_ex(frequencyFrom, &kUnitHz, factor, offset, frequencyOrder) ||
            frequencyOrder != 0) {
            set_all_invalid(outAmplitude, outPhase, outFrequency);
            return false;
        }
        frequencyHz = factor * frequency + offset;
    }
    if (!convert_phasor(outAmplitude, outPhase, kTwoPi * frequencyHz, order, phaseConvention)) {
        set_all_invalid(outAmplitude, outPhase, outFrequency);
        return false;
    }
    return true;
}

bool convert_amplitude_phase(AmplitudePhaseConversion& c) {
    return convert_amplitude_phase(c.amplitude, c.phase, c.frequency, c.outAmplitude, c.outPhase,
                                   c.outFrequency, c.amplitudeFrom, c.amplitudeTo, c.frequencyFrom,
                                   c.frequencyTo, c.detectionFrom, c.detectionTo,
                                   c.phaseConvention);
}

double convert_amplitude(double amplitude, double frequency, const Unit* from, const Unit* to) {
    static constexpr int32_t kRms = 3;
    double outAmplitude = 0.0, outPhase = 0.0, outFrequency = 0.0;
    // The frequency is taken in Hz, and phase and output frequency are discarded. Equal units
    // return the amplitude unchanged at any frequency; an integral or derivative target needs a
    // valid positive one, else this throws.
    if (!convert_amplitude_phase(amplitude, 0.0, frequency, outAmplitude, outPhase, outFrequency,
                                 from, to, &kUnitHz, &kUnitHz, &kRms, &kRms, false))
        throw std::runtime_error("Error while recalculating amplitude.");
    return outAmplitude;
}

UnitConverter::UnitConverter(const Unit& from, const Unit& to, bool tolerant)
    : source(from), target(to) {
    // Uses the same-quantity conversion, so integral and derivative targets fail here, as do two
    // empty units. A tolerant converter then passes values through unchanged.
    if (!unit_conversion(&from, &to, factor, offset)) {
        if (!tolerant)
            throw std::runtime_error("unit conversion error");
        factor = 1.0;
        offset = 0.0;
    }
}

double UnitConverter::Convert(double value) const {
    if (is_invalid(value))
        return invalid_double();
    return factor * value + offset;
}

double UnitConverter::ConvertBack(double value) const {
    // A zero factor cannot be inverted, so the result is invalid instead of a division by zero.
    if (is_invalid(value) || factor == 0.0)
        return invalid_double();
    return (value - offset) / factor;
}

const std::wstring& UnitConverter::SourceText() const {
    // Built on first request and kept. This const method writes the member, so concurrent first
    // calls on one converter need outside locking.
    if (sourceText_.empty())
        sourceText_ = source.GetText();
    return sourceText_;
}

const std::wstring& UnitConverter::TargetText() const {
    if (targetText_.empty())
        targetText_ = target.GetText();
    return targetText_;
}

}  // namespace r6600
