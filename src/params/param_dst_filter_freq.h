#pragma once
// The band-edge family: frequency parameters bound to a float in hertz of a measurement's
// settings, where 0 means "none" (no filter, no limit) wherever a class accepts it.
//
//   ParamDstFilterFreq   shows 0 as "none" unless its zero-as-number flag is set;
//   ParamDstFmin         lower band edges (symbol "Bmin"), with an optional unit partner;
//   ParamDstFmax         upper band edges and ranges (symbol "Bmax"), with an optional
//                        lower-edge partner kept strictly below them;
//   ParamDstFmaxWithFs   upper edges that name the sampling rate in their hint.
//
// The band rule: an upper edge validates above its lower-edge partner (MustBeGreater with
// the partner's label as limit), and its constructor installs a guard on the partner that
// refuses a lower edge reaching the upper one (MustBeLess with the upper edge's label). A zero
// on either side switches the rule off. The guard points back to the upper edge by a plain
// pointer: a parameter list drops its members together, and a lower edge is not changed
// after its upper edge is gone.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/unit.h"
#include "params/param_dst_freq_templ.h"
#include "params/variable_lists.h"

namespace r6600 {

class ParamDstUnit;

class ParamDstFilterFreq : public ParamDstFreqTempl<float> {
  public:
    using ParamDstFreqTempl<float>::ToText;

    // "none" for 0 unless zero-as-number is set; else the frequency text.
    std::wstring ToText(const float& v) const override;

  protected:
    ParamDstFilterFreq(float* value, const NumberFormat& format, const FrequencyDisplayUnit& unit,
                       bool zeroAsNumber)
        : ParamDstFreqTempl<float>(value, format, unit), zeroAsNumber(zeroAsNumber) {}

    const bool zeroAsNumber;
};

// A lower band edge.
class ParamDstFmin : public ParamDstFilterFreq {
  public:
    using ParamDstFilterFreq::Validate;

    std::wstring GetSymbol() const override;
    // At 0, when the unit partner's unit is a time integral of one of its sensor units (the
    // measurement integrates, which needs a lower edge): the text of 1, " ", the unit text,
    // " (integrator)".
    std::wstring GetHint() const override;
    // The presets in order, then the free-entry choice when a free value is allowed.
    VariableList GetChoices() const override;
    // 0 when zero is accepted; a preset when no free value is allowed (else InvalidValue);
    // otherwise within the bounds (MustBeGreaterOrEq / MustBeLessOrEq).
    void Validate(const float& v) const override;

    virtual float GetMinimum() const = 0;
    virtual float GetMaximum() const = 0;
    virtual const std::vector<float>& GetPresets() const = 0;
    virtual bool AllowsFreeValue() const = 0;
    virtual bool AcceptsZero() const = 0;

  protected:
    // With a unit partner, installs a listener on it that accepts every change; the partner is
    // kept for the hint.
    ParamDstFmin(float* value, const NumberFormat& format, const FrequencyDisplayUnit& unit,
                 bool zeroAsNumber, std::shared_ptr<ParamDstUnit> unitPartner);

    // The unit listener: accepts and does nothing.
    bool OnUnitChanged(const Unit& newValue, const Unit& oldValue);

    const std::shared_ptr<ParamDstUnit> unitPartner;
};

// An upper band edge or a range.
class ParamDstFmax : public ParamDstFilterFreq {
  public:
    using ParamDstFilterFreq::Validate;

    std::wstring GetSymbol() const override;
    // The presets in order, then the free-entry choice when a free value is allowed.
    VariableList GetChoices() const override;
    // 0 when zero is accepted; above a non-zero lower edge (MustBeGreater with its label);
    // with a free or tolerated value at least the minimum, else a preset (InvalidValue);
    // at most the maximum.
    void Validate(const float& v) const override;

    virtual float GetMinimum() const = 0;
    virtual float GetMaximum() const = 0;
    virtual const std::vector<float>& GetPresets() const = 0;
    // Whether the choice list offers a typed value.
    virtual bool AllowsFreeValue() const = 0;
    // Whether any value between the bounds is taken although only presets are offered.
    virtual bool ToleratesUser() const = 0;
    virtual bool AcceptsZero() const = 0;

  protected:
    // With a lower-edge partner, installs the band guard on it.
    ParamDstFmax(float* value, const NumberFormat& format, const FrequencyDisplayUnit& unit,
                 bool zeroAsNumber, std::shared_ptr<ParamDstTemplate<float>> lowerEdge);

    // The band guard on the lower edge: refuses a new lower edge that reaches this upper edge
    // while both are non-zero, with MustBeLess raised for the lower edge.
    bool OnLowerEdgeChanging(const float& newValue, const float& oldValue);

    const std::shared_ptr<ParamDstTemplate<float>> lowerEdge;
};

// An upper edge whose hint names the sampling rate: "fs = ", the rate, " ", the unit.
class ParamDstFmaxWithFs : public ParamDstFmax {
  public:
    using RateSource = std::function<int32_t()>;

    std::wstring GetHint() const override;

  protected:
    ParamDstFmaxWithFs(float* value, const NumberFormat& format, const FrequencyDisplayUnit& unit,
                       bool zeroAsNumber, std::shared_ptr<ParamDstTemplate<float>> lowerEdge,
                       RateSource rate)
        : ParamDstFmax(value, format, unit, zeroAsNumber, std::move(lowerEdge)),
          rate(std::move(rate)) {}

    const RateSource rate;  // may be empty: no hint
};

}  // namespace r6600
