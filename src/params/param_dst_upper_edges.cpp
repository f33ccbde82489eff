/*
 * Supplies the texts, preset lists and repaired values of the upper-edge and range parameters,
 * while their defaults, bounds and flags sit in the class declarations. A label joins a wording
 * from the MeasDlg texts with the unit through LabelWithUnit, and presets are handed out by
 * reference to the shared lists in param_table. The range classes send GetNearestValid through one
 * helper that asks the parameter itself for its default and its verdict.
 */
#include "params/param_dst_upper_edges.h"

#include "core/param_texts.h"
#include "params/param_tables.h"
#include "params/standard_ranges.h"

namespace r6600 {

namespace {

namespace meas = param_text::MeasDlg;

// The repair value of a range parameter.
float nearest_range(const ParamDstFmax& param, float v) {
    // Zero is settled before any rounding. Both range classes return 1600 from GetDefault, so an
    // input of 0 yields 1600.
    if (v == 0.0f)
        return param.GetDefault();
    float rounded = 0.0f;
    // The order of the two tests matters: rounded still holds its initial 0 until standard_range
    // reports success, so it must not be judged before that.
    if (!standard_range(&v, &rounded, nullptr) || !param.IsAcceptable(rounded))
        return param.GetDefault();
    return rounded;
}

}  // namespace

// --- ParamDstLowpass ---------------------------------------------------------------------------

ParamDstLowpass::ParamDstLowpass(float* value, const NumberFormat& format,
                                 const FrequencyDisplayUnit& unit, bool zeroAsNumber,
                                 std::shared_ptr<ParamDstTemplate<float>> lowerEdge,
                                 const bool* freeValueEnabled)
    : ParamDstFmax(value, format, unit, zeroAsNumber, std::move(lowerEdge)),
      freeValueEnabled(freeValueEnabled != nullptr && *freeValueEnabled) {}

std::wstring ParamDstLowpass::GetLabel() const {
    return LabelWithUnit(meas::Fmax());
}

// This list contains 0, in line with AcceptsZero being true here.
const std::vector<float>& ParamDstLowpass::GetPresets() const {
    return param_table::band_upper_edges();
}

// --- ParamDstLowpassEnv ------------------------------------------------------------------------

ParamDstLowpassEnv::ParamDstLowpassEnv(float* value, const NumberFormat& format,
                                       const FrequencyDisplayUnit& unit, bool zeroAsNumber,
                                       std::shared_ptr<ParamDstTemplate<float>> lowerEdge,
                                       RateSource rate, const bool* freeValueEnabled)
    : ParamDstFmaxWithFs(value, format, unit, zeroAsNumber, std::move(lowerEdge), std::move(rate)),
      freeValueEnabled(freeValueEnabled != nullptr && *freeValueEnabled) {}

std::wstring ParamDstLowpassEnv::GetLabel() const {
    return LabelWithUnit(meas::DemodFmax());
}

const std::vector<float>& ParamDstLowpassEnv::GetPresets() const {
    return param_table::env_upper_edges();
}

// --- ParamDstLowpassOrdSpec --------------------------------------------------------------------

ParamDstLowpassOrdSpec::ParamDstLowpassOrdSpec(float* value, const NumberFormat& format,
                                               const FrequencyDisplayUnit& unit, bool zeroAsNumber,
                                               const FrequencyDisplayUnit& speedUnit,
                                               SpeedSource lowestSpeed)
    : ParamDstFmax(value, format, unit, zeroAsNumber, nullptr),
      speedUnit(speedUnit),
      lowestSpeed(std::move(lowestSpeed)) {}

std::wstring ParamDstLowpassOrdSpec::GetLabel() const {
    return LabelWithUnit(meas::Fmax());
}

std::wstring ParamDstLowpassOrdSpec::GetHint() const {
    // Calling an empty std::function throws std::bad_function_call, so a parameter built without a
    // speed source leaves here with an empty hint.
    if (!lowestSpeed)
        return {};
    std::wstring hint = *meas::lospeed().Get();
    hint += L" = ";
    // The source is asked again at each call, so the hint follows its current value. A source
    // value of 2 with a factor of 60 is written as 120, in the number format of the edge itself.
    hint += format_number(lowestSpeed() * speedUnit.factor, format);
    hint += L' ';
    hint += speedUnit.unitText != nullptr ? *speedUnit.unitText
                                          : std::wstring(param_text::unkeyed::kNoUnitText);
    return hint;
}

const std::vector<float>& ParamDstLowpassOrdSpec::GetPresets() const {
    return param_table::ord_spec_upper_edges();
}

// --- ParamDstRange, ParamDstRangeEnv -------------------------------------------------------

std::wstring ParamDstRange::GetLabel() const {
    return LabelWithUnit(meas::Range());
}

// ParamDstRangeTolerateUser inherits this key; ParamDstRangeEnv does not override GetConfigKey.
std::wstring ParamDstRange::GetConfigKey() const {
    return L"range[Hz]";
}

float ParamDstRange::GetNearestValid(const float& v) const {
    return nearest_range(*this, v);
}

const std::vector<float>& ParamDstRange::GetPresets() const {
    return param_table::ranges();
}

std::wstring ParamDstRangeEnv::GetLabel() const {
    return LabelWithUnit(meas::Range());
}

// This symbol makes ParamSummary print the parameter in its range group. Under the upper-edge
// symbol it would be taken for the band's upper edge, since it is also a ParamDstFmax.
std::wstring ParamDstRangeEnv::GetSymbol() const {
    return param_table::kSymbolRange;
}

float ParamDstRangeEnv::GetNearestValid(const float& v) const {
    return nearest_range(*this, v);
}

const std::vector<float>& ParamDstRangeEnv::GetPresets() const {
    return param_table::env_ranges();
}

}  // namespace r6600
