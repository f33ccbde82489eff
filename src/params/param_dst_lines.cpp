/*
 * Offers and checks line and sample counts against tables, most of them picked by the selector in
 * the sampling context. Choice lists and validation read the same table, so an entry added there
 * is both offered and accepted. Hints ask the context's duration function anew on each call. The
 * sample count also has a trigger mode, read live from a partner switch, which changes its label,
 * symbol, hint, choices, default and bounds together.
 */
#include "params/param_dst_lines.h"

#include <algorithm>

#include "core/number_format.h"
#include "core/param_texts.h"
#include "params/param_tables.h"

namespace r6600 {

namespace {

namespace meas = param_text::MeasDlg;

// int32 holders from the last entry to the first.
template <typename U>
VariableList descending_int_choices(const std::vector<U>& table, bool withUser) {
    // Walks the table backwards, so the table must be ascending for the largest entry to come
    // first. The cast matters because the tables hold uint32 while the parameters hold int32. Free
    // entry, if wanted, comes last.
    VariableList list;
    for (auto it = table.rbegin(); it != table.rend(); ++it)
        list.push_back(make_variable(static_cast<int32_t>(*it)));
    if (withUser)
        list.push_back(std::make_shared<VariableUser>());
    return list;
}

// Both sides are compared in 64 bits. In a direct uint32 comparison, -1 would turn into 4294967295
// and could match an entry of that size.
template <typename U>
bool in_table(const std::vector<U>& table, int32_t v) {
    return std::any_of(table.begin(), table.end(),
                       [v](U entry) { return static_cast<int64_t>(entry) == v; });
}

// The table of a selector; null when the selector has none.
const std::vector<uint32_t>* table_of(const std::map<int32_t, std::vector<uint32_t>>& tables,
                                      int32_t selector) {
    // A lookup with find reports a missing selector as null, which callers turn into
    // UnknownConstrain; it never adds an empty table.
    const auto it = tables.find(selector);
    return it != tables.end() ? &it->second : nullptr;
}

// "t = " and the time, when the source gives a positive time.
std::wstring duration_hint(const std::function<double()>& duration, double* seconds) {
    if (!duration)
        return {};
    const double t = duration();
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // times. The output argument is written only when a hint is returned.
    if (!(t > 0.0))
        return {};
    if (seconds != nullptr)
        *seconds = t;
    return L"t = " + to_wstring(SecondsText{t, 3});
}

}  // namespace

// --- ParamDstLines ------------------------------------------------------------------------------

std::wstring ParamDstLines::GetLabel() const {
    return *meas::Lines().Get();
}

std::wstring ParamDstLines::GetSymbol() const {
    return param_table::kSymbolLines;
}

std::wstring ParamDstLines::GetHint() const {
    double t = 0.0;
    std::wstring hint = duration_hint(context.duration, &t);
    // An empty hint means t is still 0, so this return also keeps the division below from running
    // with a zero time.
    if (hint.empty() || !dfPartner)
        return hint;
    hint += L", df = ";
    // The partner's own value is not read; it only formats. A duration of 4 s gives a step of 0.25
    // Hz, which ToText converts to the partner's display unit.
    hint += dfPartner->ToText(static_cast<float>(1.0 / t));
    hint += L' ';
    hint += dfPartner->GetUnitText();
    return hint;
}

VariableList ParamDstLines::GetChoices() const {
    const std::vector<uint32_t>* table =
        table_of(param_table::lines_by_selector(), context.selector);
    if (table == nullptr)
        throw Exceptions::UnknownConstrain(Self());
    return descending_int_choices(*table, false);
}

void ParamDstLines::Validate(const int32_t& v) const {
    const std::vector<uint32_t>* table =
        table_of(param_table::lines_by_selector(), context.selector);
    // A missing table is a fault of the context and not of the value, hence a different exception
    // from the one for a count that is not in the table.
    if (table == nullptr)
        throw Exceptions::UnknownConstrain(Self());
    if (!in_table(*table, v))
        throw Exceptions::InvalidValue(Self());
}

// --- ParamDstLinesOrdSpec -----------------------------------------------------------------------

std::wstring ParamDstLinesOrdSpec::GetLabel() const {
    return *meas::Lines().Get();
}

std::wstring ParamDstLinesOrdSpec::GetSymbol() const {
    return param_table::kSymbolLines;
}

VariableList ParamDstLinesOrdSpec::GetChoices() const {
    return descending_int_choices(param_table::ord_spec_lines(), false);
}

// One fixed table serves all cases, so there is no selector to check and no UnknownConstrain here.
void ParamDstLinesOrdSpec::Validate(const int32_t& v) const {
    if (!in_table(param_table::ord_spec_lines(), v))
        throw Exceptions::InvalidValue(Self());
}

// --- ParamDstNumSamples -------------------------------------------------------------------------

ParamDstNumSamples::ParamDstNumSamples(int32_t* value, SamplingContext context,
                                       std::shared_ptr<ParamDstTemplate<bool>> triggerSwitch)
    : ParamDstInt32Common(value),
      context(std::move(context)),
      triggerSwitch(std::move(triggerSwitch)) {
    // Uses the member, because the argument of the same name was moved from in the initialiser
    // list and is null by now.
    if (this->triggerSwitch)
        this->triggerSwitch->AddChangeListener(
            [this](const bool& n, const bool& o) { return OnSwitchChanged(n, o); });
}

// Evaluated on each call and never cached, so all mode-dependent methods follow the switch at
// once. Without a switch the parameter stays in sample mode.
bool ParamDstNumSamples::IsTriggerMode() const {
    return triggerSwitch && triggerSwitch->GetValue();
}

std::wstring ParamDstNumSamples::GetLabel() const {
    return *(IsTriggerMode() ? meas::Triggers() : meas::Samples()).Get();
}

std::wstring ParamDstNumSamples::GetSymbol() const {
    return IsTriggerMode() ? param_table::kSymbolTriggers : param_table::kSymbolSamples;
}

std::wstring ParamDstNumSamples::GetHint() const {
    if (IsTriggerMode())
        return {};
    return duration_hint(context.duration, nullptr);
}

VariableList ParamDstNumSamples::GetChoices() const {
    // Trigger mode returns before the selector is looked up, so an unknown selector has no effect
    // in this mode.
    if (IsTriggerMode())
        return descending_int_choices(param_table::trigger_revolutions(), false);
    const std::vector<uint32_t>* table =
        table_of(param_table::samples_by_selector(), context.selector);
    if (table == nullptr)
        throw Exceptions::UnknownConstrain(Self());
    return descending_int_choices(*table, context.freeEntry);
}

int32_t ParamDstNumSamples::GetDefault() const {
    return IsTriggerMode() ? 4 : 4096;
}

void ParamDstNumSamples::Validate(const int32_t& v) const {
    if (IsTriggerMode()) {
        // Every whole number between the first and the last revolution count passes.
        const std::vector<uint32_t>& revs = param_table::trigger_revolutions();
        // The ends of the table serve as bounds, so it must be non-empty and ascending. A count
        // between two entries passes too.
        const auto first = static_cast<int32_t>(revs.front());
        const auto last = static_cast<int32_t>(revs.back());
        if (v < first)
            throw Exceptions::MustBeGreaterOrEq(Self(), ToText(first));
        if (v > last)
            throw Exceptions::MustBeLessOrEq(Self(), ToText(last));
        return;
    }
    const std::vector<uint32_t>* table =
        table_of(param_table::samples_by_selector(), context.selector);
    if (table == nullptr)
        throw Exceptions::UnknownConstrain(Self());
    if (!context.freeEntry) {
        if (!in_table(*table, v))
            throw Exceptions::InvalidValue(Self());
        return;
    }
    const auto lowest = static_cast<int32_t>(table->front());
    // With a last entry of 65536 the limit is 2097152, and with 8388608 it is 268435456, which
    // still fits int32. A much larger last entry would not.
    const auto highest = static_cast<int32_t>(32 * table->back());
    if (v < lowest)
        throw Exceptions::MustBeGreaterOrEq(Self(), ToText(lowest));
    if (v > highest)
        throw Exceptions::MustBeLessOrEq(Self(), ToText(highest));
}

bool ParamDstNumSamples::OnSwitchChanged(const bool&, const bool&) {
    // The old count belongs to the other mode: 4096 samples would exceed the 16 revolutions
    // allowed, and 4 revolutions would fall below the smallest sample count of 64. GetDefault
    // reads the switch, so the switch must already hold its new value when this runs.
    SetDefault();
    return true;
}

}  // namespace r6600
