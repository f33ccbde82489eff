#pragma once
// How spectra are computed and averaged: the spectral window with its shift and length, the
// averaging types of spectra and statistics, the number of averages, the block overlap and
// the zoom and two-sided ("full") spectrum switches.
//
//   class                 value            default        valid
//   ParamDstWindow        window type      0 (hanning)    0 to 4
//   ParamDstShift         float ms         0              -T < v < T (T = record length)
//   ParamDstLength        float ms         10 % of T      0 < v < T
//   ParamDstSpecAvg       averaging code   0 (linear)     0, 1 (, 2 with exponential)
//   ParamDstSpecAvgEx     averaging code   0 (linear)     0, 1, 3 (, 2 with exponential)
//   ParamDstStatAvg       averaging code   0 (linear)     0 to 3
//   ParamDstNumAvg        uint32 count     1              below 10000000
//   ParamDstOverlap       byte percent     0              0 to 75 (offered 0, 25, 50, 75)
//   ParamDstZoomSpectrum  bool             off            on, off
//   ParamDstFullSpectrum  bool             off            on, off
// Shift and length accept every value without a duration source. The transient and
// exponential windows show a shift and a length bound to the same window record as sub-rows.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/time_window.h"
#include "params/meas_enums.h"
#include "params/param_dst_common.h"
#include "params/param_dst_enum.h"
#include "params/param_dst_ufloat_templ.h"

namespace r6600 {

class ParamDstTrigControl;

// The duration of one record in seconds; may be empty.
using DurationSource = std::function<double()>;

class ParamDstWindow : public ParamDstEnum<SpecWindows> {
  public:
    // Bound to the window's type; the shift and length of the sub-rows are bound to the same
    // record (not owned; it outlives the parameter list).
    ParamDstWindow(TimeWindow* window, const NumberFormat& format, DurationSource duration)
        : ParamDstEnum<SpecWindows>(&window->type),
          window(window),
          format(format),
          duration(std::move(duration)) {}

    std::wstring GetLabel() const override;
    // For the transient and exponential windows a new shift and a new length parameter,
    // each with the window's number format and duration source; else none.
    ParamList GetSubParams() const override;
    SpecWindows GetDefault() const override { return WindowHann; }
    const std::vector<SpecWindows>& GetAllowedValues() const override;
    const std::vector<const LocalText*>& GetItemTexts() const override;

  private:
    TimeWindow* const window;
    const NumberFormat format;
    const DurationSource duration;
};

// The window shift in ms: label "Shift [ms]", typed only.
class ParamDstShift : public ParamDstUFloatTempl<float> {
  public:
    using ParamDstUFloatTempl<float>::Validate;

    ParamDstShift(float* value, const NumberFormat& format, DurationSource duration)
        : ParamDstUFloatTempl<float>(value, format), duration(std::move(duration)) {}

    std::wstring GetLabel() const override;
    VariableList GetChoices() const override;
    float GetDefault() const override { return 0.0f; }
    // With a source, above -T (MustBeGreater) and below T (MustBeLess), T in ms.
    void Validate(const float& v) const override;

  private:
    const DurationSource duration;
};

// The window length in ms: label "Length [ms]", typed only.
class ParamDstLength : public ParamDstUFloatTempl<float> {
  public:
    using ParamDstUFloatTempl<float>::Validate;

    ParamDstLength(float* value, const NumberFormat& format, DurationSource duration)
        : ParamDstUFloatTempl<float>(value, format), duration(std::move(duration)) {}

    std::wstring GetLabel() const override;
    VariableList GetChoices() const override;
    // A tenth of the record in ms; 10 without a source.
    float GetDefault() const override;
    // With a source, above 0 (MustBeGreater) and below T (MustBeLess), T in ms.
    void Validate(const float& v) const override;

  private:
    const DurationSource duration;
};

class ParamDstSpecAvg : public ParamDstEnum<SpecAveragingTypes> {
  public:
    // exponential (read once; null counts as false): exponential averaging is available.
    ParamDstSpecAvg(SpecAveragingTypes* value, const bool* exponential)
        : ParamDstEnum<SpecAveragingTypes>(value),
          exponential(exponential != nullptr && *exponential) {}

    std::wstring GetLabel() const override;
    SpecAveragingTypes GetDefault() const override { return AvgLinear; }
    const std::vector<SpecAveragingTypes>& GetAllowedValues() const override;
    const std::vector<const LocalText*>& GetItemTexts() const override;

  private:
    const bool exponential;
};

class ParamDstSpecAvgEx : public ParamDstEnum<SpecAveragingTypesEx> {
  public:
    // exponential (read once; null counts as false): exponential averaging is available.
    ParamDstSpecAvgEx(SpecAveragingTypesEx* value, const bool* exponential)
        : ParamDstEnum<SpecAveragingTypesEx>(value),
          exponential(exponential != nullptr && *exponential) {}

    std::wstring GetLabel() const override;
    SpecAveragingTypesEx GetDefault() const override { return SpecAvgExLinear; }
    const std::vector<SpecAveragingTypesEx>& GetAllowedValues() const override;
    const std::vector<const LocalText*>& GetItemTexts() const override;

  private:
    const bool exponential;
};

class ParamDstStatAvg : public ParamDstEnum<StatAveragingTypes> {
  public:
    explicit ParamDstStatAvg(StatAveragingTypes* value) : ParamDstEnum<StatAveragingTypes>(value) {}

    std::wstring GetLabel() const override;
    StatAveragingTypes GetDefault() const override { return AvgLinear; }
    const std::vector<StatAveragingTypes>& GetAllowedValues() const override;
    const std::vector<const LocalText*>& GetItemTexts() const override;
};

// What the measurement tells its number of averages.
struct AveragingContext {
    std::function<double()> totalTime;  // seconds of all averages; may be empty
    bool oneAsNumber = false;           // clear: 0 and 1 show as "off"
};

class ParamDstNumAvg : public ParamDstUInt32Common {
  public:
    using ParamDstUInt32Common::ToText;
    using ParamDstUInt32Common::Validate;

    // triggerSwitch (may be empty): the trigger switch of the measurement; while it is
    // allowed and on, the averages are not shown.
    ParamDstNumAvg(uint32_t* value, AveragingContext context,
                   std::shared_ptr<ParamDstTrigControl> triggerSwitch)
        : ParamDstUInt32Common(value),
          context(std::move(context)),
          triggerSwitch(std::move(triggerSwitch)) {}

    bool IsShown() const override;
    std::wstring GetLabel() const override;
    // "total t = " and the total time, when it is positive.
    std::wstring GetHint() const override;
    // 1, 2, 4, 8, 16, 32, then the free-entry choice.
    VariableList GetChoices() const override;
    uint32_t GetDefault() const override { return 1; }
    // "off" for 0 and 1 unless one-as-number; then 0 reads "1".
    std::wstring ToText(const uint32_t& v) const override;
    // At most 9999999 (MustBeLess 10000000).
    void Validate(const uint32_t& v) const override;

  private:
    const AveragingContext context;
    const std::shared_ptr<ParamDstTrigControl> triggerSwitch;
};

class ParamDstOverlap : public ParamDstTemplate<uint8_t> {
  public:
    using ParamDstTemplate<uint8_t>::ToText;
    using ParamDstTemplate<uint8_t>::Validate;

    ParamDstOverlap(uint8_t* value, bool editable)
        : ParamDstTemplate<uint8_t>(value), editable(editable) {}

    bool IsEditable() const override { return editable; }
    std::wstring GetLabel() const override;
    // 0, 25, 50, 75.
    VariableList GetChoices() const override;
    uint8_t GetDefault() const override { return 0; }
    // The percentage and "%"; "0%" whatever the value while not editable.
    std::wstring ToText(const uint8_t& v) const override;
    // A whole number 0 to 255 (a "%" after it is ignored); else InvalidText.
    uint8_t FromText(const std::wstring& text) const override;
    // From the first to the last offered overlap (0 to 75); values between pass.
    void Validate(const uint8_t& v) const override;

  private:
    const bool editable;
};

class ParamDstZoomSpectrum : public ParamDstBoolYesNo {
  public:
    // available (read once; null counts as false): the instrument offers zoom.
    ParamDstZoomSpectrum(bool* value, const bool* available)
        : ParamDstBoolYesNo(value), available(available != nullptr && *available) {}

    // While available or on, so a stored zoom can be switched off.
    bool IsShown() const override;
    std::wstring GetLabel() const override;
    bool GetDefault() const override { return false; }

  private:
    const bool available;
};

class ParamDstFullSpectrum : public ParamDstBoolYesNo {
  public:
    // available (read once; null counts as false): the two-sided spectrum is offered.
    ParamDstFullSpectrum(bool* value, const bool* available)
        : ParamDstBoolYesNo(value), available(available != nullptr && *available) {}

    // While available or on.
    bool IsShown() const override;
    std::wstring GetLabel() const override;
    bool GetDefault() const override { return false; }

  private:
    const bool available;
};

}  // namespace r6600
