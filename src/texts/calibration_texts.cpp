/*
 * Builds the bump-test and calibration sections from their tables, each created on the first call
 * of its accessor and shared by later callers.
 */
#include "texts/calibration_texts.h"

namespace texts {

BumpTestSection::BumpTestSection() : TextSection(L"BumpTest") {
    R6600_TEXTS_BUMP_TEST(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

BumpTestSection& BumpTest() {
    static BumpTestSection section;
    return section;
}

BumpTestDlgSection::BumpTestDlgSection() : TextSection(L"BumpTestDlg") {
    R6600_TEXTS_BUMP_TEST_DLG(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

BumpTestDlgSection& BumpTestDlg() {
    static BumpTestDlgSection section;
    return section;
}

// The key "Settings" also exists in "BumpTest" with another default, so a text is identified by
// section and key together.
CalibSection::CalibSection() : TextSection(L"Calib") {
    R6600_TEXTS_CALIB(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

CalibSection& Calib() {
    static CalibSection section;
    return section;
}

CalibDlgSection::CalibDlgSection() : TextSection(L"CalibDlg") {
    R6600_TEXTS_CALIB_DLG(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

CalibDlgSection& CalibDlg() {
    static CalibDlgSection section;
    return section;
}

}  // namespace texts
