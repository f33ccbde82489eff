#include "texts/composite_names.h"

#include <cmath>
#include <limits>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/app_constants.h"
#include "core/tacho_sensor_settings.h"
#include "core/unit.h"
#include "params/item_names.h"
#include "params/project_item.h"
#include "platform/code_page.h"
#include "system/display_text_helpers.h"
#include "texts/common_texts.h"
#include "texts/graph_texts.h"
#include "texts/meas_setup_texts.h"
#include "texts/menu_texts.h"
#include "texts/number_texts.h"
#include "texts/sensor_texts.h"
#include "texts/text_conversions.h"
#include "texts/unit_texts.h"
#include "texts/value_formats.h"
#include "texts/value_settings.h"
#include "texts/view_setting_texts.h"

namespace {

constexpr uint32_t kUtf8CodePage = 65001;

// The letter "A" + index; past "Z" the following 16-bit character codes, as the board and
// module letters of the other input texts.
wchar_t board_letter(int64_t index) {
    return static_cast<wchar_t>(static_cast<uint16_t>(L'A' + index));
}

std::wstring pair_word(bool frequency) {
    return utils::lower_case(frequency ? texts::MeasDlg().Frequency : texts::Common().Speed);
}

// Threshold and minimum speed of a tacho: 3 significant digits, trimmed, no exponent for
// small values.
std::wstring tacho_number(double value) {
    return format_number_text(value, 3, true, false, false, false);
}

// The pulses per revolution are kept as a double; the instrument takes whole counts, shown
// as integers. A fraction (a record written elsewhere) is shown rather than cut off.
std::wstring pulses_text(double pulses) {
    if (std::trunc(pulses) == pulses &&
        std::fabs(pulses) <= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return format_int(static_cast<int32_t>(pulses));
    return format_number_text(pulses, 6, true, false, false, false);
}

}  // namespace

// --- Names ---------------------------------------------------------------------------------

void item_name_text_into(std::wstring& out, const r6600::ProjectItem* item) {
    if (item == nullptr) {
        out = kMissingText;
        return;
    }
    const std::string name(item->GetName());
    narrow_to_text_into(name.c_str(), static_cast<uint32_t>(item->codePage), out);
}

std::wstring item_name_text(const r6600::ProjectItem* item) {
    std::wstring text;
    item_name_text_into(text, item);
    return text;
}

std::wstring node_name_text(const r6600::ProjectItem* item) {
    std::wstring technical;
    if (item != nullptr) {
        // The default name is UTF-8 where its measurement's user unit is (the whole name as
        // the online server publishes it), else in the ANSI code page.
        const bool utf8 = item->body.nodeType == r6600::NodeMeasurement &&
                          r6600::measurement_descriptor_is_utf8(item->body.cell.typeParam);
        technical = narrow_to_text(
            item->GetDefaultName().c_str(),
            static_cast<uint32_t>(utf8 ? kUtf8CodePage : platform::ansi_code_page()));
    }
    return L"name: " + item_name_text(item) + L", opcname: " + technical;
}

std::wstring item_debug_text(const r6600::ProjectItem* item) {
    if (item == nullptr)
        return kMissingText;
    return fmt::sprintf(L"id: %d;prnt: %d;lvl: %d", item->id, item->parentId, item->body.nodeType);
}

void item_debug_text_into(std::wstring& out, const r6600::ProjectItem* item) {
    out = item_debug_text(item);
}

void name_record_text_into(std::wstring& out, const r6600::CodePageText* record) {
    if (record == nullptr) {
        out = kMissingText;
        return;
    }
    narrow_to_text_into(record->text.c_str(), static_cast<uint32_t>(record->codePage), out);
}

std::wstring name_record_text(const r6600::CodePageText* record) {
    std::wstring text;
    name_record_text_into(text, record);
    return text;
}

std::wstring utf8_or_undef_text(const char* text_utf8) {
    if (text_utf8 == nullptr || *text_utf8 == '\0')
        return texts::MeasDlg().undef;
    return utf8_to_text(text_utf8);
}

void to_utf8_name_record_into(const std::wstring& text, r6600::CodePageText& record) {
    record.text = text_to_utf8(text);
    record.codePage = static_cast<int32_t>(kUtf8CodePage);
}

r6600::CodePageText to_utf8_name_record(const std::wstring& text) {
    r6600::CodePageText record;
    to_utf8_name_record_into(text, record);
    return record;
}

// --- Labels and pairs ------------------------------------------------------------------------

std::wstring same_or_unit_text(const r6600::Unit* unit) {
    if (unit == nullptr)
        return kMissingText;
    if (unit->GetType() == 0)
        return texts::GraphPropertiesDlg().sameAsMeas;
    return unit_text_copy(unit);
}

void same_or_unit_text_into(std::wstring& out, const r6600::Unit* unit) {
    out = same_or_unit_text(unit);
}

void label_with_unit_text(std::wstring& out, const std::wstring& label, const r6600::Unit* unit) {
    if (unit == nullptr)
        out = fmt::sprintf(L"%s [-]", label);
    else
        out = fmt::sprintf(r6600::kLabelWithUnitFormat, label, unit_text_copy(unit));
}

std::wstring dc_offset_label() {
    const std::wstring& offset = texts::SensorDlg().Offset;
    return fmt::sprintf(texts::dc_input_in_milliamps() ? L"%s [mA]" : L"%s [mV]", offset);
}

void dc_offset_label_into(std::wstring& out) {
    out = dc_offset_label();
}

std::wstring format_text_pair(const std::wstring& text, bool frequency) {
    return fmt::sprintf(L"%s / %s", pair_word(frequency), text);
}

std::wstring format_text_number_pair(const int32_t* number, bool frequency) {
    if (number == nullptr)
        return kMissingText;
    return fmt::sprintf(L"%s / %d", pair_word(frequency), *number);
}

void format_text_number_pair_into(std::wstring& out, const int32_t* number, bool frequency) {
    out = format_text_number_pair(number, frequency);
}

std::wstring text_in_parentheses(const std::wstring& a, const std::wstring& b) {
    return fmt::sprintf(L"%s (%s)", a, b);
}

// --- Boards, inputs and sensors --------------------------------------------------------------

std::wstring board_letter_text(const uint16_t* index) {
    if (index == nullptr)
        return kMissingText;
    return std::wstring(1, board_letter(int64_t{*index} + texts::modul_offset()));
}

void board_letter_text_into(std::wstring& out, const uint16_t* index) {
    out = board_letter_text(index);
}

std::wstring channel_number_plain(const uint8_t* channel, int32_t width) {
    if (channel == nullptr)
        return kMissingText;
    return fmt::sprintf(L"%0*d", width, int64_t{*channel} + texts::modul_offset() + 1);
}

void channel_number_plain_into(std::wstring& out, const uint8_t* channel, int32_t width) {
    out = channel_number_plain(channel, width);
}

std::wstring tacho_input_label(uint16_t index) {
    const int32_t modules =
        texts::dc_and_tacho_multiplexed() ? texts::module_count() : texts::modules_per_group();
    const int64_t position = int64_t{index} + texts::modul_offset();
    const std::wstring& tacho = texts::MenuSensors().TachoExternal;
    if (modules <= 1)
        return fmt::sprintf(L"%s %d", tacho, position + 1);
    return fmt::sprintf(L"%s %c", tacho, board_letter(position));
}

void tacho_input_label_into(std::wstring& out, uint16_t index) {
    out = tacho_input_label(index);
}

std::wstring tacho_trigger_text(const r6600::TachoSensorSettings* tacho) {
    if (tacho == nullptr)
        return kMissingText;
    const texts::TachoSensorDlgSection& s = texts::TachoSensorDlg();
    std::wstring edge;
    if (tacho->triggerEdge == 0)
        edge = s.TrigEdgeRising;
    else if (tacho->triggerEdge == 1)
        edge = s.TrigEdgeFalling;
    else
        edge = kUnknownText;
    return L"th: " + tacho_number(tacho->triggerThreshold) + L", edge: " + edge + L", min speed: " +
           tacho_number(tacho->minimumSpeed) + L", ppr: " + pulses_text(tacho->pulsesPerRevolution);
}

std::wstring sensor_axis_name(const char* name_utf8, int32_t axis) {
    std::wstring text = name_utf8 != nullptr ? utf8_to_text(name_utf8) : std::wstring();
    if (text.empty())
        return text;
    static const wchar_t* const kTriaxAxes[] = {L"X", L"Y", L"Z"};
    switch (axis) {
        case 1:
            append_blank_if_not_empty(text);
            text += L"A";
            break;
        case 2:
            append_blank_if_not_empty(text);
            text += L"B";
            break;
        case 3:
        case 4:
        case 5:
            append_blank_if_not_empty(text);
            text += triax_prefix(text);
            text += kTriaxAxes[axis - 3];
            break;
        default:
            break;
    }
    return text;
}

std::wstring sensor_axis_name_or_undef(const char* name_utf8, int32_t axis) {
    std::wstring text = sensor_axis_name(name_utf8, axis);
    if (text.empty())
        return texts::MeasDlg().undef;
    return text;
}
