#pragma once
// The fault-frequency lines of a motor-current spectrum (filled by the motor-current buffer,
// drawn by its graph) and the constants of motor-current analysis.
//
// Fault frequencies: line frequency fL, pole-pass frequency fPP, rotor-bar-pass frequency
// fRBPF. Frequencies are Hz. Plain values used by one thread at a time.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/unit.h"

namespace r6600 {

// Names of the fault frequencies by index (0: none).
inline constexpr std::array<const wchar_t*, 9> kFaultFrequencyNames = {
    L"",         L"fL",    L"fL-fPP",   L"fL+fPP",    L"fRBPF-3*fL",
    L"fRBPF-fL", L"fRBPF", L"fRBPF+fL", L"fRBPF+3*fL"};

// The unit of a motor-current sub-signal: ampere for 4 to 6, degree for 7 to 9, else none.
Unit mca_signal_unit(int32_t index);

struct FaultLine {
    double frequency = 0.0;         // current position
    double initialFrequency = 0.0;  // position the line was created with
    double value = 0.0;
    int32_t index = 0;  // unique in its list
    std::wstring name;  // one of kFaultFrequencyNames
    int32_t kind = 0;

    // 0 restores the initial frequency; any other value replaces the frequency.
    void SetFrequency(double f) { frequency = f == 0.0 ? initialFrequency : f; }
};

class FaultLineList {
  public:
    // Appends both lines, then the pair of their positions.
    void AddPair(const FaultLine& a, const FaultLine& b);
    // The line with that index; throws std::out_of_range "invalid vector subscript" when
    // there is none.
    FaultLine& Find(int32_t index);
    const FaultLine& Find(int32_t index) const;
    // Empties lines and pairs (the shown flag stays).
    void Clear();

    bool IsShown() const { return shown_; }
    void SetShown(bool shown) { shown_ = shown; }

    const std::vector<FaultLine>& Lines() const { return lines_; }
    const std::vector<std::pair<int32_t, int32_t>>& Pairs() const { return pairs_; }

  private:
    std::vector<FaultLine> lines_;
    bool shown_ = true;
    std::vector<std::pair<int32_t, int32_t>> pairs_;  // positions in lines_
};

}  // namespace r6600
