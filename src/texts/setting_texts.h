#pragma once
// The words that show the current value of an enumerated setting in the settings dialogs.
//
// Each setting is passed by pointer (an int unless noted as byte), so that a setting that
// does not apply can be passed as null: null gives the missing text "???", a value outside
// the list the unknown text "???". The words are the current texts of the text sections,
// so they follow the loaded language. Each function has an "_into" form that writes the
// same text into the caller's. Callable from any thread.

#include <cstdint>
#include <string>

namespace r6600 {
class BearingDefinition;
}

// "on" / "off" (section "Common") for a non-zero / zero flag.
std::wstring on_off_text(const uint8_t* flag);
std::wstring on_off_text(const bool* flag);
// "yes" / "no" (section "Common").
std::wstring yes_no_text(const uint8_t* flag);
std::wstring yes_no_text(const bool* flag);
// 0 "no"; other values unknown.
std::wstring no_text(const int32_t* value);
// 0 and 1 "off", greater values "%d" (the int form compares unsigned, so negative values
// are shown as numbers).
std::wstring off_or_count_text(const uint8_t* value);
std::wstring off_or_count_text(const int32_t* value);
// "%d".
std::wstring count_text(const int32_t* value);
// 0 "undef" (run-up settings), else "%d".
std::wstring length_or_undef_text(const int32_t* value);
// 0 "days", 1 "hours", 2 "minutes".
std::wstring runup_time_unit_text(const int32_t* value);
// 0 "relative", 1 "real time".
std::wstring trend_time_axis_text(const int32_t* value);
// The value types of overall values: 0 "RMS", 1 "True 0-P", 2 "True P-P", 3 "Crest",
// 4 "Kurtosis", 5 "AVG", 6 "Scaled 0-P", 7 "Scaled P-P".
std::wstring detection_text(const int32_t* value);
// 0 "RMS", 1 "PEAK" (not translated).
std::wstring rms_peak_text(const int32_t* value);
// 2 "octave", 10 "decade", other values "%d".
std::wstring band_division_text(const int32_t* value);
// 0 "H1", 1 "H2", 2 "H3", 3 "PAS".
std::wstring frf_result_type_text(const int32_t* value);
// The frequency-response kinds 0 "default" to 6 "dynamic stiffness"; kinds 1 to 6 followed
// by " [numerator / denominator]" of the kind's units in the instrument's unit system
// ("accelerance [g / N]").
std::wstring frf_kind_text(const int32_t* kind);
// 0 "amplitude spectrum" to 4 "energy spectral density".
std::wstring spectrum_kind_text(const int32_t* value);
// 0 "time", 1 "speed", 2 "regular".
std::wstring axis_z_text(const int32_t* value);
// 0 "first in front", 1 "last in front".
std::wstring order_z_text(const int32_t* value);
// The instrument-wide cursor type: 0 "linear", 1 "maxs".
std::wstring global_cursor_type_text(const int32_t* value);
// 0 "black", 1 "white", 2 the name of the user's own colour scheme.
std::wstring color_scheme_text(const int32_t* value, const std::wstring& user_scheme_name);
// An RGB colour: black "black", white "white", any other the unknown text.
std::wstring button_text_color_text(uint32_t color);
// 0 "Old (KT7 I)", 1 "Old (KT7 II)", 2 "New (KT9)".
std::wstring interface_style_text(const int32_t* value);
// 0 "never", else the minutes "%d".
std::wstring display_turnoff_text(int32_t minutes);
// 0 "colored", 1 "black and white".
std::wstring ir_camera_colors_text(const int32_t* value);
// 0 "rising", 1 "falling".
std::wstring trig_edge_text(const int32_t* value);
// "Trig Edge".
std::wstring trig_edge_caption();
// 0 "database", 1 "user", 2 "undef".
std::wstring bearing_type_text(const int32_t* value);
// 1 "outer", any other value "inner".
std::wstring bearing_race_text(const uint8_t* value);
// By the bearing's effective kind: "undef" for an undefined bearing, "user" for one typed
// in by the user, else the bearing's name.
std::wstring bearing_definition_text(const r6600::BearingDefinition* bearing);
// "yes" / "no" of the vibration-severity settings.
std::wstring use_tacho_text(const uint8_t* flag);
// "(N)", the first letter of "Notices" in brackets, when set; empty when clear.
std::wstring notices_marker(bool flag);

inline void on_off_text_into(std::wstring& out, const uint8_t* flag) {
    out = on_off_text(flag);
}
inline void on_off_text_into(std::wstring& out, const bool* flag) {
    out = on_off_text(flag);
}
inline void yes_no_text_into(std::wstring& out, const uint8_t* flag) {
    out = yes_no_text(flag);
}
inline void yes_no_text_into(std::wstring& out, const bool* flag) {
    out = yes_no_text(flag);
}
inline void no_text_into(std::wstring& out, const int32_t* value) {
    out = no_text(value);
}
inline void off_or_count_text_into(std::wstring& out, const uint8_t* value) {
    out = off_or_count_text(value);
}
inline void off_or_count_text_into(std::wstring& out, const int32_t* value) {
    out = off_or_count_text(value);
}
inline void count_text_into(std::wstring& out, const int32_t* value) {
    out = count_text(value);
}
inline void length_or_undef_text_into(std::wstring& out, const int32_t* value) {
    out = length_or_undef_text(value);
}
inline void runup_time_unit_text_into(std::wstring& out, const int32_t* value) {
    out = runup_time_unit_text(value);
}
inline void trend_time_axis_text_into(std::wstring& out, const int32_t* value) {
    out = trend_time_axis_text(value);
}
inline void detection_text_into(std::wstring& out, const int32_t* value) {
    out = detection_text(value);
}
inline void rms_peak_text_into(std::wstring& out, const int32_t* value) {
    out = rms_peak_text(value);
}
inline void band_division_text_into(std::wstring& out, const int32_t* value) {
    out = band_division_text(value);
}
inline void frf_result_type_text_into(std::wstring& out, const int32_t* value) {
    out = frf_result_type_text(value);
}
inline void frf_kind_text_into(std::wstring& out, const int32_t* kind) {
    out = frf_kind_text(kind);
}
inline void spectrum_kind_text_into(std::wstring& out, const int32_t* value) {
    out = spectrum_kind_text(value);
}
inline void axis_z_text_into(std::wstring& out, const int32_t* value) {
    out = axis_z_text(value);
}
inline void order_z_text_into(std::wstring& out, const int32_t* value) {
    out = order_z_text(value);
}
inline void global_cursor_type_text_into(std::wstring& out, const int32_t* value) {
    out = global_cursor_type_text(value);
}
inline void color_scheme_text_into(std::wstring& out, const int32_t* value,
                                   const std::wstring& user_scheme_name) {
    out = color_scheme_text(value, user_scheme_name);
}
inline void button_text_color_text_into(std::wstring& out, uint32_t color) {
    out = button_text_color_text(color);
}
inline void interface_style_text_into(std::wstring& out, const int32_t* value) {
    out = interface_style_text(value);
}
inline void display_turnoff_text_into(std::wstring& out, int32_t minutes) {
    out = display_turnoff_text(minutes);
}
inline void ir_camera_colors_text_into(std::wstring& out, const int32_t* value) {
    out = ir_camera_colors_text(value);
}
inline void trig_edge_text_into(std::wstring& out, const int32_t* value) {
    out = trig_edge_text(value);
}
inline void trig_edge_caption_into(std::wstring& out) {
    out = trig_edge_caption();
}
inline void bearing_type_text_into(std::wstring& out, const int32_t* value) {
    out = bearing_type_text(value);
}
inline void bearing_race_text_into(std::wstring& out, const uint8_t* value) {
    out = bearing_race_text(value);
}
inline void bearing_definition_text_into(std::wstring& out,
                                         const r6600::BearingDefinition* bearing) {
    out = bearing_definition_text(bearing);
}
inline void use_tacho_text_into(std::wstring& out, const uint8_t* flag) {
    out = use_tacho_text(flag);
}
inline void notices_marker_into(std::wstring& out, bool flag) {
    out = notices_marker(flag);
}
