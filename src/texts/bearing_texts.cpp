/*
 * Builds the text sections for bearing errors, bearing settings and the calculator. Each
 * constructor expands the table macro that also declares the section's members, so an entry added
 * to the table reaches both places. The accessors hand out one shared, modifiable object per
 * section.
 */
#include "texts/bearing_texts.h"

namespace texts {

BearingDatabaseErrorSection::BearingDatabaseErrorSection() : TextSection(L"BearingDatabaseError") {
    R6600_TEXTS_BEARING_DATABASE_ERROR(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

BearingDatabaseErrorSection& BearingDatabaseError() {
    // A function-local static is initialized once, even when several threads make the first call
    // together.
    static BearingDatabaseErrorSection section;
    return section;
}

BearingSettingsDlgSection::BearingSettingsDlgSection() : TextSection(L"BearingSettingsDlg") {
    R6600_TEXTS_BEARING_SETTINGS_DLG(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

BearingSettingsDlgSection& BearingSettingsDlg() {
    static BearingSettingsDlgSection section;
    return section;
}

BearingsCalculatorSection::BearingsCalculatorSection() : TextSection(L"BearingsCalculator") {
    R6600_TEXTS_BEARINGS_CALCULATOR(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

BearingsCalculatorSection& BearingsCalculator() {
    static BearingsCalculatorSection section;
    return section;
}

BeltFreqCalculatorSection::BeltFreqCalculatorSection() : TextSection(L"BeltFreqCalculator") {
    R6600_TEXTS_BELT_FREQ_CALCULATOR(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

BeltFreqCalculatorSection& BeltFreqCalculator() {
    static BeltFreqCalculatorSection section;
    return section;
}

// Inside this class BearingsCalculator names the title string and hides the accessor function of
// that name.
CalculatorSection::CalculatorSection() : TextSection(L"Calculator") {
    R6600_TEXTS_CALCULATOR(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

CalculatorSection& Calculator() {
    static CalculatorSection section;
    return section;
}

}  // namespace texts
