#include "dialogs/global_settings_dialog.h"

#include <cmath>
#include <optional>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "dialogs/setting_file_lists.h"
#include "system/stream_number.h"
#include "texts/common_texts.h"
#include "texts/datetime_texts.h"
#include "texts/enum_setting_texts.h"
#include "texts/enum_words.h"
#include "texts/global_settings_texts.h"
#include "texts/meas_setup_texts.h"
#include "texts/number_texts.h"
#include "texts/setting_texts.h"
#include "texts/unit_factors.h"
#include "texts/value_formats.h"
#include "texts/view_setting_texts.h"
#include "widgets/layout_record.h"

namespace {

// The frequency units offered for frequencies and speeds, by unit code.
constexpr int32_t kFrequencyUnits[] = {13, 14, 25, 24};

std::wstring frequency_unit_name(int32_t code) {
    std::wstring name;
    double factor = 1.0;
    lookup_frequency_unit(code, name, factor);
    return name;
}

std::wstring wav_encoding_text(const int32_t* encoding) {
    const texts::GlobalDlgSection& t = texts::GlobalDlg();
    return texts::word_of(encoding, {&t.PCM24b, &t.PCM16b});
}

std::wstring angles_text(bool againstRotation) {
    const texts::GlobalDlgSection& t = texts::GlobalDlg();
    return againstRotation ? t.againstrotation : t.withrotation;
}

}  // namespace

void CGlobalSettingsDialog::Load(const InstrumentGlobals& globals) {
    globals_ = globals;
    languages_ = list_language_names();
    languageIndex_ = language_index(languages_, globals_.language);
}

void CGlobalSettingsDialog::LookUpFrequencyUnit() {
    frequencyUnit_.clear();
    frequencyFactor_ = 1.0;
    // A code that is no frequency unit is taken as Hz.
    if (!lookup_frequency_unit(globals_.frequencyUnit, frequencyUnit_, frequencyFactor_) ||
        !(frequencyFactor_ > 0.0) || !std::isfinite(frequencyFactor_))
        frequencyFactor_ = 1.0;
}

std::wstring CGlobalSettingsDialog::PowerFrequencyText(double hz) const {
    return power_frequency_text(&hz, frequencyFactor_);
}

void CGlobalSettingsDialog::BuildRows() {
    const texts::GlobalDlgSection& t = texts::GlobalDlg();
    const bool classic = !layout_record().IsSoftKeyLayout();
    LookUpFrequencyUnit();
    InstrumentGlobals& g = globals_;

    AddFieldRow(t.DisplayRouteValues, on_off_text(&g.routeGraphVisibility), kRouteValues,
                g.routeGraphVisibility);
    AddFieldRow(t.RouteAutosave, on_off_text(&g.routeSave), kRouteAutoSave, g.routeSave);
    AddFieldRow(t.RouteAutoforward, on_off_text(&g.routeForward), kRouteAutoForward,
                g.routeForward);
    AddFieldRow(t.CheckRouteSensors, yes_no_text(&g.checkRouteSettings), kCheckRouteSensors,
                g.checkRouteSettings);
    AddFieldRow(t.DisplaySmallValues, on_off_text(&g.smallNumVisible), kSmallValues,
                g.smallNumVisible);
    AddFieldRow(t.StopIfIcpError, on_off_text(&g.stopIfIcpError), kStopIfIcpError,
                g.stopIfIcpError);
    AddFieldRow(t.Units, units_system_text(&g.unitsType), kUnits, g.unitsType);
    AddFieldRow(t.FreqUnit, frequency_unit_name(g.frequencyUnit), kFrequencyUnit,
                g.frequencyUnit);
    AddFieldRow(t.SpeedUnit, frequency_unit_name(g.speedUnit), kSpeedUnit, g.speedUnit);
    AddFieldRow(power_frequency_label(frequencyUnit_),
                PowerFrequencyText(g.utilityFreq), kPowerFrequency, g.utilityFreq);
    AddFieldRow(t.PhaseRange, phase_range_text(&g.phaseRange), kPhaseRange, g.phaseRange);
    AddFieldRow(t.SpectraInCascade, fmt::sprintf(L"%d", g.cascadeSpectra), kCascade,
                g.cascadeSpectra);
    if (classic) {
        AddFieldRow(t.DateFormat, date_format_pattern_text(&g.dateFormat), kDateFormat,
                    g.dateFormat);
        if (languages_.size() > 1)
            AddPlainRow(t.Language, g.language, kLanguage);
    }
    AddFieldRow(t.AlignGraphs, on_off_text(&g.alignGraphs), kAlignGraphs, g.alignGraphs);
    AddFieldRow(t.Grid, on_off_text(&g.graphGrid), kGrid, g.graphGrid);
    AddFieldRow(t.CursorType, global_cursor_type_text(&g.cursorType), kCursorType, g.cursorType);
    AddFieldRow(t.RecPlaySpeed, rec_play_speed_text(&g.recPlaySpeed), kRecPlaySpeed,
                g.recPlaySpeed);
    AddFieldRow(t.RecAnalysisStart, rec_analysis_start_text(&g.recPlayStart), kRecPlayStart,
                g.recPlayStart);
    AddFieldRow(t.WavEncoding, wav_encoding_text(&g.wavEncoding), kWavEncoding, g.wavEncoding);
    AddFieldRow(t.AnglesCounting, angles_text(g.anglesCounting), kAnglesCounting,
                g.anglesCounting);
}

void CGlobalSettingsDialog::FillOptions(int rowId) {
    const texts::GlobalDlgSection& t = texts::GlobalDlg();
    const texts::CommonSection& c = texts::Common();
    switch (rowId) {
        case kRouteValues:
        case kSmallValues:
        case kStopIfIcpError:
        case kAlignGraphs:
        case kGrid:
            AddOption(c.on, true);
            AddOption(c.off, false);
            break;
        case kRouteAutoSave:
        case kRouteAutoForward:
            AddOption(c.on, true);
            if (globals_.routeGraphVisibility)
                AddOption(c.off, false);
            break;
        case kCheckRouteSensors:
            AddOption(c.yes, true);
            AddOption(c.no, false);
            break;
        case kUnits:
            for (int32_t type = 0; type <= 2; ++type)
                AddOption(units_system_text(&type), type);
            break;
        case kFrequencyUnit:
        case kSpeedUnit:
            for (int32_t code : kFrequencyUnits)
                AddOption(frequency_unit_name(code), code);
            break;
        case kPowerFrequency:
            for (double hz : {0.0, 50.0, 60.0})
                AddOption(PowerFrequencyText(hz), hz);
            AddUserOption(texts::MeasDlg().user);
            break;
        case kPhaseRange:
            for (int32_t range = 0; range <= 1; ++range)
                AddOption(phase_range_text(&range), range);
            break;
        case kCascade:
            for (int32_t count : {32, 64, 128, 512, 1024})
                AddOption(fmt::sprintf(L"%d", count), count);
            break;
        case kDateFormat:
            for (int32_t format = 0; format <= 2; ++format)
                AddOption(date_format_pattern_text(&format), format);
            break;
        case kLanguage:
            for (size_t i = 0; i < languages_.size(); ++i)
                AddOption(languages_[i], int32_t(i));
            break;
        case kCursorType:
            for (int32_t type = 0; type <= 1; ++type)
                AddOption(global_cursor_type_text(&type), type);
            break;
        case kRecPlaySpeed:
            for (int32_t speed = 0; speed <= 1; ++speed)
                AddOption(rec_play_speed_text(&speed), speed);
            break;
        case kRecPlayStart:
            for (int32_t start = 0; start <= 3; ++start)
                AddOption(rec_analysis_start_text(&start), start);
            break;
        case kWavEncoding:
            for (int32_t encoding = 0; encoding <= 1; ++encoding)
                AddOption(wav_encoding_text(&encoding), encoding);
            break;
        case kAnglesCounting:
            AddOption(t.withrotation, false);
            AddOption(t.againstrotation, true);
            break;
        default:
            break;
    }
}

void CGlobalSettingsDialog::SelectCurrentOption(int rowId) {
    // The language row has no field of its own: its option is found by its position.
    if (rowId == kLanguage && OptionList() && languageIndex_ >= 0 &&
        unsigned(languageIndex_) < OptionList()->Count()) {
        OptionList()->Select(unsigned(languageIndex_), true);
        return;
    }
    ModalParamDlg::SelectCurrentOption(rowId);
}

void CGlobalSettingsDialog::ApplyOption() {
    if (GetSelectedId() == kLanguage) {
        int32_t index = 0;
        if (ChosenOptionValue(index))
            choose_language(languages_, index, languageIndex_, globals_.language);
        return;
    }
    ApplyOptionBytes();
    if (!globals_.routeGraphVisibility)
        globals_.routeSave = true;
}

void CGlobalSettingsDialog::ApplyText(const std::wstring& text, int rowId) {
    if (rowId != kPowerFrequency)
        return;
    const std::optional<double> read = read_stream_float<double>(text);
    if (!read) {
        keepState = true;
        return;
    }
    // Typed in the shown unit, kept in Hz.
    globals_.utilityFreq = std::fabs(*read) / frequencyFactor_;
}
