#pragma once
// The settings of a tacho input: pulse detection threshold and edge, pulses per revolution
// and the lowest speed measured. A plain value record held by measurement definitions and
// recording formats. Used by one thread at a time.
//
// Sized block of 32 bytes (little-endian):
//   0 size 32 | 4 trigger threshold float32 | 8 legacy pulses per revolution int32 (always
//   written as 1) | 12 pulses per revolution float64 | 20 minimum speed float64 (Hz) |
//   28 trigger edge int32
// Older files stored the pulses per revolution only as the integer; a reader that finds
// exactly 1.0 in the double takes the integer instead.

#include <json/forwards.h>

#include <cstdint>

namespace r6600 {

class Stream;

class TachoSensorSettings {
  public:
    // Size of the record in the instrument's memory layout; never stored, never compared.
    static constexpr int32_t kRecordSize = 40;
    static constexpr int32_t kSerializedSize = 32;

    TachoSensorSettings() = default;

    float triggerThreshold = 1.0f;
    int32_t legacyPulsesPerRevolution = 1;  // as older files stored it
    double pulsesPerRevolution = 1.0;
    double minimumSpeed = 0.5;  // Hz
    int32_t triggerEdge = 1;    // carried unchanged

    static constexpr int32_t GetSerializedSize() { return kSerializedSize; }
    // Starts from the default record, reads one sized block, then takes the legacy integer
    // when pulses per revolution is exactly 1.0. False at the first failure.
    bool Read(Stream& stream);
    // Sets the legacy field to 1 first (so the record matches what it wrote), then writes.
    bool Write(Stream& stream);

    // Threshold and edge exactly; pulses per revolution and minimum speed equal or both NaN.
    // Not the legacy field.
    bool Equals(const TachoSensorSettings& other) const;

    // {"trig_th", "ppr", "min_speed_hz", "trig_edge"}. Reading sets the fields whose keys
    // are present with a usable value (numbers also from "Infinity"/"-Infinity"; the edge
    // an integer).
    void ReadJson(const Json::Value& node);
    void WriteJson(Json::Value& node) const;
};

// The program's default tacho record; readers and new records start from it.
const TachoSensorSettings& default_tacho_sensor_settings();

}  // namespace r6600
