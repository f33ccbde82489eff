#pragma once
// The upper band edges (low-pass corners) and the frequency ranges of spectra. Labels are
// followed by " [unit]".
//
//   class                      label         symbol default min  max    free    zero
//   ParamDstLowpass            "Band fmax"   Bmax   1000    25   90000  flag    yes
//   ParamDstLowpassEnv         "DEMOD fmax"  Bmax   25600   25   90000  flag    no
//   ParamDstLowpassOrdSpec     "Band fmax"   Bmax   3200    25   90000  no      no
//   ParamDstRange              "Range"       Bmax   1600    presets     no      no
//   ParamDstRangeTolerateUser  "Range"       Bmax   1600    presets     tolerated
//   ParamDstRangeEnv           "Range"       R      1600    presets     no      no
// "flag" is the free-value-enabled bool read once at construction. The range classes take
// their bounds from their presets (first = maximum, last = minimum); ParamDstRange keeps the
// fixed settings key "range[Hz]". ParamDstRangeTolerateUser offers only its presets but takes
// any value between its bounds that arrives otherwise (from the settings file, for example).
// A range accepts no 0: a range partner that may be 0 (overall values) is a ParamDstLowpass.
//
// Constructors: the bound float, the number format, the frequency display unit, the
// zero-as-number flag, the lower-edge partner (may be empty), and as listed per class.
// Created shared.

#include <functional>
#include <memory>

#include "params/param_dst_filter_freq.h"

namespace r6600 {

class ParamDstLowpass : public ParamDstFmax {
  public:
    ParamDstLowpass(float* value, const NumberFormat& format, const FrequencyDisplayUnit& unit,
                    bool zeroAsNumber, std::shared_ptr<ParamDstTemplate<float>> lowerEdge,
                    const bool* freeValueEnabled);
    std::wstring GetLabel() const override;
    float GetDefault() const override { return 1000.0f; }
    float GetMinimum() const override { return 25.0f; }
    float GetMaximum() const override { return 90000.0f; }
    const std::vector<float>& GetPresets() const override;
    bool AllowsFreeValue() const override { return freeValueEnabled; }
    bool ToleratesUser() const override { return false; }
    bool AcceptsZero() const override { return true; }

  private:
    const bool freeValueEnabled;
};

class ParamDstLowpassEnv : public ParamDstFmaxWithFs {
  public:
    ParamDstLowpassEnv(float* value, const NumberFormat& format, const FrequencyDisplayUnit& unit,
                       bool zeroAsNumber, std::shared_ptr<ParamDstTemplate<float>> lowerEdge,
                       RateSource rate, const bool* freeValueEnabled);
    std::wstring GetLabel() const override;
    float GetDefault() const override { return 25600.0f; }
    float GetMinimum() const override { return 25.0f; }
    float GetMaximum() const override { return 90000.0f; }
    const std::vector<float>& GetPresets() const override;
    bool AllowsFreeValue() const override { return freeValueEnabled; }
    bool ToleratesUser() const override { return false; }
    bool AcceptsZero() const override { return false; }

  private:
    const bool freeValueEnabled;
};

// The upper edge of an order spectrum. Its hint names the lowest speed the edge still allows:
// "low speed = ", the source's value times the speed display unit's factor, " ", its text.
class ParamDstLowpassOrdSpec : public ParamDstFmax {
  public:
    using SpeedSource = std::function<double()>;

    ParamDstLowpassOrdSpec(float* value, const NumberFormat& format,
                           const FrequencyDisplayUnit& unit, bool zeroAsNumber,
                           const FrequencyDisplayUnit& speedUnit, SpeedSource lowestSpeed);
    std::wstring GetLabel() const override;
    std::wstring GetHint() const override;
    float GetDefault() const override { return 3200.0f; }
    float GetMinimum() const override { return 25.0f; }
    float GetMaximum() const override { return 90000.0f; }
    const std::vector<float>& GetPresets() const override;
    bool AllowsFreeValue() const override { return false; }
    bool ToleratesUser() const override { return false; }
    bool AcceptsZero() const override { return false; }

  private:
    const FrequencyDisplayUnit speedUnit;
    const SpeedSource lowestSpeed;  // may be empty: no hint
};

class ParamDstRange : public ParamDstFmaxWithFs {
  public:
    ParamDstRange(float* value, const NumberFormat& format, const FrequencyDisplayUnit& unit,
                  bool zeroAsNumber, std::shared_ptr<ParamDstTemplate<float>> lowerEdge,
                  RateSource rate)
        : ParamDstFmaxWithFs(value, format, unit, zeroAsNumber, std::move(lowerEdge),
                             std::move(rate)) {}
    std::wstring GetLabel() const override;
    // "range[Hz]", whatever the language and the display unit.
    std::wstring GetConfigKey() const override;
    float GetDefault() const override { return 1600.0f; }
    // 0 gives the default; otherwise the standard range at or above v when that validates,
    // else the default.
    float GetNearestValid(const float& v) const override;
    float GetMinimum() const override { return GetPresets().back(); }
    float GetMaximum() const override { return GetPresets().front(); }
    const std::vector<float>& GetPresets() const override;
    bool AllowsFreeValue() const override { return false; }
    bool ToleratesUser() const override { return false; }
    bool AcceptsZero() const override { return false; }
};

class ParamDstRangeTolerateUser : public ParamDstRange {
  public:
    using ParamDstRange::ParamDstRange;
    bool ToleratesUser() const override { return true; }
};

class ParamDstRangeEnv : public ParamDstFmax {
  public:
    ParamDstRangeEnv(float* value, const NumberFormat& format, const FrequencyDisplayUnit& unit,
                     bool zeroAsNumber, std::shared_ptr<ParamDstTemplate<float>> lowerEdge)
        : ParamDstFmax(value, format, unit, zeroAsNumber, std::move(lowerEdge)) {}
    std::wstring GetLabel() const override;
    std::wstring GetSymbol() const override;
    float GetDefault() const override { return 1600.0f; }
    // As ParamDstRange.
    float GetNearestValid(const float& v) const override;
    float GetMinimum() const override { return GetPresets().back(); }
    float GetMaximum() const override { return GetPresets().front(); }
    const std::vector<float>& GetPresets() const override;
    bool AllowsFreeValue() const override { return false; }
    bool ToleratesUser() const override { return false; }
    bool AcceptsZero() const override { return false; }
};

}  // namespace r6600
