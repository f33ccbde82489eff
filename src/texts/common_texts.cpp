#include "texts/common_texts.h"

#include "core/param_texts.h"

namespace texts {

CommonSection::CommonSection() : TextSection(L"Common") {
    R6600_TEXTS_COMMON(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
    // The unit and prefix names: key and default are the long names of the unit and prefix
    // tables, so they cannot drift apart from them.
    for (int32_t row = 0; row < r6600::kUnitTypeCount; ++row) {
        if (row == 0 || row == 1 || row == 16 || row == 17)
            continue;
        const wchar_t* name = r6600::unit_row(row).longName;
        TextSection::Add(&UnitNameTexts[static_cast<std::size_t>(row)], name, name);
    }
    for (int32_t prefix = 0; prefix < r6600::kSiPrefixCount; ++prefix) {
        if (prefix == r6600::PrefixNone)
            continue;
        const wchar_t* name = r6600::prefix_name(prefix);
        TextSection::Add(&PrefixNameTexts[static_cast<std::size_t>(prefix)], name, name);
    }
}

CommonSection& Common() {
    static CommonSection section;
    return section;
}

}  // namespace texts
