#pragma once
// The words of the balancers: names of runs and correction weights, messages tied to a
// plane or a measuring point, the result warnings of the advanced balancer, the words of
// the balancer settings and the markers of the angle counting direction.
//
// Setting words take a pointer: null gives the missing text "???", a value outside the
// list the unknown text "???". Each text has an "_into" form. Callable from any thread.

#include <cstdint>
#include <string>
#include <vector>

// Run r of a balancing with t trial runs: 0 "Initial Run"; 1 to t "Trial Run" (with its
// number when t > 1); after them "Correction Run n", counted from 1.
std::wstring run_name(int32_t run, int32_t trial_runs);
// "Correction Weight n" counted from the first correction index; "???" before it.
std::wstring correction_weight_name(int32_t index, int32_t first_correction_index);
// "Plane 2: message" when per_plane is set, else the message.
std::wstring plane_message(const std::wstring& message, bool per_plane, int32_t plane);
// "Point B: message" when per_point is set, else the message.
std::wstring point_message(const std::wstring& message, bool per_point, int32_t point);
// The letter 'A' + index.
std::wstring index_letter(int32_t index);

// The result messages of the balancer, each for a plane or a point as above.
std::wstring trial_low_effect_message(bool per_plane, int32_t plane);
std::wstring trial_not_defined_message(bool per_plane, int32_t plane);
std::wstring amplitude_error_message(bool per_point, int32_t point);
std::wstring dynamic_factor_error_message(bool per_point, int32_t point);
std::wstring speed_change_message(bool per_point, int32_t point);
std::wstring speed_error_message(bool per_point, int32_t point);
std::wstring undefined_values_message(bool per_point, int32_t point);
std::wstring unstable_phase_message(bool per_point, int32_t point);

// The texts of the set warning bits of the advanced balancer, in the order of bits 0, 1,
// 4, 2, 5, 6, 7, 3, then "Unknown Error" for bit 31.
std::vector<std::wstring> balancer_warning_texts(uint32_t flags);

// 0 "L2", 1 "L∞", other "L?"; the ASCII form writes "Linf".
std::wstring norm_name(int32_t kind);
std::wstring norm_name_ascii(int32_t kind);
// "%.2f" below 1, else "%.0f".
std::wstring format_balancing_value(double value);
// "same as balancing speed" for a speed below the smallest normal double (0, negative);
// else 3 significant digits, trimmed.
std::wstring format_balancing_speed(double speed);

// 0 "right", 1 "left".
std::wstring look_direction_text(const int32_t* value);
// 0 "CW", 1 "CCW", 2 "undef".
std::wstring rotation_direction_text(const int32_t* value);
// 0 "online meter", 1 "single".
std::wstring measuring_mode_text(const int32_t* value);
// 0 and 2 "intermediate rotor", 1 and 6 "overhung rotor", 3 "2 outside rotors", 4 and 5
// "undef".
std::wstring rotor_image_text(const int32_t* value);
// 1 "1", 2 "2".
std::wstring plane_count_text(int32_t planes);
// 0 "as plane 1", 1 and 2 "not used", 3 and more the number.
std::wstring components_text(uint8_t value);
// Below 3 "not used", else the number.
std::wstring components_count_text(uint8_t value);
// "yes" / "no".
std::wstring flag_yes_no_text(uint8_t flag);

// Angles counted against the rotation (set) or with it (clear): "ᴬᴿ" / "ᵂᴿ".
std::wstring direction_marker(bool against_rotation);
// "°ᴬᴿ" / "°ᵂᴿ".
std::wstring degree_direction_marker(bool against_rotation);
// "°ar" / "°wr".
std::wstring degree_direction_marker_ascii(bool against_rotation);
// "against rotation (°ᴬᴿ)" / "with rotation (°ᵂᴿ)".
std::wstring angle_counting_text(const bool* against_rotation);

inline void run_name_into(std::wstring& out, int32_t run, int32_t trial_runs) {
    out = run_name(run, trial_runs);
}
inline void correction_weight_name_into(std::wstring& out, int32_t index,
                                        int32_t first_correction_index) {
    out = correction_weight_name(index, first_correction_index);
}
inline void plane_message_into(std::wstring& out, const std::wstring& message, bool per_plane,
                               int32_t plane) {
    out = plane_message(message, per_plane, plane);
}
inline void point_message_into(std::wstring& out, const std::wstring& message, bool per_point,
                               int32_t point) {
    out = point_message(message, per_point, point);
}
inline void index_letter_into(std::wstring& out, int32_t index) {
    out = index_letter(index);
}
inline void norm_name_into(std::wstring& out, int32_t kind) {
    out = norm_name(kind);
}
inline void norm_name_ascii_into(std::wstring& out, int32_t kind) {
    out = norm_name_ascii(kind);
}
inline void format_balancing_value_into(std::wstring& out, double value) {
    out = format_balancing_value(value);
}
inline void format_balancing_speed_into(std::wstring& out, double speed) {
    out = format_balancing_speed(speed);
}
inline void look_direction_text_into(std::wstring& out, const int32_t* value) {
    out = look_direction_text(value);
}
inline void rotation_direction_text_into(std::wstring& out, const int32_t* value) {
    out = rotation_direction_text(value);
}
inline void measuring_mode_text_into(std::wstring& out, const int32_t* value) {
    out = measuring_mode_text(value);
}
inline void rotor_image_text_into(std::wstring& out, const int32_t* value) {
    out = rotor_image_text(value);
}
inline void plane_count_text_into(std::wstring& out, int32_t planes) {
    out = plane_count_text(planes);
}
inline void components_text_into(std::wstring& out, uint8_t value) {
    out = components_text(value);
}
inline void components_count_text_into(std::wstring& out, uint8_t value) {
    out = components_count_text(value);
}
inline void flag_yes_no_text_into(std::wstring& out, uint8_t flag) {
    out = flag_yes_no_text(flag);
}
inline void direction_marker_into(std::wstring& out, bool against_rotation) {
    out = direction_marker(against_rotation);
}
inline void degree_direction_marker_into(std::wstring& out, bool against_rotation) {
    out = degree_direction_marker(against_rotation);
}
inline void degree_direction_marker_ascii_into(std::wstring& out, bool against_rotation) {
    out = degree_direction_marker_ascii(against_rotation);
}
inline void angle_counting_text_into(std::wstring& out, const bool* against_rotation) {
    out = angle_counting_text(against_rotation);
}
