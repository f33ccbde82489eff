#pragma once
// RunupGlobalSettings: the limits of a run-up (or coast-down) measurement: its memory
// budget, its length and the largest number of readings, with the time axis of its trend.
// There is one global record (runup_global_settings()); the settings store keeps it in the
// settings section "RUNUP GLOBALS" under the keys below, the settings dialog edits it and
// the measurement asks it for the limits in the units it needs.
//
// Values come from a settings file and are not trusted: the conversions clamp what would
// otherwise overflow.
//
// Threads: edited and loaded on the UI thread; the measurement reads it.

#include <cstdint>

struct RunupGlobalSettings {
    static constexpr char kSection[] = "RUNUP GLOBALS";
    static constexpr char kKeyMaxMemorySize[] = "max memory size";
    static constexpr char kKeyTimeUnit[] = "time unit";
    static constexpr char kKeyLength[] = "length";
    static constexpr char kKeyTrendAxe[] = "trend axe";
    static constexpr char kKeyOnlineTrendMinutes[] = "online trend minutes";
    static constexpr char kKeyMaxReadings[] = "max readings";

    // Values of time_unit.
    static constexpr int32_t kDays = 0;
    static constexpr int32_t kHours = 1;
    static constexpr int32_t kMinutes = 2;

    int32_t max_memory_size = 1000;    // memory budget in MiB
    int32_t time_unit = kDays;         // unit of length
    int32_t length = 0;                // length of the run-up in time_unit
    int32_t trend_axe = 0;             // time axis of the trend: relative or real time
    int32_t online_trend_minutes = 0;  // length of the online trend; 0 = automatic
    int32_t max_readings = -1;         // largest number of readings; 0 or less = no limit

    // The first five fields back to their defaults; max_readings stays.
    void Reset();
    // max_memory_size x 1048576 bytes, where values below 1 count as 1 and values above
    // 10000 as 10000.
    uint64_t MaxMemoryBytes() const;
    // The length in 100-ns units: hours x 36000000000, minutes x 600000000, days (and any
    // other unit) x 864000000000. A negative length counts as 0; a product beyond the
    // signed 64-bit range gives its largest value.
    int64_t LengthAsFileTime() const;
    // True when max_readings is above 0, the run-up module is open (CurrentModuleId) and
    // the count is greater than max_readings.
    bool MaxReadingsReached(int64_t count) const;
};

// The program's one record.
RunupGlobalSettings& runup_global_settings();

// The program-wide run-up trend flag that the graphs read: the run-up module sets it when
// the record's trend_axe is 0, every other analyser mode clears it. UI thread.
bool& runup_trend_mode();
