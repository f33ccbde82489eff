#pragma once
// The alarm levels of overall values and their multipliers, and the hits of a limit alarm.
//
//   class                        value   default  valid        key
//   ParamDstWarning              double  1        above 0      label
//   ParamDstDanger               double  1        above 0      label
//   ParamDstRef100               double  1        above 0      label
//   ParamDstMultiplier64         double  1        above 0      label
//   ParamDstMultiplier           float   1        above 0      label
//   ParamDstAccLimitsMultiplier  float   1        above 0      label
//   ParamDstVelLimitsMultiplier  float   1        above 0      label
//   ParamDstSeverityType         code    0        0, 1         "severity_type"
//   ParamDstHits                 uint32  4        below 1000   "hits"
// The numbers are typed only (the free-entry choice); a NaN level is refused. The hits read
// "1" for 0.

#include <cstdint>
#include <string>
#include <vector>

#include "params/meas_enums.h"
#include "params/param_dst_common.h"
#include "params/param_dst_enum.h"
#include "params/param_dst_ufloat_templ.h"

namespace r6600 {

class ParamDstWarning : public ParamDstUFloatTempl<double> {
  public:
    using ParamDstUFloatTempl<double>::Validate;

    ParamDstWarning(double* value, const NumberFormat& format)
        : ParamDstUFloatTempl<double>(value, format) {}

    std::wstring GetLabel() const override;
    VariableList GetChoices() const override;
    double GetDefault() const override { return 1.0; }
    void Validate(const double& v) const override;
};

class ParamDstDanger : public ParamDstUFloatTempl<double> {
  public:
    using ParamDstUFloatTempl<double>::Validate;

    ParamDstDanger(double* value, const NumberFormat& format)
        : ParamDstUFloatTempl<double>(value, format) {}

    std::wstring GetLabel() const override;
    VariableList GetChoices() const override;
    double GetDefault() const override { return 1.0; }
    void Validate(const double& v) const override;
};

class ParamDstRef100 : public ParamDstUFloatTempl<double> {
  public:
    using ParamDstUFloatTempl<double>::Validate;

    ParamDstRef100(double* value, const NumberFormat& format)
        : ParamDstUFloatTempl<double>(value, format) {}

    std::wstring GetLabel() const override;
    VariableList GetChoices() const override;
    double GetDefault() const override { return 1.0; }
    void Validate(const double& v) const override;
};

class ParamDstMultiplier64 : public ParamDstUFloatTempl<double> {
  public:
    using ParamDstUFloatTempl<double>::Validate;

    ParamDstMultiplier64(double* value, const NumberFormat& format)
        : ParamDstUFloatTempl<double>(value, format) {}

    std::wstring GetLabel() const override;
    VariableList GetChoices() const override;
    double GetDefault() const override { return 1.0; }
    void Validate(const double& v) const override;
};

class ParamDstMultiplier : public ParamDstUFloatTempl<float> {
  public:
    using ParamDstUFloatTempl<float>::Validate;

    ParamDstMultiplier(float* value, const NumberFormat& format)
        : ParamDstUFloatTempl<float>(value, format) {}

    std::wstring GetLabel() const override;
    VariableList GetChoices() const override;
    float GetDefault() const override { return 1.0f; }
    void Validate(const float& v) const override;
};

class ParamDstAccLimitsMultiplier : public ParamDstMultiplier {
  public:
    ParamDstAccLimitsMultiplier(float* value, const NumberFormat& format)
        : ParamDstMultiplier(value, format) {}

    std::wstring GetLabel() const override;
};

class ParamDstVelLimitsMultiplier : public ParamDstMultiplier {
  public:
    ParamDstVelLimitsMultiplier(float* value, const NumberFormat& format)
        : ParamDstMultiplier(value, format) {}

    std::wstring GetLabel() const override;
};

class ParamDstSeverityType : public ParamDstEnum<SeverityType> {
  public:
    explicit ParamDstSeverityType(SeverityType* value) : ParamDstEnum<SeverityType>(value) {}

    std::wstring GetLabel() const override;
    std::wstring GetConfigKey() const override;
    SeverityType GetDefault() const override { return SeverityAbsolute; }
    const std::vector<SeverityType>& GetAllowedValues() const override;
    const std::vector<const LocalText*>& GetItemTexts() const override;
};

class ParamDstHits : public ParamDstUInt32Common {
  public:
    using ParamDstUInt32Common::ToText;
    using ParamDstUInt32Common::Validate;

    explicit ParamDstHits(uint32_t* value) : ParamDstUInt32Common(value) {}

    std::wstring GetLabel() const override;
    std::wstring GetConfigKey() const override;
    VariableList GetChoices() const override;
    uint32_t GetDefault() const override { return 4; }
    // The decimal number; 0 reads "1".
    std::wstring ToText(const uint32_t& v) const override;
    // At most 999 (MustBeLess 1000).
    void Validate(const uint32_t& v) const override;
};

}  // namespace r6600
