/*
 * Builds the bracketed change suffix by letting one helper append the part for each base to a
 * shared string, whose being empty or not decides about separator and brackets.
 */
#include "texts/change_text.h"

#include <cmath>
#include <cwchar>

#include "core/definitions.h"
#include "texts/number_texts.h"

namespace {

// A damaged script may hand over NaN or infinities: they count as no value, never "nan%".
bool usable(double x) {
    return std::isfinite(x) && r6600::is_valid_value(x);
}

void append_part(std::wstring& out, const wchar_t* label, double value, double base) {
    if (!usable(base))
        return;
    std::wstring number = kInvalidText;
    // Keeps the division below away from 0; the percent sign still follows, giving "L-%".
    if (base != 0.0) {
        wchar_t buffer[64];
        // A value of 11 against a base of 10 gives 1 x 100 / 10, written "+10".
        std::swprintf(buffer, 64, L"%+.0f", (value - base) * 100.0 / base);
        number = buffer;
    }
    if (!out.empty())
        out += L", ";
    out += label;
    out += number;
    out += L"%";
}

}  // namespace

std::wstring format_change_text(double value, double reference, double previous) {
    if (!usable(value))
        return {};
    std::wstring parts;
    append_part(parts, L"L", value, previous);
    append_part(parts, L"R", value, reference);
    return parts.empty() ? parts : L" [" + parts + L"]";
}
