/*
 * Declares five frequency parameters that differ only in the answers they give to their shared
 * base, ParamDstFmin. None adds a field: the constructors hand their arguments on, and the inline
 * overrides return constants, so those answers do not depend on the current value. Default,
 * bounds, zero rule and preset table are separate answers that have to be kept consistent by hand
 * when one of them changes.
 */
#pragma once
// The lower band edges (high-pass corners). Labels are followed by " [unit]".
//
//   class                 label         symbol  default  min  max    presets         zero
//   ParamDstAccFmin       "Acc fmin"    -       500      1    12800  500, 5000       yes
//   ParamDstHighpass      "Band fmin"   Bmin    10       1    50000  0, 1, 2, 10     yes
//   ParamDstHighpassQvmx  "Band fmin"   Bmin    500      0    12800  500             yes
//   ParamDstHighpassEnv   "DEMOD fmin"  Bmin    500      0    50000  500, 5000       no
//   ParamDstVelFmin       "Vel fmin"    -       10       1    10     1, 2, 10        no
// All allow a free value between their bounds. Constructors: the bound float, the number
// format, the frequency display unit, the zero-as-number flag and the unit partner (may be
// empty). Created shared.

#include <memory>

#include "params/param_dst_filter_freq.h"

namespace r6600 {

// The range starts at 1, and zero is declared acceptable separately through AcceptsZero, so
// GetMinimum alone does not tell which values are meant to pass.
class ParamDstAccFmin : public ParamDstFmin {
  public:
    // unitPartner is taken by value and moved on, which passes the caller's share to the base
    // without a further reference count; value stays a plain pointer that this class does not own.
    ParamDstAccFmin(float* value, const NumberFormat& format, const FrequencyDisplayUnit& unit,
                    bool zeroAsNumber, std::shared_ptr<ParamDstUnit> unitPartner)
        : ParamDstFmin(value, format, unit, zeroAsNumber, std::move(unitPartner)) {}
    std::wstring GetLabel() const override;
    // Without this override the symbol would be the one ParamDstFmin gives, as it is for the three
    // high-pass classes.
    std::wstring GetSymbol() const override { return {}; }
    float GetDefault() const override { return 500.0f; }
    float GetMinimum() const override { return 1.0f; }
    float GetMaximum() const override { return 12800.0f; }
    const std::vector<float>& GetPresets() const override;
    bool AllowsFreeValue() const override { return true; }
    bool AcceptsZero() const override { return true; }
};

class ParamDstHighpass : public ParamDstFmin {
  public:
    ParamDstHighpass(float* value, const NumberFormat& format, const FrequencyDisplayUnit& unit,
                     bool zeroAsNumber, std::shared_ptr<ParamDstUnit> unitPartner)
        : ParamDstFmin(value, format, unit, zeroAsNumber, std::move(unitPartner)) {}
    std::wstring GetLabel() const override;
    float GetDefault() const override { return 10.0f; }
    float GetMinimum() const override { return 1.0f; }
    float GetMaximum() const override { return 50000.0f; }
    // The presets include 0, which lies below the minimum of 1, so this list relies on AcceptsZero
    // staying true.
    const std::vector<float>& GetPresets() const override;
    bool AllowsFreeValue() const override { return true; }
    bool AcceptsZero() const override { return true; }
};

// Has the label of ParamDstHighpass but a lower top, 12800 instead of 50000. Here 0 lies inside
// the range itself, besides being accepted by AcceptsZero.
class ParamDstHighpassQvmx : public ParamDstFmin {
  public:
    ParamDstHighpassQvmx(float* value, const NumberFormat& format, const FrequencyDisplayUnit& unit,
                         bool zeroAsNumber, std::shared_ptr<ParamDstUnit> unitPartner)
        : ParamDstFmin(value, format, unit, zeroAsNumber, std::move(unitPartner)) {}
    std::wstring GetLabel() const override;
    float GetDefault() const override { return 500.0f; }
    float GetMinimum() const override { return 0.0f; }
    float GetMaximum() const override { return 12800.0f; }
    const std::vector<float>& GetPresets() const override;
    bool AllowsFreeValue() const override { return true; }
    bool AcceptsZero() const override { return true; }
};

class ParamDstHighpassEnv : public ParamDstFmin {
  public:
    ParamDstHighpassEnv(float* value, const NumberFormat& format, const FrequencyDisplayUnit& unit,
                        bool zeroAsNumber, std::shared_ptr<ParamDstUnit> unitPartner)
        : ParamDstFmin(value, format, unit, zeroAsNumber, std::move(unitPartner)) {}
    std::wstring GetLabel() const override;
    // Also the first entry of the preset list, so a new default calls for a matching change in
    // that table.
    float GetDefault() const override { return 500.0f; }
    float GetMinimum() const override { return 0.0f; }
    float GetMaximum() const override { return 50000.0f; }
    const std::vector<float>& GetPresets() const override;
    bool AllowsFreeValue() const override { return true; }
    bool AcceptsZero() const override { return false; }
};

// Default and maximum are both 10, so from the default the value can only be lowered. The presets
// run from the minimum to the maximum, and a changed bound has to be matched in their table.
class ParamDstVelFmin : public ParamDstFmin {
  public:
    ParamDstVelFmin(float* value, const NumberFormat& format, const FrequencyDisplayUnit& unit,
                    bool zeroAsNumber, std::shared_ptr<ParamDstUnit> unitPartner)
        : ParamDstFmin(value, format, unit, zeroAsNumber, std::move(unitPartner)) {}
    std::wstring GetLabel() const override;
    std::wstring GetSymbol() const override { return {}; }
    float GetDefault() const override { return 10.0f; }
    float GetMinimum() const override { return 1.0f; }
    float GetMaximum() const override { return 10.0f; }
    const std::vector<float>& GetPresets() const override;
    bool AllowsFreeValue() const override { return true; }
    bool AcceptsZero() const override { return false; }
};

}  // namespace r6600
