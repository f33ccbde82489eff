/*
 * Fills catalogue entries from AC or DC sensor records and moves the whole catalogue to and from
 * JSON. Reading builds each entry from defaults, lets it overwrite the fields it finds and files
 * it under its own name. Writing walks the map and lets each entry fill one array element.
 */
#include "core/sensor_catalogue.h"

#include <json/json.h>

#include "core/ac_sensor_settings.h"
#include "core/dc_sensor_settings.h"
#include "core/json_fields.h"

namespace r6600 {

void SensorCatalogueEntry::FromAc(const AcSensorSettings& settings) {
    icp = settings.icp;
    sensitivity = settings.sensitivity;
    // Set explicitly, so an entry that held a DC sensor before does not keep its old offset.
    offset = 0.0f;
    unit = settings.unit;
    set_sensor_name(name, settings.GetName());
}

void SensorCatalogueEntry::FromDc(const DcSensorSettings& settings) {
    icp = false;
    sensitivity = settings.sensitivity;
    offset = settings.offset;
    unit = settings.unit;
    set_sensor_name(name, settings.GetName());
}

bool SensorCatalogueEntry::Equals(const SensorCatalogueEntry& other) const {
    return icp == other.icp && sensitivity == other.sensitivity && offset == other.offset &&
           unit == other.unit && NameEquals(other);
}

bool SensorCatalogueEntry::NameEquals(const SensorCatalogueEntry& other) const {
    return sensor_names_equal(name, other.name);
}

void SensorCatalogueEntry::ReadJson(const Json::Value& node) {
    std::string text;
    if (read_json_string(node, "name", text))
        set_sensor_name(name, text);
    read_json_flag(node, "icp", icp);
    read_json_float(node, "sensitivity", sensitivity);
    read_json_float(node, "offset", offset);
    // The object test comes first because JsonCpp accepts isMember only on an object or null
    // value.
    if (node.isObject() && node.isMember("unit") && node["unit"].isObject())
        unit.ReadJson(node["unit"]);
}

void SensorCatalogueEntry::WriteJson(Json::Value& node) const {
    node["name"] = std::string(GetName());
    node["icp"] = icp;
    node["sensitivity"] = static_cast<double>(sensitivity);
    node["offset"] = static_cast<double>(offset);
    unit.WriteJson(node["unit"]);
}

void SensorCatalogue::ReadJson(const Json::Value& document) {
    // Cleared before the checks, so an unusable document leaves an empty catalogue instead of the
    // previous one.
    entries.clear();
    if (!document.isObject())
        return;
    const Json::Value& sensors = document["sensors"];
    if (!sensors.isArray())
        return;
    for (const Json::Value& element : sensors) {
        SensorCatalogueEntry entry;
        entry.ReadJson(element);
        // The key is the stored name, already cut to 127 bytes, so longer names that agree in
        // those bytes share one entry and the later one wins.
        if (!entry.GetName().empty())
            entries.insert_or_assign(std::string(entry.GetName()), entry);
    }
}

void SensorCatalogue::WriteJson(Json::Value& document) const {
    if (!document.isObject())
        document = Json::Value(Json::objectValue);
    Json::Value& sensors = document["sensors"];
    // Null drops the old array; the first append turns it into a new one. Other keys of the
    // document stay.
    sensors = Json::Value(Json::nullValue);
    for (const auto& [name, entry] : entries) {
        Json::Value element(Json::objectValue);
        entry.WriteJson(element);
        sensors.append(element);
    }
}

}  // namespace r6600
