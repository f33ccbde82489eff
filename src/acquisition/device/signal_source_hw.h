#pragma once
// SignalSourceHw: the signal source of a real measuring board, talked to over USB through
// the D2XX driver table (engine/board/ftdi_api.h). It opens the board by its USB
// description ("KT7" for board 0, "KT7_<n>" for the others), configures the handle and
// exchanges 62-byte command packets with it:
//
//   byte 0 command code, byte 1 0xFF, byte 2 the length n (bytes before the checksum),
//   bytes 3 .. n-1 the data, byte n the XOR of bytes 0 .. n-1, the rest 0.
//
// This file holds the board's service operations that run outside a measurement: the self
// tests' statistics mode and status replies, and the 528-byte flash block of calibration
// constants. The streaming half (Setup, StartTransfer and the reading loop) is not in this
// build yet: those operations answer false, and no device is given this source.
//
// The flash block is unlocked by a 7-byte access code. The program has no built-in code:
// it is the setting "flash access code" of section "TESTS" in the main settings file (14
// hexadecimal digits), read at each ReadFlash; without a valid one the unlock counts as
// refused.
//
// Threads: one object is used by one thread at a time (the user-interface thread for the
// flash, the status thread for the statistics). FT_OpenEx and FT_Close run under the
// program-wide FTDI lock; reads and writes on the open handle are not locked.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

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

    using Packet = std::array<uint8_t, kPacketBytes>;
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

    // --- The streaming half: not in this build (see above) ---
    bool SetSettings(const r6600::BoardChannelSelection& selection) override;
    bool Setup() override { return false; }
    bool StartTransfer(uint32_t /*settleBlocks*/) override { return false; }
    bool StopTransfer() override;
    bool GetNextBlock(const uint8_t*& block, uint32_t& length) override {
        return TakeBlock(block, length);
    }
    uint32_t GetBacklog() const override { return CurrentBacklog(); }

    // --- Service operations ---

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

    // A command packet: code, 0xFF, length, the data from byte 3, the XOR at byte length.
    static Packet MakePacket(uint8_t code, uint8_t length, const uint8_t* data, std::size_t dataBytes);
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
    FT_STATUS GetLastStatus() const { return lastStatus; }

  protected:
    bool FillBlock(uint8_t* /*block*/, uint32_t /*length*/) override { return true; }
    bool OnReadingStart() override { return false; }
    bool OnReadingStop() override { return true; }
    bool OnRingFull() override;

  private:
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
