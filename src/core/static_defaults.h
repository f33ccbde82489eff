#pragma once
// Program-wide default objects: the scheme, and the few defaults that belong to no record.
//
// Many records are read by copying a default of their type into the target and then
// overwriting the fields that the block still holds, so fields beyond an older, shorter
// block keep the default; other code copies the same defaults as fallbacks and templates.
// Each default is a function-local static behind an accessor named after it
// (default_density_intervals(), default_ac_sensor_settings(), ...), declared beside its
// type: it is built at its first use, which makes the order between translation units
// safe (a default that copies another calls that one's accessor first), and the objects
// are destroyed at exit in the reverse order of their construction. The read-only
// defaults never change after they are built.
//
// Defaults that hold the program's start time (the time base of the value rows, the
// default recording format) take it from program_start_time(), not from their own first
// use. main() calls program_start_time() first thing.

#include <cstdint>
#include <string>

#include "core/filetime.h"

namespace r6600 {

// The local time and the time-zone bias (UTC = local + bias, minutes) at the program's
// start.
struct ProgramStartTime {
    FILETIME localTime = 0;
    int32_t biasMinutes = 0;
};

// Taken at the first call (from any thread; later calls return the same stamp).
const ProgramStartTime& program_start_time();

// Title of the date-and-time column of the CSV export: "date / time".
const std::string& csv_date_time_title();

}  // namespace r6600
