#pragma once
// The sampling mode of the amplitude-and-phase measurements: 0 standard, 1 fast (196608 Hz).
// Fast is valid only when the instrument offers it; a stored fast setting stays shown so
// that it can be switched back.

#include <string>
#include <vector>

#include "params/meas_enums.h"
#include "params/param_dst_enum.h"

namespace r6600 {

class ParamDstSampling : public ParamDstEnum<Sampling> {
  public:
    using ParamDstEnum<Sampling>::Validate;

    ParamDstSampling(Sampling* value, bool fastAvailable)
        : ParamDstEnum<Sampling>(value), fastAvailable(fastAvailable) {}

    // While fast is available or the value is fast.
    bool IsShown() const override;
    std::wstring GetLabel() const override;
    Sampling GetDefault() const override { return SamplingStandard; }
    // Fast only when available; a code of the list 0, 1. InvalidValue otherwise.
    void Validate(const Sampling& code) const override;
    const std::vector<Sampling>& GetAllowedValues() const override;
    const std::vector<const LocalText*>& GetItemTexts() const override;

  private:
    const bool fastAvailable;
};

}  // namespace r6600
