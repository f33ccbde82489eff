#pragma once
// The value column of the measurement parameter rows: the text of one setting of a
// measurement definition, chosen by its cell parameter id (1 to 62; the labels of the same
// rows come from the parameter-label texts).
//
// A setting the definition lacks for its data type shows the missing text "???", also
// where the setting's own formatter would say something else; an id without a value text
// shows the unknown text "???" (id 49 names no setting of any type and is always missing).
// Channel numbers count the setting "modul offset": 8 per module for a binary input, 1 for
// a speed input, 4 for every other input. Frequencies are shown in the selected frequency
// unit; `show_zero` writes a frequency of 0 as "0" instead of "none". Stateless; callable
// from any thread.

#include <cstdint>
#include <string>

namespace r6600 {
class DataCellTypeParam;
}

std::wstring cell_param_value_text(int32_t id, const r6600::DataCellTypeParam& param,
                                   bool show_zero);
void cell_param_value_text_into(std::wstring& out, int32_t id,
                                const r6600::DataCellTypeParam& param, bool show_zero);
