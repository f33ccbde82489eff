#pragma once
// The length parameters of a measurement: numbers of spectral lines and of samples.
//
//   ParamDstLines         lines of a spectrum (int32), from the lines table of its selector
//                         (0 standard: 25 ... 25600; 1 extended: 25 ... 3276800);
//   ParamDstLinesOrdSpec  lines of an order spectrum (int32), 25 ... 25600;
//   ParamDstNumSamples    samples of a record (int32) from the samples table of its selector
//                         (0: 64 ... 65536; 1: 64 ... 8388608), or, while its trigger-
//                         synchronous switch is on, revolutions (1 to 16).
// A selector without a table raises UnknownConstrain. Choice lists run from the largest
// entry down.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "params/param_dst_common.h"

namespace r6600 {

// What the measurement tells its length parameters.
struct SamplingContext {
    int32_t selector = 0;              // the lines / samples table
    std::function<double()> duration;  // record duration in seconds; may be empty
    bool freeEntry = false;            // ParamDstNumSamples: any count within the bounds
};

class ParamDstLines : public ParamDstInt32Common {
  public:
    using ParamDstInt32Common::Validate;

    // dfPartner (may be empty) is a frequency parameter used only to write the frequency
    // step of the hint.
    ParamDstLines(int32_t* value, SamplingContext context,
                  std::shared_ptr<ParamDstTemplate<float>> dfPartner)
        : ParamDstInt32Common(value),
          context(std::move(context)),
          dfPartner(std::move(dfPartner)) {}

    std::wstring GetLabel() const override;
    std::wstring GetSymbol() const override;
    // "t = " and the duration; with the df partner ", df = ", 1 / duration and its unit.
    std::wstring GetHint() const override;
    VariableList GetChoices() const override;
    int32_t GetDefault() const override { return 1600; }
    // An entry of the selector's table (InvalidValue), UnknownConstrain without a table.
    void Validate(const int32_t& v) const override;

  private:
    const SamplingContext context;
    const std::shared_ptr<ParamDstTemplate<float>> dfPartner;
};

class ParamDstLinesOrdSpec : public ParamDstInt32Common {
  public:
    using ParamDstInt32Common::Validate;

    explicit ParamDstLinesOrdSpec(int32_t* value) : ParamDstInt32Common(value) {}

    std::wstring GetLabel() const override;
    std::wstring GetSymbol() const override;
    VariableList GetChoices() const override;
    int32_t GetDefault() const override { return 400; }
    void Validate(const int32_t& v) const override;
};

class ParamDstNumSamples : public ParamDstInt32Common {
  public:
    using ParamDstInt32Common::Validate;

    // With a trigger switch, the constructor installs a listener on it that resets the count
    // to its default for the new mode whenever the switch changes.
    ParamDstNumSamples(int32_t* value, SamplingContext context,
                       std::shared_ptr<ParamDstTemplate<bool>> triggerSwitch);

    // "Number of Triggers" in trigger mode, else "Samples".
    std::wstring GetLabel() const override;
    // "T" in trigger mode, else "NS".
    std::wstring GetSymbol() const override;
    // Sample mode: "t = " and the duration.
    std::wstring GetHint() const override;
    VariableList GetChoices() const override;
    // 4 revolutions in trigger mode, else 4096 samples.
    int32_t GetDefault() const override;
    // Trigger mode: 1 to 16. Sample mode: an entry of the selector's table, or with free
    // entry from its first entry to 32 times its last.
    void Validate(const int32_t& v) const override;

    // The switch exists and is on.
    bool IsTriggerMode() const;

  private:
    bool OnSwitchChanged(const bool& newValue, const bool& oldValue);

    const SamplingContext context;
    const std::shared_ptr<ParamDstTemplate<bool>> triggerSwitch;
};

}  // namespace r6600
