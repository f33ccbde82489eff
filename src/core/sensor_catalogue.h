#pragma once
// The user's library of named sensors: entries that hold what an AC or a DC sensor record
// needs (ICP, sensitivity, offset, unit, name), kept in a map by name and stored as JSON
// under the key "sensors" (the settings code reads and writes the file "sensors.json").
// Plain values, used by one thread at a time.

#include <json/forwards.h>

#include <map>
#include <string>
#include <string_view>

#include "core/sensor_common.h"
#include "core/unit.h"

namespace r6600 {

class AcSensorSettings;
class DcSensorSettings;

class SensorCatalogueEntry {
  public:
    // The defaults: ICP off, sensitivity 1, offset 0, the empty unit, empty name.
    SensorCatalogueEntry() = default;

    bool icp = false;
    float sensitivity = 1.0f;  // mV per unit
    float offset = 0.0f;       // mV
    Unit unit;
    SensorName name{};  // UTF-8 when it came from JSON

    std::string_view GetName() const { return sensor_name_view(name); }

    // ICP, sensitivity, unit and name of the AC record; offset 0.
    void FromAc(const AcSensorSettings& settings);
    // Sensitivity, offset, unit and name of the DC record; ICP off.
    void FromDc(const DcSensorSettings& settings);

    // ICP, sensitivity, offset (exact float equality), unit and name.
    bool Equals(const SensorCatalogueEntry& other) const;
    bool operator==(const SensorCatalogueEntry& other) const { return Equals(other); }
    bool NameEquals(const SensorCatalogueEntry& other) const;

    // {"name", "icp", "sensitivity", "offset", "unit"}. Reading sets the fields whose keys are
    // present with a usable value: "icp" a boolean or an integer (non-zero is on), the two
    // numbers also from "Infinity"/"-Infinity", "name" a string (its bytes, cut to 127),
    // "unit" an object.
    void ReadJson(const Json::Value& node);
    void WriteJson(Json::Value& node) const;
};

class SensorCatalogue {
  public:
    // Entries by name, ordered by the names' bytes; never an empty name.
    std::map<std::string, SensorCatalogueEntry> entries;

    // Replaces the entries by those of the array under "sensors": each element starts as a
    // default entry; elements with an empty name are dropped and a later element replaces
    // an earlier one of the same name. Anything that is not such an array gives no entries.
    void ReadJson(const Json::Value& document);
    // Sets "sensors" of the document to an array of the entries in name order, or to null
    // when there is none.
    void WriteJson(Json::Value& document) const;
};

}  // namespace r6600
