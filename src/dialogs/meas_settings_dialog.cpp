#include "dialogs/meas_settings_dialog.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "instrument/instrument.h"
#include "dialogs/value_entry.h"
#include "system/stream_number.h"
#include "texts/channel_texts.h"
#include "texts/common_texts.h"
#include "texts/composite_names.h"
#include "texts/enum_setting_texts.h"
#include "texts/frequency_texts.h"
#include "texts/meas_setup_texts.h"
#include "texts/sensor_texts.h"
#include "texts/setting_texts.h"
#include "texts/unit_factors.h"
#include "texts/value_formats.h"
#include "texts/view_setting_texts.h"
#include "widgets/msg_dlg.h"

namespace {

constexpr int32_t kSourceFreerun = 0;
constexpr int32_t kSourceAmplitude = 3;

bool several_modules() {
    return instrument().moduleCount > 1;
}

// A speed (Hz) as the run-up speed limits show it: in the speed unit, three digits.
std::wstring speed_limit_text(double hz) {
    return format_speed(hz, 3, true);
}

// A float typed as a number; a text without one is read as 0.
float leading_float(const std::wstring& text) {
    return read_stream_float<float>(text).value_or(0.0f);
}

}  // namespace

void CMeasSettingsDialog::Load(const r6600::MeasTriggerSettings& settings,
                               const r6600::MeasParamLimits& limits,
                               const r6600::SensorSetupBlock& module) {
    settings_ = settings;
    limits_ = &limits;
    module_ = &module;
}

const r6600::Unit* CMeasSettingsDialog::TriggerUnit() const {
    // The channel is a byte of the settings file: only a sensor the chain holds is read.
    const r6600::AcSensorSettings* sensor =
        module_ ? module_->GetAcSensor(settings_.thresholdChannel) : nullptr;
    return sensor ? &sensor->unit : nullptr;
}

bool CMeasSettingsDialog::IsTextRow(int rowId) {
    return rowId == kLevel || rowId == kSpeedChange || rowId == kTimeChange || rowId == kHysteresis;
}

void CMeasSettingsDialog::BuildRows() {
    const bool several = several_modules();
    if (several && settings_.trigger == kSourceAmplitude)
        settings_.trigger = kSourceFreerun;
    const texts::TrigDlgSection& t = texts::TrigDlg();
    const double factor = SpeedUnitFactor();
    const int32_t mode = settings_.runupMode;
    const bool amplitude = settings_.trigger == kSourceAmplitude;
    const bool amplTacho = settings_.useAmplTacho != 0;

    AddFieldRow(analyzer_trigger_mode_label(), analyzer_trigger_mode_text(&settings_.triggerMode),
                kAnalyzerMode, settings_.triggerMode);
    AddFieldRow(runup_trigger_mode_label(), runup_mode_text(&mode), kRunupMode,
                settings_.runupMode);
    AddFieldRow(runup_speed_label(), format_value_precision(settings_.runupSpeed * factor),
                kSpeedChange, settings_.runupSpeed, mode == 2 || mode == 4);
    AddFieldRow(runup_time_label(), format_value_precision(settings_.runupTime), kTimeChange,
                settings_.runupTime, mode == 3 || mode == 4);
    AddFieldRow(append_speed_unit(t.RunupMinimumSpeed),
                settings_.runupMinSpeed == 0.0f ? texts::MeasDlg().undef
                                                : speed_limit_text(settings_.runupMinSpeed),
                kMinimumSpeed, settings_.runupMinSpeed);
    AddFieldRow(append_speed_unit(t.RunupMaximumSpeed),
                settings_.runupMaxSpeed == FLT_MAX ? texts::MeasDlg().undef
                                                   : speed_limit_text(settings_.runupMaxSpeed),
                kMaximumSpeed, settings_.runupMaxSpeed);
    AddFieldRow(trigger_source_label(), trigger_source_text(&settings_.trigger), kSource,
                settings_.trigger);
    if (!several) {
        const r6600::Unit* unit = TriggerUnit();
        std::wstring hysteresisLabel;
        label_with_unit_text(hysteresisLabel, t.AmplTachoHysteresis, unit);
        AddFieldRow(t.UseAmplTacho, yes_no_text(&settings_.useAmplTacho), kUseAmplTacho,
                    settings_.useAmplTacho);
        AddFieldRow(trigger_channel_label(), format_channel_number(&settings_.thresholdChannel, 1),
                    kChannel, settings_.thresholdChannel, amplitude || amplTacho);
        AddFieldRow(trigger_level_label_for_unit(unit),
                    format_value_precision(settings_.thresholdLevel), kLevel,
                    settings_.thresholdLevel, amplitude || amplTacho);
        AddFieldRow(hysteresisLabel, format_value_precision(settings_.amplTachoHysteresis),
                    kHysteresis, settings_.amplTachoHysteresis, amplTacho);
        AddFieldRow(t.NegativeAveraging, yes_no_text(&settings_.negAveraging), kNegativeAveraging,
                    settings_.negAveraging, amplitude);
    }
    AddFieldRow(pretrigger_percent_label(), format_int(static_cast<int32_t>(settings_.pretrigger)),
                kPretrigger, settings_.pretrigger, settings_.trigger != kSourceFreerun);
}

void CMeasSettingsDialog::FillOptions(int rowId) {
    switch (rowId) {
        case kAnalyzerMode:
            for (int32_t mode : {1, 0})
                AddOption(analyzer_trigger_mode_text(&mode), mode);
            break;
        case kRunupMode:
            for (int32_t mode = 0; mode <= 5; ++mode)
                AddOption(runup_mode_text(&mode), mode);
            break;
        case kSource:
            for (int32_t source : {0, 1, 2, 5, 3, 4}) {
                if (source == kSourceAmplitude && several_modules())
                    continue;
                AddOption(trigger_source_text(&source), source);
            }
            break;
        case kPretrigger:
            // The record's field is unsigned; the percent is its signed reading.
            for (int32_t percent : {100, 50, 25, 10, 0, -10, -25, -50, -100})
                AddOption(format_int(percent), percent);
            AddUserOption(texts::MeasDlg().user);
            break;
        case kChannel:
            AddChannelOptions(instrument().acPerModule);
            break;
        case kMinimumSpeed:
            AddOption(texts::MeasDlg().undef, 0.0f);
            AddUserOption(texts::MeasDlg().user);
            break;
        case kMaximumSpeed:
            AddOption(texts::MeasDlg().undef, FLT_MAX);
            AddUserOption(texts::MeasDlg().user);
            break;
        case kUseAmplTacho:
        case kNegativeAveraging:
            AddOption(texts::Common().yes, uint8_t(1));
            AddOption(texts::Common().no, uint8_t(0));
            break;
        default:
            break;
    }
}

void CMeasSettingsDialog::ApplyText(const std::wstring& text, int rowId) {
    const texts::TrigDlgSection& t = texts::TrigDlg();
    switch (rowId) {
        case kPretrigger: {
            const int64_t percent = read_stream_integer<int64_t>(text).value_or(0);
            const int32_t minimum = limits_ ? limits_->constantMinus100 : -100;
            const int32_t maximum = limits_ ? limits_->constant100 : 100;
            if (percent < minimum) {
                widgets::show_must_be_greater_or_equal(pretrigger_percent_label(), text,
                                                       format_int(minimum));
                keepState = true;
            } else if (percent > maximum) {
                widgets::show_must_be_less_or_equal(pretrigger_percent_label(), text,
                                                    format_int(maximum));
                keepState = true;
            } else {
                settings_.pretrigger = static_cast<uint32_t>(static_cast<int32_t>(percent));
            }
            break;
        }
        case kLevel:
            settings_.thresholdLevel = leading_float(text);
            break;
        case kSpeedChange: {
            const float smallest = limits_ ? limits_->constant001 : 0.01f;
            const double hz = std::fabs(double(leading_float(text))) / SpeedUnitFactor();
            settings_.runupSpeed =
                std::max(static_cast<float>(std::min(hz, double(FLT_MAX))), smallest);
            break;
        }
        case kTimeChange: {
            const float smallest = limits_ ? limits_->constant01 : 0.1f;
            settings_.runupTime = std::max(std::fabs(leading_float(text)), smallest);
            break;
        }
        case kMinimumSpeed:
            if (!parse_float_in_range(settings_.runupMinSpeed, GetSelectedText(), text, 0.0f,
                                      FLT_MAX))
                keepState = true;
            break;
        case kMaximumSpeed:
            if (!parse_float_in_range(settings_.runupMaxSpeed, GetSelectedText(), text, 0.0f,
                                      FLT_MAX))
                keepState = true;
            break;
        case kHysteresis: {
            const float value = leading_float(text);
            if (value > 0.0f) {
                settings_.amplTachoHysteresis = value;
            } else {
                widgets::show_must_be_greater(t.AmplTachoHysteresis, text, L"0");
                keepState = true;
            }
            break;
        }
        default:
            break;
    }
}
