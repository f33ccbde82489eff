#pragma once
// One value column of a data buffer as the graphs show it: the values of the current record,
// the constant offset that belongs to them (the DC part of a gap channel, the static shaft
// position of a shaft pair), the conversion to the displayed unit (unit conversion or phase
// range) and then the dB or detection scaling, the column's name and its unit text. The CSV
// export keeps one per exported value next to the buffer's AxeNotes; the processors' result
// text files convert their values through one (DataProcessor::WriteResultText).
//
// The description points into the buffer (values, graph settings, units): it is valid while
// the buffer is locked and its current record unchanged. It owns its two transforms.

#include <cstdint>
#include <memory>
#include <string>

#include "core/unit.h"
#include "value_display/transform.h"

namespace r6600 {
class DataBuffer;
}

class ValueAxisDesc {
  public:
    // derived: the channel arrays with their offsets (the export and the engine ask for
    // them); else the buffer's value table. withTransforms: the unit and display
    // conversions; else both are the identity.
    ValueAxisDesc(const r6600::DataBuffer& buffer, int32_t valueIndex, bool derived,
                  bool withTransforms);
    ValueAxisDesc(const ValueAxisDesc&) = delete;
    ValueAxisDesc& operator=(const ValueAxisDesc&) = delete;

    void BuildTransforms(const r6600::DataBuffer& buffer, int32_t valueIndex, bool derived,
                         bool withTransforms);
    // Frees both transforms; until the next BuildTransforms the values pass unconverted
    // (a deleted transform acts as the identity rather than leaving a dangling step).
    void DeleteTransforms();

    // display(unit(values[i] + offset)); the caller keeps i inside the buffer's length.
    double ValueAt(int32_t i) const { return Convert(RawValueAt(i)); }
    double RawValueAt(int32_t i) const { return values_[i] + offset_; }
    // unit(values[i] + offset): in the displayed unit, before the dB or detection scaling.
    double UnitValueAt(int32_t i) const { return ApplyUnit(RawValueAt(i)); }
    double Convert(double x) const { return ApplyDisplay(ApplyUnit(x)); }
    double ApplyUnit(double x) const { return unitTransform_ ? unitTransform_->Apply(x) : x; }
    double ApplyDisplay(double x) const {
        return displayTransform_ ? displayTransform_->Apply(x) : x;
    }

    const std::wstring& GetName() const { return name_; }
    const std::wstring& GetUnitText() const { return unitText_; }
    // Null when the buffer has no such array.
    const double* GetValues() const { return values_; }
    double GetOffset() const { return offset_; }
    int32_t GetValueKind() const { return valueKind_; }

  private:
    const double* values_ = nullptr;
    int32_t valueKind_ = 0;
    const int32_t* scaleKind_ = nullptr;
    const int32_t* detection_ = nullptr;
    const r6600::Unit* dataUnit_ = nullptr;
    const r6600::Unit* displayUnit_ = nullptr;
    double offset_ = 0.0;
    std::unique_ptr<Transform> unitTransform_;
    std::unique_ptr<Transform> displayTransform_;
    std::wstring name_;
    std::wstring unitText_;
};

// Stored unit to display unit: the phase range for angles (0..360 when the phase-range
// setting is 1), the linear unit conversion otherwise, the identity when there is nothing
// to convert.
std::unique_ptr<Transform> MakeUnitTransform(const r6600::Unit* dataUnit,
                                             const r6600::Unit* displayUnit);
// 20 log10 over the display unit's 0 dB reference for scale kind 2; else the detection
// factor from RMS when a detection mode is given; else the identity.
std::unique_ptr<Transform> MakeDisplayTransform(const r6600::Unit* displayUnit,
                                                const int32_t* scaleKind, const int32_t* detection);

// The static shaft position of two DC sensors mounted at angles a and b (degrees) reading
// g0 and g1: x for index 2, y for index 3. 0 when an angle is out of range (unless both are
// 0); INVALID_VALUE when the sensors are less than 30 degrees from parallel or a reading is
// invalid.
double shaft_position_offset(int32_t index, double a, double b, double g0, double g1);
