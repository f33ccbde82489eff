#include "widgets/smart_value_entry.h"

#include "core/definitions.h"
#include "core/unit_conversion.h"
#include "texts/number_texts.h"

namespace smart {

void ValueEntry::SetValue(double value, const r6600::Unit& from) {
    if (from.GetType() != r6600::kUnitTypeEmpty)
        value = r6600::convert_value_or_throw(value, &from, &unit.Value());
    if (r6600::is_invalid(value)) {
        number.SetText(L"", true);
        return;
    }
    number.SetText(format_number_text(value, precision, true, true, true, false), true);
}

}  // namespace smart
