/*
 * Turns setting values into the words or numbers shown for them. Most functions take the current
 * text section, list pointers to its words in value order and let word_of pick the entry, so the
 * position in a list is the setting's numeric value. Flags go through flag_word, and settings that
 * mix words with counts test the special values first and print the rest with decimal. Results are
 * strings of their own, so a caller's text does not change when a section's texts are replaced
 * later.
 */
#include "texts/setting_texts.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include "params/bearing_definition.h"
#include "params/data_cell_graph_settings.h"
#include "texts/bearing_texts.h"
#include "texts/common_texts.h"
#include "texts/enum_words.h"
#include "texts/gallery_texts.h"
#include "texts/global_settings_texts.h"
#include "texts/graph_texts.h"
#include "texts/meas_setup_texts.h"
#include "texts/menu_texts.h"
#include "texts/number_texts.h"
#include "texts/recording_texts.h"
#include "texts/sensor_texts.h"
#include "texts/tevra_settings_texts.h"
#include "texts/unit_texts.h"
#include "texts/value_settings.h"

using texts::word_of;

namespace {

// Widening to int64_t holds each int32_t and uint8_t value passed in, so negative counts keep
// their sign.
std::wstring decimal(int64_t value) {
    return fmt::format(L"{}", value);
}

// A byte flag counts as set for any non-zero value, so 2 gives the same word as 1.
std::wstring flag_word(const uint8_t* flag, const std::wstring& set, const std::wstring& clear) {
    if (flag == nullptr)
        return kMissingText;
    return *flag != 0 ? set : clear;
}

std::wstring flag_word(const bool* flag, const std::wstring& set, const std::wstring& clear) {
    if (flag == nullptr)
        return kMissingText;
    return *flag ? set : clear;
}

}  // namespace

std::wstring on_off_text(const uint8_t* flag) {
    return flag_word(flag, texts::Common().on, texts::Common().off);
}

std::wstring on_off_text(const bool* flag) {
    return flag_word(flag, texts::Common().on, texts::Common().off);
}

std::wstring yes_no_text(const uint8_t* flag) {
    return flag_word(flag, texts::Common().yes, texts::Common().no);
}

std::wstring yes_no_text(const bool* flag) {
    return flag_word(flag, texts::Common().yes, texts::Common().no);
}

std::wstring no_text(const int32_t* value) {
    return word_of(value, {&texts::Common().no});
}

std::wstring off_or_count_text(const uint8_t* value) {
    if (value == nullptr)
        return kMissingText;
    return *value <= 1 ? texts::Common().off : decimal(*value);
}

std::wstring off_or_count_text(const int32_t* value) {
    if (value == nullptr)
        return kMissingText;
    // The cast turns a negative value into a large unsigned one: -1 becomes 4294967295, fails the
    // test and is printed as "-1" from the uncast value.
    return static_cast<uint32_t>(*value) <= 1 ? texts::Common().off : decimal(*value);
}

std::wstring count_text(const int32_t* value) {
    return value == nullptr ? std::wstring(kMissingText) : decimal(*value);
}

std::wstring length_or_undef_text(const int32_t* value) {
    if (value == nullptr)
        return kMissingText;
    return *value == 0 ? texts::RunupGlobals().LengthUndef : decimal(*value);
}

std::wstring runup_time_unit_text(const int32_t* value) {
    const texts::RunupGlobalsTimeUnitsSection& s = texts::RunupGlobalsTimeUnits();
    return word_of(value, {&s.days, &s.hours, &s.minutes});
}

std::wstring trend_time_axis_text(const int32_t* value) {
    const texts::RunupGlobalsSection& s = texts::RunupGlobals();
    return word_of(value, {&s.TrendTimeAxeRelative, &s.TrendTimeAxeRealTime});
}

std::wstring detection_text(const int32_t* value) {
    const texts::MeasDlgSection& s = texts::MeasDlg();
    // Reordering this list changes which word a value shows; 3, for instance, picks the crest
    // entry because counting starts at 0.
    return word_of(value, {&s.DetectRMS, &s.DetectTrue0P, &s.DetectTruePP, &s.DetectCrest,
                           &s.DetectKurtosis, &s.DetectAvg, &s.DetectScaled0P, &s.DetectScaledPP});
}

std::wstring rms_peak_text(const int32_t* value) {
    // word_of takes pointers to strings, so these fixed words need objects to point at; being
    // static, they are built once.
    static const std::wstring kRms = L"RMS";
    static const std::wstring kPeak = L"PEAK";
    return word_of(value, {&kRms, &kPeak});
}

std::wstring band_division_text(const int32_t* value) {
    if (value == nullptr)
        return kMissingText;
    // Only 2 and 10 have words; 3 comes out as "3", so no value here ends in the unknown text.
    if (*value == 2)
        return texts::MeasDlg().octave;
    if (*value == 10)
        return texts::MeasDlg().decade;
    return decimal(*value);
}

std::wstring frf_result_type_text(const int32_t* value) {
    const texts::MeasDlgSection& s = texts::MeasDlg();
    return word_of(value, {&s.FrespResultTypeH1, &s.FrespResultTypeH2, &s.FrespResultTypeH3,
                           &s.FrespResultTypePAS});
}

std::wstring frf_kind_text(const int32_t* kind) {
    const texts::GraphPropertiesDlgSection& s = texts::GraphPropertiesDlg();
    std::wstring text =
        word_of(kind, {&s.default_, &s.accelerance, &s.mobility, &s.compliance, &s.dynamicmass,
                       &s.mechanicalimpedance, &s.dynamicstiffness});
    // Only kinds 1 to 6 carry units. Kind 0 returns its bare word, and null or an out-of-range
    // kind returns the text word_of chose before *kind can reach the unit lookup.
    if (kind == nullptr || *kind < 1 || *kind > 6)
        return text;
    // The pair is kept in a named local because unit_text_copy is given the addresses of its
    // members. With first = N and second = g the label ends in "[g / N]".
    const std::pair<r6600::Unit, r6600::Unit> units =
        r6600::frf_unit_pair(*kind, {r6600::kUnitEmpty, r6600::kUnitEmpty}, texts::frf_units());
    // The pair is (denominator, numerator); the label reads numerator over denominator.
    return text + L" [" + unit_text_copy(&units.second) + L" / " + unit_text_copy(&units.first) +
           L"]";
}

std::wstring spectrum_kind_text(const int32_t* value) {
    const texts::GraphPropertiesDlgSection& s = texts::GraphPropertiesDlg();
    return word_of(value, {&s.AmplitudeSpectrum, &s.PowerSpectrum, &s.AmplitudeSpectralDensity,
                           &s.PowerSpectralDensity, &s.EnergySpectralDensity});
}

std::wstring axis_z_text(const int32_t* value) {
    const texts::GraphPropertiesDlgSection& s = texts::GraphPropertiesDlg();
    return word_of(value, {&s.AxeZTime, &s.AxeZSpeed, &s.AxeZRegular});
}

std::wstring order_z_text(const int32_t* value) {
    const texts::GraphPropertiesDlgSection& s = texts::GraphPropertiesDlg();
    return word_of(value, {&s.OrderZFirstInFront, &s.OrderZLastInFront});
}

std::wstring global_cursor_type_text(const int32_t* value) {
    const texts::GlobalDlgSection& s = texts::GlobalDlg();
    return word_of(value, {&s.CursorTypeLinear, &s.CursorTypeMaxs});
}

std::wstring color_scheme_text(const int32_t* value, const std::wstring& user_scheme_name) {
    const texts::GlobalDlgSection& s = texts::GlobalDlg();
    // The third word comes from the caller, not from a section, so value 2 shows the name as
    // passed.
    return word_of(value, {&s.ColorSchemeBlack, &s.ColorSchemeWhite, &user_scheme_name});
}

std::wstring button_text_color_text(uint32_t color) {
    // All 32 bits are compared, so a colour with its top byte set, such as 0xFF000000, matches
    // neither test and gives the unknown text.
    if (color == 0)
        return texts::GlobalDlg().ButtonTextColorBlack;
    if (color == 0xFFFFFF)
        return texts::GlobalDlg().ButtonTextColorWhite;
    return kUnknownText;
}

std::wstring interface_style_text(const int32_t* value) {
    if (value == nullptr)
        return kMissingText;
    const texts::GlobalDlgSection& s = texts::GlobalDlg();
    // The words are joined with a fixed suffix on each call, so there is no ready string for
    // word_of to point at. Styles 0 and 1 share a word and differ only in the suffix.
    switch (*value) {
        case 0:
            return s.InterfaceStyleOld + L" (KT7 I)";
        case 1:
            return s.InterfaceStyleOld + L" (KT7 II)";
        case 2:
            return s.InterfaceStyleNew + L" (KT9)";
        default:
            return kUnknownText;
    }
}

// The minutes come by value, so there is no missing text here; a negative number is printed as it
// is.
std::wstring display_turnoff_text(int32_t minutes) {
    return minutes == 0 ? texts::GlobalDlg().DisplayTurnoffNever : decimal(minutes);
}

std::wstring ir_camera_colors_text(const int32_t* value) {
    const texts::IRCameraSection& s = texts::IRCamera();
    return word_of(value, {&s.ColorSpectrumColored, &s.ColorSpectrumBaW});
}

std::wstring trig_edge_text(const int32_t* value) {
    const texts::TachoSensorDlgSection& s = texts::TachoSensorDlg();
    return word_of(value, {&s.TrigEdgeRising, &s.TrigEdgeFalling});
}

std::wstring trig_edge_caption() {
    return texts::TachoSensorDlg().TrigEdge;
}

std::wstring bearing_type_text(const int32_t* value) {
    // The last two words come from the measurement dialog section, as in bearing_definition_text,
    // so both functions name user and undefined bearings alike.
    return word_of(value, {&texts::BearingSettingsDlg().BearingTypeDatabase, &texts::MeasDlg().user,
                           &texts::MeasDlg().undef});
}

std::wstring bearing_race_text(const uint8_t* value) {
    if (value == nullptr)
        return kMissingText;
    const texts::BearingSettingsDlgSection& s = texts::BearingSettingsDlg();
    return *value == 1 ? s.RotationRaceOut : s.RotationRaceIn;
}

std::wstring bearing_definition_text(const r6600::BearingDefinition* bearing) {
    if (bearing == nullptr)
        return kMissingText;
    // Any kind other than 1 or 2 shows the bearing's own name, so a newly added kind does so too
    // until it gets a case.
    switch (bearing->GetEffectiveKind()) {
        case 2:
            return texts::MeasDlg().undef;
        case 1:
            return texts::MeasDlg().user;
        default:
            return bearing->GetName();
    }
}

std::wstring use_tacho_text(const uint8_t* flag) {
    const texts::TevraDlgSection& s = texts::TevraDlg();
    return flag_word(flag, s.UseTachoYes, s.UseTachoNo);
}

std::wstring notices_marker(bool flag) {
    if (!flag)
        return std::wstring();
    const std::wstring& word = texts::MenuProject().Notices;
    // substr(0, 1) is valid on an empty word too and yields an empty string, so the marker is then
    // "()".
    return L"(" + word.substr(0, 1) + L")";
}
