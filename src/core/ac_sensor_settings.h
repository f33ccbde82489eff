#pragma once
// The sensor settings of an AC input channel: a vibration sensor with its constant-current
// (ICP) supply, sensitivity, unit, mounting angle and the DC channel that carries its gap
// voltage. A plain value record; measurement definitions, project items, data-record headers
// and recording formats hold one per channel. Used by one thread at a time.
//
// Sized block (little-endian, n = name length):
//   0 size 62 + n | 4 reserved int32 | 8 ICP byte | 9 sensitivity float32 |
//   13 position angle float32 | 17 unit (36-byte block) | 53 gap channel byte |
//   54 name length int32 | 58 name bytes | 58 + n name code page int32
// A shorter block from an older writer leaves the later fields at their defaults.

#include <json/forwards.h>

#include <cfloat>
#include <cstdint>
#include <string>

#include "core/sensor_common.h"
#include "core/unit.h"

namespace r6600 {

class Stream;
class SensorCatalogueEntry;

class AcSensorSettings {
  public:
    // Size of the record in the instrument's memory layout; other records that embed it
    // count with it. Never stored, never compared.
    static constexpr int32_t kRecordSize = 192;
    // Serialized size without the name's bytes.
    static constexpr int32_t kFixedSerializedSize = 62;

    // The defaults: ICP on, 100 mV/g, no angle, gap channel none, empty name.
    AcSensorSettings() = default;

    int32_t reserved = 0;           // carried and stored, never compared or shown
    bool icp = true;                // the input powers the sensor
    float sensitivity = 100.0f;     // mV per unit
    float positionAngle = FLT_MAX;  // degrees; FLT_MAX = none
    Unit unit = kUnitGAcceleration;
    uint8_t gapChannel = 255;  // DC input with the gap voltage; 255 = none
    SensorName name{};
    int32_t nameCodePage = 0;  // 0 = the ANSI code page

    std::string_view GetName() const { return sensor_name_view(name); }

    int32_t GetSerializedSize() const;
    // Starts from the default record, then reads one sized block. False at the first failure
    // (the stream's lastError tells why); fields read so far keep their values.
    bool Read(Stream& stream);
    bool Write(Stream& stream) const;

    // ICP, sensitivity, angle (exact float equality: NaN never equals), unit, gap channel,
    // name and code page; not the reserved word.
    bool Equals(const AcSensorSettings& other) const;
    // As Equals, but other's sensitivity may lie within 10 % of this record's.
    bool IsSimilar(const AcSensorSettings& other) const;
    bool NameEquals(const AcSensorSettings& other) const;
    // Names and name code pages equal.
    bool SameName(const AcSensorSettings& other) const;

    // "name (value text)" in UTF-8 (the name's own bytes), or the value text alone when the
    // name is empty.
    std::string GetText() const;
    // Sensitivity (6 significant digits) " mV / " and the unit's display text.
    std::wstring GetValueText() const;

    // {"name", "icp", "sensitivity", "unit"}. The name's bytes go into the JSON text as they
    // are. Reading sets the fields whose keys are present with a usable value: "icp" a
    // boolean or an integer, "sensitivity" a number or "Infinity"/"-Infinity", "name" a
    // string (cut to 127 bytes; the code page stays), "unit" an object.
    void ReadJson(const Json::Value& node);
    void WriteJson(Json::Value& node) const;

    // ICP, sensitivity, unit and name from the entry; the other fields stay.
    void FromCatalogue(const SensorCatalogueEntry& entry);

  private:
    bool EqualsButSensitivity(const AcSensorSettings& other) const;
};

// The program's default AC record; readers and new records start from it.
const AcSensorSettings& default_ac_sensor_settings();
// A raw millivolt input: ICP off, sensitivity 1, no angle, unit mV, no gap channel, empty
// name, the other fields 0. The calibration module puts it on every input; the self-test's
// ICP page measures with it too.
AcSensorSettings raw_millivolt_input();

}  // namespace r6600
