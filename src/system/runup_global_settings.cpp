#include "system/runup_global_settings.h"

#include <limits>

#include "system/current_module.h"

void RunupGlobalSettings::Reset() {
    const int32_t kept = max_readings;
    *this = RunupGlobalSettings();
    max_readings = kept;
}

uint64_t RunupGlobalSettings::MaxMemoryBytes() const {
    int64_t mebibytes = max_memory_size;
    if (mebibytes < 1)
        mebibytes = 1;
    if (mebibytes > 10000)
        mebibytes = 10000;
    return static_cast<uint64_t>(mebibytes) * 1048576u;
}

int64_t RunupGlobalSettings::LengthAsFileTime() const {
    if (length <= 0)
        return 0;
    int64_t unit = 864000000000;  // a day
    if (time_unit == kHours)
        unit = 36000000000;
    else if (time_unit == kMinutes)
        unit = 600000000;
    if (length > std::numeric_limits<int64_t>::max() / unit)
        return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(length) * unit;
}

bool RunupGlobalSettings::MaxReadingsReached(int64_t count) const {
    return max_readings > 0 && CurrentModuleId == kModuleRunup && count > max_readings;
}

RunupGlobalSettings& runup_global_settings() {
    static RunupGlobalSettings settings;
    return settings;
}

bool& runup_trend_mode() {
    static bool flag = false;
    return flag;
}
