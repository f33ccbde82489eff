/*
 * Turns a status word or a COM result code into text. The status goes through a chain of tests in
 * which the first hit decides; the result code is sorted by range and formatted.
 */
#include "texts/result_code_texts.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include "core/definitions.h"
#include "texts/number_texts.h"
#include "texts/status_texts.h"

std::wstring meas_status_text(int32_t status) {
    using namespace r6600;
    const texts::ErrorSection& s = texts::Error();
    // The order sets the priority: with bits 0 and 7 set, only the overload text is returned.
    if (status_any_2_3_5(status))
        return s.Icp;
    if (status_any_0_1_4(status))
        return s.Overload;
    if (status_bit8(status))
        return s.HiSpeed;
    if (status_bit7(status))
        return s.LoSpeed;
    if (status_bit12(status))
        return s.LineFreqError;
    if (status_bit14(status))
        return s.UnstableLineFreq;
    if (status_bit9(status))
        return s.UnstableAmplitude;
    if (status_bit10(status))
        return s.UnstablePhase;
    if (status_bit11(status))
        return s.UnstableSpeed;
    return status == 0 ? std::wstring() : std::wstring(kMissingText);
}

void hresult_text(std::wstring& out, uint32_t code) {
    // 0x80040201 gives 1, while 0x80040200 gives 0 and so falls to the unknown branch.
    const uint32_t n = (code - 0x200u) & 0xFFFFu;
    if (code >= 0x80040200u && code <= 0x8004FFFFu && n != 0)
        out = fmt::format(L"IDispatch error #{}", n);
    else
        out = fmt::format(L"Unknown error 0x{:X}", code);
}
