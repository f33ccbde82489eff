// The sensors library in JSON ("sensors.json": SensorCatalogue::ReadJson) and the JSON forms
// of the AC and tacho records, from one parsed document. A library that reads must write
// the same JSON again after it is read back.

#include "core/ac_sensor_settings.h"
#include "core/sensor_catalogue.h"
#include "core/tacho_sensor_settings.h"
#include "fuzz_target.h"

namespace r6600::fuzz {

void Seeds(SeedSet& out) {
    SensorCatalogue catalogue;
    SensorCatalogueEntry entry;
    set_sensor_name(entry.name, "AC 100 mV/g");
    entry.icp = true;
    entry.sensitivity = 100.0f;
    entry.unit = kUnitGAcceleration;
    catalogue.entries.emplace(std::string(entry.GetName()), entry);
    set_sensor_name(entry.name, "Spalt \xC2\xB5m");
    entry.icp = false;
    entry.sensitivity = 7.87f;
    entry.offset = -10.0f;
    entry.unit.SetUser(L"Spalt");
    catalogue.entries.emplace(std::string(entry.GetName()), entry);
    Json::Value document;
    catalogue.WriteJson(document);
    out.Add("catalogue", json_text(document));

    Json::Value ac;
    default_ac_sensor_settings().WriteJson(ac);
    out.Add("ac", json_text(ac));
    Json::Value tacho;
    default_tacho_sensor_settings().WriteJson(tacho);
    out.Add("tacho", json_text(tacho));

    // Hand-made edges: mistyped members and elements, empty and repeated names, a name
    // longer than the field, infinities in both forms.
    out.Add("edges", R"({"sensors": [5, null, {"name": ""}, {"name": "a", "icp": 2},
        {"name": "a", "icp": "yes", "sensitivity": "Infinity", "offset": -1e300,
         "unit": {"id": 1, "prefix": 99, "user": "\u00b5m"}},
        {"name": ")" + std::string(200, 'x') +
                         R"(", "unit": [1]}]})");
    out.Add("record-edges", R"({"icp": 1.5, "sensitivity": NaN, "trig_th": "-Infinity",
        "ppr": 1e400, "min_speed_hz": -0.0, "trig_edge": 3000000000})");

    add_json_tokens(out);
    for (const char* key : {"\"sensors\"", "\"name\"", "\"icp\"", "\"sensitivity\"", "\"offset\"",
                            "\"unit\"", "\"id\"", "\"prefix\"", "\"user\"", "\"trig_th\"",
                            "\"ppr\"", "\"min_speed_hz\"", "\"trig_edge\""})
        out.Token(key);
}

void Input(Bytes data) {
    Json::Value document;
    if (!parse_json(data, document))
        return;

    SensorCatalogue catalogue;
    catalogue.ReadJson(document);
    Json::Value written;
    catalogue.WriteJson(written);
    SensorCatalogue reread;
    reread.ReadJson(written);
    fuzz_check(reread.entries.size() == catalogue.entries.size(),
               "a library written to JSON and read back has other entries");
    // Compared as written: a unit read without "user" reads back with the UTF-8 code page
    // beside its empty text, which unit equality tells apart but nothing stored does.
    Json::Value rewritten;
    reread.WriteJson(rewritten);
    fuzz_check(json_same_except_null(written, rewritten),
               "a library written to JSON and read back writes differently");

    AcSensorSettings ac;
    ac.ReadJson(document);
    (void)ac.GetText();
    (void)ac.GetValueText();
    TachoSensorSettings tacho;
    tacho.ReadJson(document);
}

}  // namespace r6600::fuzz
