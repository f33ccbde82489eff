#pragma once
// The library of named sensors in "sensors.json" (directory "Sensors" of the data
// directory): read whole into the catalogue, written whole from it.
//
// Writing replaces the file only once the new one is complete (a temporary file beside
// it, flushed and renamed over it) and first keeps the previous file as
// "sensors.json.backup", so a library that failed to read, and so looked empty, is not
// lost by the next save.
//
// Failures throw a UtilsError: "Error while reading sensors list." or "Error while
// writing sensors list." over the inner messages (a JSON syntax error: the parser's
// report); a user abort passes unchanged. UI thread (the sensor dialogs).

#include <string>

#include "core/sensor_catalogue.h"

#include "system/utils_error.h"

namespace utils {

// Replaces the catalogue's entries by the file's sensors; a missing file gives an empty
// catalogue. After a failure the catalogue is empty.
void read_sensors_list(r6600::SensorCatalogue& list);
// Writes every entry (names in byte order; "sensors" is null when there is none). The
// catalogue is never changed.
void write_sensors_list(const r6600::SensorCatalogue& list);

// The same on a given file (its directory is created when missing).
void read_sensors_list_file(r6600::SensorCatalogue& list, const std::wstring& path);
void write_sensors_list_file(const r6600::SensorCatalogue& list, const std::wstring& path);

}  // namespace utils
