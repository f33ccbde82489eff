#pragma once
// The constants of motor-current analysis. The fault-frequency lines of its spectrum are the
// buffer's mark groups (storage/marks.h), named from the list below.
//
// Fault frequencies: line frequency fL, pole-pass frequency fPP, rotor-bar-pass frequency
// fRBPF.

#include <array>
#include <cstdint>

#include "core/unit.h"

namespace r6600 {

// Names of the fault frequencies by index (0: none).
inline constexpr std::array<const wchar_t*, 9> kFaultFrequencyNames = {
    L"",         L"fL",    L"fL-fPP",   L"fL+fPP",    L"fRBPF-3*fL",
    L"fRBPF-fL", L"fRBPF", L"fRBPF+fL", L"fRBPF+3*fL"};

// The unit of a motor-current sub-signal: ampere for 4 to 6, degree for 7 to 9, else none
// (kUnitEmpty). The reference is to the unit constant itself.
const Unit& mca_signal_unit(int32_t index);

}  // namespace r6600
