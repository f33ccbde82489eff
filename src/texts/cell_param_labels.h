#pragma once
// Row labels of the measurement settings dialog, the texts of the recorder settings, and the
// messages that explain why the allowed-settings check refused a setting.
//
// Every row of the measurement settings dialog is a parameter id: 1 to 62 for the
// measurement definition of a cell (r6600::MeasParamId names those the checks use), 101 to
// 111 for the recorder settings. The row's value text of a cell parameter is the cell
// parameter value text; this file gives the label, the allowed minimum and maximum as text
// and the check messages built from them.
//
// Frequencies are shown in the selected frequency unit ("[Hz]" in the labels). The words
// follow the loaded language. An absent value gives the missing text "???", an id or code
// outside a list the unknown text "???". Each text has an "_into" form, which for a few ids
// and check kinds leaves the caller's text as it was (said below); the returning form then
// gives an empty text. Callable from any thread.

#include <cstdint>
#include <string>
#include <vector>

namespace r6600 {
class DataCellTypeParam;
class MeasParamLimits;
struct BoardChannelSelection;
struct ParamViolation;
struct RecordTrigger;
}  // namespace r6600

// Recorder parameter ids.
enum RecParamId : int32_t {
    kRecParamSamplingFreq = 101,
    kRecParamAc = 103,
    kRecParamDc = 104,
    kRecParamSpeed = 105,
    kRecParamTime = 107,
    kRecParamTrigger = 108,
    kRecParamTriggerLevel = 109,
    kRecParamTriggerChannel = 110,
    kRecParamPretrigger = 111,
};

// --- Measurement parameters ----------------------------------------------------------------

// The label of a cell parameter id. Several depend on the cell: id 7 ("Channel A" for the
// two-channel types, "Channel", "Input", "Phase 1"), 8, 9 (motor-current analysis only;
// other types leave the text), 11 to 13 and 15, 16 (by data type), 21 ("Number of Triggers"
// for a revolution-synchronous cell, else "Samples"), 47 (with the unit when the frequency is
// fixed) and 61 (by the density interval). Id 3 is always "Duration [hh:mm]". Id 49 leaves
// the text; ids without a label give the unknown text.
std::wstring cell_param_label_text(int32_t id, const r6600::DataCellTypeParam& cell);
void cell_param_label_text_into(std::wstring& out, int32_t id,
                                const r6600::DataCellTypeParam& cell);

// The allowed maximum (minimum) of a cell parameter in the table of allowed settings, as the
// row shows such a value: frequencies in the frequency unit, the duration as a clock text,
// counts, the overlap in percent, the order, the window times in ms (the longest the
// acquisition time of the cell), the fixed analysis frequency ("speed" for 0), the poles
// doubled, the rotor bars ("undef" for 0), the line and speed frequencies ("detect",
// "tacho" for 0). The missing text where the table holds no such bound for the cell's type,
// the unknown text for other ids.
std::wstring cell_param_max_text(int32_t id, const r6600::DataCellTypeParam& cell,
                                 const r6600::MeasParamLimits& limits);
void cell_param_max_text_into(std::wstring& out, int32_t id, const r6600::DataCellTypeParam& cell,
                              const r6600::MeasParamLimits& limits);
std::wstring cell_param_min_text(int32_t id, const r6600::DataCellTypeParam& cell,
                                 const r6600::MeasParamLimits& limits);
void cell_param_min_text_into(std::wstring& out, int32_t id, const r6600::DataCellTypeParam& cell,
                              const r6600::MeasParamLimits& limits);

// The message of one refused setting of a cell, by the violation's kind: 1 "label: invalid
// value"; 2 and 5 "label: must be greater than / greater or equal to <minimum>"; 3 and 4
// "... less than / less or equal to <maximum>"; 6 "label must be less than <second label>"
// (no colon); 8 and 9 "... greater than / greater or equal to 0"; 11 "label: must be greater
// or equal to <second label>"; 12 "<second label> must be greater or equal to 4 * <label>".
// A message with a colon is empty when its label or bound is empty. Kinds 7, 10 and others
// leave the text.
std::wstring cell_check_message_text(const r6600::ParamViolation& violation,
                                     const r6600::DataCellTypeParam& cell,
                                     const r6600::MeasParamLimits& limits);
void cell_check_message_text_into(std::wstring& out, const r6600::ParamViolation& violation,
                                  const r6600::DataCellTypeParam& cell,
                                  const r6600::MeasParamLimits& limits);
// One message per violation, in order.
std::vector<std::wstring> cell_check_messages(const std::vector<r6600::ParamViolation>& violations,
                                              const r6600::DataCellTypeParam& cell,
                                              const r6600::MeasParamLimits& limits);

// --- Recorder settings -----------------------------------------------------------------------

// 101 "Sampling Freq [Hz]", 103 "AC", 104 "DC", 105 "Speed", 107 "Time [minutes]",
// 108 "Start of Rec", 109 "Ampl Trig Level", 110 "Ampl Trig Channel", 111 "Pretrig[minutes]".
std::wstring rec_param_label_text(int32_t id);
void rec_param_label_text_into(std::wstring& out, int32_t id);
// A recording time in minutes: "manually stopped" for 0, else "precision params" digits.
std::wstring rec_time_text(const float* minutes);
void rec_time_text_into(std::wstring& out, const float* minutes);
// 0 "freerun", 1 "external", 2 "amplitude".
std::wstring rec_trigger_text(const int32_t* kind);
void rec_trigger_text_into(std::wstring& out, const int32_t* kind);
// The value of ids 107 to 111: recording time, start kind, trigger level, trigger channel
// (its input number), pretrigger. The missing text for no record.
std::wstring rec_param_value_text(const r6600::RecordTrigger* trigger, int32_t id);
void rec_param_value_text_into(std::wstring& out, const r6600::RecordTrigger* trigger, int32_t id);
// The sampling rate of the recording for id 101, in the frequency unit.
std::wstring rec_sampling_rate_text(const r6600::BoardChannelSelection* selection, int32_t id);
void rec_sampling_rate_text_into(std::wstring& out, const r6600::BoardChannelSelection* selection,
                                 int32_t id);
// Maximum: for id 111 the pretrigger limit (minutes) as rec_time_text writes it. Minimum:
// "manually stopped" for id 107, "0" for id 111. Other ids the unknown text.
std::wstring rec_param_max_text(int32_t id, float pretrigger_limit);
void rec_param_max_text_into(std::wstring& out, int32_t id, float pretrigger_limit);
std::wstring rec_param_min_text(int32_t id);
void rec_param_min_text_into(std::wstring& out, int32_t id);
// Kind 1: "label: invalid value" of the recorder label; other kinds leave the text.
std::wstring rec_invalid_message_text(int32_t kind, int32_t id);
void rec_invalid_message_text_into(std::wstring& out, int32_t kind, int32_t id);
// The message of a refused recorder setting: the kinds 1 to 6, 8, 9 and 11 as for a cell,
// with the recorder labels and bounds; other kinds leave the text.
std::wstring rec_check_message_text(const r6600::ParamViolation& violation, float pretrigger_limit);
void rec_check_message_text_into(std::wstring& out, const r6600::ParamViolation& violation,
                                 float pretrigger_limit);
