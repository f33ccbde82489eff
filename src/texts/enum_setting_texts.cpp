#include "texts/enum_setting_texts.h"


#include "core/definitions.h"
#include "core/sampling_tables.h"
#include "system/display_text_helpers.h"
#include "texts/balancing_texts.h"
#include "texts/common_texts.h"
#include "texts/enum_words.h"
#include "texts/frequency_texts.h"
#include "texts/global_settings_texts.h"
#include "texts/graph_texts.h"
#include "texts/limits_texts.h"
#include "texts/meas_setup_texts.h"
#include "texts/number_texts.h"
#include "texts/sensor_texts.h"
#include "texts/subtype_texts.h"
#include "texts/translated_format.h"
#include "texts/unit_factors.h"

using texts::word_of;

namespace {

// The words that no section holds; they are the same in every language.
const std::wstring kSynchronized = L"synchronized";
const std::wstring kOctaveBands[] = {L"1/1", L"1/3", L"1/12", L"1/24"};
const std::wstring kWeightingLetters[] = {L"A", L"B", L"C", L"D"};
const std::wstring kGroupDigits[] = {L"1", L"2", L"3", L"4"};

// The ISO class byte: bits 0 to 5 the machine group, bit 6 the foundation.
constexpr uint8_t kIsoGroupMask = 0x3F;
constexpr uint8_t kIsoFlexibleBit = 0x40;
constexpr int32_t kIsoGroupCount = 4;

}  // namespace

// --- Graph properties ------------------------------------------------------------------

std::wstring enum2_param_text(const int32_t* value) {
    const texts::GraphPropertiesDlgSection& s = texts::GraphPropertiesDlg();
    return word_of(value, {&s.GraphLinesContinuous, &s.GraphLinesDiscrete});
}

std::wstring graph_lines_text(const int32_t* value) {
    const texts::GraphPropertiesDlgSection& s = texts::GraphPropertiesDlg();
    return word_of(value, {&s.GraphLinesContinuous, &s.GraphLinesDiscrete, &s.GraphLinesBoth});
}

std::wstring enum3_param_text(const int32_t* value) {
    const texts::GraphPropertiesDlgSection& s = texts::GraphPropertiesDlg();
    return word_of(value, {&s.AxeLinear, &s.AxeLogaritmic, &s.AxeDb});
}

std::wstring scale_mode_text(const int32_t* value) {
    const texts::GraphPropertiesDlgSection& s = texts::GraphPropertiesDlg();
    return word_of(value, {&s.ScaleMax, &s.ScaleAuto, &s.ScaleFix});
}

std::wstring scale_fixed_text(const uint8_t* value) {
    if (value == nullptr)
        return kMissingText;
    const texts::GraphPropertiesDlgSection& s = texts::GraphPropertiesDlg();
    return *value == 0 ? s.ScaleAuto : s.ScaleFix;
}

std::wstring cursor_type_text(const int32_t* value) {
    const texts::GraphPropertiesDlgSection& s = texts::GraphPropertiesDlg();
    return word_of(
        value, {&s.CursorTypeSingle, &s.CursorTypeHarm, &s.CursorTypeSideband, &s.CursorTypeDelta});
}

std::wstring primary_cursor_value_text(const uint8_t* value, int32_t complex) {
    if (value == nullptr)
        return kMissingText;
    const texts::GraphPropertiesDlgSection& s = texts::GraphPropertiesDlg();
    if (*value == 2)
        return s.PrimaryCursorCoh;
    if (complex == 1)
        return *value == 1 ? s.PrimaryCursorImag : s.PrimaryCursorReal;
    return *value == 1 ? s.PrimaryCursorPhase : s.PrimaryCursorAmpl;
}

std::wstring primary_cursor_axis_text(const uint8_t* value, int32_t complex) {
    if (value == nullptr)
        return kMissingText;
    const texts::GraphPropertiesDlgSection& s = texts::GraphPropertiesDlg();
    if (complex == 1)
        return *value == 1 ? s.PrimaryCursorB : s.PrimaryCursorA;
    return *value == 1 ? s.PrimaryCursorY : s.PrimaryCursorX;
}

// --- Measurement settings ----------------------------------------------------------------

std::wstring enum2_param_text2(const int32_t* value) {
    if (value == nullptr)
        return kUnknownText;
    const texts::MeasDlgSection& s = texts::MeasDlg();
    return word_of(value, {&s.SamplingStandard, &s.SamplingFast});
}

std::wstring averaging_text(const int32_t* value) {
    const texts::MeasDlgSection& s = texts::MeasDlg();
    return word_of(value, {&s.AvgTypeLinear, &s.AvgTypePeakHold, &s.AvgTypeExponential});
}

std::wstring averaging_mode_text(const int32_t* value, bool new_code) {
    const texts::MeasDlgSection& s = texts::MeasDlg();
    if (new_code) {
        return word_of(value, {&s.AvgTypeLinear, &s.AvgTypePeakHold, &s.AvgTypeExponential,
                               &s.AvgTypeTimeSynchro});
    }
    if (value == nullptr)
        return kMissingText;
    const int32_t converted = r6600::to_new_mode_code(*value);
    return word_of(&converted, {&s.AvgTypeLinear, &s.AvgTypePeakHold, &s.AvgTypeExponential});
}

std::wstring averaging_statistic_text(const int32_t* value) {
    const texts::MeasDlgSection& s = texts::MeasDlg();
    return word_of(value,
                   {&s.AvgTypeLinear, &s.AvgTypeMaximum, &s.AvgTypeMinimum, &s.AvgTypeMedian});
}

std::wstring window_text(const int32_t* value) {
    const texts::MeasDlgSection& s = texts::MeasDlg();
    return word_of(value, {&s.WinHanning, &s.WinRectangular, &s.WinTransient, &s.WinExponential,
                           &s.WinFlatTop});
}

std::wstring octave_bands_text(const int32_t* value) {
    return word_of(value, {&kOctaveBands[0], &kOctaveBands[1], &kOctaveBands[2], &kOctaveBands[3]});
}

std::wstring octave_range_text(const int32_t* value) {
    if (value == nullptr)
        return kMissingText;
    if (!r6600::octave_range_known(*value))
        return kUnknownText;
    return format_fmin(r6600::octave_lower_edge_hz(*value), true) + L"-" +
           format_fmin(r6600::octave_upper_edge_hz(*value), true);
}

std::wstring frequency_weighting_text(const int32_t* value) {
    return word_of(value, {&texts::MeasDlg().OctFrequencyWeightingNone, &kWeightingLetters[0],
                           &kWeightingLetters[1], &kWeightingLetters[2], &kWeightingLetters[3]});
}

// --- Trigger, run-up and recorder settings -------------------------------------------------

std::wstring trigger_mode_text(const int32_t* value) {
    const texts::TrigDlgSection& s = texts::TrigDlg();
    return word_of(
        value, {&s.TrigmodeSingle, &s.TrigmodeRetrig, &s.RunupModeAsap, &s.RunupModeTime,
                &s.RunupModeSpeed, &s.RunupModeManual, &kSynchronized, &s.RunupModeTimeOrSpeed});
}

std::wstring runup_mode_text(const int32_t* value) {
    const texts::TrigDlgSection& s = texts::TrigDlg();
    return word_of(value, {&s.RunupModeAsap, &s.RunupModeManual, &s.RunupModeSpeed,
                           &s.RunupModeTime, &s.RunupModeTimeOrSpeed, &s.RunupModeAsapAll});
}

std::wstring rec_play_speed_text(const int32_t* value) {
    const texts::GlobalDlgSection& s = texts::GlobalDlg();
    return word_of(value, {&s.RecPlaySpeedFast, &s.RecPlaySpeedRealTime});
}

std::wstring rec_analysis_start_text(const int32_t* value) {
    const texts::GlobalDlgSection& s = texts::GlobalDlg();
    return word_of(value, {&s.RecAnalysisStartContinue, &s.RecAnalysisStartBegin,
                           &s.RecAnalysisStartAgain, &s.RecAnalysisStartAsk});
}

std::wstring route_start_button_text(const int32_t* value) {
    const texts::GlobalDlgSection& s = texts::GlobalDlg();
    return word_of(value, {&s.RouteSTARTButtonStart, &s.RouteSTARTButtonStartNext});
}

// --- ISO evaluation ----------------------------------------------------------------------

std::wstring foundation_text(const uint8_t* value) {
    if (value == nullptr)
        return kMissingText;
    const int32_t code = *value;
    const texts::IsoSettingsDlgSection& s = texts::IsoSettingsDlg();
    return word_of(&code, {&s.FoundationRigid, &s.FoundationFlexible});
}

std::wstring iso_group_text(const uint8_t* value) {
    if (value == nullptr)
        return kMissingText;
    const int32_t code = *value;
    return word_of(&code, {&texts::IsoSettingsDlg().GroupUndef, &kGroupDigits[0], &kGroupDigits[1],
                           &kGroupDigits[2], &kGroupDigits[3]});
}

std::wstring iso_class_text(const uint8_t* value) {
    if (value == nullptr)
        return kMissingText;
    const texts::IsoSettingsDlgSection& s = texts::IsoSettingsDlg();
    int32_t group = *value & kIsoGroupMask;
    if (group > kIsoGroupCount)
        group = 0;
    if (group == 0)
        return s.NotUsed;
    std::wstring foundation =
        (*value & kIsoFlexibleBit) != 0 ? s.FoundationFlexible : s.FoundationRigid;
    utils::upper_first(foundation, 1);
    return s.Group + kGroupDigits[group - 1] + L", " + foundation;
}

// --- Names by code -------------------------------------------------------------------------

std::wstring subtype_text(int32_t code) {
    if (code < 0 || static_cast<std::size_t>(code) >= texts::kSubtypeNames.size())
        return kUnknownText;
    return texts::Subtypes().*texts::kSubtypeNames[static_cast<std::size_t>(code)];
}

void quantity_name_text(std::wstring& out, const int32_t* code) {
    if (code == nullptr) {
        out = kMissingText;
        return;
    }
    const texts::CommonSection& c = texts::Common();
    switch (*code) {
        case 0:
        case 1:
            out = L"-";
            return;
        case 2:
            out = c.DisplacementLength;
            return;
        case 3:
            out = c.Velocity;
            return;
        case 4:
            out = c.Acceleration;
            return;
        case 5:
            out = c.Temperature;
            return;
        case 6:
            out = c.Voltage;
            return;
        case 7:
            out = c.Speed;
            return;
        case 8:
            out = c.Mass;
            return;
        case 9:
            out = c.Time;
            return;
        case 10:
            out = c.Pressure;
            return;
        case 11:
            out = c.Force;
            return;
        case 12:
            out = c.Power;
            return;
        case 13:
            out = c.Current;
            return;
        case 14:
            out = c.Angle;
            return;
        case 16:
            out = c.Area;
            return;
        case 17:
            out = c.Volume;
            return;
        case 18:
            out = c.VolumetricFlow;
            return;
        case 19:
            out = c.Torque;
            return;
        case 20:
            out = c.Energy;
            return;
        case 22:
            out = texts::Balancer().Unbalance;
            return;
        default:
            // 15 and 21 are no quantities of the unit table.
            out = kUnknownText;
            return;
    }
}

// --- Fixed row labels ------------------------------------------------------------------------

std::wstring icp_label() {
    return texts::SensorDlg().Icp;
}

std::wstring foundation_label() {
    return texts::IsoSettingsDlg().Foundation;
}

std::wstring iso_group_label() {
    return texts::IsoSettingsDlg().Group;
}

std::wstring pulses_per_rotation_label() {
    return texts::TachoSensorDlg().TachoPulsesPerRotation;
}

std::wstring pretrigger_percent_label() {
    return texts::TrigDlg().Pretrig;
}

std::wstring runup_trigger_mode_label() {
    return texts::TrigDlg().RunupTriggerMode;
}

std::wstring runup_time_label() {
    return texts::TrigDlg().RunupTime;
}

std::wstring runup_speed_label() {
    return texts::format_translated(texts::TrigDlg().RunupSpeed, SpeedUnitName());
}
