#pragma once
// Display texts of physical units: a unit's short text and long name, the label of a
// measured value's unit with its detection mode or decibel reference, and the label of a
// signal's unit.
//
// Absent arguments (null pointers) give the missing text "???", codes outside a list the
// unknown text "???". Each function returns a new text; the "_into" form writes the same
// text into the caller's (for the short text the pair is unit_text_copy / unit_text).
// Long names follow the loaded language. Callable from any thread.

#include <cstdint>
#include <string>

#include "core/unit.h"

namespace r6600 {
class SignalUnit;
}

// The unit's display text (its user text, or prefix symbol and unit symbol); "-" when that
// is empty; a blank before a text that starts with a digit (" 1x"). The missing text for
// no unit.
std::wstring unit_text_copy(const r6600::Unit* unit);
void unit_text(std::wstring& out, const r6600::Unit* unit);

// The long name: empty for the empty unit, the short text for a user unit, else the
// prefix's name followed by the unit's name ("kilometer"), in the loaded language; a
// prefix or unit code outside the tables contributes "???". "^2" and "^3" are shown as
// "²" and "³".
std::wstring long_unit_name(const r6600::Unit* unit);
void long_unit_name_into(std::wstring& out, const r6600::Unit* unit);
// "long name [short text]", or the long name alone when both are the same.
std::wstring long_unit_name_with_symbol(const r6600::Unit& unit);
void long_unit_name_with_symbol_into(std::wstring& out, const r6600::Unit& unit);
// The display symbol of a unit code (empty for codes outside the table).
std::wstring symbol_of_unit_type(const int32_t* code);
void symbol_of_unit_type_into(std::wstring& out, const int32_t* code);
// The unit's user text in wide form, decoded as the unit's own text is (Unit::GetText).
std::wstring user_text_of_unit(const r6600::Unit* unit);
void user_text_of_unit_into(std::wstring& out, const r6600::Unit* unit);

// "text value-type" with the value-type word of the overall values (detection_text: RMS,
// True 0-P, ...); the text is the given one, or the unit's short text when none is given.
// The text alone without a value type; empty without a unit.
std::wstring text_with_value_type(const r6600::Unit* unit, const int32_t* value_type,
                                  const std::wstring* text);
void text_with_value_type_into(std::wstring& out, const r6600::Unit* unit,
                               const int32_t* value_type, const std::wstring* text);

// The label of a measured value's unit:
//  - empty with no_label;
//  - with `decibel`, or a scale code of 2: "dB (text / reference)" for a unit with
//    `reference` (the unit's 0 dB reference with 3 significant digits), else "dB";
//  - else, with a unit: "text detection" when a detection mode is given (its effective
//    mode: the given one when 1 to 3, else the spectrum settings' when 1 to 3, else RMS),
//    else the text alone; without a unit empty.
// The text is the given one, or the unit's short text when none is given.
std::wstring format_unit_label_text(const r6600::Unit* unit, const int32_t* detection,
                                    const int32_t* scale, bool no_label, bool decibel,
                                    bool reference, const std::wstring* text);
void format_unit_label(std::wstring& out, const r6600::Unit* unit, const int32_t* detection,
                       const int32_t* scale, bool no_label, bool decibel, bool reference,
                       const std::wstring* text);

// "short text / reference" with the unit's 0 dB reference at 3 significant digits; empty
// for no unit.
std::wstring db_reference_label(const r6600::Unit* unit);
void db_reference_label_into(std::wstring& out, const r6600::Unit* unit);

// The label of a signal's unit: "numerator / denominator" for a frequency response, else
// the unit's text; then a blank and the detection mode when there is one; on the decibel
// scale "dB (...)" around it, with " / reference" inside for signals that are no frequency
// response.
std::wstring signal_unit_label(const r6600::SignalUnit& unit);

// 1 "0-P", 2 "P-P", 3 "RMS"; 0 stands for the spectrum settings' mode (the unknown text when
// that is not 1 to 3); other values the unknown text; null the missing text.
std::wstring detection_mode_text(const int32_t* mode);
std::wstring detection_mode_text(int32_t mode);
void detection_mode_text_into(std::wstring& out, const int32_t* mode);
