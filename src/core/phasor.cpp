/*
 * Integrates or differentiates a harmonic vibration vector by scaling its amplitude with powers of
 * the angular frequency and turning its phase in steps of 90 degrees. convert_phasor does both in
 * place, taking the turn from phase_shift_of_order and wrapping the sum with normalize_angle.
 */
#include "core/phasor.h"

#include <cfloat>
#include <cmath>

#include "core/definitions.h"

namespace r6600 {

double normalize_angle(double angle) {
    if (is_valid_value(angle) && (angle <= -180.0 || angle > 180.0)) {
        double r = std::fmod(angle, 360.0);  // keeps the sign of the angle
        // The remainder lies between -360 and 360, so one turn is enough: 270 becomes -90, and
        // -180 becomes 180, the end that belongs to the range.
        if (r > 180.0)
            r -= 360.0;
        else if (r <= -180.0)
            r += 360.0;
        return r;
    }
    return angle;
}

double phase_shift_of_order(int32_t order, bool convention) {
    const double shift = order >= -2 && order <= 2 ? -90.0 * order : 0.0;
    return convention ? -shift : shift;
}

bool convert_phasor(double& amplitude, double& phase, double angularFrequency, int32_t order,
                    bool convention) {
    // Tested before the frequency, so order 0 succeeds whatever the frequency holds.
    if (order == 0)
        return true;
    // "Not above" also catches NaN, which would otherwise spread into both values.
    if (!(angularFrequency > DBL_MIN) || is_invalid(angularFrequency)) {
        set_invalid(amplitude);
        set_invalid(phase);
        return false;
    }
    // Done before the switch, so an unsupported order still gets its phase wrapped. With order 1,
    // a phase of -120 goes to -210 and wraps to 150.
    if (is_valid_value(phase))
        phase = normalize_angle(phase + phase_shift_of_order(order, convention));
    const double w = angularFrequency;
    switch (order) {
        case 1:
            if (is_valid_value(amplitude))
                amplitude /= w;
            return true;
        case 2:
            if (is_valid_value(amplitude))
                amplitude /= w * w;
            return true;
        case -1:
            if (is_valid_value(amplitude))
                amplitude *= w;
            return true;
        case -2:
            if (is_valid_value(amplitude))
                amplitude *= w * w;
            return true;
        default:
            return false;
    }
}

}  // namespace r6600
