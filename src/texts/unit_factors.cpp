/*
 * Answers questions about the display units of frequencies and speeds from two caches, one per
 * setting. Accessors read the setting's current unit code and pass it to the cache's Get, which
 * consults the unit table only when the code changed and returns a copy of its entry. The refresh
 * functions make the same call and drop the result, so a new speed unit reaches the default
 * measurement units at once. The battery and temperature texts use no cache.
 */
#include "texts/unit_factors.h"

#include <mutex>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "params/default_speed_units.h"
#include "texts/value_settings.h"

namespace {

// The factor, name and unit record of one setting, looked up again only when its code
// changes. The valid flag stands for "no code cached yet", so any first code is looked up.
class UnitFactorCache {
  public:
    struct Entry {
        double factor = 1.0;
        std::wstring name = L"Hz";
        r6600::Unit record = r6600::kUnitHz;
    };

    explicit UnitFactorCache(bool speed) : speed_(speed) {}

    // The copy is made under the lock, so its factor, name and record belong to one code. Two
    // accessor calls in a row read the setting twice and may straddle a change.
    Entry Get(int32_t code) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!valid_ || code != code_) {
            code_ = code;
            valid_ = true;
            const r6600::UnitRow& row = r6600::frequency_unit_row(code);
            entry_.factor = row.scale;
            entry_.name = row.displaySymbol;
            entry_.record = r6600::Unit::Sized(code, r6600::PrefixNone);
            // Runs with mutex_ held: the called function must not ask for the speed unit, since
            // this thread would then lock a non-recursive mutex twice.
            if (speed_)
                r6600::set_default_speed_unit_records(entry_.record);
        }
        return entry_;
    }

  private:
    const bool speed_;
    std::mutex mutex_;
    bool valid_ = false;
    int32_t code_ = 0;
    Entry entry_;
};

// A function-local static is built on first use, and C++ guarantees that concurrent first calls
// build it once.
UnitFactorCache& frequency_cache() {
    static UnitFactorCache cache(false);
    return cache;
}

UnitFactorCache& speed_cache() {
    static UnitFactorCache cache(true);
    return cache;
}

UnitFactorCache::Entry frequency_entry() {
    return frequency_cache().Get(texts::frequency_unit_code());
}

UnitFactorCache::Entry speed_entry() {
    return speed_cache().Get(texts::speed_unit_code());
}

}  // namespace

double FreqUnitFactor() {
    return frequency_entry().factor;
}

std::wstring FreqUnitName() {
    return frequency_entry().name;
}

r6600::Unit FreqUnitRecord() {
    return frequency_entry().record;
}

double SpeedUnitFactor() {
    return speed_entry().factor;
}

std::wstring SpeedUnitName() {
    return speed_entry().name;
}

r6600::Unit SpeedUnitRecord() {
    return speed_entry().record;
}

void RefreshFreqUnit() {
    frequency_entry();
}

void RefreshSpeedUnit() {
    speed_entry();
}

bool lookup_frequency_unit(int32_t unit, std::wstring& name, double& factor) {
    const r6600::UnitRow& row = r6600::frequency_unit_row(unit);
    name = row.displaySymbol;
    factor = row.scale;
    return true;
}

std::wstring battery_voltage_text(const BatteryReading& reading) {
    return fmt::sprintf(L"%.2f V", reading.voltage);
}

std::wstring temperature_text(const TemperatureReading& reading) {
    if (reading.i2cErrorFlag != 0)
        return fmt::sprintf(L"error I2C (0x%x)", unsigned(reading.errorCode));
    if (reading.errorFlag != 0)
        return fmt::sprintf(L"error (0x%x)", unsigned(reading.errorCode));
    return fmt::sprintf(L"%.1f \u00B0C", reading.temperature);
}
