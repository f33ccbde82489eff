/*
 * Fills the ISO and limits sections from their tables and holds one shared object of each.
 */
#include "texts/limits_texts.h"

namespace texts {

IsoSettingsDlgSection::IsoSettingsDlgSection() : TextSection(L"IsoSettingsDlg") {
    R6600_TEXTS_ISO_SETTINGS_DLG(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

IsoSettingsDlgSection& IsoSettingsDlg() {
    static IsoSettingsDlgSection section;
    return section;
}

LimitsSection::LimitsSection() : TextSection(L"Limits") {
    // The member for key "delete" is delete_, because delete is a C++ keyword.
    R6600_TEXTS_LIMITS(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

LimitsSection& Limits() {
    static LimitsSection section;
    return section;
}

}  // namespace texts
