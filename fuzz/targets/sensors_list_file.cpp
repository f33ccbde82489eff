// The sensors library file "sensors.json" as the sensor dialogs read and write it
// (utils::read_sensors_list_file, write_sensors_list_file). A library that read writes a
// file that reads back into the same entries and writes the same bytes again; a library
// that failed to read (and so looks empty) keeps the file as the backup when it is saved.

#include <string>

#include "core/sensor_catalogue.h"
#include "fuzz_target.h"
#include "system/sensors_list_file.h"
#include "system/utils_error.h"

namespace r6600::fuzz {

namespace {

constexpr char kFile[] = "Sensors/sensors.json";
constexpr char kSaved[] = "Saved/sensors.json";

// The documented failure is a UtilsError; false then, with the catalogue empty.
bool read_list(SensorCatalogue& list, const std::wstring& path) {
    try {
        utils::read_sensors_list_file(list, path);
        return true;
    } catch (const utils::UtilsError&) {
        fuzz_check(list.entries.empty(), "a library that failed to read keeps entries");
        return false;
    }
}

void write_list(const SensorCatalogue& list, const std::wstring& path) {
    try {
        utils::write_sensors_list_file(list, path);
    } catch (const utils::UtilsError&) {
        fuzz_fail("a library cannot be written to the scratch directory");
    }
}

}  // namespace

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
    (void)scratch_folder("Saved");
    write_list(catalogue, scratch_file(kSaved, {}));
    out.Add("library", scratch_file_bytes(kSaved));
    write_list(SensorCatalogue(), scratch_file(kSaved, {}));
    out.Add("empty-library", scratch_file_bytes(kSaved));
    // Hand-made edges: not JSON, mistyped members, a cut file.
    out.Add("not-json", "sensors: none");
    out.Add("mistyped", R"({"sensors": {"name": "a"}})");
    out.Add("elements", R"({"sensors": [1, {"name": "a", "icp": "on", "sensitivity": "x",
        "unit": 5}, {"name": "b", "sensitivity": "Infinity", "offset": NaN}]})");
    const std::string library = scratch_file_bytes(kSaved);
    out.Add("cut", library.substr(0, library.size() / 2));
    for (const char* token :
         {"\"sensors\"", "\"name\"", "\"icp\"", "\"sensitivity\"", "\"offset\"", "\"unit\""})
        out.Token(token);
    add_json_tokens(out);
}

void Input(Bytes data) {
    (void)scratch_folder("Sensors");
    (void)scratch_folder("Saved");
    const std::wstring path = scratch_file(kFile, data);
    SensorCatalogue list;
    if (!read_list(list, path)) {
        // The empty library saved over the file keeps the file as its backup.
        write_list(list, path);
        fuzz_check(scratch_file_bytes(std::string(kFile) + ".backup") ==
                       std::string(data.begin(), data.end()),
                   "a library that failed to read is lost when the empty one is saved");
        return;
    }
    const std::wstring saved = scratch_file(kSaved, {});
    write_list(list, saved);
    const std::string first = scratch_file_bytes(kSaved);
    SensorCatalogue reread;
    fuzz_check(read_list(reread, saved), "a written library does not read");
    fuzz_check(reread.entries.size() == list.entries.size(),
               "a written library reads back with another entry count");
    write_list(reread, saved);
    fuzz_check(scratch_file_bytes(kSaved) == first, "a library read back writes other bytes");
}

}  // namespace r6600::fuzz
