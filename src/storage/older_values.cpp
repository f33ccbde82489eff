/*
 * Translates settings from older records and codes into the current types, with two functions
 * going the other way. The converters that fill a header, window or sensor first reset the whole
 * target, so nothing from its previous content survives and fields the older form lacks get fixed
 * values. Codes outside the known ones fall to a default instead of being reported.
 */
#include "storage/older_values.h"

#include <array>
#include <cstring>

#include "storage/le_bytes.h"

namespace r6600 {

// Reads up to byte 64 of the older record, so the caller must provide at least 65 bytes.
bool older_header_to_header(const uint8_t* older, DataRecordHeader& header) {
    if (older == nullptr)
        return false;
    header = DataRecordHeader();
    std::memset(header.data(), 0, DataRecordHeader::kSize);
    // Copied from the same offsets: item id, record and start time, processing mode.
    std::memcpy(header.data(), older, 24);
    header.Set<uint8_t>(24, older[24]);
    // The older count is a single byte, widened here, so it lies between 0 and 255.
    header.Set<int32_t>(DataRecordHeader::kOffsetAverages, older[24]);
    std::memcpy(header.data() + DataRecordHeader::kOffsetSpeed, older + 41, 12);  // speed, unit
    std::memcpy(header.data() + DataRecordHeader::kOffsetStatus, older + 61, 4);
    return true;
}

// Code 4 is not carried over and becomes 0 like any unknown code, so the mapping can't be
// reversed.
void older_value_type_to_new(int32_t older, int32_t& code) {
    switch (older) {
        case 2:
            code = 1;
            break;
        case 3:
            code = 2;
            break;
        case 5:
            code = 3;
            break;
        case 6:
            code = 4;
            break;
        default:
            code = 0;
            break;
    }
}

void older_window_to_new(int32_t older, TimeWindow& window) {
    window = TimeWindow();
    if (older == 1) {
        window.type = WindowRectangular;
    } else if (older == 2 || older == 3) {
        // The cast relies on the current enum keeping the numbers 2 and 3 for these windows.
        window.type = static_cast<TimeWindowType>(older);
        window.shift = 0.0f;
        window.length = 0.0f;
    } else {
        window.type = WindowHann;
    }
}

void older_unit_to_unit(int32_t type, int32_t prefix, Unit& unit, const char* text) {
    // Copying at most one byte less than the zero-filled array holds keeps the text terminated; a
    // longer text is cut.
    std::array<char, Unit::kUserTextBytes> user{};
    if (text != nullptr)
        std::memcpy(user.data(), text, strnlen(text, Unit::kUserTextBytes - 1));
    unit = Unit::FromFields(Unit::kSerializedSize, type, prefix, user, 0);
}

void make_older_unit(const Unit& unit, OlderUnit& older, int32_t value) {
    older.type = unit.GetType();
    older.prefix = unit.GetPrefix();
    older.value = value;
}

bool older_ac_sensor_to_ac_sensor(const uint8_t* older, float angle, AcSensorSettings& sensor) {
    if (older == nullptr)
        return false;
    sensor = default_ac_sensor_settings();
    // The record is packed into 17 bytes, so the float starts at the odd offset 5. The angle is
    // not in it and comes from the caller.
    sensor.reserved = load_le<int32_t>(older);
    sensor.icp = older[4] != 0;
    sensor.sensitivity = load_le<float>(older + 5);
    sensor.positionAngle = angle;
    sensor.unit = Unit::Sized(load_le<int32_t>(older + 9), load_le<int32_t>(older + 13));
    return true;
}

void value_to_tacho_sensor(double value, TachoSensorSettings& sensor) {
    sensor = default_tacho_sensor_settings();
    sensor.triggerThreshold = static_cast<float>(value);
}

int32_t older_code3_to_new(int32_t older) {
    return older == 2 ? 1 : (older == 3 ? 2 : 3);
}

// Undoes older_code3_to_new for the codes 1 to 3: older 1 becomes 3 and returns as 1. An unknown
// older code such as 0 also becomes 3, and so returns as 1.
int32_t new_code3_to_older(int32_t code) {
    return code == 1 ? 2 : (code == 2 ? 3 : 1);
}

}  // namespace r6600
