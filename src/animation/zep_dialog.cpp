/*
 * Adapts the general measurement set-up dialog to deflection-shape projects by adding rows of its
 * own and narrowing the choice of types. The module's values live in a private header copy:
 * BuildRows shows them as text and ApplyText parses typed text back into them. Row ids that are
 * not the module's own go on to the base class.
 */
#include "animation/zep_dialog.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cwchar>
#include <locale>
#include <sstream>

#include "core/meas_param_limits.h"
#include "texts/animation_texts.h"
#include "texts/meas_setup_texts.h"
#include "texts/number_texts.h"
#include "texts/unit_factors.h"

namespace zep {

int32_t parse_direction_number(const std::wstring& text) {
    const wchar_t* begin = text.c_str();
    wchar_t* end = nullptr;
    // wcstoll reports overflow through errno but does not clear it on success, so an old ERANGE
    // would reject a good number. By these tests "12abc" gives 12, while "-3", "abc" and
    // "3000000000" give 0.
    errno = 0;
    const long long value = std::wcstoll(begin, &end, 10);
    if (end == begin || errno == ERANGE || value < 1 || value > INT32_MAX)
        return 0;
    return int32_t(value);
}

void ZepDialog::SetUp(const r6600::DataCell& cell, const InfoHeader& header,
                      bool keepInstrumentState) {
    // BuildRows reads header_, so the copy is in place before the base set-up starts.
    header_ = header;
    Setup(cell, &r6600::meas_param_limits(), false, false, false, keepInstrumentState);
}

void ZepDialog::BuildRows() {
    CGraphDialog::BuildRows();
    // ApplyText stores a typed scale unclamped; the range is restored here, before the row text is
    // formatted, so a typed 1.5 shows as 1.
    header_.vibrationScale = std::clamp(header_.vibrationScale, 0.0, 1.0);
    const texts::ZEPSection& zep = texts::ZEP();
    if (Working().typeParam.type == r6600::DataTypeFresp) {
        wchar_t number[16];
        std::swprintf(number, 16, L"%d", int(header_.referenceDirection));
        AddPlainRow(zep.Reference, number, kReferenceRow);
        AddPlainRow(zep.Freq + L" [" + FreqUnitName() + L"]",
                    format_frequency(header_.animationFrequency, 3, true), kFrequencyRow);
    }
    AddPlainRow(zep.VibrationScale,
                format_number_text(header_.vibrationScale, 3, true, false, false, false),
                kVibrationScaleRow);
}

void ZepDialog::FillOptions(int rowId) {
    if (rowId != kType) {
        CGraphDialog::FillOptions(rowId);
        return;
    }
    const texts::MeasDlgSection& s = texts::MeasDlg();
    AddValueOption(int32_t(r6600::DataTypeAps), s.DataTypeAps);
    AddValueOption(int32_t(r6600::DataTypeOrders), s.DataTypeOrders);
    AddValueOption(int32_t(r6600::DataTypeFresp), s.DataTypeFresp);
}

void ZepDialog::ApplyText(const std::wstring& text, int rowId) {
    switch (rowId) {
        case kReferenceRow:
            header_.referenceDirection = parse_direction_number(text);
            break;
        case kFrequencyRow: {
            const wchar_t* begin = text.c_str();
            wchar_t* end = nullptr;
            const double value = std::wcstod(begin, &end);
            // The factor converts Hz to the shown unit, so dividing leads back to Hz: with a
            // factor of 60, a typed 3000 is kept as 50.
            header_.animationFrequency = (end == begin ? 0.0 : value) / FreqUnitFactor();
            break;
        }
        case kVibrationScaleRow: {
            std::wistringstream in(text);
            in.imbue(std::locale::classic());
            // A failed extraction can overwrite its target with 0. The local variable takes that,
            // and the header keeps its scale.
            double value = 0.0;
            if (in >> value)
                header_.vibrationScale = value;
            break;
        }
        default:
            CGraphDialog::ApplyText(text, rowId);
            break;
    }
}

bool ZepDialog::IsTextRow(int rowId) {
    if (rowId == kReferenceRow || rowId == kFrequencyRow || rowId == kVibrationScaleRow)
        return true;
    return CGraphDialog::IsTextRow(rowId);
}

}  // namespace zep
