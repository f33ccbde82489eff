#pragma once
// The machine class of vibration severity after ISO 10816-3, as the instrument keeps it per
// input channel: a machine group (1 to 4; 0 or above 4 means no class) and a foundation
// (1 flexible, any other value rigid). A plain value.
//
// Zone boundaries are RMS vibration velocity in mm/s: groups 1 and 3 take the large-machine
// values, groups 2 and 4 (and no class) the medium-machine values. The boundary functions do
// not check the class; callers test IsValid first. Packed form (one byte, as the overall-value
// processor stores it): bits 0 to 5 the group, bit 6 the flexible flag.

#include <cstdint>

namespace r6600 {

struct IsoMachineClass {
    uint8_t group = 0;
    uint8_t foundation = 0;

    // Group 1 to 4.
    bool IsValid() const;
    bool IsFlexible() const { return foundation == 1; }
    double GetZoneAB() const;
    double GetZoneBC() const;
    double GetZoneCD() const;
    uint8_t Pack() const;
    // A packed group of 5 or more becomes 0 (no class).
    void Unpack(uint8_t packed);
};

}  // namespace r6600
