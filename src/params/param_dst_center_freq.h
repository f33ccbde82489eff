#pragma once
// The analysis frequencies: the centre of a zoomed spectrum and the fixed frequency of the
// amplitude-and-phase and phase-shift measurements.

#include <functional>
#include <string>

#include "params/param_dst_freq_templ.h"
#include "params/variable_lists.h"

namespace r6600 {

// The centre frequency of a zoomed spectrum (float Hz): above 0, at most 90000; typed only.
class ParamDstCenterFreq : public ParamDstFreqTempl<float> {
  public:
    using ParamDstFreqTempl<float>::Validate;
    // The centre the analysis will really use.
    using CentreSource = std::function<double()>;

    ParamDstCenterFreq(float* value, const NumberFormat& format, const FrequencyDisplayUnit& unit,
                       CentreSource centre)
        : ParamDstFreqTempl<float>(value, format, unit), centre(std::move(centre)) {}

    std::wstring GetLabel() const override;
    std::wstring GetSymbol() const override;
    // "nearest possible = ", the centre, " ", the unit, when the source's centre differs
    // from the value.
    std::wstring GetHint() const override;
    VariableList GetChoices() const override;
    float GetDefault() const override { return 6400.0f; }
    void Validate(const float& v) const override;

  private:
    const CentreSource centre;  // may be empty: no hint
};

// The fixed analysis frequency (double Hz); 0 means that the analysis follows the speed.
// Valid: 0, or 0.1 to 2000. Label and symbol name the unit only while the value is not 0.
class ParamDstFrequency : public ParamDstFreqTempl<double> {
  public:
    using ParamDstFreqTempl<double>::ToText;
    using ParamDstFreqTempl<double>::Validate;

    ParamDstFrequency(double* value, const NumberFormat& format, const FrequencyDisplayUnit& unit)
        : ParamDstFreqTempl<double>(value, format, unit) {}

    std::wstring GetLabel() const override;
    std::wstring GetSymbol() const override;
    // 0, then the free-entry choice.
    VariableList GetChoices() const override;
    double GetDefault() const override { return 0.0; }
    // "speed" for 0.
    std::wstring ToText(const double& v) const override;
    void Validate(const double& v) const override;
};

}  // namespace r6600
