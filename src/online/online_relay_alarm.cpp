/*
 * Judges a measurement's value against its alarm limits. The two Evaluate versions differ only in
 * how they read the value under the buffer's lock; both hand it to Judge, which picks the zone,
 * looks up whether that zone alarms the relay and logs when the verdict differs from the previous
 * one. The previous verdict serves the log alone and doesn't influence the result.
 */
#include "online/online_relay_alarm.h"

#include <complex>
#include <limits>

#include "storage/data_buffer.h"
#include "storage/data_buffer_binary.h"
#include "system/program_log.h"

namespace {

constexpr double kNoLimit = std::numeric_limits<double>::max();
constexpr uint8_t kNoBinaryState = 255;

// Limit indices of RelayAlarmLimits and enable bytes of RelayAlarmEntry.
constexpr int kLow = 0;
constexpr int kHigh = 1;
constexpr int kLowLow = 2;
constexpr int kHighHigh = 3;

// A limit that is not a number also fails this comparison and counts as not set.
bool is_set(double limit) {
    return limit < kNoLimit;
}

}  // namespace

// Limits and link are copied, so later changes to the measurement's settings do not reach an
// existing condition.
OnlineRelayAlarm::OnlineRelayAlarm(r6600::DataBuffer* buffer, int32_t relayIndex,
                                   const r6600::RelayAlarmLimits& limits,
                                   const r6600::RelayAlarmEntry& link)
    : buffer(buffer),
      measurementId(buffer != nullptr ? buffer->GetItemId() : 0),
      relayIndex(relayIndex),
      limits(limits),
      link(link) {}

int32_t OnlineRelayAlarm::Judge(bool hasValue, double v) {
    Logger& log = ProgramLog();
    if (!hasValue) {
        if (lastResult != kNoValue)
            log.Log(0, L"Relay %d: id %d undef", relayIndex, measurementId);
        lastResult = kNoValue;
        return kNoValue;
    }
    const std::array<double, 4>& l = limits.limits;
    int zone = -1;  // in band
    bool over = false;
    // The outer limits are tested before the inner ones, and only the zone found counts. With high
    // 80 and high-high 100, a value of 105 is in the high-high zone; if only the high zone is
    // enabled, the verdict is ok.
    if (is_set(l[kHighHigh]) && v >= l[kHighHigh]) {
        zone = kHighHigh;
        over = true;
    } else if (is_set(l[kLowLow]) && v <= l[kLowLow]) {
        zone = kLowLow;
    } else if (is_set(l[kHigh]) && v >= l[kHigh]) {
        zone = kHigh;
        over = true;
    } else if (is_set(l[kLow]) && v <= l[kLow]) {
        zone = kLow;
    }
    // Zone -1 must not index the enable bytes; the in-band case has its own flag.
    const bool alarm = zone < 0 ? link.entryFlag != 0 : link.enable[zone] != 0;
    if (alarm) {
        if (lastResult != kAlarm) {
            if (zone < 0)
                log.Log(0, L"Relay %d: id %d %g", relayIndex, measurementId, v);
            else if (over)
                log.Log(0, L"Relay %d: id %d %g over %g", relayIndex, measurementId, v, l[zone]);
            else
                log.Log(0, L"Relay %d: id %d %g under %g", relayIndex, measurementId, v, l[zone]);
        }
        lastResult = kAlarm;
        return kAlarm;
    }
    if (lastResult != kOk)
        log.Log(0, L"Relay %d: id %d %g ok", relayIndex, measurementId, v);
    lastResult = kOk;
    return kOk;
}

int32_t OnlineRelayAlarmCommon::Evaluate() {
    bool hasValue = false;
    double v = 0.0;
    {
        // The inner scope releases the lock before Judge runs, so logging does not hold up other
        // users of the buffer.
        r6600::BufferLock guard(*buffer);
        if (buffer->IsDataValid() && buffer->GetHeader().GetStatus() == 0 &&
            !buffer->GetBands().empty()) {
            v = std::abs(buffer->GetBands().front());
            // A magnitude at the missing-value mark (or one that is not a number) is none.
            hasValue = v < kNoLimit;
        }
    }
    return Judge(hasValue, v);
}

int32_t OnlineRelayAlarmBinary::Evaluate() {
    bool hasValue = false;
    double v = 0.0;
    {
        r6600::BufferLock guard(*buffer);
        const auto* binary = dynamic_cast<const r6600::DataBufferBinary*>(buffer);
        if (binary != nullptr && buffer->IsDataValid() && buffer->GetHeader().GetStatus() == 0 &&
            binary->state != kNoBinaryState) {
            // The state is judged as a plain number: with a high limit of 0.5 as the only limit,
            // state 1 is in the high zone and state 0 in band.
            v = binary->state;
            hasValue = true;
        }
    }
    return Judge(hasValue, v);
}
