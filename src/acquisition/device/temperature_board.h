#pragma once
// TemperatureBoard: the optional temperature board on a COM port (possibly the input
// multiplexer's port). Its polling thread asks "TEMP;" every few seconds; the answer
// "<hex>,<temperature>;" gives the temperature that replaces the board's own DC value of
// one channel, and every answer can go to a rotating temperature log ("T").
//
// Settings: section "TEMPERATURE BOARD" of the settings file in use: "port", "baud",
// "file path", "lines", "files", "dc channel", "delay[sec]", "loglevel".
//
// The measurement engine creates the board at its initialisation (create_temperature_board,
// none when "port" is negative), starts it with a run, attaches GetValueHolder to the
// frame decoder of GetDcChannel's module and stops it when it closes.
//
// Threads: the polling thread writes the temperature through the holder's lock, the
// device loop reads it; Start and Stop come from the engine's thread. Waits run on the
// platform clock.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "acquisition/device/serial_com.h"
#include "instrument/port_settings.h"
#include "system/worker_thread.h"

class DcValueHolder;
class Logger;

struct TemperatureLogSettings {
    std::wstring file_path;
    int32_t file_lines = 100000;
    int32_t files_count = 2;
    int32_t dc_channel = -1;  // global DC channel number; -1 none
    int32_t interval_sec = 60;
    int32_t log_level = 0;  // above 0 every exchange is logged in full
};

class TemperatureBoard {
  public:
    static constexpr wchar_t kName[] = L"TEMPERATURE BOARD";
    static constexpr uint32_t kStopWaitMs = 5000;
    static constexpr uint32_t kSharedPortDelayMs = 2000;

    // Reads the settings from the file; none (after "%s: not used") for a negative port.
    static std::unique_ptr<TemperatureBoard> Create(const std::wstring& settingsFile);
    TemperatureBoard(const PortSettings& port, const TemperatureLogSettings& settings);
    // Stops the thread.
    ~TemperatureBoard();
    TemperatureBoard(const TemperatureBoard&) = delete;
    TemperatureBoard& operator=(const TemperatureBoard&) = delete;

    void Start();
    void Stop();
    int32_t GetDcChannel() const { return settings.dc_channel; }
    // The temperature as a DC value (DcValueHolder::kInvalid until the first good answer).
    std::shared_ptr<DcValueHolder> GetValueHolder() const { return temperature; }
    // The last poll failed.
    bool HasFailed() const { return failed.load(); }

  private:
    void Run();
    void Poll(bool verbose);
    // Parses one answer; false after logging why.
    bool ParseAnswer(const char* answer, float& value);
    // Waits on the platform clock; true when the stop came first.
    bool WaitOrStop(uint32_t milliseconds);
    void WriteLog(const char* answer);

    WorkerThread thread;
    SerialComUser user;
    TemperatureLogSettings settings;
    std::shared_ptr<DcValueHolder> temperature;
    std::unique_ptr<Logger> temperature_log;  // made on the first good answer
    std::atomic<bool> failed{false};
};

// The engine's creator: the board of the current settings file, or none.
std::unique_ptr<TemperatureBoard> create_temperature_board();
