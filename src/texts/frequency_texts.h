#pragma once
// Frequency, speed and band texts: the captions of the frequency-range rows, band limits
// with their "none" and "by fmax" values, the sampling-rate and band summary that follows a
// measurement's name, and small choice words.
//
// Frequencies and speeds are kept in Hz and shown in the units chosen in the settings
// (texts/unit_factors.h). Null pointers give the missing text "???", codes outside a list
// the unknown text "???". Each text has an "_into" form. Callable from any thread.

#include <cstdint>
#include <string>

namespace r6600 {
class DataCellTypeParam;
class Unit;
}  // namespace r6600

// "Sampling Freq [Hz]".
std::wstring sampling_freq_caption();
// "Range [Hz]" for the spectra (4, 5, 11, 22), "DEMOD fmax [Hz]" for the demodulation types
// (12, 13, 14), else "Band fmax [Hz]".
std::wstring band_fmax_caption(int32_t data_type);
// "DEMOD fmin [Hz]" for 12, 13, 14, else "Band fmin [Hz]".
std::wstring band_fmin_caption(int32_t data_type);
// The text followed by " [", the speed unit's name and "]".
std::wstring append_speed_unit(const std::wstring& text);

// "none" for 0 unless show_zero is set; else "%.1f" in the frequency unit with trailing
// "0", "." and "," removed ("12.5", "1000").
std::wstring format_fmin(double hz, bool show_zero);
std::wstring format_fmin_param(const float* hz, bool show_zero);
// "by fmax" for 0 unless show_zero is set; else as format_fmin.
std::wstring format_fmax(double hz, bool show_zero);
std::wstring format_fmax_param(const float* hz, bool show_zero);
// format_fmin's number (the missing text for null) directly followed by the unit's name:
// "12.5Hz", "???Hz".
std::wstring format_frequency_with_unit(const float* hz);
// An integer frequency: "%d" when the frequency unit's factor is exactly 1, else as
// format_fmin.
std::wstring format_int_frequency(const int32_t* hz);

// The summary after a measurement's name: " B:10-1000Hz FS:2560Hz", " Bmin:2Hz FS:2560Hz"
// or " B:none FS:2560Hz".
std::wstring format_band_summary(const r6600::DataCellTypeParam& param);
// The lower band limit of the QVMX types or, without one, the lower demodulation limit:
// "Bmin:2Hz " or "Bmin:none "; empty when the type has neither.
std::wstring format_min_frequency_note(const r6600::DataCellTypeParam& param);
// "speed / 16" or "frequency / 16": the word in lower case and 4 x 2^code; codes above 28
// (whose count would not fit an int) give the unknown text.
std::wstring format_param_number_pair(const uint8_t* code, bool speed);
// 0 "amplitude", 1 "frequency".
std::wstring amplitude_frequency_text(const int32_t* value);

// The display text of the imperial unit when "units type" is 1, else of the metric one.
std::wstring unit_of_system(const r6600::Unit& metric, const r6600::Unit& imperial);
// The value converted from the metric to the imperial unit when "units type" is 1 (invalid
// when they do not convert), else unchanged.
double value_in_unit_system(double value, const r6600::Unit& metric, const r6600::Unit& imperial);

inline void sampling_freq_caption_into(std::wstring& out) {
    out = sampling_freq_caption();
}
inline void band_fmax_caption_into(std::wstring& out, int32_t data_type) {
    out = band_fmax_caption(data_type);
}
inline void band_fmin_caption_into(std::wstring& out, int32_t data_type) {
    out = band_fmin_caption(data_type);
}
inline void append_speed_unit_into(std::wstring& out, const std::wstring& text) {
    out = append_speed_unit(text);
}
inline void format_fmin_into(std::wstring& out, double hz, bool show_zero) {
    out = format_fmin(hz, show_zero);
}
inline void format_fmin_param_into(std::wstring& out, const float* hz, bool show_zero) {
    out = format_fmin_param(hz, show_zero);
}
inline void format_fmax_into(std::wstring& out, double hz, bool show_zero) {
    out = format_fmax(hz, show_zero);
}
inline void format_fmax_param_into(std::wstring& out, const float* hz, bool show_zero) {
    out = format_fmax_param(hz, show_zero);
}
inline void format_frequency_with_unit_into(std::wstring& out, const float* hz) {
    out = format_frequency_with_unit(hz);
}
inline void format_int_frequency_into(std::wstring& out, const int32_t* hz) {
    out = format_int_frequency(hz);
}
inline void format_band_summary_into(std::wstring& out, const r6600::DataCellTypeParam& param) {
    out = format_band_summary(param);
}
inline void format_min_frequency_note_into(std::wstring& out,
                                           const r6600::DataCellTypeParam& param) {
    out = format_min_frequency_note(param);
}
inline void format_param_number_pair_into(std::wstring& out, const uint8_t* code, bool speed) {
    out = format_param_number_pair(code, speed);
}
inline void amplitude_frequency_text_into(std::wstring& out, const int32_t* value) {
    out = amplitude_frequency_text(value);
}
inline void unit_of_system_into(std::wstring& out, const r6600::Unit& metric,
                                const r6600::Unit& imperial) {
    out = unit_of_system(metric, imperial);
}
