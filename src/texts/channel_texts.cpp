/*
 * Composes the names, codes and numbers of the instrument's inputs and the captions of the input
 * rows. The public AC and DC functions share three local builders and differ in the kind word and
 * in the module count they pass. The module offset is read from the settings on each call and
 * enters both letter and number, so a text made earlier doesn't follow a later change of it. The
 * functions for a whole definition first reduce it to its effective type and then choose numbering
 * or caption by that.
 */
#include "texts/channel_texts.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "params/data_cell_type_param.h"
#include "params/data_type.h"
#include "params/meas_enums.h"
#include "texts/common_texts.h"
#include "texts/meas_setup_texts.h"
#include "texts/menu_texts.h"
#include "texts/motor_current_texts.h"
#include "texts/number_texts.h"
#include "texts/sensor_texts.h"
#include "texts/value_settings.h"

namespace {

// The letter of a module index (offset included); past "Z" the following character codes.
wchar_t module_letter(int64_t index) {
    // Index 1 gives "B" and index 26 gives "[". The cast to 16 bits makes a very large index wrap
    // around.
    return static_cast<wchar_t>(static_cast<uint16_t>(L'A' + index));
}

// The count only decides whether a module letter is shown; letter and number themselves come from
// the channel, module and offset.
int32_t dc_module_count() {
    return texts::dc_and_tacho_multiplexed() ? texts::module_count() : texts::modules_per_group();
}

std::wstring padded(int64_t number, int32_t width) {
    // The width is a minimum: 5 with width 2 gives "05", while 12 with width 1 stays "12". fmt
    // goes by the argument's own type, so the 64-bit number needs no length modifier.
    return fmt::sprintf(L"%0*d", width, number);
}

// "AC 3" or "AC B6" from a channel index across the modules.
std::wstring channel_label(const std::wstring& kind, int32_t modules, int64_t channel) {
    const int64_t offset = texts::modul_offset();
    // Channel 5 with offset 1 gives number 1 x 4 + 5 + 1 = 10 and, from 1 + 5 / 4 = 2, the letter
    // "C": "AC C10".
    const int64_t number = offset * 4 + channel + 1;
    if (modules <= 1)
        return fmt::sprintf(L"%s %d", kind, number);
    return fmt::sprintf(L"%s %c%d", kind, module_letter(offset + channel / 4), number);
}

// "AC3" or "AC B6" from channel and module.
std::wstring channel_name(const std::wstring& kind, int32_t modules, int64_t channel,
                          int64_t module) {
    const int64_t offset = texts::modul_offset();
    // With one module the number leaves `module` out, and no letter is shown even when an offset
    // is set.
    if (modules <= 1)
        return fmt::sprintf(L"%s%d", kind, offset * 4 + channel + 1);
    return fmt::sprintf(L"%s %c%d", kind, module_letter(offset + module),
                        (offset + module) * 4 + channel + 1);
}

// "3" or "B6" from channel and module.
std::wstring channel_code(int32_t modules, int64_t channel, int64_t module) {
    // Must number inputs exactly as channel_name does, or code and name of the same input would
    // differ. Channel 1 on module 1 without offset gives (0 + 1) x 4 + 1 + 1 = 6, so "B6".
    const int64_t offset = texts::modul_offset();
    if (modules <= 1)
        return fmt::sprintf(L"%d", offset * 4 + channel + 1);
    return fmt::sprintf(L"%c%d", module_letter(offset + module),
                        (offset + module) * 4 + channel + 1);
}

}  // namespace

std::wstring format_module_letter(int32_t module) {
    return std::wstring(1, module_letter(texts::modul_offset() + module));
}

std::wstring format_channel_label(int32_t channel) {
    return channel_label(texts::MenuSensors().Ac, texts::module_count(), channel);
}

std::wstring format_dc_channel_label(int32_t channel) {
    return channel_label(texts::MenuSensors().Dc, dc_module_count(), channel);
}

std::wstring format_ac_channel_name(int32_t channel, int32_t module) {
    return channel_name(texts::MenuSensors().Ac, texts::module_count(), channel, module);
}

std::wstring format_dc_channel_name(int32_t channel, int32_t module) {
    return channel_name(texts::MenuSensors().Dc, dc_module_count(), channel, module);
}

std::wstring format_ac_channel_code(int32_t channel, int32_t module) {
    return channel_code(texts::module_count(), channel, module);
}

std::wstring format_dc_channel_code(int32_t channel, int32_t module) {
    return channel_code(dc_module_count(), channel, module);
}

std::wstring format_channel_number(const uint8_t* channel, int32_t width) {
    if (channel == nullptr)
        return kMissingText;
    return padded(int64_t{texts::modul_offset()} * 4 + *channel + 1, width);
}

std::wstring format_binary_input_number(const uint8_t* channel, int32_t width) {
    if (channel == nullptr)
        return kMissingText;
    return padded(int64_t{texts::modul_offset()} * 8 + *channel + 1, width);
}

std::wstring format_input_number(const uint8_t* channel, int32_t data_type, int32_t width) {
    if (channel == nullptr)
        return kMissingText;
    // The type decides how many inputs a module contributes to the offset, so the same channel
    // byte can give different numbers for different types.
    if (r6600::is_binary_type(data_type))
        return format_binary_input_number(channel, width);
    if (r6600::is_speed_type(data_type))
        return padded(int64_t{texts::modul_offset()} + *channel + 1, width);
    if (r6600::is_dc_type(data_type) || r6600::uses_ac_inputs(data_type))
        return format_channel_number(channel, width);
    return kMissingText;
}

std::wstring format_channel_or_off(int32_t channel) {
    if (channel < 0)
        return texts::Common().off;
    // The number formatter wants a pointer to a byte, so the low byte gets a local of its own.
    // Without offset, channel 258 becomes 2 and is shown as "3".
    const uint8_t low = static_cast<uint8_t>(channel & 0xFF);
    return format_channel_number(&low, 1);
}

std::wstring format_dc_gap_channel(const uint8_t* channel) {
    if (channel == nullptr)
        return kMissingText;
    // Must come before the numbering, which would show 255 as input 256 or higher.
    if (*channel == 255)
        return texts::SensorDlg().DcGapChannelUndef;
    return format_channel_number(channel, 1);
}

std::wstring dc_gap_channel_caption() {
    return texts::SensorDlg().DcGapChannel;
}

int32_t effective_data_type(const r6600::DataCellTypeParam& param) {
    return param.GetEffectiveType();
}

std::wstring format_cell_channels(const r6600::DataCellTypeParam& param, int32_t width,
                                  const std::wstring& separator) {
    const uint8_t* first = param.GetFirstChannelPtr();
    // Without a first channel the second is not looked at.
    if (first == nullptr)
        return std::wstring();
    const int32_t type = effective_data_type(param);
    std::wstring text = format_input_number(first, type, width);
    // Both numbers use the same type and width: channels 0 and 1 with width 2, separator "/" and
    // no offset give "01/02" for an AC type.
    if (const uint8_t* second = param.GetSecondChannelPtr(); second != nullptr)
        text += separator + format_input_number(second, type, width);
    return text;
}

std::wstring first_input_caption(const r6600::DataCellTypeParam& param) {
    using namespace r6600;
    const texts::MeasDlgSection& s = texts::MeasDlg();
    switch (effective_data_type(param)) {
        case DataTypeOrbit:
        case DataTypeSpec2:
        case DataTypeQvmx2:
        case DataTypeCenterLine:
        case DataTypeSmax:
        case DataTypePhaseShift:
        case DataTypeFilteredOrbit:
        case DataTypeComplexSmax:
            return s.ChannelA;
        case DataTypeSpec:
        case DataTypeOrderSpectrum:
            // These two types can have one or two channels, so the type alone doesn't settle the
            // caption; "Channel A" makes sense only beside a "Channel B".
            return param.IsTwoSided() ? s.ChannelA : s.Channel;
        case DataTypeFresp:
            return s.FrespInput;
        case DataTypeMcsa:
            // Only the word comes from the language texts; the digit is appended here and in the
            // two functions below.
            return texts::MCADlg().Phase + L" 1";
        default:
            return s.Channel;
    }
}

std::wstring second_input_caption(const r6600::DataCellTypeParam& param) {
    using namespace r6600;
    switch (effective_data_type(param)) {
        case DataTypeFresp:
            return texts::MeasDlg().FrespOutput;
        case DataTypeMcsa:
            return texts::MCADlg().Phase + L" 2";
        // Given for any other type, even one with a single input, so the caption doesn't tell
        // whether a second input exists.
        default:
            return texts::MeasDlg().ChannelB;
    }
}

void third_input_caption(const r6600::DataCellTypeParam& param, std::wstring& text) {
    // Writes through the reference instead of returning, so for other types a reused string still
    // holds its earlier text.
    if (effective_data_type(param) == r6600::DataTypeMcsa)
        text = texts::MCADlg().Phase + L" 3";
}
