#pragma once
// Time settings of recordings and wrapper measurements.
//
// ParamDstDuration and its subclasses hold a float in minutes. A time-unit code beside it in
// the same record (0 minutes, 1 seconds) says how the value is shown and typed; the stored
// value stays in minutes. The choice list holds the default value and the two time-unit
// choices (params/variable_time_unit.h): picking one opens a value entry in that unit, and
// the typed text stores the unit first, then the value. Labels, value texts and limit texts
// follow the current unit.
//
//   class                    valid (minutes)  label stem
//   ParamDstPretrig          0 to 10          "Pretrig" (hidden for a freerun start)
//   ParamDstRecordLength     0 and up         "Length"; 0 reads "manually stopped"
//
// A record length that does not fit into the space left (the record-capacity function) is
// shortened to the whole minutes that fit, and the change ends with the warning
// "Required length shortened!" (Exceptions::Text) after the shorter value was stored.
//
// ParamDstDurationSeconds holds whole seconds (10 to 3600000) and shows them as hh:mm, or
// hh:mm:ss when the seconds are not 0.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "params/param_dst_common.h"
#include "params/param_dst_ufloat_templ.h"

namespace r6600 {

class ParamDstStartOfRec;
class VariableTimeUnit;

class ParamDstDuration : public ParamDstUFloatTempl<float> {
  public:
    using ParamDstUFloatTempl<float>::ToText;
    using ParamDstUFloatTempl<float>::Validate;

    // The stem, " [", the name of the current time unit, "]".
    std::wstring GetLabel() const override;
    // For a time-unit choice the label in that unit; else GetLabel.
    std::wstring GetEntryLabel(const Variable& choice) const override;
    // A time-unit choice first stores its unit, then the text is set.
    void SetEntryText(const std::wstring& text, const Variable& choice) override;
    // A time-unit choice is current when it names the current unit.
    bool IsCurrent(const Variable& choice) const override;
    // The default value, then the minutes and the seconds choices.
    VariableList GetChoices() const override;
    float GetDefault() const override { return 0.0f; }
    // The value in the current unit, with the number format.
    std::wstring ToText(const float& minutes) const override;
    // A number in the current unit, back to minutes.
    float FromText(const std::wstring& text) const override;
    // At least 0 (MustBeGreaterOrEq); NaN fails.
    void Validate(const float& v) const override;

    // The label without the unit.
    virtual std::wstring GetLabelStem() const = 0;

  protected:
    // timeUnit: the time-unit code of the same record (not owned; null counts as minutes).
    ParamDstDuration(float* value, const NumberFormat& format, int32_t* timeUnit)
        : ParamDstUFloatTempl<float>(value, format), timeUnit(timeUnit) {}

    // The current time unit.
    int32_t CurrentUnit() const { return timeUnit != nullptr ? *timeUnit : 0; }
    // The label with the name of the given unit.
    std::wstring LabelInUnit(int32_t unit) const;

    int32_t* const timeUnit;
};

class ParamDstPretrig : public ParamDstDuration {
  public:
    using ParamDstDuration::Validate;

    // startCondition (may be empty): the recording's start condition.
    ParamDstPretrig(float* value, const NumberFormat& format, int32_t* timeUnit,
                    std::shared_ptr<ParamDstStartOfRec> startCondition);

    // Not for a freerun start.
    bool IsShown() const override;
    // 0 to 10 minutes.
    void Validate(const float& v) const override;
    // The text of "Pretrig[minutes]" cut before its "[", without trailing blanks.
    std::wstring GetLabelStem() const override;

  private:
    const std::shared_ptr<ParamDstStartOfRec> startCondition;
};

class ParamDstRecordLength : public ParamDstDuration {
  public:
    using ParamDstDuration::ToText;

    // Fills the bytes a recording may still use and the recording time they allow (100 ns
    // units), also when it answers false; its answer is not read.
    using CapacityFunction = std::function<bool(uint64_t& bytes, int64_t& time)>;

    // With a capacity function, installs the capacity rule on itself.
    ParamDstRecordLength(float* value, const NumberFormat& format, int32_t* timeUnit,
                         CapacityFunction capacity);

    // The stem alone while the value is 0.
    std::wstring GetLabel() const override;
    // "Available space: <MB> MB / hh:mm:ss"; empty without a capacity function.
    std::wstring GetHint() const override;
    // "manually stopped" for 0.
    std::wstring ToText(const float& minutes) const override;
    std::wstring GetLabelStem() const override;

  private:
    // Shortens a length that does not fit, then raises the warning.
    bool OnLengthChanged(const float& newValue, const float& oldValue);

    const CapacityFunction capacity;
};

class ParamDstDurationSeconds : public ParamDstUInt32Common {
  public:
    using ParamDstUInt32Common::ToText;
    using ParamDstUInt32Common::Validate;

    explicit ParamDstDurationSeconds(uint32_t* value) : ParamDstUInt32Common(value) {}

    int32_t GetInputKind() const override { return InputDurationSeconds; }
    // "Duration [hh:mm]", or "Duration [hh:mm:ss]" while the value is not whole minutes.
    std::wstring GetLabel() const override;
    // 3600, 10800, 21600, then the free-entry choice.
    VariableList GetChoices() const override;
    uint32_t GetDefault() const override { return 3600; }
    // Hours (at least two digits) ":" minutes, and ":" seconds when they are not 0.
    std::wstring ToText(const uint32_t& seconds) const override;
    // Up to three fields split at ":" (hours, minutes, seconds; missing fields are 0);
    // InvalidText for a field that is not a number, more fields, or a total outside 0 to
    // 4294967295.
    uint32_t FromText(const std::wstring& text) const override;
    // At most 3600000 (MustBeLessOrEq), at least 10 (MustBeGreaterOrEq).
    void Validate(const uint32_t& v) const override;
};

}  // namespace r6600
