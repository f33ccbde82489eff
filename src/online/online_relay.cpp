/*
 * Drives relay outputs from alarm conditions, one step per poll cycle. The list is filled with
 * relay definitions, measurement buffers are bound to them as conditions, and relays left without
 * a condition can then be dropped, in that order. An update asks the conditions for a verdict,
 * turns a change of verdict into a delay or a new target output, and sends a command only if the
 * target differs from the last acknowledged state. That acknowledged state, the alarm flag and the
 * timer carry the logic from one cycle to the next.
 */
#include "online/online_relay.h"

#include <fmt/format.h>

#include "acquisition/device/serial_com.h"
#include "platform/clock.h"
#include "storage/data_buffer.h"
#include "system/program_log.h"

// --- OnlineRelay ------------------------------------------------------------------------

OnlineRelay::OnlineRelay(const r6600::RelayRecord& definition)
    : definition(definition),
      command(fmt::format("REL:{:02X},0;", static_cast<uint32_t>(definition.relayNumber))) {
    // Set in the body because this member is declared before the command and so initialised before
    // it. For relay 10 the command is "REL:0A,0;", 9 characters, and the digit sits at index 7;
    // counting from the end also holds for a number of more than two hex digits.
    digitPosition = command.size() - 2;
}

void OnlineRelay::AddCondition(std::unique_ptr<OnlineRelayAlarm> condition) {
    conditions.push_back(std::move(condition));
}

void OnlineRelay::Reset() {
    relayState = kUnknown;
    alarmActive = false;
    timerRunning = false;
}

void OnlineRelay::StartTimer(int32_t seconds) {
    timerRunning = true;
    timerStartMs = platform::clock().monotonic_ms();
    timerDurationMs = static_cast<int64_t>(seconds) * 1000;
}

// Needs at least one condition. The first verdict stands unless a later one is the deciding value
// of the mode: ok in mode 0, alarm otherwise. The loop stops once that value is found, so the
// conditions after it are not evaluated in this cycle.
int32_t OnlineRelay::Combine() {
    int32_t r = conditions.front()->Evaluate();
    if (definition.mode == 0) {
        // In alarm only while no condition is ok.
        for (std::size_t i = 1; i < conditions.size() && r != OnlineRelayAlarm::kOk; ++i) {
            if (conditions[i]->Evaluate() == OnlineRelayAlarm::kOk)
                r = OnlineRelayAlarm::kOk;
        }
    } else {
        // One alarm is enough.
        for (std::size_t i = 1; i < conditions.size() && r != OnlineRelayAlarm::kAlarm; ++i) {
            if (conditions[i]->Evaluate() == OnlineRelayAlarm::kAlarm)
                r = OnlineRelayAlarm::kAlarm;
        }
    }
    return r;
}

void OnlineRelay::Update(SerialComUser& serial, r6600::RelayState& entry) {
    if (conditions.empty())
        return;
    // Without the port the entry reports the failure beside the last known state. Alarm flag and
    // timer are left alone, and a running delay goes on counting because it is measured against
    // the clock, not in cycles.
    if (!serial.HoldsPort()) {
        entry = {static_cast<uint32_t>(serial.GetResult()), serial.GetErrorCode(),
                 static_cast<uint32_t>(relayState)};
        return;
    }
    const int32_t r = Combine();
    // No value is neither alarm nor ok: the output, the alarm flag and the timer stay as they are.
    if (r == OnlineRelayAlarm::kNoValue) {
        entry.state = static_cast<uint32_t>(relayState);
        return;
    }
    Logger& log = ProgramLog();
    const int32_t index = definition.relayNumber;
    const bool alarm = r == OnlineRelayAlarm::kAlarm;
    int32_t target = relayState;
    // Only a change of verdict starts or stops a delay. With an alarm delay of 5 s and no de-alarm
    // delay, an alarm that clears after 3 s stops the timer, and a relay already at its normal
    // output receives no command.
    if (alarm != alarmActive) {
        alarmActive = alarm;
        if (alarm) {
            if (definition.alarmDelay > 0) {
                log.Log(0, L"Relay %d: start alarm %d sec", index, definition.alarmDelay);
                StartTimer(definition.alarmDelay);
            } else {
                timerRunning = false;
                target = AlarmOutput();
            }
        } else if (definition.hold != 0) {
            // The output stays where it is, so a relay in its alarm output remains there when the
            // alarm clears. After Reset the state is unknown, and the next ok cycle sends the
            // normal output.
            log.Log(0, L"Relay %d: hold", index);
            timerRunning = false;
        } else if (definition.dealarmDelay > 0) {
            log.Log(0, L"Relay %d: start dealarm %d sec", index, definition.dealarmDelay);
            StartTimer(definition.dealarmDelay);
        } else {
            timerRunning = false;
            target = NormalOutput();
        }
        // A relay of unknown state is given its normal output at once while its delay runs.
        if (target == kUnknown)
            target = NormalOutput();
    } else {
        const bool expired =
            timerRunning && platform::clock().monotonic_ms() - timerStartMs > timerDurationMs;
        // An expired timer stays running: the output follows the alarm until the next change.
        if (expired || relayState == kUnknown)
            target = alarmActive ? AlarmOutput() : NormalOutput();
    }
    if (target == relayState)
        return;
    command[digitPosition] = target == kEnergised ? '1' : '0';
    if (serial.SendCommandAck(command.data(), static_cast<uint32_t>(command.size()), true, true,
                              false))
        relayState = target;
    entry = {static_cast<uint32_t>(serial.GetResult()), serial.GetErrorCode(),
             static_cast<uint32_t>(relayState)};
}

// --- OnlineRelayList --------------------------------------------------------------------

bool OnlineRelayList::Add(const r6600::RelayRecord& record) {
    if (Find(record.relayNumber) != nullptr)
        return false;
    relays.push_back(std::make_unique<OnlineRelay>(record));
    return true;
}

void OnlineRelayList::Bind(r6600::DataBuffer* buffer) {
    if (buffer == nullptr)
        return;
    const r6600::ProjectItem& item = buffer->GetItem();
    if (item.hasExtension == 0 || item.extension.limits.IsEmpty())
        return;
    for (const r6600::RelayAlarmEntry& link : item.extension.entries) {
        OnlineRelay* relay = Find(link.relayNumber);
        if (relay == nullptr)
            continue;
        bool anyZone = link.entryFlag != 0;
        for (uint8_t flag : link.enable)
            anyZone = anyZone || flag != 0;
        // A link that alarms no zone would yield ok for any value, and in mode 0 one ok condition
        // is enough to keep the whole relay out of alarm.
        if (!anyZone)
            continue;
        if (buffer->IsBinary())
            relay->AddCondition(std::make_unique<OnlineRelayAlarmBinary>(
                buffer, link.relayNumber, item.extension.limits, link));
        else
            relay->AddCondition(std::make_unique<OnlineRelayAlarmCommon>(
                buffer, link.relayNumber, item.extension.limits, link));
    }
}

void OnlineRelayList::RemoveUnbound() {
    // Counting down keeps the indices still to be visited valid after an erase, and the test
    // before the decrement ends the loop on an empty list without wrapping.
    for (std::size_t i = relays.size(); i-- > 0;) {
        if (!relays[i]->HasConditions())
            relays.erase(relays.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void OnlineRelayList::UpdateAll(SerialComUser& serial, r6600::OnlineBoardState& state) {
    for (auto& relay : relays) {
        const int32_t index = relay->GetIndex();
        // The sign is tested first, as a negative index cast to size_t would become a huge number.
        if (index >= 0 && static_cast<std::size_t>(index) < state.relays.size())
            relay->Update(serial, state.relays[static_cast<std::size_t>(index)]);
    }
}

void OnlineRelayList::ResetAll() {
    for (auto& relay : relays)
        relay->Reset();
}

// The pointer stays valid while relays are added, since the vector holds them by unique_ptr;
// removing the relay ends it.
OnlineRelay* OnlineRelayList::Find(int32_t relayIndex) {
    for (auto& relay : relays) {
        if (relay->GetIndex() == relayIndex)
            return relay.get();
    }
    return nullptr;
}
