#pragma once
// TevraResultView: the fault-source expert's result block read as display values, texts,
// bar counts and percentages, for the fault-source graph and the module's result panel. It
// binds to any buffer holding the expert's 79-byte result (the expert's own and an
// online-tree point) and re-reads it on every call; the caller holds the buffer's lock.
//
// Result block (little-endian): +0 the bearing value (double, g), +8 the machine value
// (double, mm/s), +16 six level bytes (machine, bearing, unbalance, looseness,
// misalignment, other), then six weights (double): +22 no fault, +30 unused, +38 unbalance,
// +46 misalignment, +54 looseness, +62 other. The record header adds the ISO zone (+32,
// int32), the zone limit (+36, float, mm/s), the ISO class byte (+40) and the double at +41.
//
// No buffer, or a buffer without a complete reading, is "no data": empty texts or "-" with
// the unit, zero counts, percentages and zone.

#include <array>
#include <cstdint>
#include <string>

namespace r6600 {
class DataBufferTevraVal;
class Unit;
}  // namespace r6600

class TevraResultView {
  public:
    void Bind(const r6600::DataBufferTevraVal* buffer) { buffer_ = buffer; }
    // Factors and unit texts from g (bearing) and mm/s (machine) to the display units; a
    // null unit leaves its side as it was.
    void SetUnits(const r6600::Unit* bearing, const r6600::Unit* machine);

    std::wstring BearingValueText() const;
    std::wstring MachineValueText() const;
    // Machine, bearing, unbalance, looseness, misalignment, other: 0 for a level of 0, else
    // 1 + floor(level x 20 / 255), at most 20.
    std::array<int32_t, 6> GetBarCounts() const;
    // Unbalance, misalignment, looseness and other in percent of the four weights, the
    // category percentages of the expert's values (r6600::category_percentages): four zeros
    // when their sum is 0 or no finite number.
    std::array<double, 4> GetDistribution() const;
    std::wstring IsoValueText() const;
    std::wstring IsoTitleText() const;
    int32_t IsoZone() const;
    double HeaderValue() const;
    // The condition sentence, then the fault source and the bearing failure, one per line.
    std::wstring DiagnosisText() const;

    double BearingFactor() const { return bearingFactor_; }
    double MachineFactor() const { return machineFactor_; }
    const std::wstring& MachineUnitText() const { return machineUnit_; }

  private:
    bool HasData() const;
    uint8_t Level(int32_t i) const;
    double Weight(int32_t i) const;

    const r6600::DataBufferTevraVal* buffer_ = nullptr;  // not owned
    double bearingFactor_ = 1.0;
    double machineFactor_ = 1.0;
    std::wstring bearingUnit_;
    std::wstring machineUnit_;
};
