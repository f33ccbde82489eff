#pragma once
// One alarm condition of an online relay: a measurement's value against the measurement's
// relay-alarm limits, with the zones that alarm the linked relay (the measurement item's
// RelayAlarmEntry: entryFlag = in band, enable = low, high, low-low, high-high; the limits
// in the same order). OnlineRelayAlarmCommon tests the magnitude of the first result value,
// OnlineRelayAlarmBinary the state of a binary-input measurement.
//
// Evaluate: 0 no value, 1 alarm, 2 ok. Zones, first match wins, a limit at or above the
// largest double being none: v >= high-high, v <= low-low, v >= high, v <= low, else in band.
// Every change of the result is logged to ProgramLog ("Relay %d: id %d ...").
//
// Threads: made on the engine's thread, evaluated on the board's worker; Evaluate takes the
// measurement buffer's lock only while it reads the value. The buffer is not owned and
// outlives the condition.

#include <cstdint>

#include "params/relay_alarm_extension.h"

namespace r6600 {
class DataBuffer;
}

class OnlineRelayAlarm {
  public:
    static constexpr int32_t kNoValue = 0;
    static constexpr int32_t kAlarm = 1;
    static constexpr int32_t kOk = 2;

    OnlineRelayAlarm(r6600::DataBuffer* buffer, int32_t relayIndex,
                     const r6600::RelayAlarmLimits& limits, const r6600::RelayAlarmEntry& link);
    virtual ~OnlineRelayAlarm() = default;
    OnlineRelayAlarm(const OnlineRelayAlarm&) = delete;
    OnlineRelayAlarm& operator=(const OnlineRelayAlarm&) = delete;

    virtual int32_t Evaluate() = 0;

  protected:
    // The zone steps on a value read (hasValue false: no value).
    int32_t Judge(bool hasValue, double value);

    r6600::DataBuffer* buffer;  // not owned
    int32_t measurementId;
    int32_t relayIndex;
    int32_t lastResult = kNoValue;
    r6600::RelayAlarmLimits limits;
    r6600::RelayAlarmEntry link;
};

class OnlineRelayAlarmCommon final : public OnlineRelayAlarm {
  public:
    using OnlineRelayAlarm::OnlineRelayAlarm;
    // The magnitude of the first result value of a complete reading with status 0.
    int32_t Evaluate() override;
};

class OnlineRelayAlarmBinary final : public OnlineRelayAlarm {
  public:
    using OnlineRelayAlarm::OnlineRelayAlarm;
    // The binary state of a complete reading with status 0; 255 is no value.
    int32_t Evaluate() override;
};
