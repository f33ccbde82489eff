#pragma once
// The conversion of the calibration measurement from the sensor's unit into the expected
// output's unit: UnitRelation gives the factor and the integration order between two units
// of the unit table, SensitivityResolver divides by the sensor's sensitivity, taken from
// the configuration or from a sensitivities file.
//
// Sensitivities file: one entry per line, "frequency;amplitude;sensitivity" in the classic
// locale (a line's trailing CR dropped; after each of the first two numbers any text up to
// ";" is skipped); a later line with the same frequency and amplitude replaces the earlier
// value. A bare file name is looked for in the data directory.
//
// One resolver per resolution, on one thread.

#include <cstdint>
#include <map>
#include <string>

#include "engine/remote/kp_records.h"

// Units compared after trimming; equal texts give factor 1 and order 0, otherwise both must
// be in the table with the same base: factor = sensor factor / output factor, order =
// sensor order - output order. False for anything else.
bool UnitRelation(const std::wstring& sensorUnit, const std::wstring& outputUnit, double& factor,
                  int32_t& order);

class SensitivityResolver {
  public:
    // factor and order for the sensor and the output unit at the frequency (at least
    // 0.1 Hz) and amplitude; error empty on success. A sensitivity that is 0 or not finite
    // ends with "Error sensitivity" (it would give infinite values).
    void Resolve(const KpSensor& sensor, const std::wstring& outputUnit, double frequency,
                 double amplitude);
    // Reads the file into the map; false with the error text.
    bool ReadFile(const std::wstring& name);

    double factor = 1.0;
    int32_t order = 0;
    std::wstring error;  // empty: success
    std::map<double, std::map<double, double>> sensitivities;
    std::wstring fileName;  // the file the map came from
    double usedFrequency = 0.0;
    double usedAmplitude = 0.0;
    double usedSensitivity = 0.0;
    bool fromFile = false;
};
