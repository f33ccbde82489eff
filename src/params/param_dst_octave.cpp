/*
 * Implements the octave spectrum and density parameters: labels, allowed codes, item texts and the
 * limits of the band count. Codes and names come by reference from param_table, so a parameter and
 * its table have to change together. The octave range is the exception, as it computes its text
 * from the band edges and its own copy of the display unit. The band count reads the interval of
 * its record through a pointer to choose its label.
 */
#include "params/param_dst_octave.h"

#include <memory>

#include "core/number_format.h"
#include "core/param_texts.h"
#include "core/param_texts_unkeyed.h"
#include "core/sampling_tables.h"
#include "params/param_tables.h"

namespace r6600 {

namespace {

namespace meas = param_text::MeasDlg;

constexpr uint32_t kMinBands = 1;
constexpr uint32_t kMaxBands = 1000;

// The display factor truncated to a whole number; a factor that is no number or does not
// fit counts as 0 or as the largest int32, so the conversion stays defined.
int64_t whole_factor(double factor) {
    // Written as a negated comparison so that NaN, for which every comparison is false, takes this
    // branch together with the negative factors.
    if (!(factor >= 0.0))
        return 0;
    if (factor >= 2147483647.0)
        return 2147483647;
    return static_cast<int64_t>(factor);
}

}  // namespace

// --- ParamDstOctRange ---------------------------------------------------------------------------

std::wstring ParamDstOctRange::GetLabel() const {
    // The unit text is optional: a null pointer falls back to kNoUnitText instead of being
    // dereferenced.
    const std::wstring unit = displayUnit.unitText != nullptr
                                  ? *displayUnit.unitText
                                  : std::wstring(param_text::unkeyed::kNoUnitText);
    return label_with_unit(*meas::OctFreqRange().Get(), unit);
}

const std::vector<OctRanges>& ParamDstOctRange::GetAllowedValues() const {
    return param_table::oct_range_codes();
}

std::wstring ParamDstOctRange::ToText(const OctRanges& code) const {
    // Has to come before the edge lookups, since an unknown code has no band edges to print.
    if (!octave_range_known(code))
        return Translated(meas::undef());
    // The factor is truncated before the multiplication, not the product after it. For edges of 16
    // and 16000 Hz a factor of 60 gives "960-960000", while 1.9 counts as 1 and gives "16-16000".
    const int64_t scale = whole_factor(displayUnit.factor);
    return std::to_wstring(octave_lower_edge_hz(code) * scale) + L"-" +
           std::to_wstring(octave_upper_edge_hz(code) * scale);
}

// --- ParamDstOctResolution ----------------------------------------------------------------------

std::wstring ParamDstOctResolution::GetLabel() const {
    return *meas::OctResolution().Get();
}

const std::vector<OctResolutions>& ParamDstOctResolution::GetAllowedValues() const {
    return param_table::oct_resolution_codes();
}

// The list carries no codes, so a name is tied to its code only by its place; inserting or
// reordering entries in one table needs the same change in the other.
const std::vector<const LocalText*>& ParamDstOctResolution::GetItemTexts() const {
    return param_table::oct_resolution_names();
}

// --- ParamDstOctWeighting -----------------------------------------------------------------------

std::wstring ParamDstOctWeighting::GetLabel() const {
    return *meas::OctFrequencyWeighting().Get();
}

const std::vector<OctWeightings>& ParamDstOctWeighting::GetAllowedValues() const {
    return param_table::oct_weighting_codes();
}

const std::vector<const LocalText*>& ParamDstOctWeighting::GetItemTexts() const {
    return param_table::oct_weighting_names();
}

// --- ParamDstDensityInterval --------------------------------------------------------------------

std::wstring ParamDstDensityInterval::GetLabel() const {
    return *meas::Interval().Get();
}

const std::vector<DensityInterval>& ParamDstDensityInterval::GetAllowedValues() const {
    return param_table::density_interval_codes();
}

// Keyed by code rather than by place, which suits the codes 2 and 10 with their gap.
const std::map<DensityInterval, const LocalText*>& ParamDstDensityInterval::GetItemTextMap() const {
    return param_table::density_interval_names();
}

// --- ParamDstBandsPerInterval -------------------------------------------------------------------

std::wstring ParamDstBandsPerInterval::GetLabel() const {
    // A missing interval becomes 0, which equals neither known code and so ends at the neutral
    // "per interval" label, as any unknown stored code does.
    const int32_t code = interval != nullptr ? static_cast<int32_t>(*interval) : 0;
    if (code == DensityOctave)
        return *meas::BandsPerOctave().Get();
    if (code == DensityDecade)
        return *meas::BandsPerDecade().Get();
    return *meas::BandsPerInterval().Get();
}

VariableList ParamDstBandsPerInterval::GetChoices() const {
    return {std::make_shared<VariableUser>()};
}

void ParamDstBandsPerInterval::Validate(const uint32_t& v) const {
    // The value is unsigned, so 0 is the only one refused here. The message is made from the same
    // constant as the check, which keeps the two in step.
    if (v < kMinBands)
        throw Exceptions::MustBeGreaterOrEq(Self(), ToText(kMinBands));
    if (v > kMaxBands)
        throw Exceptions::MustBeLessOrEq(Self(), ToText(kMaxBands));
}

}  // namespace r6600
