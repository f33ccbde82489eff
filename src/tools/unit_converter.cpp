/*
 * Checks for strict callers that two units convert before building their converter, and turns a
 * failed check into an error.
 */
#include "tools/unit_converter.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "system/utils_error.h"
#include "texts/message_texts.h"

r6600::UnitConverter make_unit_converter(const r6600::Unit& from, const r6600::Unit& to,
                                         bool tolerant) {
    double factor = 1.0, offset = 0.0;
    // Factor and offset serve only this check; a tolerant call skips it and never throws from
    // here.
    if (!tolerant && !r6600::unit_conversion(&from, &to, factor, offset)) {
        const std::wstring source = from.GetText();
        const std::wstring target = to.GetText();
        throw utils::UtilsError(
            fmt::sprintf(L"%s: %s, %s", texts::Messages().ErrConvertingUnits, source, target),
            fmt::sprintf(L"Error while converting units: %s, %s", source, target));
    }
    return r6600::UnitConverter(from, to, true);
}
