#pragma once
// What the operator mounts for a correction weight: two masses at two chosen angles, two
// masses on two components (blades, holes, fixed places) of the plane, or the positions of
// the plane's sliding blocks. Filled by ProjectBalancer::ComputeSplit; masses in the setup's
// mass unit, angles in degrees. Plain values and pure functions, any thread.

#include <cstdint>
#include <vector>

namespace r6600 {

struct SplitResult {
    // Every double without a value, components 0, no blocks, kind 0.
    SplitResult();
    void Reset();

    int32_t kind = 0;  // 0 no split, 1 two given angles, 2 two components, 3 sliding blocks
    double weight;     // the correction weight
    double angle;      // its angle
    double angle1;     // kind 1
    double angle2;
    int32_t component1 = 0;  // kind 2: counted from 1
    int32_t component2 = 0;
    double mass1;  // kinds 1 and 2
    double mass2;
    std::vector<double> blockAngles;  // kind 3: one angle per block
    double residual;                  // kind 3: the part the blocks cannot give
};

// The angle brought into [0, 360) by the floating remainder (plus 360 when negative); an
// angle without a value, NaN or an infinity comes back unchanged.
double reduce_angle_360(double angle);

// Splits a weight at an angle onto two directions (no reduction of the angles):
// mass1 = w sin(angle - d2) / sin(d1 - d2), mass2 = -w sin(angle - d1) / sin(d1 - d2).
// Directions 180 degrees apart give very large masses; no limit is applied.
void split_two_directions(double angle, double weight, double direction1, double direction2,
                          double& mass1, double& mass2);

}  // namespace r6600
