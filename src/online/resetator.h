#pragma once
// Resetator: the driver of the online unit's board reset device on a serial port. It
// hard-resets a measuring board by its address ("RST:%d,%x;" with the hold time in ms),
// arms and disarms the device's own watchdog of the engine ("WDT:0258;", "WDT:F5A0;") and
// sends it the ready signal ("RDY;", acknowledged by any answer beginning with "ACK").
// The online administration's supervision loop and each measuring device's watchdog own one
// each ("Resetator (meas loop)", "Resetator (board %d)"); it is the devices' BoardResetter.
//
// Settings (section "RESETATOR" of the main settings file): "port" (-1 none), "baud",
// "hold[ms]" (default 5000, limited to 0 to 10000), "disable" (flag; a disabled device
// reports success for everything and sends nothing), "enable system reset" (default 1).
//
// Process-wide, each under its own lock: the time of each address's last reset (tick
// count, unsigned 32-bit differences), so that no board is reset twice within 30 s, and the
// counter of counted reopenings: every 21st restarts the computer (utils::system_shutdown
// with reboot, logged "Too many resetator calls -> system restart"), or, with "enable system
// reset" 0, only starts the count again. The right to reboot is the installation's (see the
// README). All logging goes to ProgramLog.
//
// Threads: one object per thread; several may share a port through the serial-port pool.

#include <cstdint>
#include <string>

#include "acquisition/device/device_hooks.h"
#include "acquisition/device/serial_com.h"

class Resetator final : public BoardResetter {
  public:
    static constexpr wchar_t kSection[] = L"RESETATOR";
    static constexpr int32_t kDefaultHoldMs = 5000;
    static constexpr int32_t kMaxHoldMs = 10000;
    static constexpr uint32_t kResetIntervalMs = 30000;
    // Counted reopenings that pass before the next one restarts the computer.
    static constexpr int32_t kReopensBeforeRestart = 20;

    // Reads its settings from the main settings file.
    explicit Resetator(const std::wstring& name);
    Resetator(const std::wstring& name, const std::wstring& settingsFile);
    // Gives a held port back.
    ~Resetator() override = default;
    Resetator(const Resetator&) = delete;
    Resetator& operator=(const Resetator&) = delete;

    // A port (0 or more) is set.
    bool IsConfigured() const { return serial.GetSettings().port >= 0; }
    bool IsDisabled() const { return disabled; }
    const SerialComUser& GetSerial() const { return serial; }
    // The last answer, at most 15 characters.
    std::string GetAnswer() const { return serial.GetAnswer(); }
    void GetState(int32_t& state, int32_t& code) const;

    // --- BoardResetter ---
    int32_t GetHoldTime() const override { return holdMs; }
    // True when disabled, for an address without a reset, or 30 s after its last one;
    // otherwise logs "Resetator: short time passed for addr %d (%d ms)".
    bool CanReset(int32_t address) override;
    // The port freshly reserved (a held one is given back first); count: the call counts
    // towards the restart of the computer.
    bool Reopen(bool log, bool count) override;
    // "RST:%d,%x;" on the reserved port; on "ACK;" the address's reset time is now.
    bool Reset(int32_t address) override;
    void MarkReset(int32_t address) override;
    void Release() override;

    // --- The device's watchdog and ready signal (each reserves and gives back the port) ---
    bool EnableWatchdog();
    bool DisableWatchdog();
    bool Ready(bool log);

  private:
    bool Exchange(const char* command, bool prefixAck, bool log);
    // "%s: reopen" and the port given back when it is held.
    void GiveBackHeld();
    bool ReservePort(bool log);

    int32_t holdMs = kDefaultHoldMs;
    SerialComUser serial;
    bool disabled = false;
    bool systemResetEnabled = true;
};
