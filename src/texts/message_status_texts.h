#pragma once
// The short messages that say why a value or a measurement cannot be used: the validation
// messages of parameters ("Speed: must be greater than 0"), the unit messages of the
// processors, the sensor-position check of orbits, the status words of measured values, the
// error texts of the measurement engine, and the names of the measurement quick templates.
//
// The wording comes from the text sections ("Messages", "Error", "DeviceMsg", "BufferError",
// "Subtypes"), so it follows the loaded language. An absent argument gives the missing text
// "???", a code outside a list the unknown text "???". Callable from any thread.

#include <cstdint>
#include <string>
#include <vector>

namespace r6600 {
class DataRecordHeader;
class Unit;
}  // namespace r6600

// --- Validation messages -------------------------------------------------------------------
// The label is the parameter's display name, the limit the bound already written as text.
// The value text is accepted for the callers' convenience; it does not appear in the message.

// "label: invalid value"; empty when the label is empty.
std::wstring invalid_value_message(const std::wstring& label, const std::wstring& value_text);
// "label: must be greater than limit"; empty when the label or the limit is empty. The other
// three read "must be greater or equal to", "must be less than", "must be less or equal to".
std::wstring must_be_greater_message(const std::wstring& label, const std::wstring& value_text,
                                     const std::wstring& limit);
std::wstring must_be_greater_or_equal_message(const std::wstring& label,
                                              const std::wstring& value_text,
                                              const std::wstring& limit);
std::wstring must_be_less_message(const std::wstring& label, const std::wstring& value_text,
                                  const std::wstring& limit);
std::wstring must_be_less_or_equal_message(const std::wstring& label,
                                           const std::wstring& value_text,
                                           const std::wstring& limit);

// --- Unit and sensor messages ----------------------------------------------------------------

// "<data type> in <unit> is not available".
std::wstring inadmissible_unit_message(int32_t data_type, const r6600::Unit& unit);
// "<data type> in <unit> is not available for sensor unit (<sensor unit>-ch<channel + 1>)";
// channel is the 0-based input index.
std::wstring unrelated_units_message(int32_t data_type, const r6600::Unit& unit,
                                     const r6600::Unit& sensor_unit, int32_t channel);
// "Positions of sensors A = 45° and B = 135° do not enable orbit graph." with both angles
// truncated to whole degrees.
std::wstring sensor_positions_message(float angle_a, float angle_b);

// --- Message lists -------------------------------------------------------------------------

// The texts with "\n" between them (none after the last); empty for an empty list, the
// missing text for none.
std::wstring join_lines(const std::vector<std::wstring>* lines);
// Each text as "\t" + text + "\n"; the missing text for none.
std::wstring join_indented_lines(const std::vector<std::wstring>* lines);

// --- Status and error texts ----------------------------------------------------------------

// The problem of a measured value, the first that applies: speed missing ("Low speed" when
// the record's speed is above 0, else "No speed"), speed too high, an ICP error, an overload;
// empty when there is none. The missing text for no record.
std::wstring value_status_text(const r6600::DataRecordHeader* record);
// The same for a status word alone, without the speed: a word with the speed-missing bit
// gives an empty text.
std::wstring status_word_text(int32_t status);
// The measurement engine's error: 4 "Setup Error", 17 "Device Initialisation (1)",
// 19 "Memory Error", 20 and above "Unknown Error", other codes "Device Initialisation (2)".
std::wstring meas_error_text(int32_t code);
// The measurement set-up result code 0 to 10 as its text of "BufferError" ("No Error" ...
// "Signal source error"); other codes "Unknown Error".
std::wstring buffer_error_text(const int32_t* code);
// The display name of a quick template: a user's template (kind 0) shows its own name, stored
// as UTF-8; the built-in kinds 1 to 15 the subtype names ("SPEED" ... "OVERALL SPECTRUM");
// other kinds the unknown text.
std::wstring quick_template_name(int32_t kind, const std::string& name_utf8);
