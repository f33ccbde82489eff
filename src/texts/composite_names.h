#pragma once
// Texts assembled from a stored name or a label and a second piece: project item names decoded
// with their own code page, the line that names an online value node, labels with a unit in
// brackets, pairs of a word and a unit or number, sensor names with their axis, the
// description of a tacho trigger, and the letters and numbers of boards and tacho inputs.
//
// Board letters, tacho inputs and plain channel numbers count the setting "modul offset" once
// (unlike the channel numbers of the measuring inputs, which count it four times). An absent
// argument gives the missing text "???". Each text has an "_into" form unless noted. The
// words follow the loaded language. Callable from any thread.

#include <cstdint>
#include <string>

#include "core/text_utils.h"

namespace r6600 {
class ProjectItem;
class TachoSensorSettings;
class Unit;
}  // namespace r6600

// --- Names ---------------------------------------------------------------------------------

// The item's name decoded from the item's code page (0 meaning UTF-8, as for every stored
// name the texts decode).
std::wstring item_name_text(const r6600::ProjectItem* item);
void item_name_text_into(std::wstring& out, const r6600::ProjectItem* item);
// "name: <name>, opcname: <technical name>": the technical name is the item's default name
// ("012_machine"), decoded with the ANSI code page. Without an item the name is the missing
// text and the technical name empty. Returning form only.
std::wstring node_name_text(const r6600::ProjectItem* item);
// "id: 12;prnt: 3;lvl: 2" of id, parent id and level (node type).
std::wstring item_debug_text(const r6600::ProjectItem* item);
void item_debug_text_into(std::wstring& out, const r6600::ProjectItem* item);
// A stored name decoded with the code page it carries.
std::wstring name_record_text(const r6600::CodePageText* record);
void name_record_text_into(std::wstring& out, const r6600::CodePageText* record);
// The UTF-8 text decoded; "undef" for a null or empty text. Returning form only.
std::wstring utf8_or_undef_text(const char* text_utf8);
// The text as a name record: its UTF-8 bytes with code page 65001.
r6600::CodePageText to_utf8_name_record(const std::wstring& text);
void to_utf8_name_record_into(const std::wstring& text, r6600::CodePageText& record);

// --- Labels and pairs ------------------------------------------------------------------------

// "same as meas" for a unit of code 0 (a graph that keeps the measurement's unit), else the
// unit's text.
std::wstring same_or_unit_text(const r6600::Unit* unit);
void same_or_unit_text_into(std::wstring& out, const r6600::Unit* unit);
// "label [unit text]", or "label [-]" without a unit. Writing form only.
void label_with_unit_text(std::wstring& out, const std::wstring& label, const r6600::Unit* unit);
// "Offset [mA]" when the instrument reads its DC inputs as current, else "Offset [mV]".
std::wstring dc_offset_label();
void dc_offset_label_into(std::wstring& out);
// "frequency / <text>" with frequency set, else "speed / <text>" (the words in lower case).
// Returning form only.
std::wstring format_text_pair(const std::wstring& text, bool frequency);
// "frequency / 4" or "speed / 4".
std::wstring format_text_number_pair(const int32_t* number, bool frequency);
void format_text_number_pair_into(std::wstring& out, const int32_t* number, bool frequency);
// "a (b)". Returning form only.
std::wstring text_in_parentheses(const std::wstring& a, const std::wstring& b);

// --- Boards, inputs and sensors --------------------------------------------------------------

// The letter of a board: "A" + index + module offset.
std::wstring board_letter_text(const uint16_t* index);
void board_letter_text_into(std::wstring& out, const uint16_t* index);
// channel + module offset + 1, at least `width` digits.
std::wstring channel_number_plain(const uint8_t* channel, int32_t width);
void channel_number_plain_into(std::wstring& out, const uint8_t* channel, int32_t width);
// The tacho input: "Tacho / External 1" (index + offset + 1) when the instrument has at most
// one module to count (all modules when DC and tacho inputs are multiplexed, else those of a
// group), else "Tacho / External B" (the letter "A" + index + offset).
std::wstring tacho_input_label(uint16_t index);
void tacho_input_label_into(std::wstring& out, uint16_t index);
// "th: 0.5, edge: rising, min speed: 60, ppr: 1": threshold and minimum speed (as stored,
// Hz) with 3 significant digits, the edge word, the pulses per revolution. Returning form
// only.
std::wstring tacho_trigger_text(const r6600::TachoSensorSettings* tacho);
// The sensor name (UTF-8) with its axis: 1 " A", 2 " B", 3 to 5 " X", " Y", " Z" after
// "triax " unless the name holds "triax" ("Sensor 3 triax Y", "Triax 7 X"); other axis codes
// add nothing. An empty name stays empty. Returning form only.
std::wstring sensor_axis_name(const char* name_utf8, int32_t axis);
// The same, "undef" when the result is empty. Returning form only.
std::wstring sensor_axis_name_or_undef(const char* name_utf8, int32_t axis);
