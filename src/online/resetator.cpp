/*
 * Sends short text commands to the reset device over a serial port. A board reset spans several
 * calls, Reopen, Reset and Release, with the port held between them, whereas the watchdog and
 * ready commands go through Exchange, which reserves and returns the port itself. The reset times
 * and the reopening count are shared by every object in the process, so both limits apply across
 * all of them.
 */
#include "online/resetator.h"

#include <cstring>
#include <map>
#include <mutex>

#include <fmt/format.h>

#include "instrument/port_settings.h"
#include "platform/clock.h"
#include "system/ini_values.h"
#include "system/program_log.h"
#include "system/settings_store.h"
#include "system/system_queries.h"

namespace {

// The last reset of each board address (tick count), shared by every Resetator.
struct ResetTimes {
    std::mutex lock;
    std::map<int32_t, uint32_t> ticks;
};

ResetTimes& reset_times() {
    static ResetTimes times;
    return times;
}

// The counted reopenings since the start or since the count began again.
struct ReopenCounter {
    std::mutex lock;
    int32_t count = 0;
};

ReopenCounter& reopen_counter() {
    static ReopenCounter counter;
    return counter;
}

// Whether the address was reset less than 30 s ago; elapsed is then the time since.
bool reset_recently(int32_t address, uint32_t& elapsed) {
    ResetTimes& times = reset_times();
    std::lock_guard<std::mutex> guard(times.lock);
    const auto found = times.ticks.find(address);
    if (found == times.ticks.end())
        return false;
    // The unsigned difference stays right when the tick count wraps: a reset at 0xFFFFFF00 seen at
    // 0x00000100 gives 512 ms.
    elapsed = platform::tick_count() - found->second;
    return elapsed < Resetator::kResetIntervalMs;
}

}  // namespace

Resetator::Resetator(const std::wstring& name) : Resetator(name, settings_store().GetMainPath()) {}

Resetator::Resetator(const std::wstring& name, const std::wstring& settingsFile) {
    PortSettings port;
    port.Load(settingsFile, kSection);
    holdMs = ini_read_int(kSection, L"hold[ms]", kDefaultHoldMs, settingsFile);
    // The hold time is clamped, not refused: -5 becomes 0 and 20000 becomes 10000. Reset relies on
    // it not being negative when it casts the value to unsigned.
    if (holdMs < 0)
        holdMs = 0;
    if (holdMs > kMaxHoldMs)
        holdMs = kMaxHoldMs;
    disabled = ini_read_bool(kSection, L"disable", false, settingsFile);
    systemResetEnabled = ini_read_int(kSection, L"enable system reset", 1, settingsFile) != 0;
    // Must come before SetName, which receives the port; a disabled device then also answers false
    // to IsConfigured.
    if (disabled)
        port.port = -1;
    serial.SetName(name, port);
}

void Resetator::GetState(int32_t& state, int32_t& code) const {
    state = serial.GetResult();
    code = serial.GetErrorCode();
}

bool Resetator::CanReset(int32_t address) {
    if (disabled)
        return true;
    uint32_t elapsed = 0;
    if (!reset_recently(address, elapsed))
        return true;
    ProgramLog().Log(0, L"Resetator: short time passed for addr %d (%d ms)", address,
                     static_cast<int32_t>(elapsed));
    return false;
}

// Overwrites any earlier time, so the 30 s for this address begin again.
void Resetator::MarkReset(int32_t address) {
    ResetTimes& times = reset_times();
    std::lock_guard<std::mutex> guard(times.lock);
    times.ticks[address] = platform::tick_count();
}

void Resetator::GiveBackHeld() {
    if (!serial.HoldsPort())
        return;
    ProgramLog().Log(0, L"%s: reopen", serial.GetName());
    serial.ReturnIf(true);
}

bool Resetator::ReservePort(bool log) {
    const int32_t port = serial.GetSettings().port;
    if (port < 0) {
        ProgramLog().Log(0, L"Resetator: port is not configured");
        return false;
    }
    // A port of its own gets the pause after opening; the multiplexer's is already settled.
    const bool waitAfterOpen = port != multiplexer_settings().port.port;
    return serial.Reserve(log, true, waitAfterOpen);
}

// A disabled device returns before the count, so its calls never bring the restart closer.
bool Resetator::Reopen(bool log, bool count) {
    if (disabled)
        return true;
    GiveBackHeld();
    if (count) {
        Logger& programLog = ProgramLog();
        ReopenCounter& counter = reopen_counter();
        // Held until the decision is made, so two threads cannot act on the same count.
        std::lock_guard<std::mutex> guard(counter.lock);
        const int32_t c = counter.count;
        programLog.Log(0, L"Resetator counter: %d", c + 1);
        // Calls 1 to 20 find c at 0 to 19 and go on to the port. The 21st finds 20, sets the count
        // back to 0 and either asks for the restart, returning false without a port, or carries on
        // when the restart is disabled.
        if (c >= kReopensBeforeRestart) {
            counter.count = 0;
            if (systemResetEnabled) {
                programLog.Log(0, L"Too many resetator calls -> system restart");
                utils::system_shutdown(true);
                return false;
            }
            programLog.Log(0, L"Too many resetator calls, system restart disabled");
        } else {
            counter.count = c + 1;
        }
    }
    return ReservePort(log);
}

bool Resetator::Reset(int32_t address) {
    if (disabled)
        return true;
    ProgramLog().Log(0, L"%s reseting %d ...", serial.GetName(), address);
    uint32_t elapsed = 0;
    // The interval is tested here again, since another object may have reset the address after the
    // caller asked CanReset.
    if (reset_recently(address, elapsed)) {
        ProgramLog().Log(0, L"Resetator: short time passed for addr %d (%d ms)", address,
                         static_cast<int32_t>(elapsed));
        return false;
    }
    // The address goes out in decimal and the hold time in hexadecimal: address 3 with 5000 ms
    // gives "RST:3,1388;".
    const std::string command = fmt::format("RST:{},{:x};", address, static_cast<uint32_t>(holdMs));
    if (!serial.SendCommandAck(command.data(), static_cast<uint32_t>(command.size()), true, true,
                               false))
        return false;
    // Only an acknowledged reset starts the interval, so a failed one may be repeated at once.
    MarkReset(address);
    return true;
}

void Resetator::Release() {
    if (!disabled)
        serial.ReturnIf(true);
}

bool Resetator::Exchange(const char* command, bool prefixAck, bool log) {
    if (disabled)
        return true;
    // A port still held from a board reset is returned first, so each exchange starts on a fresh
    // reservation.
    GiveBackHeld();
    if (!ReservePort(log))
        return false;
    const bool ok = serial.SendCommandAckPrefix(
        prefixAck, command, static_cast<uint32_t>(std::strlen(command)), true, log, false);
    // Runs after a failed command too, so the port is not kept from its other users.
    serial.ReturnIf(log);
    return ok;
}

bool Resetator::EnableWatchdog() {
    return Exchange("WDT:0258;", false, true);
}

bool Resetator::DisableWatchdog() {
    return Exchange("WDT:F5A0;", false, true);
}

bool Resetator::Ready(bool log) {
    return Exchange("RDY;", true, log);
}
