/*
 * Builds the texts for units, from the short symbol up to complete axis-style labels.
 * unit_text_copy is the base that the long names and most labels fall back on; the detection word
 * and the decibel reference are added around its result. Words come from the loaded language's
 * sections at each call, and nothing is cached here. The forms with an output parameter call their
 * returning twin and assign the finished text.
 */
#include "texts/unit_texts.h"

#include "core/signal_unit.h"
#include "core/text_utils.h"
#include "texts/common_texts.h"
#include "texts/meas_setup_texts.h"
#include "texts/number_texts.h"
#include "texts/setting_texts.h"
#include "texts/value_settings.h"

namespace {

// The decibel labels below share this helper, so a reference reads the same in each of them.
std::wstring reference_text(double reference) {
    return format_number_text(reference, 3, true, true, true, false);
}

// The mode that a detection stands for: the given one when it is 1 to 3, else the spectrum
// settings' when that is, else RMS.
int32_t effective_detection(int32_t mode) {
    // Resolves to 1, 2 or 3 in every case: mode 0 with settings 2 gives 2, and mode 7 with
    // settings 0 gives 3. The settings are read only when the given mode does not decide.
    if (mode >= 1 && mode <= 3)
        return mode;
    const int32_t settings = texts::spectrum_detection_mode();
    return settings >= 1 && settings <= 3 ? settings : 3;
}

}  // namespace

std::wstring unit_text_copy(const r6600::Unit* unit) {
    if (unit == nullptr)
        return kMissingText;
    std::wstring text = unit->GetText();
    if (text.empty())
        return L"-";
    // The blank matters where the unit is appended directly to a number: 5 and "1x" would
    // otherwise run together as "51x".
    if (text[0] >= L'0' && text[0] <= L'9')
        text.insert(text.begin(), L' ');
    return text;
}

void unit_text(std::wstring& out, const r6600::Unit* unit) {
    out = unit_text_copy(unit);
}

std::wstring long_unit_name(const r6600::Unit* unit) {
    using namespace r6600;
    if (unit == nullptr)
        return kMissingText;
    if (unit->IsEmpty())
        return std::wstring();
    // A user unit carries its own text, so it must leave before its type is used to pick a name
    // from the table.
    if (unit->IsUser())
        return unit_text_copy(unit);
    const texts::CommonSection& common = texts::Common();
    const int32_t type = unit->GetType();
    const int32_t prefix = unit->GetPrefix();
    // The range test guards the array index. A bad type spoils only its own half of the name; a
    // valid prefix name is still put before the missing text.
    const std::wstring name = type >= 0 && type < kUnitTypeCount
                                  ? common.UnitNameTexts[static_cast<std::size_t>(type)]
                                  : std::wstring(kMissingText);
    std::wstring text;
    if (prefix == kNoPrefix)
        text = name;
    else if (is_si_prefix(prefix))
        text = common.PrefixNameTexts[static_cast<std::size_t>(prefix)] + name;
    else
        text = kMissingText + name;
    // Done on the joined text, after all three prefix branches, so one pass serves them all; "x^2"
    // becomes "x²".
    r6600::replace_all(text, L"^2", L"\u00B2");
    r6600::replace_all(text, L"^3", L"\u00B3");
    return text;
}

void long_unit_name_into(std::wstring& out, const r6600::Unit* unit) {
    out = long_unit_name(unit);
}

std::wstring long_unit_name_with_symbol(const r6600::Unit& unit) {
    const std::wstring name = long_unit_name(&unit);
    const std::wstring symbol = unit_text_copy(&unit);
    // This holds for a user unit, whose long name is the short text itself; without the test the
    // same words would appear twice.
    if (name == symbol)
        return name;
    return name + L" [" + symbol + L"]";
}

void long_unit_name_with_symbol_into(std::wstring& out, const r6600::Unit& unit) {
    out = long_unit_name_with_symbol(unit);
}

std::wstring symbol_of_unit_type(const int32_t* code) {
    if (code == nullptr)
        return kMissingText;
    return r6600::unit_row(*code).displaySymbol;
}

void symbol_of_unit_type_into(std::wstring& out, const int32_t* code) {
    out = symbol_of_unit_type(code);
}

std::wstring user_text_of_unit(const r6600::Unit* unit) {
    if (unit == nullptr)
        return kMissingText;
    // The user text decoded by the unit itself, so that it reads as the unit's display text
    // does, whatever the type of the unit.
    const r6600::Unit user =
        r6600::Unit::FromFields(unit->GetSize(), r6600::kUnitTypeUser, r6600::kNoPrefix,
                                unit->GetUserBytes(), unit->GetCodePage());
    return user.GetText();
}

void user_text_of_unit_into(std::wstring& out, const r6600::Unit* unit) {
    out = user_text_of_unit(unit);
}

// A null unit gives an empty text even when a text is passed, because the unit decides whether
// there is a label at all. The word comes from detection_text, not from detection_mode_text as in
// format_unit_label_text.
std::wstring text_with_value_type(const r6600::Unit* unit, const int32_t* value_type,
                                  const std::wstring* text) {
    if (unit == nullptr)
        return std::wstring();
    std::wstring label = text != nullptr ? *text : unit_text_copy(unit);
    if (value_type == nullptr)
        return label;
    return label + L" " + detection_text(value_type);
}

// The result is complete before it is assigned, so out may be the same string that text points to.
void text_with_value_type_into(std::wstring& out, const r6600::Unit* unit,
                               const int32_t* value_type, const std::wstring* text) {
    out = text_with_value_type(unit, value_type, text);
}

std::wstring format_unit_label_text(const r6600::Unit* unit, const int32_t* detection,
                                    const int32_t* scale, bool no_label, bool decibel,
                                    bool reference, const std::wstring* text) {
    if (no_label)
        return std::wstring();
    // Evaluated only on the paths that print a text, and each of those has already established
    // that the unit is not null. A given text replaces the unit's own, but the reference value
    // still comes from the unit.
    const auto label = [&] { return text != nullptr ? *text : unit_text_copy(unit); };
    // Decibels are decided before the null test on the unit and before the detection, so a label
    // without a unit still reads "dB" and a detection mode is ignored here. A null scale counts as
    // not decibel.
    if (decibel || (scale != nullptr && *scale == r6600::kScaleDb)) {
        if (unit != nullptr && reference)
            return L"dB (" + label() + L" / " + reference_text(r6600::db_reference(*unit)) + L")";
        return L"dB";
    }
    if (unit == nullptr)
        return std::wstring();
    if (detection == nullptr)
        return label();
    // The mode is resolved first, so the word is one of the three known ones: detection 0 with
    // settings 0 gives the RMS word, where detection_mode_text alone would give the unknown text.
    return label() + L" " + detection_mode_text(effective_detection(*detection));
}

void format_unit_label(std::wstring& out, const r6600::Unit* unit, const int32_t* detection,
                       const int32_t* scale, bool no_label, bool decibel, bool reference,
                       const std::wstring* text) {
    out = format_unit_label_text(unit, detection, scale, no_label, decibel, reference, text);
}

std::wstring db_reference_label(const r6600::Unit* unit) {
    // Tested here because the reference below dereferences the unit, although unit_text_copy could
    // take a null.
    if (unit == nullptr)
        return std::wstring();
    return unit_text_copy(unit) + L" / " + reference_text(r6600::db_reference(*unit));
}

void db_reference_label_into(std::wstring& out, const r6600::Unit* unit) {
    out = db_reference_label(unit);
}

std::wstring signal_unit_label(const r6600::SignalUnit& unit) {
    // A numerator unit that is not empty marks a frequency response. The texts are taken straight
    // from GetText, so the "-" and the leading blank of unit_text_copy do not appear in this
    // label.
    const bool response = !unit.GetNumeratorUnit().IsEmpty();
    std::wstring text =
        response ? unit.GetNumeratorUnit().GetText() + L" / " + unit.GetDenominatorUnit().GetText()
                 : unit.GetUnit().GetText();
    const int32_t detection = unit.GetDetection();
    if (detection != r6600::kDetectionNone)
        text += L" " + detection_mode_text(detection);
    // The reference is appended before the bracket is put around the text, so it ends up inside,
    // after the detection word. It is the signal's own reference, not the one db_reference gives
    // for the unit.
    if (unit.GetScale() == r6600::kScaleDb) {
        if (!response)
            text += L" / " + reference_text(unit.GetReference());
        text = L"dB (" + text + L")";
    }
    return text;
}

std::wstring detection_mode_text(const int32_t* mode) {
    if (mode == nullptr)
        return kMissingText;
    // Works on a local copy, so the caller's value stays 0. The settings are asked once: if they
    // also hold 0, the switch falls to its default and the unknown text is shown.
    int32_t shown = *mode;
    if (shown == 0)
        shown = texts::spectrum_detection_mode();
    const texts::MeasDlgSection& words = texts::MeasDlg();
    switch (shown) {
        case 1:
            return words.Detect0P;
        case 2:
            return words.DetectPP;
        case 3:
            return words.DetectRMS;
        default:
            return kUnknownText;
    }
}

// A literal 0 selects this overload, since an exact integer match beats the conversion to a null
// pointer. The address passed on is that of the parameter and is used only during the call.
std::wstring detection_mode_text(int32_t mode) {
    return detection_mode_text(&mode);
}

void detection_mode_text_into(std::wstring& out, const int32_t* mode) {
    out = detection_mode_text(mode);
}
