#pragma once
// Conversion of the values that projects, recordings and balancing files of the older
// format store in older shapes: record headers, units, AC sensor records, tacho records and
// a few codes. Older records are little-endian byte images.

#include <cstdint>

#include "core/ac_sensor_settings.h"
#include "core/data_record_header.h"
#include "core/tacho_sensor_settings.h"
#include "core/time_window.h"
#include "core/unit.h"

namespace r6600 {

// The older record header: 131 bytes in front of each record of an older data file.
inline constexpr int32_t kOlderHeaderBytes = 131;
inline constexpr int32_t kOlderHeaderOffsetSpeedPrefix = 53;  // int32, speed items only
// The older AC sensor record: int32 first field, ICP byte, float sensitivity, int32 unit
// type, int32 unit prefix and 4 bytes that are not taken over.
inline constexpr int32_t kOlderAcSensorBytes = 21;

// A unit of the older shape: type, prefix and a third value.
struct OlderUnit {
    int32_t type = 0;
    int32_t prefix = 0;
    int32_t value = 0;
};

// A header of 131 zero bytes (the native marker at 127 included) that takes the item id,
// both times, the processing mode, the averages (byte 24, and as int32 at 87), the speed,
// the speed unit type and the status from the older header's offsets. False for null.
bool older_header_to_header(const uint8_t* older, DataRecordHeader& header);
// 2 -> 1, 3 -> 2, 5 -> 3, 6 -> 4, any other -> 0.
void older_value_type_to_new(int32_t older, int32_t& code);
// The default window with type 1 for 1, type 2 or 3 for 2 or 3 (shift and length 0), else 0.
void older_window_to_new(int32_t older, TimeWindow& window);
// A sized unit of the type and prefix, code page 0 and at most 19 bytes of the text (empty
// for null) followed by a zero.
void older_unit_to_unit(int32_t type, int32_t prefix, Unit& unit, const char* text);
void make_older_unit(const Unit& unit, OlderUnit& older, int32_t value);
// The default AC record with the first field, ICP flag, sensitivity, the given angle and a
// unit of the older type and prefix. False for null.
bool older_ac_sensor_to_ac_sensor(const uint8_t* older, float angle, AcSensorSettings& sensor);
// The default tacho record with the trigger threshold set to the value.
void value_to_tacho_sensor(double value, TachoSensorSettings& sensor);
// 2 -> 1, 3 -> 2, any other -> 3; and back: 1 -> 2, 2 -> 3, any other -> 1.
int32_t older_code3_to_new(int32_t older);
int32_t new_code3_to_older(int32_t code);

}  // namespace r6600
