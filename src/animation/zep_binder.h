#pragma once
// The live measurement of the deflection-shape module seen as a record (zep::IRecord), so
// that the store saves the measured values of a direction and loads stored ones back into
// the buffer the graphs show. One binder per measurement type:
//   BinderOrda  (orders, 9):            1 sensor, 2 blocks of 11 points: amplitudes, phases
//   BinderAps   (amplitude/phase, 10):  1 sensor, 2 blocks of 1 point: amplitude, phase
//   BinderFresp (frequency response, 11): 2 sensors, 3 blocks of the definition's length:
//                                       real part, imaginary part, coherence; the input
//                                       amplitude spectrum is its reference spectrum
// Phases are in degrees. The binder owns the live buffer; the header, definition and
// sensors are those of the buffer's own record.
//
// Threads: the UI thread; the caller holds the buffer's lock (DataBuffer::Lock) while the
// measurement may write it.

#include <cstdint>

#include "animation/zep_record.h"
#include "core/unit.h"
#include "storage/data_buffer_ptr.h"

namespace r6600 {
class ProjectItem;
}

namespace zep {

class Binder : public IRecord {
  public:
    ~Binder() override;

    uint32_t SensorCount() const override { return sensorCount_; }
    uint32_t BlockCount() const override { return blockCount_; }
    r6600::DataRecordHeader& Header() override;
    const r6600::DataRecordHeader& Header() const override;
    r6600::DataCellTypeParam& Definition() override;
    const r6600::DataCellTypeParam& Definition() const override;
    // Sensor 0 for an index at or beyond the sensor count.
    const r6600::AcSensorSettings& Sensor(uint32_t index) const override;
    void SetSensor(uint32_t index, const r6600::AcSensorSettings& sensor) override;
    // The program's default record beyond the buffer's list.
    const r6600::AcSensorSettings& SensorOrDefault(uint32_t index) const override;
    // The definition's data length.
    uint32_t PointCount() const override;
    // The buffer rebuilds its signal units, then its display units.
    void RecordLoaded(bool againstRotation) override;

    // Zeroes the live values.
    virtual void ClearValues() = 0;
    // The definition's unit when it has one; otherwise the no-unit record when the sensors
    // measure in different units, else sensor 0's unit.
    virtual r6600::Unit CommonUnit() const;
    // The cell's display mode, else the program's default detection, else 3.
    virtual int32_t DisplayMode() const;
    // Turns the measured vibration by 180 degrees.
    virtual void Invert() = 0;
    // The live reference spectrum (PointCount values), or null.
    virtual const double* ReferenceValues() const { return nullptr; }
    virtual double* ReferenceValuesForWrite() { return nullptr; }

    r6600::DataBuffer* Buffer() const { return buffer_.Get(); }

  protected:
    // The live buffer of the measurement item, with the definition's data length.
    Binder(uint32_t sensors, uint32_t blocks, const r6600::ProjectItem& item);

    uint32_t sensorCount_;
    uint32_t blockCount_;
    r6600::DataBufferPtr buffer_;  // owned
};

class BinderOrda : public Binder {
  public:
    explicit BinderOrda(const r6600::ProjectItem& item);
    uint32_t PointCount() const override { return 11; }
    const double* Block(uint32_t index) const override;
    double* BlockForWrite(uint32_t index) override;
    void ClearValues() override;
    void Invert() override;
};

class BinderAps : public Binder {
  public:
    explicit BinderAps(const r6600::ProjectItem& item);
    uint32_t PointCount() const override { return 1; }
    const double* Block(uint32_t index) const override;
    double* BlockForWrite(uint32_t index) override;
    void ClearValues() override;
    void Invert() override;
};

class BinderFresp : public Binder {
  public:
    explicit BinderFresp(const r6600::ProjectItem& item);
    const double* Block(uint32_t index) const override;
    // Sizes the block to PointCount values (new ones 0.0) first.
    double* BlockForWrite(uint32_t index) override;
    void ClearValues() override;
    // Negates blocks 0 and 1 (0 becomes -0); nothing is recomputed.
    void Invert() override;
    void RecordLoaded(bool againstRotation) override;
    const double* ReferenceValues() const override;
    double* ReferenceValuesForWrite() override;
};

// A phase in degrees turned by 180 degrees, staying in (-180, 180] for a phase there.
double inverted_phase(double degrees);

}  // namespace zep
