#pragma once
// How a measurement or a recording starts, and the plain time and channel settings that go
// with it.
//
//   class                  value                        default     valid
//   ParamDstTrigControl    bool (triggering on)         off         on only when allowed
//   ParamDstTrigLevel      float, trigger channel unit  1.0         not 0
//   ParamDstTreshold       float, stored unit           +infinity   any
//   ParamDstStartOfRec     start condition              0 freerun   0, 1, 2
//   ParamDstRecordChannel  uint8 flag (channel recorded) off        any (non-zero is on)
//   ParamDstTime           int32 seconds                1           1 to 99999
// The threshold is shown and typed in a display unit: shown = factor x stored + offset, from
// the conversion between the two units (factor 1, offset 0 when they do not convert).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/unit.h"
#include "params/meas_enums.h"
#include "params/param_dst_common.h"
#include "params/param_dst_enum.h"
#include "params/param_dst_ufloat_templ.h"
#include "params/param_dst_value_with_unit_templ.h"

namespace r6600 {

class ParamDstGroup;

class ParamDstTrigControl : public ParamDstBoolOnOff {
  public:
    using ParamDstBoolOnOff::Validate;

    // allowed: the measurement may be triggered at all.
    ParamDstTrigControl(bool* value, bool allowed) : ParamDstBoolOnOff(value), allowed(allowed) {}

    // While allowed or on, so a stored trigger can be switched off.
    bool IsShown() const override;
    bool IsEditable() const override { return true; }
    std::wstring GetLabel() const override;
    bool GetDefault() const override { return false; }
    // On only when allowed (InvalidValue); off always.
    void Validate(const bool& v) const override;

    bool IsAllowed() const { return allowed; }

  private:
    const bool allowed;
};

class ParamDstTrigLevel : public ParamDstUFloatTempl<float> {
  public:
    using ParamDstUFloatTempl<float>::Validate;

    // unit: the unit of the sensor on the trigger channel (a default unit without one).
    ParamDstTrigLevel(float* value, const NumberFormat& format, const Unit& unit)
        : ParamDstUFloatTempl<float>(value, format), unit(unit) {}

    // "Ampl Trig Level [unit]".
    std::wstring GetLabel() const override;
    VariableList GetChoices() const override;
    float GetDefault() const override { return 1.0f; }
    // Not 0 (InvalidValue); negative levels pass.
    void Validate(const float& v) const override;

  private:
    const Unit unit;
};

class ParamDstTreshold : public ParamDstValueWithUnitTempl<float> {
  public:
    using ParamDstValueWithUnitTempl<float>::Validate;

    // stored: the unit of the bound value; display: the unit it is shown and typed in.
    ParamDstTreshold(float* value, const NumberFormat& format, const Unit& stored,
                     const Unit& display);

    // "Threshold [display unit]".
    std::wstring GetLabel() const override;
    // 0, then the free-entry choice.
    VariableList GetChoices() const override;
    float GetDefault() const override;
    void Validate(const float&) const override {}
};

class ParamDstStartOfRec : public ParamDstEnum<KT7_RecorderTrigger> {
  public:
    explicit ParamDstStartOfRec(KT7_RecorderTrigger* value)
        : ParamDstEnum<KT7_RecorderTrigger>(value) {}

    std::wstring GetLabel() const override;
    KT7_RecorderTrigger GetDefault() const override { return RecordStartFreerun; }
    const std::vector<KT7_RecorderTrigger>& GetAllowedValues() const override;
    const std::vector<const LocalText*>& GetItemTexts() const override;
};

// Which input of a recording this switch stands for.
struct RecordChannelChoice {
    int32_t kind = 0;       // 0 AC input, 1 DC input, 2 speed input
    uint8_t index = 0;      // the input's number, shown + 1
    bool numbered = false;  // the number is part of the label
};

// An on/off switch bound to one enable byte of a recording's channel selection (the stored
// form keeps one byte per input). Any non-zero byte counts as on; switching on writes 1.
// Texts, choices and the settings-file text are those of ParamDstBoolOnOff.
class ParamDstRecordChannel : public ParamDstTemplate<uint8_t> {
  public:
    using ParamDstTemplate<uint8_t>::Equals;
    using ParamDstTemplate<uint8_t>::ToText;
    using ParamDstTemplate<uint8_t>::Validate;

    // group (may be empty): the recording's channel group, whose letter is part of the label
    // while it is shown.
    ParamDstRecordChannel(uint8_t* value, RecordChannelChoice choice,
                          std::shared_ptr<ParamDstGroup> group);

    // The input kind ("AC", "DC", "Speed"; UnknownConstrain for another kind), then " " and
    // the group letter while the group is shown, then the number when numbered: "AC A1",
    // "DC3", "Speed".
    std::wstring GetLabel() const override;
    // On (1), then off (0).
    VariableList GetChoices() const override;
    uint8_t GetDefault() const override { return 0; }
    // The current text of "on" or "off".
    std::wstring ToText(const uint8_t& v) const override;
    // As ParamDstBoolOnOff: 1 for on, 0 for off.
    uint8_t FromText(const std::wstring& text) const override;
    // The English "on" / "off".
    std::wstring GetConfigText() const override;
    void Validate(const uint8_t&) const override {}
    // On and off compare as switch states: 2 equals 1.
    bool Equals(const uint8_t& v) const override { return (*value != 0) == (v != 0); }
    // A value equal as a switch state changes nothing, so a stored 2 stays 2 when on is set.
    void SetValue(const uint8_t& v) override;
    using ParamDstTemplate<uint8_t>::SetValue;

  private:
    const RecordChannelChoice choice;
    const std::shared_ptr<ParamDstGroup> group;
};

// The integration time of an equivalent sound level, in seconds.
class ParamDstTime : public ParamDstInt32Common {
  public:
    using ParamDstInt32Common::Validate;

    explicit ParamDstTime(int32_t* value) : ParamDstInt32Common(value) {}

    // "Time [seconds]".
    std::wstring GetLabel() const override;
    VariableList GetChoices() const override;
    int32_t GetDefault() const override { return 1; }
    // At least 1 (MustBeGreaterOrEq), below 100000 (MustBeLess).
    void Validate(const int32_t& v) const override;
};

}  // namespace r6600
