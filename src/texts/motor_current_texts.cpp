/*
 * Registers both sections from the same tables that declare their members, so a new table row
 * needs no second edit here.
 */
#include "texts/motor_current_texts.h"

namespace texts {

MCASection::MCASection() : TextSection(L"MCA") {
    R6600_TEXTS_MCA(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

MCASection& MCA() {
    static MCASection section;
    return section;
}

MCADlgSection::MCADlgSection() : TextSection(L"MCADlg") {
    R6600_TEXTS_MCADLG(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

MCADlgSection& MCADlg() {
    static MCADlgSection section;
    return section;
}

}  // namespace texts
