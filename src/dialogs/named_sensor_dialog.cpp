/*
 * Builds, fills and applies the rows that dialogs over a sensor record have in common, writing
 * straight into sensor_. Typed texts are parsed here, while chosen names go through
 * ApplyOptionBytes and then through sensors_, which may load a listed sensor over the record.
 * keepState is set wherever an entry is refused or a command leaves the record as it is. Row texts
 * pass through FormatMixedValue, and EditStates() may be null.
 */
#include "dialogs/named_sensor_dialog.h"

#include <cfloat>
#include <cmath>
#include <optional>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/ac_sensor_settings.h"
#include "core/dc_sensor_settings.h"
#include "core/filesystem.h"
#include "core/text_utils.h"
#include "system/app_paths.h"
#include "system/display_text_helpers.h"
#include "system/stream_number.h"
#include "texts/button_texts.h"
#include "texts/composite_names.h"
#include "texts/meas_setup_texts.h"
#include "texts/menu_texts.h"
#include "texts/number_texts.h"
#include "texts/sensor_value_texts.h"
#include "texts/sensor_texts.h"
#include "texts/unit_texts.h"
#include "texts/view_setting_texts.h"
#include "widgets/gui_utilities.h"
#include "widgets/msg_dlg.h"

namespace {

// Compares the text with its lowered copy, so "user" passes and "User" does not.
bool all_lower_case(const std::wstring& text) {
    return utils::lower_case(text) == text;
}

}  // namespace

template <typename Record>
void NamedSensorDialog<Record>::AddSensitivityRow(bool dcInput) {
    // A unit row that holds several units names none.
    const r6600::Unit* unit = EditStates() && EditStates()->IsMixed(kUnit) ? nullptr : &sensor_.unit;
    // Without an edit-state list the unit is always named in the caption.
    AddFieldRow(dcInput ? dc_sensitivity_caption(unit) : ac_sensitivity_caption(unit),
                FormatMixedValue(kSensitivity, format_param_number5(&sensor_.sensitivity)),
                kSensitivity, sensor_.sensitivity);
}

template <typename Record>
void NamedSensorDialog<Record>::AddUnitRow() {
    AddFieldRow(sensor_unit_caption(), FormatMixedValue(kUnit, unit_text_copy(&sensor_.unit)),
                kUnit, sensor_.unit, true, sensor_.unit.IsUser() ? texts::MeasDlg().user : L"");
}

template <typename Record>
void NamedSensorDialog<Record>::AddNameRow() {
    // An owned string, so the c_str() handed on below is sure to end in a zero.
    const std::string name(sensor_.GetName());
    const std::wstring lin = sensor_lin_path(name);
    // An empty name ends the test before the disk is asked.
    const bool linearized = !name.empty() && !lin.empty() && r6600::is_file(lin);
    AddFieldRow(texts::SensorDlg().Name,
                FormatMixedValue(kName, sensor_axis_name_or_undef(name.c_str(), sensor_.nameCodePage)),
                kName, sensor_.name, true, linearized ? texts::SensorDlg().linearized : L"");
}

template <typename Record>
void NamedSensorDialog<Record>::AddPositionRow() {
    AddFieldRow(texts::SensorDlg().Position,
                FormatMixedValue(kPosition, format_angle_param(&sensor_.positionAngle)), kPosition,
                sensor_.positionAngle);
}

template <typename Record>
void NamedSensorDialog<Record>::FillSensitivityOptions() {
    for (float value : {1.0f, 10.0f, 100.0f})
        AddOption(format_param_number5(&value), value);
    AddUserOption(texts::MeasDlg().user);
}

template <typename Record>
void NamedSensorDialog<Record>::FillUnitOptions(const std::vector<r6600::Unit>& units) {
    for (const r6600::Unit& unit : units)
        AddOption(unit_text_copy(&unit), unit);
    AddUserOption(texts::MeasDlg().user);
}

template <typename Record>
void NamedSensorDialog<Record>::FillNameOptions() {
    // "undef" stores one zero byte: the name becomes empty.
    AddOption(texts::MeasDlg().undef, uint8_t(0));
    // Each listed name is offered as a whole zero-filled SensorName, so choosing it also
    // overwrites the tail of a longer old name; "undef" above carries a single byte and needs the
    // clean-up in ApplyNameOption.
    for (const auto& listed : sensors_.Catalogue().entries) {
        r6600::SensorName bytes{};
        r6600::set_sensor_name(bytes, listed.first);
        AddOption(r6600::from_utf8(listed.first), bytes);
    }
    const std::wstring user = texts::MeasDlg().user;
    AddUserOption(user);
    // The commands follow the writing of "user": all in lower case makes them lower case.
    const bool lower = all_lower_case(user);
    const std::string name(sensor_.GetName());
    // The two commands are tested independently: a name listed with other values gets both, one
    // listed with the same values only "delete", and an unlisted one only "save".
    if (!name.empty() && !sensors_.ListsSame(sensor_)) {
        const std::wstring save = texts::Buttons().Save;
        AddCommandOption(lower ? utils::lower_case(save) : save, kSaveNameOption);
    }
    if (sensors_.Lists(name)) {
        const std::wstring remove = texts::MenuProject().Delete;
        AddCommandOption(lower ? utils::lower_case(remove) : remove, kDeleteNameOption);
    }
}

template <typename Record>
void NamedSensorDialog<Record>::FillPositionOptions() {
    // FLT_MAX in positionAngle stands for an undefined position.
    AddOption(texts::SensorDlg().PositionUndef, FLT_MAX);
    for (float angle : {0.0f, 45.0f, 90.0f, 180.0f, -90.0f, -45.0f})
        AddOption(format_angle_param(&angle), angle);
    AddUserOption(texts::MeasDlg().user);
}

template <typename Record>
void NamedSensorDialog<Record>::ApplyNameOption() {
    // The commands are sorted out before ApplyOptionBytes, because their options carry no name to
    // write into the record.
    switch (ChosenOptionId()) {
        case kSaveNameOption:
            sensors_.SaveCurrent(sensor_);
            keepState = true;
            return;
        case kDeleteNameOption:
            if (!sensor_.GetName().empty())
                sensors_.Remove(sensor_.GetName());
            keepState = true;
            return;
        default:
            break;
    }
    ApplyOptionBytes();
    // "undef" wrote only the first byte: the field is cleared behind the name as well.
    const std::string name(sensor_.GetName());
    // name is a copy because the field it was read from is rewritten here. After "undef" over
    // "ABC" the bytes are 0, 'B', 'C': the name reads as empty, and storing it again clears the
    // rest.
    r6600::set_sensor_name(sensor_.name, name);
    // Loads by the cleaned name, so this must stay last; false takes the listed sensor without
    // asking, where ApplyNameText passes true.
    sensors_.LoadInto(sensor_, false, EditStates());
}

template <typename Record>
void NamedSensorDialog<Record>::ApplyNameText(const std::wstring& text) {
    set_sensor_name_and_load(text, sensor_, sensors_, true, EditStates());
}

template <typename Record>
void NamedSensorDialog<Record>::ApplySensitivityText(const std::wstring& text) {
    const std::optional<float> read = read_stream_float<float>(text);
    // Only a missing number or an exact zero is refused, which leaves the old sensitivity in
    // place; negative values pass.
    if (!read || *read == 0.0f) {
        widgets::show_invalid_value(texts::SensorDlg().Sensitivity, text);
        keepState = true;
        return;
    }
    sensor_.sensitivity = *read;
}

template <typename Record>
void NamedSensorDialog<Record>::ApplyPositionText(const std::wstring& text) {
    const std::optional<double> read = read_stream_float<double>(text);
    if (!read) {
        keepState = true;
        return;
    }
    // Folded as a double and narrowed to float last: 270 is stored as -90, and -180 as 180.
    sensor_.positionAngle = static_cast<float>(widgets::normalize_angle_180(*read));
}

template <typename Record>
void NamedSensorDialog<Record>::ApplyUnitText(const std::wstring& text) {
    sensor_.unit.SetUser(text.c_str());
}

template <typename Record>
std::wstring NamedSensorDialog<Record>::UnitEditText() const {
    return user_text_of_unit(&sensor_.unit);
}

// The member templates are defined in this file, so a dialog over another record type needs its
// own instantiation here or it will not link.
template class NamedSensorDialog<r6600::AcSensorSettings>;
template class NamedSensorDialog<r6600::DcSensorSettings>;
