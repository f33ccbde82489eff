#include "params/param_dst_alarm_levels.h"

#include <memory>

#include "core/param_texts.h"
#include "core/param_texts_unkeyed.h"
#include "params/param_tables.h"

namespace r6600 {

namespace {

namespace meas = param_text::MeasDlg;

constexpr wchar_t kKeySeverityType[] = L"severity_type";
constexpr wchar_t kKeyHits[] = L"hits";
constexpr uint32_t kHitsLimit = 1000;

VariableList free_entry_only() {
    return {std::make_shared<VariableUser>()};
}

}  // namespace

// A level or multiplier must be above 0 (a NaN is not); the limit is 0 in the parameter's
// own format.

VariableList ParamDstWarning::GetChoices() const {
    return free_entry_only();
}

void ParamDstWarning::Validate(const double& v) const {
    if (!(v > 0.0))
        throw Exceptions::MustBeGreater(Self(), ToText(0.0));
}

VariableList ParamDstDanger::GetChoices() const {
    return free_entry_only();
}

void ParamDstDanger::Validate(const double& v) const {
    if (!(v > 0.0))
        throw Exceptions::MustBeGreater(Self(), ToText(0.0));
}

VariableList ParamDstRef100::GetChoices() const {
    return free_entry_only();
}

void ParamDstRef100::Validate(const double& v) const {
    if (!(v > 0.0))
        throw Exceptions::MustBeGreater(Self(), ToText(0.0));
}

VariableList ParamDstMultiplier64::GetChoices() const {
    return free_entry_only();
}

void ParamDstMultiplier64::Validate(const double& v) const {
    if (!(v > 0.0))
        throw Exceptions::MustBeGreater(Self(), ToText(0.0));
}

VariableList ParamDstMultiplier::GetChoices() const {
    return free_entry_only();
}

void ParamDstMultiplier::Validate(const float& v) const {
    if (!(v > 0.0f))
        throw Exceptions::MustBeGreater(Self(), ToText(0.0f));
}

std::wstring ParamDstWarning::GetLabel() const {
    return *meas::Warning().Get();
}

std::wstring ParamDstDanger::GetLabel() const {
    return *meas::Danger().Get();
}

std::wstring ParamDstRef100::GetLabel() const {
    return *meas::Ref100().Get();
}

std::wstring ParamDstMultiplier64::GetLabel() const {
    return *meas::Multiplier().Get();
}

std::wstring ParamDstMultiplier::GetLabel() const {
    return *meas::Multiplier().Get();
}

std::wstring ParamDstAccLimitsMultiplier::GetLabel() const {
    return *param_text::TevraDlg::AccLimitsMultiplier().Get();
}

std::wstring ParamDstVelLimitsMultiplier::GetLabel() const {
    return *param_text::TevraDlg::VelLimitsMultiplier().Get();
}

// --- ParamDstSeverityType -----------------------------------------------------------------------

std::wstring ParamDstSeverityType::GetLabel() const {
    return *param_text::unkeyed::SeverityType().Get();
}

std::wstring ParamDstSeverityType::GetConfigKey() const {
    return kKeySeverityType;
}

const std::vector<SeverityType>& ParamDstSeverityType::GetAllowedValues() const {
    return param_table::severity_type_codes();
}

const std::vector<const LocalText*>& ParamDstSeverityType::GetItemTexts() const {
    return param_table::severity_type_names();
}

// --- ParamDstHits -------------------------------------------------------------------------------

std::wstring ParamDstHits::GetLabel() const {
    return *param_text::unkeyed::Hits().Get();
}

std::wstring ParamDstHits::GetConfigKey() const {
    return kKeyHits;
}

VariableList ParamDstHits::GetChoices() const {
    return free_entry_only();
}

std::wstring ParamDstHits::ToText(const uint32_t& v) const {
    return number_to_text(v == 0 ? 1u : v);
}

void ParamDstHits::Validate(const uint32_t& v) const {
    if (v >= kHitsLimit)
        throw Exceptions::MustBeLess(Self(), ToText(kHitsLimit));
}

}  // namespace r6600
