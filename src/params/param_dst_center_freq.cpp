#include "params/param_dst_center_freq.h"

#include "core/param_texts.h"
#include "params/param_tables.h"

namespace r6600 {

namespace meas = param_text::MeasDlg;

// --- ParamDstCenterFreq -------------------------------------------------------------------------

std::wstring ParamDstCenterFreq::GetLabel() const {
    return LabelWithUnit(meas::CenterFreq());
}

std::wstring ParamDstCenterFreq::GetSymbol() const {
    return param_table::kSymbolCenterFreq;
}

std::wstring ParamDstCenterFreq::GetHint() const {
    if (!centre)
        return {};
    const auto x = static_cast<float>(centre());
    if (x == *value)
        return {};
    return *meas::nearestpossible().Get() + L" = " + ToText(x) + L" " + GetUnitText();
}

VariableList ParamDstCenterFreq::GetChoices() const {
    VariableList list;
    list.push_back(std::make_shared<VariableUser>());
    return list;
}

void ParamDstCenterFreq::Validate(const float& v) const {
    if (!(v > 0.0f))
        throw Exceptions::MustBeGreater(Self(), ToText(0.0f));
    if (!(v <= 90000.0f))
        throw Exceptions::MustBeLessOrEq(Self(), ToText(90000.0f));
}

// --- ParamDstFrequency --------------------------------------------------------------------------

std::wstring ParamDstFrequency::GetLabel() const {
    if (*value != 0.0)
        return LabelWithUnit(meas::Frequency());
    return *meas::Frequency().Get();
}

std::wstring ParamDstFrequency::GetSymbol() const {
    return *value != 0.0 ? param_table::kSymbolFrequency : L"";
}

VariableList ParamDstFrequency::GetChoices() const {
    const std::vector<double>& table = param_table::fixed_frequencies();
    return make_variables(table.begin(), table.end(), true);
}

std::wstring ParamDstFrequency::ToText(const double& v) const {
    if (v == 0.0)
        return Translated(meas::DataTypeSpeed());
    return ParamDstFreqTempl<double>::ToText(v);
}

void ParamDstFrequency::Validate(const double& v) const {
    if (v == 0.0)
        return;
    if (!(v >= 0.1))
        throw Exceptions::MustBeGreaterOrEq(Self(), ToText(0.1));
    if (!(v <= 2000.0))
        throw Exceptions::MustBeLessOrEq(Self(), ToText(2000.0));
}

}  // namespace r6600
