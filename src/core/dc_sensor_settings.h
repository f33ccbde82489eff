#pragma once
// The sensor settings of a DC input channel: sensitivity and offset of a sensor that gives a
// voltage proportional to a quantity (gap, temperature, pressure ...), its unit and mounting
// angle. A plain value record held per channel by measurement definitions, project items,
// data-record headers and recording formats. Used by one thread at a time.
//
// Sized block (little-endian, n = name length):
//   0 size 60 + n | 4 sensitivity float32 | 8 offset float32 | 12 position angle float32 |
//   16 unit (36-byte block) | 52 name length int32 | 56 name bytes | 56 + n name code page
// A shorter block from an older writer leaves the later fields at their defaults.

#include <cfloat>
#include <cstdint>
#include <string>

#include "core/sensor_common.h"
#include "core/unit.h"

namespace r6600 {

class Stream;
class SensorCatalogueEntry;

class DcSensorSettings {
  public:
    // Size of the record in the instrument's memory layout; never stored, never compared.
    static constexpr int32_t kRecordSize = 184;
    // Serialized size without the name's bytes.
    static constexpr int32_t kFixedSerializedSize = 60;

    // The defaults: 1 mV per mV, offset 0, no angle, empty name.
    DcSensorSettings() = default;

    float sensitivity = 1.0f;       // mV per unit
    float offset = 0.0f;            // mV at zero of the quantity
    float positionAngle = FLT_MAX;  // degrees; FLT_MAX = none
    Unit unit = kUnitMillivolt;
    SensorName name{};
    int32_t nameCodePage = 0;  // 0 = the ANSI code page

    std::string_view GetName() const { return sensor_name_view(name); }

    int32_t GetSerializedSize() const;
    // Starts from the default record, then reads one sized block. False at the first failure
    // (the stream's lastError tells why); fields read so far keep their values.
    bool Read(Stream& stream);
    bool Write(Stream& stream) const;

    // Sensitivity, offset, angle (exact float equality: NaN never equals), unit, name and
    // code page.
    bool Equals(const DcSensorSettings& other) const;
    // As Equals, but other's sensitivity and offset may each lie within 10 % of this
    // record's values.
    bool IsSimilar(const DcSensorSettings& other) const;
    bool NameEquals(const DcSensorSettings& other) const;
    // Names and name code pages equal.
    bool SameName(const DcSensorSettings& other) const;

    // "name (value text)" in UTF-8 (the name's own bytes), or the value text alone when the
    // name is empty.
    std::string GetText() const;
    // Sensitivity " mV / " unit, and ", " offset " mV" when the offset is not 0 (numbers
    // with 6 significant digits).
    std::wstring GetValueText() const;

    // Sensitivity, offset, unit and name from the entry; the other fields stay.
    void FromCatalogue(const SensorCatalogueEntry& entry);

  private:
    bool EqualsButValues(const DcSensorSettings& other) const;
};

// The program's default DC record; readers and new records start from it.
const DcSensorSettings& default_dc_sensor_settings();

}  // namespace r6600
