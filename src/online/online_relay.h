#pragma once
// The relay outputs of an online I/O board. OnlineRelay is one relay of the unit script
// (RelayRecord) with the alarm conditions that the measurements' relay-alarm settings bind
// to it; once per poll cycle it combines them, applies its alarm and de-alarm delays and its
// hold rule, and sends "REL:%02X,<digit>;" when its output must change. OnlineRelayList is
// the board's relays, relay indices unique.
//
// Outputs by polarity: with polarity 1 the alarm output is energised (1) and the normal
// output released (2); any other polarity swaps them. The relay state is the one the board
// last acknowledged (0 unknown). Delays run on the platform clock's 64-bit monotonic
// milliseconds, so that no delay overflows or wraps.
//
// Threads: Add, Bind, RemoveUnbound and Clear on the engine's thread before the worker runs
// or after it has ended; UpdateAll (under the board's state lock) and ResetAll on the
// board's worker.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "online/online_relay_alarm.h"
#include "online/unit_script_records.h"
#include "online/unit_state.h"

class SerialComUser;
namespace r6600 {
class DataBuffer;
}

class OnlineRelay {
  public:
    static constexpr int32_t kUnknown = 0;
    static constexpr int32_t kEnergised = 1;
    static constexpr int32_t kReleased = 2;

    explicit OnlineRelay(const r6600::RelayRecord& definition);

    void AddCondition(std::unique_ptr<OnlineRelayAlarm> condition);
    bool HasConditions() const { return !conditions.empty(); }
    int32_t GetIndex() const { return definition.relayNumber; }

    // State unknown, alarm inactive, timer stopped.
    void Reset();
    // One cycle of the state machine; entry is the relay's entry of the board's state.
    void Update(SerialComUser& serial, r6600::RelayState& entry);

  private:
    int32_t Combine();
    int32_t AlarmOutput() const { return definition.polarity == 1 ? kEnergised : kReleased; }
    int32_t NormalOutput() const { return definition.polarity == 1 ? kReleased : kEnergised; }
    void StartTimer(int32_t seconds);

    r6600::RelayRecord definition;
    std::vector<std::unique_ptr<OnlineRelayAlarm>> conditions;  // in binding order
    bool alarmActive = false;
    int32_t relayState = kUnknown;
    std::size_t digitPosition = 0;  // the state digit: the command's length - 2
    std::string command;
    bool timerRunning = false;
    int64_t timerStartMs = 0;
    int64_t timerDurationMs = 0;
};

class OnlineRelayList {
  public:
    // False, adding nothing, when a relay with the record's index exists.
    bool Add(const r6600::RelayRecord& record);
    // The measurement's conditions: one per link of its relay-alarm settings whose relay
    // exists and that alarms at least one zone; nothing without relay alarms or limits.
    void Bind(r6600::DataBuffer* buffer);
    // Drops the relays without conditions.
    void RemoveUnbound();
    // Every relay whose index lies within the state's relay entries, with its entry.
    void UpdateAll(SerialComUser& serial, r6600::OnlineBoardState& state);
    void ResetAll();
    OnlineRelay* Find(int32_t relayIndex);
    std::size_t Size() const { return relays.size(); }
    void Clear() { relays.clear(); }

  private:
    std::vector<std::unique_ptr<OnlineRelay>> relays;
};
