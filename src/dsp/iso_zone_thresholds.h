#pragma once
// IsoZoneThresholds: the vibration severity zones A to D of ISO 10816-3 as three thresholds
// in the unit of one overall-value measurement, and the classification of values into the
// zones (levels 1 to 4). The overall-value processors and the ISO limits checker each own
// one; a plain value, used by its owner's thread.
//
// Only an overall velocity with detection RMS, peak or peak-to-peak over exactly 10 Hz to
// 1000 Hz, whose unit converts from mm/s without integration, gets thresholds: the zone
// boundaries of the machine class (mm/s RMS) times the detection factor (1, sqrt 2,
// 2 sqrt 2), converted into the measurement's unit.

#include <cstdint>
#include <vector>

namespace r6600 {
class DataCellTypeParam;
struct IsoMachineClass;
}  // namespace r6600

// The factor of an overall value's detection over RMS: peak sqrt 2, peak-to-peak 2 sqrt 2,
// anything else 1.
double overall_detection_factor(int32_t detection);

class IsoZoneThresholds {
  public:
    IsoZoneThresholds() { Reset(); }

    // Disabled.
    void Reset() { enabled_ = false; }
    // Disabled, then enabled with the class's thresholds when both are given, the class has a
    // group (1 to 4) and the definition qualifies.
    void Setup(const r6600::DataCellTypeParam* definition, const r6600::IsoMachineClass* iso);
    // With v = |value|, strictly above C/D: level 4 and threshold C/D; above B/C: 3 and
    // B/C; above A/B: 2 and A/B; otherwise 1 and 0 (a value on a boundary stays in the
    // lower zone). Disabled: threshold 0 and the level untouched.
    void Classify(double value, int32_t& level, double& threshold) const;
    // A/B, B/C and C/D while enabled; empty otherwise.
    std::vector<double> GetThresholds() const;
    bool IsEnabled() const { return enabled_; }

  private:
    bool enabled_ = false;
    double ab_ = 0.0;
    double bc_ = 0.0;
    double cd_ = 0.0;
};
