#pragma once
// One harmonic vibration vector (a phasor: amplitude and phase in degrees) and its angle.
// Pure functions, callable from any thread. Values that hold no value (core/definitions.h)
// pass through untouched.

#include <cstdint>

namespace r6600 {

// The same direction in (-180, 180] degrees; invalid values and NaN come back unchanged.
double normalize_angle(double angle);

// The phase shift in degrees of `order` integrations (positive) or derivatives (negative):
// order x -90 for orders -2 to 2, negated with convention set (phases counted the other
// way); 0 for any other order.
double phase_shift_of_order(int32_t order, bool convention);

// Moves a phasor between acceleration, velocity and displacement at the angular frequency
// w (rad/s). Order +1 / +2 integrates once / twice (amplitude divided by w / w²), -1 / -2
// differentiates; the phase moves by order x -90 degrees (x +90 with convention set) and is
// wrapped into (-180, 180]. Order 0 changes nothing and gives true. A w that is not above
// the smallest normal double, or holds no value, makes both values invalid and gives false.
// An order outside -2 to 2 only wraps the phase and gives false.
bool convert_phasor(double& amplitude, double& phase, double angularFrequency, int32_t order,
                    bool convention);

}  // namespace r6600
