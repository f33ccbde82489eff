#pragma once
// smart::ValueEntry: a value row of a form, made of a number field and a unit field (not
// a window itself; the owner creates both fields). SetValue shows a value given in any
// unit converted into the unit the unit field holds, with the row's number of decimals.
// UI thread only.

#include "core/unit.h"
#include "widgets/smart_num_entry.h"
#include "widgets/smart_unit_entry.h"

namespace smart {

class ValueEntry {
  public:
    // A unit of type 0 takes the value as it is; any other unit converts it into the unit
    // field's unit (a unit pair that does not convert throws, and nothing changes). The
    // "no value" value shows an empty field; any other value its number text.
    void SetValue(double value, const r6600::Unit& unit);

    NumEntry<double> number;
    UnitEntry unit;
    int precision = 3;
};

}  // namespace smart
