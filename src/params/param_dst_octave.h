#pragma once
// Octave analysis and density results: the frequency range, band resolution and frequency
// weighting of an octave spectrum, and the interval and bands per interval of a density.
//
//   class                     codes / values                 default  texts
//   ParamDstOctRange          0, 4, 3, 2, 1, 5, 6, 7, 8      0        "16-16000" ... "1-63"
//   ParamDstOctResolution     0 to 3                         0        1/1, 1/3, 1/12, 1/24
//   ParamDstOctWeighting      0 to 4                         0        none, A, B, C, D
//   ParamDstDensityInterval   2, 10                          2        octave, decade
//   ParamDstBandsPerInterval  1 to 1000 (typed)              5        decimal
// The octave range's text is "lower-upper", each band edge in Hz times the display unit's
// factor truncated to a whole number; its label names the display unit. The label of the
// bands per interval follows the interval each time it is asked.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "params/meas_enums.h"
#include "params/param_dst_common.h"
#include "params/param_dst_enum.h"
#include "params/param_dst_freq_templ.h"

namespace r6600 {

class ParamDstOctRange : public ParamDstEnum2<OctRanges> {
  public:
    using ParamDstEnum2<OctRanges>::ToText;

    // unit: the measurement's frequency display unit (copied).
    ParamDstOctRange(OctRanges* value, const FrequencyDisplayUnit& unit)
        : ParamDstEnum2<OctRanges>(value), displayUnit(unit) {}

    // "Frequency Range [unit]".
    std::wstring GetLabel() const override;
    OctRanges GetDefault() const override { return OctRangeFull; }
    const std::vector<OctRanges>& GetAllowedValues() const override;
    // "lower-upper" in the display unit; "undef" for a code without band edges.
    std::wstring ToText(const OctRanges& code) const override;

  private:
    const FrequencyDisplayUnit displayUnit;
};

class ParamDstOctResolution : public ParamDstEnum<OctResolutions> {
  public:
    explicit ParamDstOctResolution(OctResolutions* value) : ParamDstEnum<OctResolutions>(value) {}

    std::wstring GetLabel() const override;
    OctResolutions GetDefault() const override { return OctResolution1_1; }
    const std::vector<OctResolutions>& GetAllowedValues() const override;
    const std::vector<const LocalText*>& GetItemTexts() const override;
};

class ParamDstOctWeighting : public ParamDstEnum<OctWeightings> {
  public:
    explicit ParamDstOctWeighting(OctWeightings* value) : ParamDstEnum<OctWeightings>(value) {}

    std::wstring GetLabel() const override;
    OctWeightings GetDefault() const override { return OctWeightingNone; }
    const std::vector<OctWeightings>& GetAllowedValues() const override;
    const std::vector<const LocalText*>& GetItemTexts() const override;
};

class ParamDstDensityInterval : public ParamDstEnum3<DensityInterval> {
  public:
    explicit ParamDstDensityInterval(DensityInterval* value)
        : ParamDstEnum3<DensityInterval>(value) {}

    std::wstring GetLabel() const override;
    DensityInterval GetDefault() const override { return DensityOctave; }
    const std::vector<DensityInterval>& GetAllowedValues() const override;
    const std::map<DensityInterval, const LocalText*>& GetItemTextMap() const override;
};

class ParamDstBandsPerInterval : public ParamDstUInt32Common {
  public:
    using ParamDstUInt32Common::Validate;

    // interval: the interval of the same record (not owned; may be null), read whenever the
    // label is made.
    ParamDstBandsPerInterval(uint32_t* value, const DensityInterval* interval)
        : ParamDstUInt32Common(value), interval(interval) {}

    // "Bands per Octave" (interval 2), "Bands per Decade" (10), else "Bands per Interval".
    std::wstring GetLabel() const override;
    // The free-entry choice only.
    VariableList GetChoices() const override;
    uint32_t GetDefault() const override { return 5; }
    // 1 to 1000 (MustBeGreaterOrEq, MustBeLessOrEq).
    void Validate(const uint32_t& v) const override;

  private:
    const DensityInterval* const interval;
};

}  // namespace r6600
