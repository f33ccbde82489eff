/*
 * Shows the four tacho values, offers choices for three of them and checks typed text before it
 * reaches the copy in tacho_. BuildRows binds a row to its field; a picked option goes in through
 * ApplyOptionBytes, typed text through ApplyText. There a value is stored, replaced by a limit, or
 * refused with a message and keepState set, which leaves the field as it was. The minimum speed
 * stays in Hz throughout and is converted just for showing and reading.
 */
#include "dialogs/sensor_tacho_dialog.h"

#include <cmath>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/app_constants.h"
#include "system/stream_number.h"
#include "texts/enum_setting_texts.h"
#include "texts/meas_setup_texts.h"
#include "texts/sensor_texts.h"
#include "texts/setting_texts.h"
#include "texts/unit_factors.h"
#include "texts/value_formats.h"
#include "texts/value_settings.h"
#include "texts/view_setting_texts.h"
#include "widgets/msg_dlg.h"

namespace {

// The minimum speed is a double: shown trimmed at the parameter precision, as the trigger
// level beside it (the float speed formatter would cut it to a float and keep its zeros).
std::wstring speed_text(double hz) {
    return format_speed(hz, texts::precision_params(), true);
}

// The unit name is asked for on every call, so the label matches the unit in which speed_text
// shows the value.
std::wstring minimum_speed_label() {
    return fmt::sprintf(r6600::kLabelWithUnitFormat, texts::TachoSensorDlg().MinSpeed,
                        SpeedUnitName());
}

}  // namespace

void CSensorTachoDlg::BuildRows() {
    const texts::TachoSensorDlgSection& t = texts::TachoSensorDlg();
    AddFieldRow(tacho_trigger_level_label(),
                FormatMixedValue(kTriggerLevel, format_float_param(&tacho_.triggerThreshold)),
                kTriggerLevel, tacho_.triggerThreshold);
    AddFieldRow(t.TrigEdge, FormatMixedValue(kTriggerEdge, trig_edge_text(&tacho_.triggerEdge)),
                kTriggerEdge, tacho_.triggerEdge);
    AddFieldRow(pulses_per_rotation_label(),
                FormatMixedValue(kPulses, format_number5_param(&tacho_.pulsesPerRevolution)),
                kPulses, tacho_.pulsesPerRevolution);
    AddFieldRow(minimum_speed_label(),
                FormatMixedValue(kMinimumSpeed, speed_text(tacho_.minimumSpeed)), kMinimumSpeed,
                tacho_.minimumSpeed);
}

void CSensorTachoDlg::FillOptions(int rowId) {
    switch (rowId) {
        case kTriggerEdge:
            // The edge has two values, 0 and 1; the text function takes an address, hence the loop
            // variable of the field's integer kind.
            for (int32_t edge = 0; edge <= 1; ++edge)
                AddOption(trig_edge_text(&edge), edge);
            break;
        case kPulses: {
            const double one = 1.0;
            AddOption(format_number5_param(&one), one);
            AddUserOption(texts::MeasDlg().user);
            break;
        }
        case kMinimumSpeed:
            // The default is a fixed 0.5 Hz shown in the configured unit: with a factor of 60 the
            // option reads as 30.
            AddOption(speed_text(kDefaultMinimumSpeed), kDefaultMinimumSpeed);
            AddUserOption(texts::MeasDlg().user);
            break;
        default:
            break;
    }
}

void CSensorTachoDlg::ApplyText(const std::wstring& text, int rowId) {
    const texts::TachoSensorDlgSection& t = texts::TachoSensorDlg();
    switch (rowId) {
        case kTriggerLevel: {
            // Unreadable text counts as 0 and so fails the next test. That test is written as a
            // negation so that a NaN is refused too.
            const float level = read_stream_float<float>(text).value_or(0.0f);
            if (!(level > 0.0f)) {
                widgets::show_must_be_greater(tacho_trigger_level_label(), text, L"0");
                keepState = true;
            } else if (level > kMaxTriggerLevel) {
                // A level that is too high is not refused: typing 12 shows the message, then 10 is
                // stored and keepState stays untouched.
                const float limit = kMaxTriggerLevel;
                widgets::show_must_be_less_or_equal(tacho_trigger_level_label(), text,
                                                    format_float_param(&limit));
                tacho_.triggerThreshold = limit;
            } else {
                tacho_.triggerThreshold = level;
            }
            break;
        }
        case kPulses: {
            // The sign is dropped, so -3 is stored as 3. Unreadable text becomes 0 and is refused
            // together with a typed 0.
            const double pulses = std::fabs(double(read_stream_integer<int64_t>(text).value_or(0)));
            if (pulses == 0.0) {
                widgets::show_must_be_greater(pulses_per_rotation_label(), text, L"0");
                keepState = true;
            } else {
                tacho_.pulsesPerRevolution = pulses;
            }
            break;
        }
        case kMinimumSpeed: {
            // Back from the shown unit to Hz: with a factor of 60, a typed 30 becomes 0.5. The
            // limit is compared after the division, so it is the same speed in whichever unit is
            // configured.
            const double hz = read_stream_float<double>(text).value_or(0.0) / SpeedUnitFactor();
            if (!(hz >= kSmallestMinimumSpeed)) {
                widgets::show_must_be_greater_or_equal(t.MinSpeed, text,
                                                       speed_text(kSmallestMinimumSpeed));
                keepState = true;
            } else {
                tacho_.minimumSpeed = hz;
            }
            break;
        }
        default:
            break;
    }
}
