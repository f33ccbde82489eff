#pragma once
// The sensor records a measurement keeps for its input channels, one list per kind: the
// AC (dynamic input) records and the DC records. A data record carries the records of its
// first two channels; which list applies follows the effective type of the measurement
// (DC records for DC (15) and centre line (16), AC records otherwise). A plain value.

#include <cstddef>
#include <vector>

#include "core/ac_sensor_settings.h"
#include "core/dc_sensor_settings.h"

namespace r6600 {

struct RecordSensors {
    std::vector<AcSensorSettings> ac;
    std::vector<DcSensorSettings> dc;

    // Grows the list of the kind to at least count records; the records added are zero-
    // filled (every field 0, as a record never set up), not the defaults.
    void ExtendAc(size_t count);
    void ExtendDc(size_t count);
};

// A record with every field 0, the filler of sensor lists that are too short.
AcSensorSettings zero_ac_sensor();
DcSensorSettings zero_dc_sensor();

}  // namespace r6600
