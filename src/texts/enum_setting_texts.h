#pragma once
// The words of the enumerated settings shown in the rows of the graph properties, measurement,
// trigger, run-up, recorder, global, ISO, bearing, sensor, tacho and motor-current dialogs,
// and a few fixed row labels.
//
// The stored value is passed by pointer (an int unless noted as byte): null gives the missing
// text "???", a value outside the list the unknown text "???". The words are the current
// texts of the text sections, so they follow the loaded language; the few that no section
// holds ("1/3", "A", "synchronized") stay as written. Each text has an "_into" form unless
// noted. Callable from any thread.
//
// Two lists of the same name live elsewhere and are different settings: the instrument-wide
// cursor type (global_cursor_type_text) and the analyser's trigger mode
// (analyzer_trigger_mode_text).

#include <cstdint>
#include <string>

// --- Graph properties ------------------------------------------------------------------

// Graph lines: 0 "continuous", 1 "discrete".
std::wstring enum2_param_text(const int32_t* value);
// 0 "continuous", 1 "discrete", 2 "both".
std::wstring graph_lines_text(const int32_t* value);
// Axis scale: 0 "lin", 1 "log", 2 "dB".
std::wstring enum3_param_text(const int32_t* value);
// 0 "max", 1 "auto", 2 "user".
std::wstring scale_mode_text(const int32_t* value);
// 0 "auto", any other value "user".
std::wstring scale_fixed_text(const uint8_t* value);
// The cursor of a graph: 0 "single", 1 "harmonic", 2 "sideband", 3 "delta".
std::wstring cursor_type_text(const int32_t* value);
// What the primary cursor reads: 2 "coherence"; else for a complex graph (complex 1) 1
// "imag" and other values "real", otherwise 1 "phase" and other values "amplitude".
std::wstring primary_cursor_value_text(const uint8_t* value, int32_t complex);
// The cursor's axis: complex 1: 1 "B", else "A"; otherwise 1 "Y", else "X".
std::wstring primary_cursor_axis_text(const uint8_t* value, int32_t complex);

// --- Measurement settings ----------------------------------------------------------------

// Sampling: 0 "standard", 1 "fast". A null pointer gives the unknown text, like a code
// outside the list. Returning form only.
std::wstring enum2_param_text2(const int32_t* value);
// 0 "linear", 1 "peak hold", 2 "exponential".
std::wstring averaging_text(const int32_t* value);
// With new_code: 0 "linear", 1 "peak hold", 2 "exponential", 3 "time synchro". Without it the
// value is the old averaging field of a spectrum and is converted to the newer codes first
// (r6600::to_new_mode_code), after which only 0 to 2 have words.
std::wstring averaging_mode_text(const int32_t* value, bool new_code);
// 0 "linear", 1 "maximum", 2 "minimum", 3 "median".
std::wstring averaging_statistic_text(const int32_t* value);
// 0 "hanning", 1 "rectangular", 2 "transient", 3 "exponential", 4 "flat top".
std::wstring window_text(const int32_t* value);
// Bands per octave: 0 "1/1", 1 "1/3", 2 "1/12", 3 "1/24".
std::wstring octave_bands_text(const int32_t* value);
// The frequency range of an octave-range code (0 to 8) as "lower-upper", each as the
// frequency value of the titles (in the frequency unit, "%.1f" trimmed): "16-16000". No unit.
std::wstring octave_range_text(const int32_t* value);
// 0 "none", 1 "A", 2 "B", 3 "C", 4 "D".
std::wstring frequency_weighting_text(const int32_t* value);

// --- Trigger, run-up and recorder settings -------------------------------------------------

// 0 "single", 1 "retrig", 2 "asap", 3 "time", 4 "speed", 5 "manual", 6 "synchronized",
// 7 "time or speed".
std::wstring trigger_mode_text(const int32_t* value);
// 0 "asap", 1 "manual", 2 "speed", 3 "time", 4 "time or speed", 5 "asap all".
std::wstring runup_mode_text(const int32_t* value);
// 0 "fast", 1 "real time".
std::wstring rec_play_speed_text(const int32_t* value);
// 0 "continue", 1 "begin", 2 "again", 3 "ask".
std::wstring rec_analysis_start_text(const int32_t* value);
// 0 "start", 1 "start next".
std::wstring route_start_button_text(const int32_t* value);

// --- ISO evaluation ----------------------------------------------------------------------

// 0 "rigid", 1 "flexible".
std::wstring foundation_text(const uint8_t* value);
// 0 "undef", 1 to 4 "1" to "4".
std::wstring iso_group_text(const uint8_t* value);
// The ISO class byte: bits 0 to 5 the group (above 4 counts as 0), bit 6 the foundation.
// Group 0 "not used"; otherwise "Group" and the digit, ", " and the foundation word with its
// first letter in upper case: "Group2, Flexible".
std::wstring iso_class_text(const uint8_t* value);

// --- Names by code -------------------------------------------------------------------------

// The measurement subtype 0 "GENERAL" to 15 "OVERALL SPECTRUM" (the code itself, not a
// pointer); the unknown text for other codes.
std::wstring subtype_text(int32_t code);
// The name of a physical-quantity code of the unit table: 0 and 1 "-", 2 "Displacement /
// Length", 3 "Velocity" ... 22 "Unbalance"; 21 and codes above 22 "???". Writing form only.
void quantity_name_text(std::wstring& out, const int32_t* code);

// --- Fixed row labels ------------------------------------------------------------------------

std::wstring icp_label();                  // "ICP"
std::wstring foundation_label();           // "Foundation"
std::wstring iso_group_label();            // "Group"
std::wstring pulses_per_rotation_label();  // "Pulses per Rotation"
std::wstring pretrigger_percent_label();   // "Pretrig[%]"
std::wstring runup_trigger_mode_label();   // "Runup Trigger Mode"
std::wstring runup_time_label();           // "Time Change[s]"
// The translated "Speed Change[%s]" filled with the name of the selected speed unit:
// "Speed Change[RPM]".
std::wstring runup_speed_label();

inline void enum2_param_text_into(std::wstring& out, const int32_t* value) {
    out = enum2_param_text(value);
}
inline void graph_lines_text_into(std::wstring& out, const int32_t* value) {
    out = graph_lines_text(value);
}
inline void enum3_param_text_into(std::wstring& out, const int32_t* value) {
    out = enum3_param_text(value);
}
inline void scale_mode_text_into(std::wstring& out, const int32_t* value) {
    out = scale_mode_text(value);
}
inline void scale_fixed_text_into(std::wstring& out, const uint8_t* value) {
    out = scale_fixed_text(value);
}
inline void cursor_type_text_into(std::wstring& out, const int32_t* value) {
    out = cursor_type_text(value);
}
inline void primary_cursor_value_text_into(std::wstring& out, const uint8_t* value,
                                           int32_t complex) {
    out = primary_cursor_value_text(value, complex);
}
inline void primary_cursor_axis_text_into(std::wstring& out, const uint8_t* value,
                                          int32_t complex) {
    out = primary_cursor_axis_text(value, complex);
}
inline void averaging_text_into(std::wstring& out, const int32_t* value) {
    out = averaging_text(value);
}
inline void averaging_mode_text_into(std::wstring& out, const int32_t* value, bool new_code) {
    out = averaging_mode_text(value, new_code);
}
inline void averaging_statistic_text_into(std::wstring& out, const int32_t* value) {
    out = averaging_statistic_text(value);
}
inline void window_text_into(std::wstring& out, const int32_t* value) {
    out = window_text(value);
}
inline void octave_bands_text_into(std::wstring& out, const int32_t* value) {
    out = octave_bands_text(value);
}
inline void octave_range_text_into(std::wstring& out, const int32_t* value) {
    out = octave_range_text(value);
}
inline void frequency_weighting_text_into(std::wstring& out, const int32_t* value) {
    out = frequency_weighting_text(value);
}
inline void trigger_mode_text_into(std::wstring& out, const int32_t* value) {
    out = trigger_mode_text(value);
}
inline void runup_mode_text_into(std::wstring& out, const int32_t* value) {
    out = runup_mode_text(value);
}
inline void rec_play_speed_text_into(std::wstring& out, const int32_t* value) {
    out = rec_play_speed_text(value);
}
inline void rec_analysis_start_text_into(std::wstring& out, const int32_t* value) {
    out = rec_analysis_start_text(value);
}
inline void route_start_button_text_into(std::wstring& out, const int32_t* value) {
    out = route_start_button_text(value);
}
inline void foundation_text_into(std::wstring& out, const uint8_t* value) {
    out = foundation_text(value);
}
inline void iso_group_text_into(std::wstring& out, const uint8_t* value) {
    out = iso_group_text(value);
}
inline void iso_class_text_into(std::wstring& out, const uint8_t* value) {
    out = iso_class_text(value);
}
inline void subtype_text_into(std::wstring& out, int32_t code) {
    out = subtype_text(code);
}
inline void icp_label_into(std::wstring& out) {
    out = icp_label();
}
inline void foundation_label_into(std::wstring& out) {
    out = foundation_label();
}
inline void iso_group_label_into(std::wstring& out) {
    out = iso_group_label();
}
inline void pulses_per_rotation_label_into(std::wstring& out) {
    out = pulses_per_rotation_label();
}
inline void pretrigger_percent_label_into(std::wstring& out) {
    out = pretrigger_percent_label();
}
inline void runup_trigger_mode_label_into(std::wstring& out) {
    out = runup_trigger_mode_label();
}
inline void runup_time_label_into(std::wstring& out) {
    out = runup_time_label();
}
inline void runup_speed_label_into(std::wstring& out) {
    out = runup_speed_label();
}
