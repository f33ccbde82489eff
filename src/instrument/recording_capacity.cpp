/*
 * Turns free bytes into time by integer division, whole seconds first and the remainder after,
 * which keeps the fraction without floating point.
 */
#include "instrument/recording_capacity.h"

#include <limits>

#include "core/drives.h"

namespace r6600 {

namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;

}  // namespace

bool recording_capacity(std::wstring_view directory, const BoardChannelSelection& selection,
                        uint64_t& bytes, int64_t& time) {
    uint64_t free = 0;
    uint64_t total = 0;
    if (!disk_space(directory, free, total)) {
        bytes = std::numeric_limits<uint64_t>::max();
        time = std::numeric_limits<int64_t>::max();
        return false;
    }
    // Comparing before subtracting keeps the unsigned result from wrapping when less than the
    // reserve is free.
    bytes = free > kFreeSpaceReserve ? free - kFreeSpaceReserve : 0;
    // A selection without channels still writes its frame heads; only a damaged rate could
    // give nothing per second.
    const int64_t estimate = selection.EstimateBytesPerSecond();
    const uint64_t perSecond = estimate > 0 ? static_cast<uint64_t>(estimate) : 1;
    const uint64_t seconds = bytes / perSecond;
    const uint64_t rest = bytes % perSecond;
    // One second is held back for the fraction added below.
    constexpr auto kMaxSeconds =
        static_cast<uint64_t>(std::numeric_limits<int64_t>::max() / kTicksPerSecond) - 1;
    if (seconds >= kMaxSeconds) {
        time = std::numeric_limits<int64_t>::max();
        return true;
    }
    // 25,000,000 bytes at 10,000,000 per second: 2 s, rest 5,000,000, giving 20,000,000 +
    // 5,000,000 ticks.
    time = static_cast<int64_t>(seconds) * kTicksPerSecond +
           static_cast<int64_t>(rest * kTicksPerSecond / perSecond);
    return true;
}

}  // namespace r6600
