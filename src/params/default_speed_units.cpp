/*
 * Holds the speed-unit records in function-local statics, built on first call and used by both
 * public functions under one mutex.
 */
#include "params/default_speed_units.h"

#include <mutex>

namespace r6600 {

namespace {

std::mutex& records_lock() {
    static std::mutex lock;
    return lock;
}

// Returns shared storage by reference, so call it only with records_lock() held.
std::array<Unit, kDefaultSpeedUnitRecords>& records() {
    static std::array<Unit, kDefaultSpeedUnitRecords> units{kUnitHz, kUnitHz};
    return units;
}

}  // namespace

Unit default_speed_unit_record(int index) {
    std::lock_guard<std::mutex> lock(records_lock());
    return records()[index >= 0 && index < kDefaultSpeedUnitRecords ? size_t(index) : 0];
}

void set_default_speed_unit_records(const Unit& unit) {
    std::lock_guard<std::mutex> lock(records_lock());
    records().fill(unit);
}

}  // namespace r6600
