/*
 * Keeps a measurement's sampling rate in step with a partner range, and gives two simpler rate
 * parameters that accept table entries only. A stored rate of 0 stands for the rate derived from
 * the range, so display, hint, validation and both listeners treat it apart from explicit rates. A
 * change on either side enters its listener, which may set the other side and so run the other
 * listener inside the first. The early returns in the listeners end that chain.
 */
#include "params/param_dst_fs.h"

#include <algorithm>

#include "core/param_texts.h"
#include "params/param_tables.h"
#include "params/standard_ranges.h"

namespace r6600 {

namespace {

namespace meas = param_text::MeasDlg;

// Compares exactly, without a tolerance: a float that is off by rounding is not found, and NaN
// matches no entry.
template <typename T>
bool in_table(const std::vector<T>& table, T v) {
    return std::find(table.begin(), table.end(), v) != table.end();
}

}  // namespace

// --- ParamDstFs ---------------------------------------------------------------------------------

ParamDstFs::ParamDstFs(float* value, const NumberFormat& format, const FrequencyDisplayUnit& unit,
                       bool rateWithRange, std::shared_ptr<ParamDstTemplate<float>> range)
    : ParamDstFreqTempl<float>(value, format, unit),
      rateWithRange(rateWithRange),
      range(std::move(range)) {
    // The plain name means the constructor argument, which the initialiser list has already moved
    // from and left null; only the member still holds the partner.
    if (this->range) {
        this->range->AddChangeListener(
            [this](const float& n, const float& o) { return OnRangeChanged(n, o); });
        AddChangeListener([this](const float& n, const float& o) { return OnRateChanged(n, o); });
    }
}

std::wstring ParamDstFs::GetLabel() const {
    return LabelWithUnit(meas::SamplingFreq());
}

std::wstring ParamDstFs::GetSymbol() const {
    return param_table::kSymbolFs;
}

std::wstring ParamDstFs::GetHint() const {
    if (!range)
        return {};
    if (*value == 0.0f)
        return Translated(meas::byfmax());
    const int32_t n = decimation_for_range(*value, range->GetValue());
    if (n <= 1)
        return {};
    return Translated(meas::oversampling()) + L": " + std::to_wstring(n) + L"x";
}

std::wstring ParamDstFs::GetValueText() const {
    // ToText would write 0 as words. Here the rate in force is worked out from the range, so the
    // value text is a number while the choice 0 keeps its words.
    if (*value == 0.0f && range)
        return ToText(static_cast<float>(sample_rate_for_range(range->GetValue())));
    return ToText(*value);
}

bool ParamDstFs::IsEditable() const {
    return rateWithRange || !range || range->GetValue() == 0.0f;
}

VariableList ParamDstFs::GetChoices() const {
    const std::vector<float>& rates = param_table::sampling_rates();
    return make_variables(rates.begin(), rates.end(), false);
}

std::wstring ParamDstFs::ToText(const float& v) const {
    // Caught before the base class scales and formats the value, so 0 never appears as a number.
    if (v == 0.0f)
        return Translated(meas::byfmax());
    return ParamDstFreqTempl<float>::ToText(v);
}

void ParamDstFs::Validate(const float& v) const {
    if (!in_table(param_table::sampling_rates(), v))
        throw Exceptions::InvalidValue(Self());
    if (!range)
        return;
    // The range is read at the moment of the check, so the same rate can pass or fail depending on
    // the partner. Without rateWithRange the range must be 0 before an explicit rate can be set.
    const bool rangeSet = range->GetValue() != 0.0f;
    if (!rangeSet && v == 0.0f)
        throw Exceptions::InvalidValue(Self());  // "by fmax" needs a range
    if (rangeSet && !rateWithRange && v != 0.0f)
        throw Exceptions::InvalidValue(Self());  // the rate follows the range
}

bool ParamDstFs::OnRangeChanged(const float& newRange, const float& oldRange) {
    const float fs = *value;
    if (fs == 0.0f) {
        if (newRange == 0.0f) {
            // Keep the rate the old range had.
            int32_t rate = 0;
            // Relies on the partner already holding 0: with the old range still stored, Validate
            // would refuse this rate unless rateWithRange is set.
            if (standard_range(&oldRange, nullptr, &rate))
                SetValue(static_cast<float>(rate));
        }
        return true;
    }
    if (newRange == 0.0f)
        return true;
    if (!rateWithRange) {
        // Validate accepts no explicit rate beside a range in this mode. The nested OnRateChanged
        // returns at once for 0, so the range is not touched again.
        SetValue(0.0f);
        return true;
    }
    int32_t rate = 0;
    // Strictly greater: with fs 2048, a range whose standard rate is 4096 resets the rate, while
    // one at 2048 or below keeps it.
    if (standard_range(&newRange, nullptr, &rate) && static_cast<float>(rate) > fs)
        SetValue(0.0f);
    return true;
}

bool ParamDstFs::OnRateChanged(const float& newRate, const float&) {
    if (!range || newRate == 0.0f || range->GetValue() == 0.0f)
        return true;
    const int32_t n = trunc_saturated(newRate);
    float carried = 0.0f;
    if (!standard_sample_rate(&n, &carried, nullptr))
        return true;  // above the highest standard rate
    // Only lowers the range, never raises it. The SetValue runs OnRangeChanged in turn, which
    // keeps the new rate as long as the standard rate of the lowered range does not exceed it.
    if (range->GetValue() > carried)
        range->SetValue(carried);
    return true;
}

// --- ParamDstFsQvmx -----------------------------------------------------------------------------

std::wstring ParamDstFsQvmx::GetLabel() const {
    return LabelWithUnit(meas::QvmxSampling());
}

std::wstring ParamDstFsQvmx::GetSymbol() const {
    return param_table::kSymbolQvmxFs;
}

std::wstring ParamDstFsQvmx::GetHint() const {
    if (!showRange)
        return {};
    // The lookup takes a whole-number rate; its result goes back to float so that ToText can apply
    // the display factor.
    const auto hz = static_cast<float>(range_for_sample_rate(trunc_saturated(*value)));
    return *meas::Range().Get() + L" = " + ToText(hz) + L" " + GetUnitText();
}

VariableList ParamDstFsQvmx::GetChoices() const {
    const std::vector<float>& rates = param_table::qvmx_sampling_rates();
    return make_variables(rates.begin(), rates.end(), false);
}

void ParamDstFsQvmx::Validate(const float& v) const {
    if (!in_table(param_table::qvmx_sampling_rates(), v))
        throw Exceptions::InvalidValue(Self());
}

// --- ParamDstFsRecord ---------------------------------------------------------------------------

std::wstring ParamDstFsRecord::GetLabel() const {
    return LabelWithUnit(meas::SamplingFreq());
}

std::wstring ParamDstFsRecord::GetHint() const {
    // The int32 ToText works with the truncated factor: at a factor of 2.5, a range of 500 is
    // shown as 1000.
    return *param_text::RecordDlg::FrequencyRange().Get() + L" = " +
           ToText(range_for_sample_rate(*value)) + L" " + GetUnitText();
}

VariableList ParamDstFsRecord::GetChoices() const {
    const std::vector<int32_t>& rates = param_table::record_sampling_rates();
    return make_variables(rates.begin(), rates.end(), false);
}

void ParamDstFsRecord::Validate(const int32_t& v) const {
    if (!in_table(param_table::record_sampling_rates(), v))
        throw Exceptions::InvalidValue(Self());
}

}  // namespace r6600
