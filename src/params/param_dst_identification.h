#pragma once
// Identification and entry settings of a measurement: the machine and machine-part numbers
// of an online-tree point, a source number, the speed window, and the manual-entry switch of
// a value typed in by the operator instead of measured.
//
//   class                   value        default      choices
//   ParamDstMachineId       uint32       0            0, free entry
//   ParamDstMachinePartId   uint32       0            0, free entry
//   ParamDstSourceId        uint32       4294967295   free entry
//   ParamDstMinSpeed        float (Hz)   0            0, free entry
//   ParamDstMaxSpeed        float (Hz)   +infinity    +infinity, free entry
//   ParamDstManualEntry     sub-type     0            1000 ("yes"), 0 ("no")
// All keys are the labels. Only the manual entry refuses values: anything but 1000 and 0,
// and every typed text.

#include <cstdint>
#include <string>

#include "params/meas_enums.h"
#include "params/param_dst_common.h"
#include "params/param_dst_freq_templ.h"

namespace r6600 {

class ParamDstMachineId : public ParamDstUInt32Common {
  public:
    using ParamDstUInt32Common::Validate;

    explicit ParamDstMachineId(uint32_t* value) : ParamDstUInt32Common(value) {}

    std::wstring GetLabel() const override;
    VariableList GetChoices() const override;
    uint32_t GetDefault() const override { return 0; }
    void Validate(const uint32_t&) const override {}
};

class ParamDstMachinePartId : public ParamDstUInt32Common {
  public:
    using ParamDstUInt32Common::Validate;

    explicit ParamDstMachinePartId(uint32_t* value) : ParamDstUInt32Common(value) {}

    std::wstring GetLabel() const override;
    VariableList GetChoices() const override;
    uint32_t GetDefault() const override { return 0; }
    void Validate(const uint32_t&) const override {}
};

class ParamDstSourceId : public ParamDstUInt32Common {
  public:
    using ParamDstUInt32Common::Validate;

    explicit ParamDstSourceId(uint32_t* value) : ParamDstUInt32Common(value) {}

    std::wstring GetLabel() const override;
    VariableList GetChoices() const override;
    uint32_t GetDefault() const override { return 4294967295u; }
    void Validate(const uint32_t&) const override {}
};

class ParamDstMinSpeed : public ParamDstFreqTempl<float> {
  public:
    using ParamDstFreqTempl<float>::Validate;

    ParamDstMinSpeed(float* value, const NumberFormat& format, const FrequencyDisplayUnit& unit)
        : ParamDstFreqTempl<float>(value, format, unit) {}

    // "Minimum Speed [unit]".
    std::wstring GetLabel() const override;
    VariableList GetChoices() const override;
    float GetDefault() const override { return 0.0f; }
    void Validate(const float&) const override {}
};

class ParamDstMaxSpeed : public ParamDstFreqTempl<float> {
  public:
    using ParamDstFreqTempl<float>::Validate;

    ParamDstMaxSpeed(float* value, const NumberFormat& format, const FrequencyDisplayUnit& unit)
        : ParamDstFreqTempl<float>(value, format, unit) {}

    // "Maximum Speed [unit]".
    std::wstring GetLabel() const override;
    VariableList GetChoices() const override;
    float GetDefault() const override;
    void Validate(const float&) const override {}
};

class ParamDstManualEntry : public ParamDstTemplate<KT7_Subtype> {
  public:
    using ParamDstTemplate<KT7_Subtype>::ToText;
    using ParamDstTemplate<KT7_Subtype>::Validate;

    // Installs listener (when not empty) on this parameter: the creator rebuilds and repairs
    // its parameter list for the new sub-type after the change was stored.
    ParamDstManualEntry(KT7_Subtype* value, ChangeCallback listener);

    std::wstring GetLabel() const override;
    // 1000, then 0.
    VariableList GetChoices() const override;
    KT7_Subtype GetDefault() const override { return SubtypeMeasured; }
    // "yes" for 1000, "no" for any other value.
    std::wstring ToText(const KT7_Subtype& v) const override;
    // Always InvalidText: the value is only chosen.
    KT7_Subtype FromText(const std::wstring& text) const override;
    // 1000 or 0 (InvalidValue).
    void Validate(const KT7_Subtype& v) const override;
};

}  // namespace r6600
