#pragma once
// The texts that name an input of the instrument: channel labels, codes and numbers, and
// the captions of a measurement's input rows.
//
// Each measuring module has 4 AC inputs, 4 DC inputs, one tacho input and 8 binary inputs;
// the user sees them numbered continuously over the modules and, when more than one module
// is fitted, with the module's letter ("AC 1" on one module, "AC B5" on two). The setting
// "modul offset" shifts letters and numbers so that an instrument can continue the
// numbering of another one; letters past "Z" continue with the following character codes.
// AC texts count all modules; DC texts count all modules when DC and tacho inputs are
// multiplexed, else the modules of one group.
//
// Channel indices are 0-based: within a module (0 to 3), or across the modules
// (module x 4 + channel). Numbers with a width are zero-padded ("%0*d"); a null channel
// gives the missing text "???". Each text has an "_into" form. Callable from any thread.

#include <cstdint>
#include <string>

namespace r6600 {
class DataCellTypeParam;
}

// "AC 3" (one module) or "AC B6" (several), by the channel index across the modules.
std::wstring format_channel_label(int32_t channel);
std::wstring format_dc_channel_label(int32_t channel);
// "AC3" (one module, no blank) or "AC B6" (several), by channel within module and module.
std::wstring format_ac_channel_name(int32_t channel, int32_t module);
std::wstring format_dc_channel_name(int32_t channel, int32_t module);
// "3" (one module) or "B6" (several).
std::wstring format_ac_channel_code(int32_t channel, int32_t module);
std::wstring format_dc_channel_code(int32_t channel, int32_t module);

// The letter of a module ("B" for module 1), the offset included: the captions and message
// prefixes of the modules of an instrument with more than one.
std::wstring format_module_letter(int32_t module);

// The number of an AC or DC input (offset x 4 + channel + 1), at least `width` digits.
std::wstring format_channel_number(const uint8_t* channel, int32_t width);
// The number of a binary input (offset x 8 + channel + 1).
std::wstring format_binary_input_number(const uint8_t* channel, int32_t width);
// The number of an input of a data type: binary inputs as format_binary_input_number, the
// speed input offset + channel + 1, DC, centre-line and AC types as format_channel_number;
// the missing text for any other type (IR temperature).
std::wstring format_input_number(const uint8_t* channel, int32_t data_type, int32_t width);
// "off" for a negative value, else the channel number of its low byte.
std::wstring format_channel_or_off(int32_t channel);
// The DC gap channel of a sensor: "undef" for 255, else its number.
std::wstring format_dc_gap_channel(const uint8_t* channel);
// "DC gap channel".
std::wstring dc_gap_channel_caption();

// The data type a definition measures: the inner type of the density and min/max wrappers,
// else its type.
int32_t effective_data_type(const r6600::DataCellTypeParam& param);
// The input numbers of a measurement: empty when it has no input, else its first input and,
// when it has one, the separator and its second ("1/2").
std::wstring format_cell_channels(const r6600::DataCellTypeParam& param, int32_t width,
                                  const std::wstring& separator);
// The caption of the first input row: "Channel A" for the two-channel types, "Input" for a
// frequency response, "Phase 1" for motor-current analysis, else "Channel".
std::wstring first_input_caption(const r6600::DataCellTypeParam& param);
// "Output" for a frequency response, "Phase 2" for motor-current analysis, else "Channel B".
std::wstring second_input_caption(const r6600::DataCellTypeParam& param);
// "Phase 3" for motor-current analysis; other types leave the text as it is.
void third_input_caption(const r6600::DataCellTypeParam& param, std::wstring& text);

inline void format_channel_label_into(std::wstring& out, int32_t channel) {
    out = format_channel_label(channel);
}
inline void format_dc_channel_label_into(std::wstring& out, int32_t channel) {
    out = format_dc_channel_label(channel);
}
inline void format_ac_channel_name_into(std::wstring& out, int32_t channel, int32_t module) {
    out = format_ac_channel_name(channel, module);
}
inline void format_dc_channel_name_into(std::wstring& out, int32_t channel, int32_t module) {
    out = format_dc_channel_name(channel, module);
}
inline void format_ac_channel_code_into(std::wstring& out, int32_t channel, int32_t module) {
    out = format_ac_channel_code(channel, module);
}
inline void format_dc_channel_code_into(std::wstring& out, int32_t channel, int32_t module) {
    out = format_dc_channel_code(channel, module);
}
inline void format_channel_number_into(std::wstring& out, const uint8_t* channel, int32_t width) {
    out = format_channel_number(channel, width);
}
inline void format_binary_input_number_into(std::wstring& out, const uint8_t* channel,
                                            int32_t width) {
    out = format_binary_input_number(channel, width);
}
inline void format_input_number_into(std::wstring& out, const uint8_t* channel, int32_t data_type,
                                     int32_t width) {
    out = format_input_number(channel, data_type, width);
}
inline void format_channel_or_off_into(std::wstring& out, int32_t channel) {
    out = format_channel_or_off(channel);
}
inline void format_dc_gap_channel_into(std::wstring& out, const uint8_t* channel) {
    out = format_dc_gap_channel(channel);
}
inline void dc_gap_channel_caption_into(std::wstring& out) {
    out = dc_gap_channel_caption();
}
inline void format_cell_channels_into(std::wstring& out, const r6600::DataCellTypeParam& param,
                                      int32_t width, const std::wstring& separator) {
    out = format_cell_channels(param, width, separator);
}
inline void first_input_caption_into(std::wstring& out, const r6600::DataCellTypeParam& param) {
    out = first_input_caption(param);
}
inline void second_input_caption_into(std::wstring& out, const r6600::DataCellTypeParam& param) {
    out = second_input_caption(param);
}
