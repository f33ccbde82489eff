/*
 * Ties a number field and a unit field into one row whose shown text is the working value.
 * SetValue converts into the row's unit and writes text, and the getters parse that text again, so
 * a double comes back with the digits shown. The editor title is built from label, short title and
 * unit, so the methods that change one of these also retitle the number field. A tap on the unit
 * arrives through OnUnitChanged, whereas SetUnit does not run the unit callback. Failures travel
 * as exceptions, which the asking getters and CopyTo catch.
 */
#include "widgets/smart_value_entry.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <cmath>
#include <stdexcept>

#include "core/definitions.h"
#include "core/display_settings.h"
#include "core/unit_conversion.h"
#include "system/stream_number.h"
#include "texts/number_texts.h"

namespace smart {

namespace {

[[noreturn]] void not_a_number() {
    throw std::invalid_argument("not a number");
}

}  // namespace

int default_row_precision() {
    return r6600::display_settings().precisionParams;
}

double parse_double_text(const std::wstring& text) {
    const std::optional<double> v = read_stream_float<double>(text);
    if (!v)
        not_a_number();
    return *v;
}

int parse_int_text(const std::wstring& text) {
    const std::optional<int> v = read_stream_integer<int>(text);
    if (!v)
        not_a_number();
    return *v;
}

unsigned parse_uint_text(const std::wstring& text) {
    // A stream would read "-3" into an unsigned as 4294967293.
    const size_t first = text.find_first_not_of(L" \t\r\n\f\v");
    // Leading white space is skipped first, so "  -3" is refused too. A blank text gives npos and
    // is left to the parse below.
    if (first != std::wstring::npos && (text[first] == L'-' || text[first] == L'+'))
        not_a_number();
    const std::optional<unsigned> v = read_stream_integer<unsigned>(text);
    if (!v)
        not_a_number();
    return *v;
}

template <typename T>
bool ValueEntry<T>::Create(ui::Window* parent, const gfx::Rect& numberRect,
                           const gfx::Rect& unitRect, const DisplayStyle& numberStyle,
                           const DisplayStyle& unitStyle, const std::wstring& rowLabel,
                           const r6600::Unit& rowUnit, Ftion* valueChanged, Ftion* unitChanged) {
    if (!number.Create(parent, numberRect, numberStyle, L""))
        return false;
    if (!unit.Create(parent, unitRect, unitStyle, L""))
        return false;
    label = rowLabel;
    unitChangedCallback = unitChanged;
    number.SetNotifier(valueChanged);
    // The callback captures this, so the row must stay at its address once created.
    unit.SetOnChanged([this] { OnUnitChanged(); });
    // Comes after the label is stored, because the title it builds uses it.
    SetUnit(rowUnit);
    return true;
}

template <typename T>
std::wstring ValueEntry<T>::EditTitle() const {
    std::wstring t = title.empty() ? label : title;
    const std::wstring unitText = unit.Value().GetText();
    if (!unitText.empty())
        t += L" [" + unitText + L"]";
    return t;
}

template <typename T>
void ValueEntry<T>::SetShortTitle(const std::wstring& shortTitle) {
    title = shortTitle;
    number.SetTitle(EditTitle());
}

template <typename T>
void ValueEntry<T>::SetUnit(const r6600::Unit& rowUnit) {
    unit.SetValue(rowUnit);
    number.SetTitle(EditTitle());
}

template <typename T>
void ValueEntry<T>::OnUnitChanged() {
    number.SetTitle(EditTitle());
    if (unitChangedCallback)
        unitChangedCallback->Invoke();
}

template <typename T>
void ValueEntry<T>::SetValue(double value, const r6600::Unit& from) {
    if (from.GetType() != r6600::kUnitTypeEmpty)
        value = r6600::convert_value_or_throw(value, &from, &unit.Value());
    if (r6600::is_invalid(value)) {
        Clear();
        return;
    }
    if constexpr (std::is_same_v<T, int>) {
        // trunc keeps the text in step with the cast to int below: 2.7 shows 2, where the format
        // alone would round to 3.
        number.SetText(fmt::format(L"{:.0f}", std::trunc(value)), true);
        number.SetValue(T(std::fabs(value) < 2147483647.0 ? value : 0));
    } else {
        number.SetText(format_number_text(value, precision, true, true, true, false), true);
        number.SetValue(value);
    }
}

template <typename T>
T ValueEntry<T>::Parse() const {
    if constexpr (std::is_same_v<T, int>)
        return parse_int_text(number.Text());
    else
        return parse_double_text(number.Text());
}

template <typename T>
T ValueEntry<T>::GetValue(const r6600::Unit& into, bool check) {
    const T value = Parse();
    // The checks see the number before conversion, in the row's unit, which is also the unit the
    // row comparators read their bounds in.
    if (check) {
        try {
            number.Checks().Check(value);
        } catch (const ValueCheckerException& e) {
            show_check_failure(number.Title(), e);
            throw;
        }
    }
    if (into.GetType() == r6600::kUnitTypeEmpty)
        return value;
    // For an int row the cast drops the fraction: a converted 2.9 returns 2.
    return T(r6600::convert_value_or_throw(double(value), &unit.Value(), &into));
}

template <typename T>
T ValueEntry<T>::GetValueAsking(const r6600::Unit& into) {
    try {
        return GetValue(into, std::is_same_v<T, int>);
    } catch (const std::exception&) {
        // The result is not needed: after a cancel the old text stands, and the read below throws
        // if it still cannot be used. EditSelf runs no notifier.
        number.EditSelf();
    }
    return GetValue(into, false);
}

template <typename T>
unsigned ValueEntry<T>::GetCountAsking() {
    try {
        return parse_uint_text(number.Text());
    } catch (const std::exception&) {
        number.EditSelf();
    }
    return parse_uint_text(number.Text());
}

template <typename T>
void ValueEntry<T>::Clear() {
    number.SetText(L"", true);
    number.SetHasValue(false);
}

template <typename T>
void ValueEntry<T>::CopyTo(ValueEntry& source, ValueEntry& target) {
    T value{};
    try {
        // The empty unit asks for no conversion, so the value stays in the source's unit, which
        // SetValue below is given as its origin.
        value = source.GetValue(r6600::kUnitEmpty, true);
    } catch (const std::exception&) {
        source.Clear();
        target.Clear();
        return;
    }
    try {
        target.SetValue(double(value), source.unit.Value());
    } catch (const std::exception&) {
        target.Clear();
    }
}

template <typename T>
void ValueEntry<T>::AdoptUnitIfEmpty(const r6600::Unit& rowUnit,
                                     std::initializer_list<ValueEntry*> rows) {
    for (ValueEntry* row : rows) {
        // A row with a number keeps its unit, because a shown 5 would otherwise be read as 5 of
        // the new unit.
        if (row && row->IsEmpty())
            row->SetUnit(rowUnit);
    }
}

template class ValueEntry<double>;
template class ValueEntry<int>;

}  // namespace smart
