#pragma once
// The measurement of one direction of the wire model as the deflection-shape store sees it:
// a record header, a measurement definition, sensor records and blocks of float64 values
// that all have the same point count.
//
// zep::IRecord is what the store reads and writes. zep::Record holds a stored measurement in
// memory (the store builds one while it loads a project); the binders (zep_binder.h) show
// the live measurement buffer through the same interface. A record does not know its
// direction: the store passes the key alongside and writes it into the header.
//
// One thread at a time (the UI thread).

#include <cstdint>
#include <vector>

#include "core/ac_sensor_settings.h"
#include "core/data_record_header.h"
#include "params/data_cell_type_param.h"

namespace zep {

class IRecord {
  public:
    virtual ~IRecord() = default;

    virtual uint32_t SensorCount() const = 0;
    virtual uint32_t BlockCount() const = 0;
    virtual r6600::DataRecordHeader& Header() = 0;
    virtual const r6600::DataRecordHeader& Header() const = 0;
    virtual r6600::DataCellTypeParam& Definition() = 0;
    virtual const r6600::DataCellTypeParam& Definition() const = 0;
    // Sensor record of the index, for reading; SetSensor fills it.
    virtual const r6600::AcSensorSettings& Sensor(uint32_t index) const = 0;
    virtual void SetSensor(uint32_t index, const r6600::AcSensorSettings& sensor) = 0;
    // Sensor record of the index for unit comparisons.
    virtual const r6600::AcSensorSettings& SensorOrDefault(uint32_t index) const = 0;
    virtual uint32_t PointCount() const = 0;
    // PointCount values of the block, or null for a block the record does not have.
    virtual const double* Block(uint32_t index) const = 0;
    // The same, ready to be filled with PointCount values.
    virtual double* BlockForWrite(uint32_t index) = 0;
    // Called by the store after it has read a record into the object.
    virtual void RecordLoaded(bool againstRotation) = 0;
};

// A measurement held in memory. Sensor, SensorOrDefault, Block and BlockForWrite throw
// std::out_of_range for an index beyond their lists. The definition is the owner's to set.
class Record : public IRecord {
  public:
    // The default header, sensors default records, every block points zeros.
    Record(uint32_t sensors, uint32_t blocks, uint32_t points);

    uint32_t SensorCount() const override { return static_cast<uint32_t>(sensors_.size()); }
    uint32_t BlockCount() const override { return static_cast<uint32_t>(blocks_.size()); }
    r6600::DataRecordHeader& Header() override { return header_; }
    const r6600::DataRecordHeader& Header() const override { return header_; }
    r6600::DataCellTypeParam& Definition() override { return definition_; }
    const r6600::DataCellTypeParam& Definition() const override { return definition_; }
    const r6600::AcSensorSettings& Sensor(uint32_t index) const override;
    void SetSensor(uint32_t index, const r6600::AcSensorSettings& sensor) override;
    const r6600::AcSensorSettings& SensorOrDefault(uint32_t index) const override;
    // The size of block 0 (0 without blocks).
    uint32_t PointCount() const override;
    const double* Block(uint32_t index) const override;
    double* BlockForWrite(uint32_t index) override;
    void RecordLoaded(bool) override {}

  private:
    r6600::DataRecordHeader header_;
    r6600::DataCellTypeParam definition_;
    std::vector<r6600::AcSensorSettings> sensors_;
    std::vector<std::vector<double>> blocks_;
};

// The record shape of a frequency-response project: 2 sensors, 3 blocks (real part,
// imaginary part, third per-line array).
class RecordFresp : public Record {
  public:
    explicit RecordFresp(uint32_t points) : Record(2, 3, points) {}
};

// The record shape of order-analysis and autopower projects: 1 sensor, 2 blocks
// (amplitudes, phases in degrees).
class RecordOrda : public Record {
  public:
    explicit RecordOrda(uint32_t points) : Record(1, 2, points) {}
};

}  // namespace zep
