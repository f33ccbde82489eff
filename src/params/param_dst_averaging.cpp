#include "params/param_dst_averaging.h"

#include <stdexcept>

#include "core/app_constants.h"
#include "core/number_format.h"
#include "core/param_texts.h"
#include "core/text_utils.h"
#include "params/param_dst_trigger.h"
#include "params/param_tables.h"

namespace r6600 {

namespace {

namespace meas = param_text::MeasDlg;

constexpr uint32_t kMaxAverages = 9999999;

}  // namespace

// --- ParamDstWindow -----------------------------------------------------------------------------

std::wstring ParamDstWindow::GetLabel() const {
    return *meas::Win().Get();
}

ParamList ParamDstWindow::GetSubParams() const {
    if (!window->HasShiftAndLength())
        return {};
    return {std::make_shared<ParamDstShift>(&window->shift, format, duration),
            std::make_shared<ParamDstLength>(&window->length, format, duration)};
}

const std::vector<SpecWindows>& ParamDstWindow::GetAllowedValues() const {
    return param_table::spec_window_codes<SpecWindows>();
}

const std::vector<const LocalText*>& ParamDstWindow::GetItemTexts() const {
    return param_table::spec_window_names();
}

// --- ParamDstShift ------------------------------------------------------------------------------

std::wstring ParamDstShift::GetLabel() const {
    return label_with_unit(*meas::WinShift().Get(), r6600::kMillisecondsSuffix);
}

VariableList ParamDstShift::GetChoices() const {
    return {std::make_shared<VariableUser>()};
}

void ParamDstShift::Validate(const float& v) const {
    if (!duration)
        return;
    const auto t = static_cast<float>(duration() * 1000.0);
    if (!(v > -t))
        throw Exceptions::MustBeGreater(Self(), ToText(-t));
    if (!(v < t))
        throw Exceptions::MustBeLess(Self(), ToText(t));
}

// --- ParamDstLength -----------------------------------------------------------------------------

std::wstring ParamDstLength::GetLabel() const {
    return label_with_unit(*meas::WinLength().Get(), r6600::kMillisecondsSuffix);
}

VariableList ParamDstLength::GetChoices() const {
    return {std::make_shared<VariableUser>()};
}

float ParamDstLength::GetDefault() const {
    return duration ? static_cast<float>(100.0 * duration()) : 10.0f;
}

void ParamDstLength::Validate(const float& v) const {
    if (!duration)
        return;
    const auto t = static_cast<float>(duration() * 1000.0);
    if (!(v > 0.0f))
        throw Exceptions::MustBeGreater(Self(), ToText(0.0f));
    if (!(v < t))
        throw Exceptions::MustBeLess(Self(), ToText(t));
}

// --- Averaging types ----------------------------------------------------------------------------

std::wstring ParamDstSpecAvg::GetLabel() const {
    return *meas::AvgType().Get();
}

const std::vector<SpecAveragingTypes>& ParamDstSpecAvg::GetAllowedValues() const {
    return param_table::spec_averaging_codes<SpecAveragingTypes>(exponential);
}

const std::vector<const LocalText*>& ParamDstSpecAvg::GetItemTexts() const {
    return param_table::spec_averaging_names();
}

std::wstring ParamDstSpecAvgEx::GetLabel() const {
    return *meas::AvgType().Get();
}

const std::vector<SpecAveragingTypesEx>& ParamDstSpecAvgEx::GetAllowedValues() const {
    return param_table::spec_averaging_ex_codes<SpecAveragingTypesEx>(exponential);
}

const std::vector<const LocalText*>& ParamDstSpecAvgEx::GetItemTexts() const {
    return param_table::spec_averaging_ex_names();
}

std::wstring ParamDstStatAvg::GetLabel() const {
    return *meas::AvgType().Get();
}

const std::vector<StatAveragingTypes>& ParamDstStatAvg::GetAllowedValues() const {
    return param_table::stat_averaging_codes<StatAveragingTypes>();
}

const std::vector<const LocalText*>& ParamDstStatAvg::GetItemTexts() const {
    return param_table::stat_averaging_names();
}

// --- ParamDstNumAvg -----------------------------------------------------------------------------

bool ParamDstNumAvg::IsShown() const {
    // A triggered measurement takes one block per trigger: it has no averages.
    return !(triggerSwitch && triggerSwitch->IsAllowed() && triggerSwitch->GetValue());
}

std::wstring ParamDstNumAvg::GetLabel() const {
    return *meas::Avg().Get();
}

std::wstring ParamDstNumAvg::GetHint() const {
    if (!context.totalTime)
        return {};
    const double t = context.totalTime();
    if (!(t > 0.0))
        return {};
    return L"total t = " + to_wstring(SecondsText{t, 3});
}

VariableList ParamDstNumAvg::GetChoices() const {
    const std::vector<uint32_t>& counts = param_table::averages();
    return make_variables(counts.begin(), counts.end(), true);
}

std::wstring ParamDstNumAvg::ToText(const uint32_t& v) const {
    if (!context.oneAsNumber) {
        if (v <= 1)
            return *param_text::Common::off().Get();
        return number_to_text(v);
    }
    return number_to_text(v == 0 ? 1u : v);
}

void ParamDstNumAvg::Validate(const uint32_t& v) const {
    if (v > kMaxAverages)
        throw Exceptions::MustBeLess(Self(), number_to_text(kMaxAverages + 1));
}

// --- ParamDstOverlap ----------------------------------------------------------------------------

std::wstring ParamDstOverlap::GetLabel() const {
    return *meas::Overlap().Get();
}

VariableList ParamDstOverlap::GetChoices() const {
    const std::vector<uint8_t>& overlaps = param_table::overlaps();
    return make_variables(overlaps.begin(), overlaps.end(), false);
}

std::wstring ParamDstOverlap::ToText(const uint8_t& v) const {
    return number_to_text(editable ? v : uint8_t{0}) + L"%";
}

uint8_t ParamDstOverlap::FromText(const std::wstring& text) const {
    try {
        return to_uint8(text);
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }
    throw Exceptions::InvalidText(Self());
}

void ParamDstOverlap::Validate(const uint8_t& v) const {
    const std::vector<uint8_t>& overlaps = param_table::overlaps();
    if (v < overlaps.front())
        throw Exceptions::MustBeGreaterOrEq(Self(), ToText(overlaps.front()));
    if (v > overlaps.back())
        throw Exceptions::MustBeLessOrEq(Self(), ToText(overlaps.back()));
}

// --- Spectrum switches --------------------------------------------------------------------------

bool ParamDstZoomSpectrum::IsShown() const {
    return available || *value;
}

std::wstring ParamDstZoomSpectrum::GetLabel() const {
    return *meas::ZoomSpec().Get();
}

bool ParamDstFullSpectrum::IsShown() const {
    return available || *value;
}

std::wstring ParamDstFullSpectrum::GetLabel() const {
    return *meas::FullSpectrum().Get();
}

}  // namespace r6600
