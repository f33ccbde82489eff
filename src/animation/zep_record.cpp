/*
 * Holds one measurement in memory: sensor settings and blocks of doubles whose counts are fixed by
 * the constructor, with each index checked by at().
 */
#include "animation/zep_record.h"

#include <stdexcept>

namespace zep {

Record::Record(uint32_t sensors, uint32_t blocks, uint32_t points)
    : sensors_(sensors), blocks_(blocks, std::vector<double>(points, 0.0)) {}

const r6600::AcSensorSettings& Record::Sensor(uint32_t index) const {
    return sensors_.at(index);
}

void Record::SetSensor(uint32_t index, const r6600::AcSensorSettings& sensor) {
    sensors_.at(index) = sensor;
}

const r6600::AcSensorSettings& Record::SensorOrDefault(uint32_t index) const {
    return sensors_.at(index);
}

uint32_t Record::PointCount() const {
    // Block 0 speaks for every block, since the constructor gives them one length and nothing
    // resizes them.
    return blocks_.empty() ? 0 : static_cast<uint32_t>(blocks_[0].size());
}

const double* Record::Block(uint32_t index) const {
    return blocks_.at(index).data();
}

double* Record::BlockForWrite(uint32_t index) {
    return blocks_.at(index).data();
}

}  // namespace zep
