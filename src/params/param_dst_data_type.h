#pragma once
// What is measured: the data type of a measurement, the detection of an overall value, the
// value type shown for overall values and the result type of a frequency response.
//
//   class                   codes                           key       symbol  default
//   ParamDstDataType        by context (params/param_tables.h)  label  type   by context
//   ParamDstDetectType      0, 6, 7, 1, 2, 5, 3, 4          label     detect  0 (RMS)
//   ParamDstDetectTypeQvmx  0, 1                            label     -       0 (RMS)
//   ParamDstValueType       0, 3, 1, 2 or 3, 1, 2           "detect"  -       0 or 3
//   ParamDstFrespResult     0, 1, 2, 3                      label     -       0 (H1)
// Codes are listed in the order offered; the value type accepts "undefined" (0) only when
// its creator allows it, and never offers it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "params/meas_enums.h"
#include "params/param_dst_enum.h"

namespace r6600 {

// What the creator tells a data-type parameter.
struct DataTypeChoice {
    // 0 to 7: chooses default, label and lists (5 and 6 are the inner types of the density
    // and min/max wrappers, labelled "Subtype").
    int32_t context = 0;
    std::wstring hint;        // shown as the row's hint
    bool shortNames = false;  // item texts are the short data-type names
};

// A context the tables do not hold raises UnknownConstrain from GetDefault and from both
// code lists; context 7 has no default.
class ParamDstDataType : public ParamDstEnum<DataType> {
  public:
    using ChangeGuard = ParamDstTemplate<DataType>::ChangeCallback;

    // Installs guard (when not empty) on this parameter: the creator's change of the data
    // type, which stores the new type itself and refuses the plain store.
    ParamDstDataType(DataType* value, DataTypeChoice choice, ChangeGuard guard);

    // "Subtype" in contexts 5 and 6, else "Type".
    std::wstring GetLabel() const override;
    std::wstring GetHint() const override { return choice.hint; }
    std::wstring GetSymbol() const override;
    DataType GetDefault() const override;
    const std::vector<DataType>& GetAllowedValues() const override;
    const std::vector<DataType>& GetOfferedValues() const override;
    const std::vector<const LocalText*>& GetItemTexts() const override;

  private:
    const DataTypeChoice choice;
};

class ParamDstDetectType : public ParamDstEnum<DetectTypes> {
  public:
    explicit ParamDstDetectType(DetectTypes* value) : ParamDstEnum<DetectTypes>(value) {}

    std::wstring GetLabel() const override;
    std::wstring GetSymbol() const override;
    DetectTypes GetDefault() const override { return DetectRMS; }
    const std::vector<DetectTypes>& GetAllowedValues() const override;
    const std::vector<const LocalText*>& GetItemTexts() const override;
};

class ParamDstDetectTypeQvmx : public ParamDstEnum<QvmxDetectType> {
  public:
    explicit ParamDstDetectTypeQvmx(QvmxDetectType* value) : ParamDstEnum<QvmxDetectType>(value) {}

    std::wstring GetLabel() const override;
    QvmxDetectType GetDefault() const override { return QvmxDetectRMS; }
    const std::vector<QvmxDetectType>& GetAllowedValues() const override;
    const std::vector<const LocalText*>& GetItemTexts() const override;
};

class ParamDstValueType : public ParamDstEnum<ValueTypes> {
  public:
    ParamDstValueType(ValueTypes* value, bool allowUndefined)
        : ParamDstEnum<ValueTypes>(value), allowUndefined(allowUndefined) {}

    std::wstring GetLabel() const override;
    std::wstring GetConfigKey() const override;
    // Undefined when it is allowed, else RMS.
    ValueTypes GetDefault() const override;
    const std::vector<ValueTypes>& GetAllowedValues() const override;
    // Always RMS, 0-P, P-P.
    const std::vector<ValueTypes>& GetOfferedValues() const override;
    const std::vector<const LocalText*>& GetItemTexts() const override;

  private:
    const bool allowUndefined;
};

class ParamDstFrespResult : public ParamDstEnum<FrespResult> {
  public:
    explicit ParamDstFrespResult(FrespResult* value) : ParamDstEnum<FrespResult>(value) {}

    std::wstring GetLabel() const override;
    FrespResult GetDefault() const override { return FrespResultH1; }
    const std::vector<FrespResult>& GetAllowedValues() const override;
    const std::vector<const LocalText*>& GetItemTexts() const override;
};

}  // namespace r6600
