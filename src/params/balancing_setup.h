#pragma once
// The setup of a classic balancing job: rotor type, directions, measurement choices, the
// display units and the job's constants. The balancing project keeps one, stores it as the
// 316-byte record below and compares it; the balancing screens and report read its fields.
// A plain value (the default-detection pointer is not owned); one thread at a time.
//
// Record (little-endian, offsets): 0 int32 size 316 | 4 balancingType | 8 rotation (written
// as 0 when 3 or more) | 12 viewSide (written as 0 when 2 or more) | 16 measMode | 20 detection
// | 24 resolution (byte) | 25 balancingSpeed | 33 components1 (byte) | 34 averagesByte |
// 35 vibrationUnit | 71 speedUnit | 107 massUnit (36-byte unit chunks) | 143 rotorMass |
// 151 radius1 | 159 keepTrialBits (byte) | 160 qualityGrade | 168 correctionWeightMode (byte) |
// 169 savedTime | 177 components2 (byte) | 178 radius2 | 186 rotorMassUnit | 222 radiusUnit |
// 258 angleAgainstRotation (byte) | 259 operatingSpeed | 267 unbalanceUnit |
// 303 keepTrialTemporarily (byte) | 304 averages | 308 sampling | 312 slidingBlocks.
// Speeds are Hz, rotor mass kg, radii mm, quality grade mm/s, whatever the display units.

#include <cstdint>

#include "core/filetime.h"
#include "core/unit.h"

namespace r6600 {

class Stream;

class BalancingSetup {
  public:
    static constexpr int32_t kSerializedSize = 316;

    // The defaults of a new job; defaultDetection (not owned, may be null) is the program's
    // amplitude detection setting, used when detection is 0.
    explicit BalancingSetup(const int32_t* defaultDetection = nullptr)
        : defaultDetection(defaultDetection) {}

    int32_t balancingType = 4;  // 0, 1, 4 one plane; others two
    int32_t rotation = 2;       // 0 CW, 1 CCW, 2 undefined
    int32_t viewSide = 0;       // 0 right, 1 left
    int32_t measMode = 1;       // 1 single measurement, 0 online meter
    int32_t detection = 0;      // 1 0-P, 2 P-P, 3 RMS; 0 the program default
    uint8_t resolution = 0;
    double balancingSpeed = 0.0;  // Hz
    uint8_t components1 = 0;
    uint8_t averagesByte = 1;  // copy of averages (at most 255) refreshed by Write
    Unit vibrationUnit = kUnitMmPerS;
    Unit speedUnit = kUnitRpm;
    Unit massUnit = kUnitGram;
    double rotorMass = 0.0;  // kg
    double radius1 = 0.0;    // mm
    uint8_t keepTrialBits = 0;
    double qualityGrade = 0.0;         // mm/s; 0 = not given
    uint8_t correctionWeightMode = 0;  // 0 add, 1 remove, 2 sliding blocks
    FILETIME savedTime = 0;            // local time of the last write
    uint8_t components2 = 0;
    double radius2 = 0.0;  // mm; 0 = as plane 1
    Unit rotorMassUnit = kUnitKilogram;
    Unit radiusUnit = kUnitMillimetre;
    uint8_t angleAgainstRotation = 0;
    double operatingSpeed = 0.0;  // Hz
    Unit unbalanceUnit = kUnitGramMetre;
    uint8_t keepTrialTemporarily = 0;
    int32_t averages = 1;
    int32_t sampling = 0;
    int32_t slidingBlocks = 3;
    const int32_t* defaultDetection = nullptr;  // not owned; never stored or compared

    // 1 for balancing types 0, 1 and 4; 2 for every other type.
    int32_t GetPlaneCount() const;
    bool IsTypeZeroOneOrSix() const;
    // detection when not 0, else the program default when set and not 0, else 3 (RMS).
    int32_t GetEffectiveDetection() const;
    // Imperial: ips, ounce, pound, inch and ounce-metre; metric: mm/s, gram, kg, mm and
    // gram-metre. RPM in both.
    void SetUnitSystem(bool imperial);
    // Velocity, speed, small and large mass and length units become the empty unit; the
    // unbalance unit stays.
    void ClearUnits();

    // Stamps savedTime with the current local time and refreshes averagesByte, then writes.
    bool Write(Stream& stream);
    // Starts from the defaults (keeping defaultDetection); each field only while inside.
    // Afterwards a rotation of 3 or more and a viewSide of 2 or more become 0, and an averages
    // below 2 takes averagesByte, which becomes 1 (files that kept the count only in the byte).
    bool Read(Stream& stream);

    // Every stored field in record order, savedTime included: doubles with two NaNs equal,
    // units by unit equality. Not the default-detection pointer.
    bool Equals(const BalancingSetup& other) const;
    bool Differs(const BalancingSetup& other) const { return !Equals(other); }
};

// The program's default setup (no default-detection pointer).
const BalancingSetup& default_balancing_setup();

}  // namespace r6600
