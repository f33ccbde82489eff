/*
 * Builds display strings for AC and DC sensors by joining formatted numbers, unit texts and the
 * current words of the sensor dialog section. The AC and DC formatters share the helpers for
 * numbers and for the angle, so both lines keep one style. A caption asked for with a unit first
 * turns it into text, then goes through the overload that takes text, which picks the input unit
 * and hands over to one shared builder.
 */
#include "texts/sensor_value_texts.h"

#include "core/ac_sensor_settings.h"
#include "core/dc_sensor_settings.h"
#include "core/sensor_common.h"
#include "core/unit.h"
#include "texts/common_texts.h"
#include "texts/number_texts.h"
#include "texts/sensor_texts.h"
#include "texts/unit_texts.h"
#include "texts/value_settings.h"

namespace {

std::wstring five_digits(float value) {
    return format_number_text(value, 5, true, true, true, false);
}

// ", 90°" for a valid angle, else nothing.
std::wstring position_part(const float& angle) {
    // The separator belongs to this part, so an invalid angle leaves no trailing comma in the
    // caller's line.
    if (!r6600::is_valid_angle(angle))
        return std::wstring();
    return L", " + format_angle_param(&angle) + L"\u00B0";
}

std::wstring sensitivity_caption(const wchar_t* input_unit, const std::wstring* unit_text) {
    return texts::SensorDlg().Sensitivity + L" [" + input_unit + L" / " +
           (unit_text != nullptr ? *unit_text : std::wstring(L"-")) + L"]";
}

}  // namespace

std::wstring format_ac_sensor(const r6600::AcSensorSettings* sensor) {
    if (sensor == nullptr)
        return kMissingText;
    const texts::CommonSection& common = texts::Common();
    return five_digits(sensor->sensitivity) + L" mV / " + unit_text_copy(&sensor->unit) + L", " +
           texts::SensorDlg().Icp + L" " + (sensor->icp ? common.on : common.off) +
           position_part(sensor->positionAngle);
}

std::wstring format_dc_sensor(const r6600::DcSensorSettings* sensor) {
    if (sensor == nullptr)
        return kMissingText;
    return five_digits(sensor->sensitivity) + L" mV / " + unit_text_copy(&sensor->unit) + L", " +
           five_digits(sensor->offset) + L" mV" + position_part(sensor->positionAngle);
}

std::wstring ac_sensitivity_caption(const std::wstring* unit_text) {
    return sensitivity_caption(L"mV", unit_text);
}

std::wstring ac_sensitivity_caption(const r6600::Unit* unit) {
    // The cast selects the text overload; a bare nullptr would fit both pointer overloads and be
    // ambiguous. The caption then ends in "/ -]".
    if (unit == nullptr)
        return ac_sensitivity_caption(static_cast<const std::wstring*>(nullptr));
    const std::wstring text = unit_text_copy(unit);
    return ac_sensitivity_caption(&text);
}

std::wstring dc_sensitivity_caption(const std::wstring* unit_text) {
    // The input unit is looked up on each call, so the caption follows the current input mode.
    return sensitivity_caption(texts::dc_input_in_milliamps() ? L"mA" : L"mV", unit_text);
}

std::wstring dc_sensitivity_caption(const r6600::Unit* unit) {
    if (unit == nullptr)
        return dc_sensitivity_caption(static_cast<const std::wstring*>(nullptr));
    const std::wstring text = unit_text_copy(unit);
    return dc_sensitivity_caption(&text);
}

std::wstring position_caption() {
    return texts::SensorDlg().Position;
}
