#pragma once
// SignalSourceHw: the signal source of a real measuring board, talked to over USB through
// the D2XX driver table (acquisition/board/ftdi_api.h). It opens the board by its USB
// description ("KT7" for board 0, "KT7_<n>" for the others; no serial numbers are
// configured), configures the handle and exchanges 62-byte command packets with it
// (board_setup_packet.h).
//
// A pass: Setup sends the set-up command built from the settings, the module's input,
// sensor and tacho records and the switches "always all channels" and "fast multiple
// channels", and takes the board's calibration factors and channel order from its answer;
// StartTransfer sizes the ring (31744-byte blocks) and starts the reader, which sets the
// 100 ms latency, sends the start command and takes the board's 16-byte answer, then reads
// board frames straight into the ring blocks. A driver error or a read that brings nothing
// within the 1000 ms time-out ends reading with status error 14; the block being filled is
// never delivered. When reading stops, the reader sends the stop command, drains the input
// and, in the analyser without a multiplexer port, sends the channel configuration again.
//
// Every set-up exchange first waits until 5000 ms have passed since the start tick
// (wake_tick, instrument_globals.h) and makes up to three attempts; the last failure
// records status error 5 (not sent), 6 (not received), 7 (checksum) or 8 (answer code).
//
// The service operations run outside a measurement: the channel configuration
// (SetModuleChannels), the self tests' statistics mode and status replies, and the 528-byte
// flash block of calibration constants. The flash block is unlocked by a 7-byte access
// code. The program has no built-in code: it is the setting "flash access code" of section
// "TESTS" in the main settings file (14 hexadecimal digits), read at each ReadFlash; without
// a valid one the unlock counts as refused. The unlock packet carries the code, so it is
// never dumped to the log.
//
// Threads: Connect, Setup, StartTransfer, StopTransfer and Disconnect run on the device
// thread, OnReadingStart, ReadingLoop and OnReadingStop on the reader thread: during
// streaming only the reader uses the handle. The service operations are used by one thread
// at a time (the user-interface thread for the flash and the channels, the status thread
// for the statistics). FT_OpenEx and FT_Close run under the program-wide FTDI lock; reads
// and writes on the open handle are not locked.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "acquisition/device/board_setup_packet.h"
#include "acquisition/device/signal_source.h"
#include "platform/usb_link/d2xx.h"

class SignalSourceHw : public SignalSource {
  public:
    static constexpr uint32_t kPacketBytes = 62;
    static constexpr uint32_t kFlashBytes = 528;
    static constexpr uint32_t kAccessCodeBytes = 7;
    static constexpr int32_t kMaxBoardIndex = 7;
    static constexpr uint32_t kDrainMs = 5000;
    static constexpr uint32_t kFlashPauseMs = 2000;
    static constexpr uint32_t kReadTimeoutMs = 1000;
    static constexpr uint32_t kWriteTimeoutMs = 1000;
    static constexpr uint32_t kDrainReadTimeoutMs = 500;
    static constexpr uint32_t kUsbInBytes = 32768;
    static constexpr uint32_t kUsbOutBytes = 4096;
    static constexpr uint8_t kCommandLatencyMs = 2;
    static constexpr uint8_t kStreamLatencyMs = 100;
    static constexpr uint32_t kBoardReadyMs = 5000;
    static constexpr int32_t kSetupAttempts = 3;
    static constexpr uint32_t kRetryPauseMs = 10;
    static constexpr uint32_t kStartAnswerBytes = 16;
    static constexpr uint32_t kRingBlockBytes = 31744;
    static constexpr uint32_t kRingTotalBytes = 25000000;

    // Command codes.
    static constexpr uint8_t kCmdStatistics = 0x09;
    static constexpr uint8_t kCmdStop = 0xDD;
    static constexpr uint8_t kCmdUnlock = 0xAE;
    static constexpr uint8_t kCmdReadFlash = 0xFD;
    static constexpr uint8_t kCmdWriteFlash = 0xFE;
    // Byte 4 of the statistics command.
    static constexpr uint8_t kModeOff = 1;
    static constexpr uint8_t kModeFrequency = 65;
    static constexpr uint8_t kModeExternal = 129;

    using Packet = board_packet::Packet;
    using FlashBlock = std::array<uint8_t, kFlashBytes>;

    // The values of one status reply, converted from big-endian.
    struct Statistics {
        uint16_t battery = 0;             // bytes 18-19
        uint16_t insideTemperature = 0;   // bytes 26-27
        uint16_t outsideTemperature = 0;  // bytes 28-29
        uint32_t tachoPeriod = 0;         // bytes 30-33
    };

    // Not connected; board index -1, no name.
    SignalSourceHw();
    // Stops reading and closes the handle.
    ~SignalSourceHw() override;

    bool IsHardware() const override { return true; }
    bool RepeatsPasses() const override { return false; }

    // The base Init, then the board index from the module (board 0 without a module) and
    // the name "KT7_<index>". Answers the base's result (false without a module).
    bool Init(InstrumentModule* module) override;
    // Opens the board by its description and configures the handle (1000 ms time-outs,
    // 32768 / 4096 byte transfers, 2 ms latency); false with a log line on any failure.
    bool Connect() override;
    // Closes the handle when one is open; true.
    bool Disconnect() override;

    // The format's AC-coupling flag (its selection's mode byte).
    bool NeedsSettling() const override { return format.selection.mode != 0; }

    // --- The streaming half ---

    // Copies the selection into the settings and the format's head; true.
    bool SetSettings(const r6600::BoardChannelSelection& selection) override;
    // The set-up exchange. Throws SignalSourceError 4 for a rate other than 32768, 65536 or
    // 196608 Hz ("%s setup error: incompatible fs (%d Hz)"); false when the exchange fails.
    // The format's AC flags are then the channels the board streams.
    bool Setup() override;
    // StopReading, the ring (31744-byte blocks over 25,000,000 bytes, real-time bounds
    // r = (rate / samples per frame + 1) x frame bytes and 2r), StartReading.
    bool StartTransfer(uint32_t settleBlocks) override;
    bool StopTransfer() override;
    bool GetNextBlock(const uint8_t*& block, uint32_t& length) override {
        return TakeBlock(block, length);
    }
    uint32_t GetBacklog() const override { return CurrentBacklog(); }

    // --- Service operations ---

    // Supply of the sensors may be switched by the board: no multiplexer is configured, or
    // the multiplexer's switch "set icp" is on.
    static bool SupplyAllowed();
    // Opens the board of the module (name "KT7_<module index>"), sends its channel
    // configuration as a set-up exchange (the supply bits of its inputs), then the stop
    // command and a drain, and closes. The board's answer goes into `answer`. False when
    // the board cannot be opened ("%s: set channels not connect"), for no module, and when
    // the exchange fails.
    bool SetModuleChannels(InstrumentModule* module, Packet& answer);

    // Statistics mode: byte 4 = 129 with the TACHO flag, else 65 and the frequency (float,
    // big-endian at bytes 5-8) when it is above 0, else 1; byte 9 = 1. logged: the packet
    // is logged like every command; otherwise it is written directly and only a failure
    // is logged.
    bool SendStatisticsMode(bool tacho, float frequency, bool logged);
    // One 62-byte status reply; false on a driver error, a short read or a reply that
    // fails the answer check.
    bool ReadStatistics(Statistics& out);
    // Statistics command with zero data, then the stop command and a 5-second drain.
    bool ResetStatistics();
    // Board 0: unlock with the access code (the answer's bytes 0 and 1 must be equal),
    // then the read command and 528 bytes.
    bool ReadFlash(FlashBlock& out);
    // Board 0: the write command, 2000 ms, the 528 bytes, 2000 ms.
    bool WriteFlash(const FlashBlock& block);

    // --- Packets (no board needed) ---

    // The generic answer check: the length byte below the expected size ("%s: error
    // response len"), the XOR at that length ("%s: error response xor"), byte 0 the
    // command code ("%s: error response").
    bool CheckAnswer(const uint8_t* answer, uint32_t size, uint8_t code) const;
    // The access code of the setting: exactly 14 hexadecimal digits (blanks around them
    // allowed); none otherwise.
    static std::optional<std::array<uint8_t, kAccessCodeBytes>> ParseAccessCode(
        const std::wstring& text);

    int32_t GetBoardIndex() const { return boardIndex; }
    bool IsConnected() const { return handle != nullptr; }

  protected:
    // Not used: the reading loop reads straight into the blocks.
    bool FillBlock(uint8_t* /*block*/, uint32_t /*length*/) override { return true; }
    void ReadingLoop() override;
    // 100 ms latency, the start command, the board's 16-byte answer (into the raw dump).
    bool OnReadingStart() override;
    // 2 ms latency, the stop command and a drain, and the channel configuration again
    // when the multiplexer's port is below 0, except in the engine build.
    bool OnReadingStop() override;
    bool OnRingFull() override;

  private:
    // What made the last attempt of a set-up exchange fail.
    enum class ExchangeFault { None, NotSent, NotReceived, Checksum, Answer };

    // The set-up exchange of a command of code 0x05: the wait for the board, up to three
    // attempts, the status error of the last failure.
    bool SetupExchange(const Packet& command, Packet& answer);
    // Sleeps on the platform clock until 5000 ms have passed since the start tick.
    void WaitForBoard();
    // The channel configuration on the open handle (see SetModuleChannels).
    bool SendModuleChannels(InstrumentModule* module, Packet& answer);
    // Sends the stop command and, when it went out, drains the input for 5000 ms.
    void StopAndDrain();
    // A reading error while reading: failed, the log line, status error 14. status: the
    // driver status, else the bytes a read returned.
    void ReadingError(bool driverError, int32_t value);
    void RecordError(int32_t code);
    // Writes the whole packet; logged: "send command OK" with the dump, or the error line.
    bool SendPacket(const Packet& packet, bool logged);
    // Reads exactly count bytes (a short read fails).
    bool ReadExactly(uint8_t* buffer, uint32_t count);
    bool WriteExactly(const uint8_t* buffer, uint32_t count);
    // Reads and drops 62-byte chunks until nothing comes, a read fails or the time is up,
    // with a 500 ms read time-out meanwhile.
    void Drain(uint32_t milliseconds);
    void SetBoardIndex(int32_t index);

    int32_t boardIndex = -1;
    FT_HANDLE handle = nullptr;  // owned; null when closed
    FT_STATUS lastStatus = 0;
};
