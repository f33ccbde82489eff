#pragma once
// ValueReading: one reading of one channel as the small engines keep it (the stethoscope
// and the bump-test value engine): the largest absolute sample of a block in the channel's
// unit, the channel's sensor factor (V per unit), the unit's text and the channel's two
// overload flags of that block. A plain value; the engines guard theirs with their lock.

#include <cstdint>
#include <string>

namespace r6600 {
class AcSensorSettings;
}

struct ValueReading {
    double value = 0.0;
    double factor = 1.0;
    std::wstring unit = L"-";
    uint8_t flagA = 0;  // the channel was overloaded in the block
    uint8_t flagB = 0;  // its sensor supply failed in the block

    void Assign(const ValueReading& other) { *this = other; }
    void Reset() { *this = ValueReading(); }
};

// The reading takes the factor (the sensitivity in V per unit) and the unit text of an
// input's sensor record.
void take_sensor_of(const r6600::AcSensorSettings& sensor, ValueReading& reading);
