#pragma once
// The graph-wide display settings of the instrument: axis scales, line style, the numbers of
// cursor lines and the peaks list. The instrument's graph settings list holds, in this
// order: the value type ("detect", params/param_dst_data_type.h), ParamDstAxeX
// ("metric x"), ParamDstAxeY ("metric y"), ParamDstUsePeaksList ("use peak list"),
// ParamDstGraphLines ("graph lines"), ParamDstHarmonicLines ("harmonic lines"),
// ParamDstSidebandLines ("sideband lines") and ParamDstPeriodicLines ("periodic lines"),
// each bound to its field of one record. The keys are fixed: a translated label does not
// move a stored value.
//
//   ParamDstAxeX / ParamDstAxeY  lin, log (and dB for Y); default lin;
//   ParamDstGraphLines           continuous, discrete; "both" has a name but is refused;
//   cursor lines                 1 to 1000, default 8, typed only;
//   ParamDstUsePeaksList         on / off, default off.

#include <cstdint>
#include <string>
#include <vector>

#include "params/meas_enums.h"
#include "params/param_dst_common.h"
#include "params/param_dst_enum.h"

namespace r6600 {

// The scale of a graph axis; the subclasses give the axis.
class ParamDstAxeMetrics : public ParamDstEnum<AxeMetrics> {
  public:
    AxeMetrics GetDefault() const override { return AxeMetricLinear; }
    const std::vector<const LocalText*>& GetItemTexts() const override;

  protected:
    explicit ParamDstAxeMetrics(AxeMetrics* value) : ParamDstEnum<AxeMetrics>(value) {}
};

class ParamDstAxeX : public ParamDstAxeMetrics {
  public:
    explicit ParamDstAxeX(AxeMetrics* value) : ParamDstAxeMetrics(value) {}

    std::wstring GetLabel() const override;
    std::wstring GetConfigKey() const override;
    // Linear and logarithmic.
    const std::vector<AxeMetrics>& GetAllowedValues() const override;
};

class ParamDstAxeY : public ParamDstAxeMetrics {
  public:
    explicit ParamDstAxeY(AxeMetrics* value) : ParamDstAxeMetrics(value) {}

    std::wstring GetLabel() const override;
    std::wstring GetConfigKey() const override;
    // Linear, logarithmic and decibel.
    const std::vector<AxeMetrics>& GetAllowedValues() const override;
};

class ParamDstGraphLines : public ParamDstEnum<GraphLines> {
  public:
    explicit ParamDstGraphLines(GraphLines* value) : ParamDstEnum<GraphLines>(value) {}

    std::wstring GetLabel() const override;
    std::wstring GetConfigKey() const override;
    GraphLines GetDefault() const override { return GraphLineContinuous; }
    const std::vector<GraphLines>& GetAllowedValues() const override;
    const std::vector<const LocalText*>& GetItemTexts() const override;
};

// A number of cursor lines (uint32); the subclasses give label and key.
class ParamDstCursorLines : public ParamDstUInt32Common {
  public:
    using ParamDstUInt32Common::Validate;

    // The free-entry choice only.
    VariableList GetChoices() const override;
    uint32_t GetDefault() const override { return 8; }
    // At most 1000 (MustBeLessOrEq), then above 0 (MustBeGreater).
    void Validate(const uint32_t& v) const override;

  protected:
    explicit ParamDstCursorLines(uint32_t* value) : ParamDstUInt32Common(value) {}
};

class ParamDstHarmonicLines : public ParamDstCursorLines {
  public:
    explicit ParamDstHarmonicLines(uint32_t* value) : ParamDstCursorLines(value) {}

    std::wstring GetLabel() const override;
    std::wstring GetConfigKey() const override;
};

class ParamDstSidebandLines : public ParamDstCursorLines {
  public:
    explicit ParamDstSidebandLines(uint32_t* value) : ParamDstCursorLines(value) {}

    std::wstring GetLabel() const override;
    std::wstring GetConfigKey() const override;
};

class ParamDstPeriodicLines : public ParamDstCursorLines {
  public:
    explicit ParamDstPeriodicLines(uint32_t* value) : ParamDstCursorLines(value) {}

    std::wstring GetLabel() const override;
    std::wstring GetConfigKey() const override;
};

class ParamDstUsePeaksList : public ParamDstBoolOnOff {
  public:
    explicit ParamDstUsePeaksList(bool* value) : ParamDstBoolOnOff(value) {}

    std::wstring GetLabel() const override;
    std::wstring GetConfigKey() const override;
    bool GetDefault() const override { return false; }
};

}  // namespace r6600
