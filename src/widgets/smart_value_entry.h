#pragma once
// smart::ValueEntry: a value row of a form: a labelled number field (smart::NumEntry) with
// its unit field (smart::UnitEntry). The row is not a window itself; Create makes both
// fields. SetValue shows a value given in any unit converted into the row's unit, with the
// row's significant digits; GetValue reads the number back, optionally through the number
// field's checks, converted into any unit. Changing the unit keeps the shown number (it is
// then read in the new unit). Parse and conversion failures throw; a refused check shows
// the box "Error" with "edit title: message" and then throws.
//
// The number parsers read the classic-locale number at the start of the text (leading white
// space skipped, the rest ignored) and throw std::invalid_argument when there is none.
//
// Instantiated for double and int. The owner (a page) keeps the row as long as its fields'
// windows live. UI thread only.

#include <initializer_list>
#include <string>

#include "core/unit.h"
#include "widgets/ftion.h"
#include "widgets/smart_num_entry.h"
#include "widgets/smart_unit_entry.h"

namespace smart {

double parse_double_text(const std::wstring& text);
int parse_int_text(const std::wstring& text);
// A sign is refused: "-3" is not a count.
unsigned parse_uint_text(const std::wstring& text);

// The "precision params" setting of the display record (display_settings.h).
int default_row_precision();

template <typename T>
class ValueEntry {
  public:
    // Creates the number field and then the unit field (false when either cannot be made),
    // stores the label, binds the callbacks (not owned, may be null) and sets the unit.
    bool Create(ui::Window* parent, const gfx::Rect& numberRect, const gfx::Rect& unitRect,
                const DisplayStyle& numberStyle, const DisplayStyle& unitStyle,
                const std::wstring& label, const r6600::Unit& rowUnit, Ftion* valueChanged,
                Ftion* unitChanged);

    // Shows the unit and retitles the number field's editor; the number stays as shown.
    void SetUnit(const r6600::Unit& rowUnit);
    // A unit of type 0 takes the value as it is; any other unit converts it into the row's
    // unit (a pair that does not convert throws, and nothing changes). The "no value" value
    // empties the field.
    void SetValue(double value, const r6600::Unit& from);
    // The number (checked when check is set), converted into the unit unless it is empty.
    T GetValue(const r6600::Unit& into, bool check);
    // Parses (an int row also checks); on failure opens the editor and reads once more,
    // without check. Throws when that fails too.
    T GetValueAsking(const r6600::Unit& into);
    // The number as a count (parse_uint_text, no check); on failure opens the editor and
    // reads once more. Throws when that fails too.
    unsigned GetCountAsking();
    void Clear();
    bool IsEmpty() const { return number.Text().empty(); }

    // Copies the source's checked value into the target in the source's unit; a failure
    // empties both rows (unreadable source) or the target (units that do not convert).
    static void CopyTo(ValueEntry& source, ValueEntry& target);
    // Every listed row with an empty number field takes the unit.
    static void AdoptUnitIfEmpty(const r6600::Unit& rowUnit,
                                 std::initializer_list<ValueEntry*> rows);

    const std::wstring& Label() const { return label; }
    // When not empty it replaces the label in the edit title.
    void SetShortTitle(const std::wstring& shortTitle);
    // The title (or label), then " [unit]" when the unit has a text.
    std::wstring EditTitle() const;
    const r6600::Unit& Unit() const { return unit.Value(); }

    NumEntry<T> number;
    UnitEntry unit;
    // Significant digits of a shown double value; starts at the program's "precision
    // params" setting.
    int precision = default_row_precision();

  private:
    void OnUnitChanged();
    T Parse() const;

    std::wstring label;
    std::wstring title;
    Ftion* unitChangedCallback = nullptr;  // not owned
};

extern template class ValueEntry<double>;
extern template class ValueEntry<int>;

}  // namespace smart
