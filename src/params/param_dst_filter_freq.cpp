/*
 * Checks and presents band-edge frequencies, with presets, free values and a zero that can mean
 * "none". Each edge decides through its virtual hooks which values it takes, and Validate applies
 * them in a fixed order, zero first. The band rule has two halves: the upper edge compares itself
 * with its partner when it is validated, and a guard on the partner covers changes from the other
 * side. Both callbacks keep a plain pointer to the edge that installed them.
 */
#include "params/param_dst_filter_freq.h"

#include <algorithm>

#include "core/param_texts.h"
#include "core/param_texts_unkeyed.h"
#include "params/param_dst_unit.h"
#include "params/param_tables.h"

namespace r6600 {

namespace {

// NaN equals nothing, so it is never taken as a preset.
bool is_preset(const std::vector<float>& presets, float v) {
    // Exact float comparison: the presets are the values the choice lists hand out.
    return std::find(presets.begin(), presets.end(), v) != presets.end();
}

VariableList preset_choices(const std::vector<float>& presets, bool withUser) {
    return make_variables(presets.begin(), presets.end(), withUser);
}

}  // namespace

// --- ParamDstFilterFreq -------------------------------------------------------------------

std::wstring ParamDstFilterFreq::ToText(const float& v) const {
    if (v == 0.0f && !zeroAsNumber)
        return Translated(param_text::MeasDlg::FminNone());
    return ParamDstFreqTempl<float>::ToText(v);
}

// --- ParamDstFmin ----------------------------------------------------------------------------

ParamDstFmin::ParamDstFmin(float* value, const NumberFormat& format,
                           const FrequencyDisplayUnit& unit, bool zeroAsNumber,
                           std::shared_ptr<ParamDstUnit> unitPartner)
    : ParamDstFilterFreq(value, format, unit, zeroAsNumber), unitPartner(std::move(unitPartner)) {
    // Tests the member because the parameter was moved from. This edge keeps the partner alive but
    // not the reverse, so the unit must not change once this edge is gone.
    if (this->unitPartner)
        this->unitPartner->AddChangeListener(
            [this](const Unit& n, const Unit& o) { return OnUnitChanged(n, o); });
}

bool ParamDstFmin::OnUnitChanged(const Unit&, const Unit&) {
    return true;
}

std::wstring ParamDstFmin::GetSymbol() const {
    return param_table::kSymbolBmin;
}

std::wstring ParamDstFmin::GetHint() const {
    if (*value != 0.0f || !unitPartner)
        return {};
    const Unit& selected = unitPartner->GetValue();
    for (const Unit* source : unitPartner->GetFilterUnits()) {
        // One sensor unit that has to be integrated to reach the selected unit is enough, so the
        // first match ends the search. The 1 is in hertz and ToText brings it into the display
        // unit.
        if (source != nullptr && derivative_order(source, &selected) > 0)
            return ToText(1.0f) + L" " + GetUnitText() + L" (" +
                   *param_text::unkeyed::integrator().Get() + L")";
    }
    return {};
}

VariableList ParamDstFmin::GetChoices() const {
    return preset_choices(GetPresets(), AllowsFreeValue());
}

void ParamDstFmin::Validate(const float& v) const {
    // Zero is settled first, as it need not be a preset or lie within the bounds.
    if (AcceptsZero() && v == 0.0f)
        return;
    if (!AllowsFreeValue()) {
        if (!is_preset(GetPresets(), v))
            throw Exceptions::InvalidValue(Self());
        return;
    }
    // The negated comparisons here and below also refuse NaN.
    if (!(v >= GetMinimum()))
        throw Exceptions::MustBeGreaterOrEq(Self(), ToText(GetMinimum()));
    if (!(v <= GetMaximum()))
        throw Exceptions::MustBeLessOrEq(Self(), ToText(GetMaximum()));
}

// --- ParamDstFmax ----------------------------------------------------------------------------

ParamDstFmax::ParamDstFmax(float* value, const NumberFormat& format,
                           const FrequencyDisplayUnit& unit, bool zeroAsNumber,
                           std::shared_ptr<ParamDstTemplate<float>> lowerEdge)
    : ParamDstFilterFreq(value, format, unit, zeroAsNumber), lowerEdge(std::move(lowerEdge)) {
    if (this->lowerEdge)
        this->lowerEdge->AddChangeGuard(
            [this](const float& n, const float& o) { return OnLowerEdgeChanging(n, o); });
}

bool ParamDstFmax::OnLowerEdgeChanging(const float& newValue, const float&) {
    // A guard sees the change before it is stored, so the new lower edge comes from the argument.
    // With an upper edge of 1000, a lower edge of 999 passes and 1000 is refused.
    const float upper = *value;
    if (upper == 0.0f || newValue == 0.0f)
        return true;
    if (upper > newValue)
        return true;
    // Raised for the lower edge, since that is the setting being edited; this edge just lends its
    // label as the limit.
    throw Exceptions::MustBeLess(lowerEdge, GetLabel());
}

std::wstring ParamDstFmax::GetSymbol() const {
    return param_table::kSymbolBmax;
}

VariableList ParamDstFmax::GetChoices() const {
    return preset_choices(GetPresets(), AllowsFreeValue());
}

void ParamDstFmax::Validate(const float& v) const {
    if (AcceptsZero() && v == 0.0f)
        return;
    // Comes before the preset test, so a valid preset of 1000 under a lower edge of 2000 is
    // reported as a band conflict, not as an invalid value.
    if (lowerEdge && v != 0.0f) {
        const float lower = lowerEdge->GetValue();
        if (lower != 0.0f && v <= lower)
            throw Exceptions::MustBeGreater(Self(), lowerEdge->GetLabel());
    }
    // A tolerated value is checked against the bounds like a free one, although the choice list
    // does not offer it.
    if (AllowsFreeValue() || ToleratesUser()) {
        if (!(v >= GetMinimum()))
            throw Exceptions::MustBeGreaterOrEq(Self(), ToText(GetMinimum()));
    } else {
        if (!is_preset(GetPresets(), v))
            throw Exceptions::InvalidValue(Self());
        return;
    }
    if (!(v <= GetMaximum()))
        throw Exceptions::MustBeLessOrEq(Self(), ToText(GetMaximum()));
}

// --- ParamDstFmaxWithFs ----------------------------------------------------------------------

std::wstring ParamDstFmaxWithFs::GetHint() const {
    if (!rate)
        return {};
    // The rate is fetched on each call, so the hint follows a changed sampling rate.
    return L"fs = " + ToText(static_cast<float>(rate())) + L" " + GetUnitText();
}

}  // namespace r6600
