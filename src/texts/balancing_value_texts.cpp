/*
 * Turns balancer numbers and flags into display text, reading the words from the text sections at
 * every call, so nothing is cached here and a replaced text shows up in the next result. The
 * message functions for a plane or point pick one text and pass it through a shared prefix helper.
 * Setting values select a word by their position in a list, while counts and magnitudes are
 * formatted as numbers. Results are returned by value, so callers hold no reference into the
 * sections.
 */
#include "texts/balancing_value_texts.h"

#include <cfloat>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/app_constants.h"
#include "texts/balancer_settings_texts.h"
#include "texts/balancing_texts.h"
#include "texts/common_texts.h"
#include "texts/enum_words.h"
#include "texts/global_settings_texts.h"
#include "texts/number_texts.h"
#include "texts/printf_number.h"
#include "texts/status_texts.h"

namespace {

// The sum is formed in 64 bits, so a large index cannot overflow before the cast cuts it to 16
// bits. There is no range check: 0 gives 'A', 25 gives 'Z' and 26 gives '['.
wchar_t letter(int64_t index) {
    return static_cast<wchar_t>(static_cast<uint16_t>(L'A' + index));
}

}  // namespace

std::wstring run_name(int32_t run, int32_t trial_runs) {
    const texts::BalancerSection& s = texts::Balancer();
    if (run == 0)
        return s.InitialRunx;
    // With two trial runs, runs 1 and 2 are "Trial Run 1" and "Trial Run 2", and run 3 falls
    // through to "Correction Run 1". With no trial runs this test never holds, so run 1 is already
    // a correction run.
    if (run >= 1 && run <= trial_runs)
        return trial_runs == 1 ? s.TrialRunx : fmt::sprintf(L"%s %d", s.TrialRunx, run);
    // Widening to 64 bits before subtracting keeps extreme 32-bit arguments from overflowing.
    return fmt::sprintf(L"%s %d", s.CorrectionRunx, int64_t{run} - trial_runs);
}

std::wstring correction_weight_name(int32_t index, int32_t first_correction_index) {
    if (index < first_correction_index)
        return kMissingText;
    // The + 1 makes the first correction weight number 1: with a first index of 3, index 5 gives 5
    // - 3 + 1 = 3.
    return fmt::sprintf(L"%s %d", texts::Balancer().CorrectionWeightx,
                        int64_t{index} - first_correction_index + 1);
}

std::wstring plane_message(const std::wstring& message, bool per_plane, int32_t plane) {
    if (!per_plane)
        return message;
    // The message is an argument, not part of the format, so a percent sign in a translated text
    // is printed as it stands. The plane is counted from 0 by the caller and from 1 in the text.
    return fmt::sprintf(L"%s %d: %s", texts::Balancer().Plane, int64_t{plane} + 1, message);
}

std::wstring point_message(const std::wstring& message, bool per_point, int32_t point) {
    if (!per_point)
        return message;
    return fmt::sprintf(L"%s %c: %s", texts::Balancer().Point, letter(point), message);
}

std::wstring index_letter(int32_t index) {
    return std::wstring(1, letter(index));
}

std::wstring trial_low_effect_message(bool per_plane, int32_t plane) {
    return plane_message(texts::BalancerError().TrialLowEffect, per_plane, plane);
}

std::wstring trial_not_defined_message(bool per_plane, int32_t plane) {
    return plane_message(texts::BalancerError().TrialNotDefined, per_plane, plane);
}

std::wstring amplitude_error_message(bool per_point, int32_t point) {
    return point_message(texts::BalancerError().AmplitudeError, per_point, point);
}

std::wstring dynamic_factor_error_message(bool per_point, int32_t point) {
    return point_message(texts::BalancerError().DynamicFactorError, per_point, point);
}

std::wstring speed_change_message(bool per_point, int32_t point) {
    return point_message(texts::BalancerError().Speed, per_point, point);
}

std::wstring speed_error_message(bool per_point, int32_t point) {
    return point_message(texts::BalancerError().SpeedError, per_point, point);
}

std::wstring undefined_values_message(bool per_point, int32_t point) {
    return point_message(texts::BalancerError().UndefVals, per_point, point);
}

std::wstring unstable_phase_message(bool per_point, int32_t point) {
    return point_message(texts::BalancerError().UnstableOrUndefPhase, per_point, point);
}

std::vector<std::wstring> balancer_warning_texts(uint32_t flags) {
    const texts::BalancerErrorSection& s = texts::BalancerError();
    // Row order is output order and differs from bit order: flags 0x18 (bits 3 and 4) list
    // SpeedError before TrialLowEffect. The rows only point at the section strings.
    const struct {
        int bit;
        const std::wstring* text;
    } kOrder[] = {
        {0, &s.UndefVals},
        {1, &s.Speed},
        {4, &s.SpeedError},
        {2, &s.TrialNotDefined},
        {5, &s.DynamicFactorError},
        {6, &s.UnstableOrUndefPhase},
        {7, &s.AmplitudeError},
        {3, &s.TrialLowEffect},
        {31, &texts::Error().Unknown},
    };
    std::vector<std::wstring> list;
    // Bits without a row, 8 to 30, are skipped silently, and flags of 0 give an empty list.
    for (const auto& row : kOrder)
        if ((flags >> row.bit) & 1u)
            list.push_back(*row.text);
    return list;
}

std::wstring norm_name(int32_t kind) {
    switch (kind) {
        case 0:
            return L"L2";
        case 1:
            return L"L\u221E";
        default:
            return L"L?";
    }
}

std::wstring norm_name_ascii(int32_t kind) {
    switch (kind) {
        case 0:
            return L"L2";
        case 1:
            return L"Linf";
        default:
            return L"L?";
    }
}

std::wstring format_balancing_value(double value) {
    // The precision is chosen before rounding, so 0.999 prints as "1.00" while 1.4 prints as "1".
    // Negative values also fall below 1 and keep two decimals.
    return texts::printf_fixed(value, value < 1.0 ? 2 : 0);
}

std::wstring format_balancing_speed(double speed) {
    // A NaN fails this comparison and goes on to the number formatter.
    if (speed < DBL_MIN)
        return texts::BalancerRotorDlg().sameasbalancingspeed;
    return format_number_text(speed, 3, true, true, true, false);
}

std::wstring look_direction_text(const int32_t* value) {
    const texts::BalancerBasicDlgSection& s = texts::BalancerBasicDlg();
    // The position in the list is the setting value, so reordering the entries would change what
    // stored values mean.
    return texts::word_of(value, {&s.LookRight, &s.LookLeft});
}

std::wstring rotation_direction_text(const int32_t* value) {
    const texts::BalancerBasicDlgSection& s = texts::BalancerBasicDlg();
    return texts::word_of(value, {&s.RotationCW, &s.RotationCCW, &s.RotationUndef});
}

std::wstring measuring_mode_text(const int32_t* value) {
    const texts::BalancerBasicDlgSection& s = texts::BalancerBasicDlg();
    return texts::word_of(value, {&s.MeasmodeOnlineMeter, &s.MeasmodeSingle});
}

std::wstring rotor_image_text(const int32_t* value) {
    const texts::BalancerBasicDlgSection& s = texts::BalancerBasicDlg();
    // Entries repeat because the list has to cover values 0 to 6 without gaps; dropping a
    // duplicate would shift the words of the values after it.
    return texts::word_of(
        value, {&s.ImageIntermediateRotor, &s.ImageOverhungRotor, &s.ImageIntermediateRotor,
                &s.ImageOutsideRotors, &s.ImageUndef, &s.ImageUndef, &s.ImageOverhungRotor});
}

std::wstring plane_count_text(int32_t planes) {
    if (planes == 1)
        return L"1";
    if (planes == 2)
        return L"2";
    return kUnknownText;
}

std::wstring components_text(uint8_t value) {
    const texts::BalancerBasicDlgSection& s = texts::BalancerBasicDlg();
    if (value == 0)
        return s.ComponentsAsPlane1;
    // Zero has already returned, so this catches just 1 and 2.
    if (value <= 2)
        return s.ComponentsNone;
    return fmt::sprintf(L"%d", value);
}

// Unlike components_text, 0 has no wording of its own here and reads as not used.
std::wstring components_count_text(uint8_t value) {
    if (value < 3)
        return texts::BalancerBasicDlg().ComponentsNone;
    return fmt::sprintf(L"%d", value);
}

std::wstring flag_yes_no_text(uint8_t flag) {
    return flag != 0 ? texts::Common().yes : texts::Common().no;
}

std::wstring direction_marker(bool against_rotation) {
    return against_rotation ? r6600::kAgainstRotationSuffix : r6600::kWithRotationSuffix;
}

std::wstring degree_direction_marker(bool against_rotation) {
    return against_rotation ? r6600::kAgainstRotationDegreeSuffix
                            : r6600::kWithRotationDegreeSuffix;
}

std::wstring degree_direction_marker_ascii(bool against_rotation) {
    // Just the letters are plain ASCII; the degree sign stays U+00B0.
    return against_rotation ? L"\u00B0ar" : L"\u00B0wr";
}

std::wstring angle_counting_text(const bool* against_rotation) {
    if (against_rotation == nullptr)
        return kMissingText;
    const texts::GlobalDlgSection& s = texts::GlobalDlg();
    // Word and marker are chosen by the same flag, so they cannot disagree. The null test above
    // must stay ahead of this dereference.
    const std::wstring& word = *against_rotation ? s.againstrotation : s.withrotation;
    return word + L" (" + degree_direction_marker(*against_rotation) + L")";
}
