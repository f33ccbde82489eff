#pragma once
// Row labels and value texts of the settings dialogs for the trigger, cursor, view,
// unit-system, power-frequency and balancing settings, and the numeric value texts of
// parameters at the configured precision.
//
// Values are passed by pointer: null gives the missing text "???" (unless noted), a code
// outside the list the unknown text "???". Each text has an "_into" form unless noted.
// The words follow the loaded language. Callable from any thread.

#include <cstdint>
#include <string>

namespace r6600 {
class Unit;
struct MeasTriggerSettings;
}  // namespace r6600

// --- Numeric values ----------------------------------------------------------------------

// "precision params" digits, trimmed, with both small-value options.
std::wstring float_param_text(const float* value);
// "precision params" digits, trimmed, no small-value options.
std::wstring double_param_text(const double* value);
// "precision graph" digits, untrimmed, engineering as "small num visible".
std::wstring format_value_precision(double value);
// "undef" when the value is 0 or less, else "%.3f" of value x factor with trailing "0",
// "." and "," removed ("59.94", "50", "0" for 0.0004).
std::wstring power_frequency_text(const double* value, double factor);
// The same with the factor of the selected frequency unit.
std::wstring power_frequency_in_unit_text(const double* value);

// --- Labels ------------------------------------------------------------------------------

std::wstring trigger_channel_label();
// "Threshold Level [unit]"; "[-]" when no unit text is given.
std::wstring trigger_level_label(const std::wstring* unit_text);
std::wstring trigger_level_label_for_unit(const r6600::Unit* unit);
std::wstring tacho_trigger_level_label();
std::wstring analyzer_trigger_mode_label();
std::wstring trigger_source_label();
std::wstring sensor_unit_caption();
// "Power/Line Frequency[unit]" (no blank before the bracket).
std::wstring power_frequency_label(const std::wstring& unit_text);
std::wstring power_frequency_label_in_unit();

// --- Enumerated values -------------------------------------------------------------------

// 0 freerun, 1 external, 2 manual, 3 amplitude, 4 tacho, 5 manual sequential.
std::wstring trigger_source_text(const int32_t* value);
// The analyser's trigger mode: 0 single, 1 retrig.
std::wstring analyzer_trigger_mode_text(const int32_t* value);
// "source, mode": the trigger source of the record and the mode 0 single, 1 retrig, 2 asap,
// 3 time, 4 speed, 5 manual, 6 "synchronized", 7 time or speed; the missing text in the
// place of an absent record or mode.
std::wstring trigger_setup_text(const r6600::MeasTriggerSettings* trigger, const int32_t* mode);
// 0 single, 1 periodic, 2 delta.
std::wstring graph_cursor_type_text(const int32_t* value);
// 0 time unit, 1 degrees; an absent value also gives the unknown text. Returning form only.
std::wstring time_axis_unit_text(const int32_t* value);
// 0 "auto", other values the minutes.
std::wstring trend_length_text(const int32_t* value);
// 0 metric, 1 imperial, 2 both.
std::wstring units_system_text(const int32_t* value);
std::wstring aps_view_text(const int32_t* value);
// 0 orbit, 1 orders.
std::wstring orbit_or_orders_view_text(const int32_t* value);
// 0 orbit (centre line for the centre-line type 16), 1 A/B, 2 X/Y.
std::wstring orbit_view_text(int32_t data_type, const int32_t* view);
std::wstring fresp_view_text(const int32_t* value);
std::wstring phase_shift_view_text(const int32_t* value);
// 0 amplitude, 1 waterfall, 2 flat, 3 phase.
std::wstring spectrum_view_text(const int32_t* value);
// 0 amplitude, 1 time, 2 phase.
std::wstring spectrum_view_short_text(const int32_t* value);
// 0 value, 1 trend.
std::wstring display_mode_text(const int32_t* value);
// 0 linear, 1 circular.
std::wstring time_view_text(const int32_t* value);
// 0 add, 1 remove, 2 sliding blocks; an absent value also gives the unknown text. Writing
// form only.
void balancing_weight_mode_text(std::wstring& out, const int32_t* value);

// "triax " when the name, compared in lower case, does not contain "triax"; else empty.
std::wstring triax_prefix(const std::wstring& name);

inline void float_param_text_into(std::wstring& out, const float* value) {
    out = float_param_text(value);
}
inline void double_param_text_into(std::wstring& out, const double* value) {
    out = double_param_text(value);
}
inline void format_value_precision_into(std::wstring& out, double value) {
    out = format_value_precision(value);
}
inline void power_frequency_text_into(std::wstring& out, const double* value, double factor) {
    out = power_frequency_text(value, factor);
}
inline void power_frequency_in_unit_text_into(std::wstring& out, const double* value) {
    out = power_frequency_in_unit_text(value);
}
inline void trigger_channel_label_into(std::wstring& out) {
    out = trigger_channel_label();
}
inline void trigger_level_label_into(std::wstring& out, const std::wstring* unit_text) {
    out = trigger_level_label(unit_text);
}
inline void trigger_level_label_for_unit_into(std::wstring& out, const r6600::Unit* unit) {
    out = trigger_level_label_for_unit(unit);
}
inline void tacho_trigger_level_label_into(std::wstring& out) {
    out = tacho_trigger_level_label();
}
inline void analyzer_trigger_mode_label_into(std::wstring& out) {
    out = analyzer_trigger_mode_label();
}
inline void trigger_source_label_into(std::wstring& out) {
    out = trigger_source_label();
}
inline void sensor_unit_caption_into(std::wstring& out) {
    out = sensor_unit_caption();
}
inline void trigger_source_text_into(std::wstring& out, const int32_t* value) {
    out = trigger_source_text(value);
}
inline void analyzer_trigger_mode_text_into(std::wstring& out, const int32_t* value) {
    out = analyzer_trigger_mode_text(value);
}
inline void trigger_setup_text_into(std::wstring& out, const r6600::MeasTriggerSettings* trigger,
                                    const int32_t* mode) {
    out = trigger_setup_text(trigger, mode);
}
inline void graph_cursor_type_text_into(std::wstring& out, const int32_t* value) {
    out = graph_cursor_type_text(value);
}
inline void trend_length_text_into(std::wstring& out, const int32_t* value) {
    out = trend_length_text(value);
}
inline void units_system_text_into(std::wstring& out, const int32_t* value) {
    out = units_system_text(value);
}
inline void aps_view_text_into(std::wstring& out, const int32_t* value) {
    out = aps_view_text(value);
}
inline void orbit_or_orders_view_text_into(std::wstring& out, const int32_t* value) {
    out = orbit_or_orders_view_text(value);
}
inline void orbit_view_text_into(std::wstring& out, int32_t data_type, const int32_t* view) {
    out = orbit_view_text(data_type, view);
}
inline void fresp_view_text_into(std::wstring& out, const int32_t* value) {
    out = fresp_view_text(value);
}
inline void phase_shift_view_text_into(std::wstring& out, const int32_t* value) {
    out = phase_shift_view_text(value);
}
inline void spectrum_view_text_into(std::wstring& out, const int32_t* value) {
    out = spectrum_view_text(value);
}
inline void spectrum_view_short_text_into(std::wstring& out, const int32_t* value) {
    out = spectrum_view_short_text(value);
}
inline void display_mode_text_into(std::wstring& out, const int32_t* value) {
    out = display_mode_text(value);
}
inline void time_view_text_into(std::wstring& out, const int32_t* value) {
    out = time_view_text(value);
}
