/*
 * Turns setting codes and numbers into dialog texts, using the sections of the loaded language as
 * the word source. Numeric texts go through the shared number formatters, and labels are plain
 * section entries, some with a unit in brackets. An enumerated value is the index into a list of
 * word pointers passed to word_of, so the order of each list is the code table: a word inserted in
 * the middle would shift the meaning of all later codes. Nothing is kept between calls.
 */
#include "texts/view_setting_texts.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include "core/unit.h"
#include "params/meas_enums.h"
#include "params/sensor_setup_block.h"
#include "system/display_text_helpers.h"
#include "texts/balancer_settings_texts.h"
#include "texts/enum_words.h"
#include "texts/global_settings_texts.h"
#include "texts/graph_texts.h"
#include "texts/meas_setup_texts.h"
#include "texts/number_texts.h"
#include "texts/printf_number.h"
#include "texts/recording_texts.h"
#include "texts/sensor_texts.h"
#include "texts/unit_factors.h"
#include "texts/unit_texts.h"
#include "texts/value_formats.h"
#include "texts/value_settings.h"

using texts::word_of;

// --- Numeric values ----------------------------------------------------------------------

std::wstring float_param_text(const float* value) {
    return format_float_param(value);
}

std::wstring double_param_text(const double* value) {
    // The pointer is tested here because the formatter takes the number itself.
    if (value == nullptr)
        return kMissingText;
    return format_number_text(*value, texts::precision_params(), true, false, false, false);
}

std::wstring format_value_precision(double value) {
    return format_graph_value_plain(value);
}

// The test is on the raw value, before the factor is applied, so a tiny positive frequency still
// prints as a number and not as undefined.
std::wstring power_frequency_text(const double* value, double factor) {
    if (value == nullptr)
        return kMissingText;
    // NaN is no frequency either.
    if (!(*value > 0.0))
        return texts::GlobalDlg().PowerFrequencyUndef;
    std::wstring text = texts::printf_fixed(*value * factor, 3);
    // A value of 59.94 with factor 1 is printed as "59.940" and loses its last zero, giving
    // "59.94".
    texts::trim_trailing(text, L"0.,");
    return text;
}

std::wstring power_frequency_in_unit_text(const double* value) {
    return power_frequency_text(value, FreqUnitFactor());
}

// --- Labels ------------------------------------------------------------------------------

std::wstring trigger_channel_label() {
    return texts::TrigDlg().TresholdChannel;
}

std::wstring trigger_level_label(const std::wstring* unit_text) {
    // A missing unit shows as "-", while a unit whose text is empty gives empty brackets. Callers
    // that want the dash must pass null and not an empty string.
    return texts::TrigDlg().TresholdLevel + L" [" +
           (unit_text != nullptr ? *unit_text : std::wstring(L"-")) + L"]";
}

std::wstring trigger_level_label_for_unit(const r6600::Unit* unit) {
    if (unit == nullptr)
        return trigger_level_label(nullptr);
    // The local copy has to outlive the call below, which receives only its address.
    const std::wstring text = unit_text_copy(unit);
    return trigger_level_label(&text);
}

std::wstring tacho_trigger_level_label() {
    return texts::TachoSensorDlg().TrigLevel;
}

std::wstring analyzer_trigger_mode_label() {
    return texts::TrigDlg().AnalyzerTriggerMode;
}

std::wstring trigger_source_label() {
    return texts::TrigDlg().Trigger;
}

std::wstring sensor_unit_caption() {
    return texts::SensorDlg().Unit;
}

std::wstring power_frequency_label(const std::wstring& unit_text) {
    return texts::GlobalDlg().PowerFrequency + L"[" + unit_text + L"]";
}

std::wstring power_frequency_label_in_unit() {
    // The bracketed unit is that of the selected frequency unit, the same one whose factor scales
    // the number in power_frequency_in_unit_text. Change both together, or label and value will
    // disagree.
    return power_frequency_label(FreqUnitName());
}

// --- Enumerated values -------------------------------------------------------------------

std::wstring trigger_source_text(const int32_t* value) {
    const texts::TrigDlgSection& s = texts::TrigDlg();
    return word_of(value, {&s.TriggerFreerun, &s.TriggerExternal, &s.TriggerManual,
                           &s.TriggerAmplitude, &s.TriggerTacho, &s.TriggerManualSequential});
}

std::wstring analyzer_trigger_mode_text(const int32_t* value) {
    const texts::TrigDlgSection& s = texts::TrigDlg();
    return word_of(value, {&s.TrigmodeSingle, &s.TrigmodeRetrig});
}

std::wstring trigger_setup_text(const r6600::MeasTriggerSettings* trigger, const int32_t* mode) {
    const texts::TrigDlgSection& s = texts::TrigDlg();
    // word_of takes pointers to strings, so this fixed word needs a string object of its own. It
    // does not come from the language sections and reads the same in every language.
    static const std::wstring kSynchronized = L"synchronized";
    const std::wstring source =
        trigger != nullptr ? trigger_source_text(&trigger->trigger) : std::wstring(kMissingText);
    // Codes 0 and 1 use the same words as the analyser's trigger mode, and the codes from 2 on are
    // the run-up modes, so one list serves both kinds of mode.
    const std::wstring mode_text = word_of(
        mode, {&s.TrigmodeSingle, &s.TrigmodeRetrig, &s.RunupModeAsap, &s.RunupModeTime,
               &s.RunupModeSpeed, &s.RunupModeManual, &kSynchronized, &s.RunupModeTimeOrSpeed});
    return source + L", " + mode_text;
}

std::wstring graph_cursor_type_text(const int32_t* value) {
    const texts::GraphPropertiesDlgSection& s = texts::GraphPropertiesDlg();
    return word_of(value, {&s.CursorTypeSingle, &s.CursorTypePeriodic, &s.CursorTypeDelta});
}

std::wstring time_axis_unit_text(const int32_t* value) {
    // Tested before the lookup because word_of would answer null with the missing text, while this
    // setting shows the unknown text.
    if (value == nullptr)
        return kUnknownText;
    const texts::GraphPropertiesDlgSection& s = texts::GraphPropertiesDlg();
    return word_of(value, {&s.timeunit, &s.degrees});
}

std::wstring trend_length_text(const int32_t* value) {
    if (value == nullptr)
        return kMissingText;
    // Only 0 is the automatic length. Other values, negative ones included, are printed as they
    // are, without a unit.
    if (*value == 0)
        return texts::RunupGlobals().TrendLengthMinutesAuto;
    return fmt::format(L"{}", *value);
}

std::wstring units_system_text(const int32_t* value) {
    const texts::GlobalDlgSection& s = texts::GlobalDlg();
    return word_of(value, {&s.UnitsMetric, &s.UnitsImperial, &s.UnitsBoth});
}

std::wstring aps_view_text(const int32_t* value) {
    const texts::GraphPropertiesDlgSection& s = texts::GraphPropertiesDlg();
    return word_of(value, {&s.ApsViewSingle, &s.ApsViewAps_t, &s.ApsViewAp_s, &s.ApsViewAd_s,
                           &s.ApsViewPolar, &s.ApsView3D});
}

std::wstring orbit_or_orders_view_text(const int32_t* value) {
    // The two words come from different language sections, the second being the data type name for
    // orders.
    return word_of(value,
                   {&texts::GraphPropertiesDlg().OrbitViewOrbit, &texts::MeasDlg().DataTypeOrders});
}

std::wstring orbit_view_text(int32_t data_type, const int32_t* view) {
    const texts::GraphPropertiesDlgSection& s = texts::GraphPropertiesDlg();
    // Both branches are section members, so the reference binds to one of them without a copy and
    // its address can go into the list below. Only the word for code 0 depends on the data type;
    // codes 1 and 2 are the same for orbits and centre lines.
    const std::wstring& first =
        data_type == r6600::DataTypeCenterLine ? s.CenterLineViewCenterline : s.OrbitViewOrbit;
    return word_of(view, {&first, &s.OrbitViewAB, &s.OrbitViewXY});
}

std::wstring fresp_view_text(const int32_t* value) {
    const texts::GraphPropertiesDlgSection& s = texts::GraphPropertiesDlg();
    return word_of(
        value, {&s.FrespViewAmplPhase, &s.FrespViewRealImag, &s.FrespViewNyquist, &s.FrespViewAmpl,
                &s.FrespViewPhase, &s.FrespViewCoh, &s.FrespViewTime, &s.FrespViewAmplitudes});
}

std::wstring phase_shift_view_text(const int32_t* value) {
    const texts::GraphPropertiesDlgSection& s = texts::GraphPropertiesDlg();
    return word_of(value, {&s.PhaseShiftViewLinear, &s.PhaseShiftViewPolar});
}

std::wstring spectrum_view_text(const int32_t* value) {
    const texts::GraphPropertiesDlgSection& s = texts::GraphPropertiesDlg();
    return word_of(value,
                   {&s.SpecViewAmplitude, &s.SpecViewWaterfall, &s.SpecViewFlat, &s.SpecViewPhase});
}

std::wstring spectrum_view_short_text(const int32_t* value) {
    const texts::GraphPropertiesDlgSection& s = texts::GraphPropertiesDlg();
    // Code 1 is the time view here but the waterfall in spectrum_view_text, and 2 is phase here
    // but flat there. A code must therefore be worded by the function that matches its setting.
    return word_of(value, {&s.SpecViewAmplitude, &s.SpecViewTime, &s.SpecViewPhase});
}

std::wstring display_mode_text(const int32_t* value) {
    const texts::GraphPropertiesDlgSection& s = texts::GraphPropertiesDlg();
    return word_of(value, {&s.DisplayValue, &s.DisplayTrend});
}

std::wstring time_view_text(const int32_t* value) {
    const texts::GraphPropertiesDlgSection& s = texts::GraphPropertiesDlg();
    return word_of(value, {&s.TimeViewLinear, &s.TimeViewCircular});
}

void balancing_weight_mode_text(std::wstring& out, const int32_t* value) {
    // Null is handled here for the same reason as in time_axis_unit_text: the result is the
    // unknown text, not the missing one.
    if (value == nullptr) {
        out = kUnknownText;
        return;
    }
    const texts::BalancerBasicDlgSection& s = texts::BalancerBasicDlg();
    out = word_of(value, {&s.add, &s.remove, &s.slidingBlocks});
}

std::wstring triax_prefix(const std::wstring& name) {
    // Only the search is done in lower case. "Triax A" gives an empty prefix and "A1" gives "triax
    // ", trailing blank included, so prefix plus name holds the word in both cases.
    return utils::lower_case(name).find(L"triax") == std::wstring::npos ? std::wstring(L"triax ") : std::wstring();
}
