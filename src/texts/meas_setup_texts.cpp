/*
 * Fills the measurement-parameter section, whose LOCAL defaults need core/param_texts.h, and holds
 * its shared object.
 */
#include "texts/meas_setup_texts.h"

#include "core/param_texts.h"

namespace texts {

MeasDlgSection::MeasDlgSection() : TextSection(L"MeasDlg") {
    R6600_TEXTS_MEAS_DLG(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

MeasDlgSection& MeasDlg() {
    static MeasDlgSection section;
    return section;
}

}  // namespace texts
