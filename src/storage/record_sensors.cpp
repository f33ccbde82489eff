/*
 * Fills short sensor lists with all-zero records; a list that is already long enough is left
 * alone, so records already set up are never changed or dropped.
 */
#include "storage/record_sensors.h"

#include "core/unit.h"

namespace r6600 {

AcSensorSettings zero_ac_sensor() {
    AcSensorSettings s;
    s.icp = false;
    s.sensitivity = 0.0f;
    s.positionAngle = 0.0f;
    s.unit = Unit::FromFields(0, 0, 0, {}, 0);
    s.gapChannel = 0;
    return s;
}

DcSensorSettings zero_dc_sensor() {
    DcSensorSettings s;
    s.sensitivity = 0.0f;
    s.offset = 0.0f;
    s.positionAngle = 0.0f;
    s.unit = Unit::FromFields(0, 0, 0, {}, 0);
    return s;
}

// Two records and a count of 4 add two.
void RecordSensors::ExtendAc(size_t count) {
    if (ac.size() < count)
        ac.resize(count, zero_ac_sensor());
}

void RecordSensors::ExtendDc(size_t count) {
    if (dc.size() < count)
        dc.resize(count, zero_dc_sensor());
}

}  // namespace r6600
