#pragma once
// The sampling-rate parameters (rates in samples per second, shown in the frequency display
// unit).
//
//   ParamDstFs        the rate of a measurement (float), 0 = "by fmax": the standard rate of
//                     the frequency range. Optionally coupled to a range partner (normally a
//                     ParamDstRange, or a ParamDstLowpass where the range may be 0).
//   ParamDstFsQvmx    the rate of the branded low-speed method (float).
//   ParamDstFsRecord  the rate of a recording (int32).
//
// Rate and range of ParamDstFs stay consistent through two listeners its constructor
// installs when a range partner is given:
//   - range changed (old -> new), with the current rate fs: fs 0 and new 0 takes the
//     standard rate of the old range; fs and new both non-zero: without rate-with-range the
//     rate returns to 0, with it the rate returns to 0 only when the new range's standard
//     rate exceeds fs;
//   - rate changed to a non-zero value while the range is non-zero: a range above the one
//     the rate can carry is lowered to it.
// Both move the other parameter through its SetValue, with its validation and callbacks;
// the listener on the range points back to this parameter by a plain pointer.

#include <cstdint>
#include <memory>
#include <string>

#include "params/param_dst_freq_templ.h"
#include "params/variable_lists.h"

namespace r6600 {

class ParamDstFs : public ParamDstFreqTempl<float> {
  public:
    using ParamDstFreqTempl<float>::ToText;
    using ParamDstFreqTempl<float>::Validate;

    // rateWithRange: an explicit rate may stand beside a range (oversampling).
    ParamDstFs(float* value, const NumberFormat& format, const FrequencyDisplayUnit& unit,
               bool rateWithRange, std::shared_ptr<ParamDstTemplate<float>> range);

    std::wstring GetLabel() const override;
    std::wstring GetSymbol() const override;
    // With a range partner: "by fmax" for 0; "oversampling: nx" when the rate is n > 1
    // times the standard rate of the range.
    std::wstring GetHint() const override;
    // At 0 with a range partner: the text of the standard rate of the partner's range.
    std::wstring GetValueText() const override;
    // True with rate-with-range, without a partner or while the partner is 0; otherwise the
    // rate follows the range.
    bool IsEditable() const override;
    // The sampling-rate table, 0 last; no free entry.
    VariableList GetChoices() const override;
    float GetDefault() const override { return 0.0f; }
    // "by fmax" for 0.
    std::wstring ToText(const float& v) const override;
    // One of the sampling-rate table; with a partner at 0 not 0 ("by fmax" needs a range);
    // with a partner not 0 only 0 unless rate-with-range. InvalidValue otherwise.
    void Validate(const float& v) const override;

  private:
    bool OnRangeChanged(const float& newRange, const float& oldRange);
    bool OnRateChanged(const float& newRate, const float& oldRate);

    const bool rateWithRange;
    const std::shared_ptr<ParamDstTemplate<float>> range;
};

class ParamDstFsQvmx : public ParamDstFreqTempl<float> {
  public:
    using ParamDstFreqTempl<float>::Validate;

    // showRange switches the hint on: "Range = ", the range of the rate, " ", the unit.
    ParamDstFsQvmx(float* value, const NumberFormat& format, const FrequencyDisplayUnit& unit,
                   bool showRange)
        : ParamDstFreqTempl<float>(value, format, unit), showRange(showRange) {}

    std::wstring GetLabel() const override;
    std::wstring GetSymbol() const override;
    std::wstring GetHint() const override;
    VariableList GetChoices() const override;
    float GetDefault() const override { return 1024.0f; }
    // One of 8192 ... 64; InvalidValue otherwise.
    void Validate(const float& v) const override;

  private:
    const bool showRange;
};

class ParamDstFsRecord : public ParamDstFreqTempl<int32_t> {
  public:
    using ParamDstFreqTempl<int32_t>::Validate;

    ParamDstFsRecord(int32_t* value, const NumberFormat& format, const FrequencyDisplayUnit& unit)
        : ParamDstFreqTempl<int32_t>(value, format, unit) {}

    std::wstring GetLabel() const override;
    // "Frequency Range = ", the range of the rate, " ", the unit.
    std::wstring GetHint() const override;
    VariableList GetChoices() const override;
    int32_t GetDefault() const override { return 65536; }
    // One of 196608, 65536 ... 64; InvalidValue otherwise.
    void Validate(const int32_t& v) const override;
};

}  // namespace r6600
