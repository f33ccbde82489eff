#include "acquisition/device/signal_source_hw.h"

#include <bit>
#include <cstring>
#include <cwctype>
#include <mutex>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "acquisition/instrument.h"
#include "engine/board/ftdi_api.h"
#include "core/byte_order.h"
#include "params/block_header.h"
#include "platform/clock.h"
#include "system/app_paths.h"
#include "system/ini_values.h"
#include "system/program_log.h"

namespace {

constexpr int32_t kLevelError = 0;
constexpr int32_t kLevelDefault = -1;

// A missing entry point answers as a driver that cannot do the call.
template <typename Fn, typename... Args>
FT_STATUS call_driver(Fn fn, Args... args) {
    return fn != nullptr ? fn(args...) : FT_NOT_SUPPORTED;
}

int hex_digit(wchar_t c) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

std::wstring widen(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

}  // namespace

SignalSourceHw::SignalSourceHw() = default;

SignalSourceHw::~SignalSourceHw() {
    StopReading();
    Disconnect();
}

bool SignalSourceHw::Init(InstrumentModule* newModule) {
    const bool bound = SignalSource::Init(newModule);
    SetBoardIndex(newModule != nullptr ? newModule->index : 0);
    return bound;
}

void SignalSourceHw::SetBoardIndex(int32_t index) {
    boardIndex = index;
    name = fmt::sprintf(L"KT7_%d", index);
}

// --- Handle --------------------------------------------------------------------------------

bool SignalSourceHw::Connect() {
    if (boardIndex > kMaxBoardIndex) {
        ProgramLog().Log(kLevelError, L"%s: index error", name);
        return false;
    }
    if (!IsFtdiDriverLoaded())
        return false;
    Disconnect();
    const std::string description =
        boardIndex == 0 ? std::string("KT7") : fmt::sprintf("KT7_%d", boardIndex);
    if (name.empty())
        name = widen(description);
    ProgramLog().Log(kLevelDefault, L"%s: connecting by descriptor %s...", name, widen(description));
    FT_HANDLE opened = nullptr;
    {
        std::lock_guard<std::mutex> serialised(ftdi_open_close_lock());
        lastStatus = call_driver(ftdi_api().FT_OpenEx, const_cast<char*>(description.c_str()),
                                 FT_OPEN_BY_DESCRIPTION, &opened);
    }
    if (lastStatus != FT_OK) {
        ProgramLog().Log(kLevelError, L"%s: connect ERROR Cannot Open (Status = %d)", name,
                         static_cast<int32_t>(lastStatus));
        return false;
    }
    if (opened == nullptr) {
        ProgramLog().Log(kLevelError, L"%s: connect ERROR (Handle)", name);
        return false;
    }
    handle = opened;
    ProgramLog().Log(kLevelDefault, L"%s: connect OK (handle = %p)", name, handle);
    const char* failedStep = nullptr;
    lastStatus = call_driver(ftdi_api().FT_SetTimeouts, handle, kReadTimeoutMs, kWriteTimeoutMs);
    if (lastStatus != FT_OK) {
        failedStep = "FT_SetTimeouts";
    } else {
        lastStatus = call_driver(ftdi_api().FT_SetUSBParameters, handle, kUsbInBytes, kUsbOutBytes);
        if (lastStatus != FT_OK) {
            failedStep = "FT_SetUSBParameters";
        } else {
            lastStatus = call_driver(ftdi_api().FT_SetLatencyTimer, handle, kCommandLatencyMs);
            if (lastStatus != FT_OK)
                failedStep = "FT_SetLatencyTimer";
        }
    }
    if (failedStep != nullptr) {
        ProgramLog().Log(kLevelError, L"%s: connect ERROR %s = %d", name, widen(failedStep),
                         static_cast<int32_t>(lastStatus));
        Disconnect();
        return false;
    }
    return true;
}

bool SignalSourceHw::Disconnect() {
    if (handle == nullptr)
        return true;
    ProgramLog().Log(kLevelDefault, L"%s: disconnect - FT_CLOSE (handle = %p)...", name, handle);
    StopReading();
    {
        std::lock_guard<std::mutex> serialised(ftdi_open_close_lock());
        lastStatus = call_driver(ftdi_api().FT_Close, handle);
    }
    handle = nullptr;
    ProgramLog().Log(kLevelDefault, L"%s: disconnect - FT_CLOSE OK", name);
    return true;
}

// --- Streaming half (the parts that need no board) ----------------------------------------

bool SignalSourceHw::SetSettings(const r6600::BoardChannelSelection& selection) {
    settings = selection;
    return true;
}

bool SignalSourceHw::StopTransfer() {
    reading.store(false);
    ProgramLog().Log(kLevelDefault, L"%s: stop transfer", name);
    return true;
}

bool SignalSourceHw::OnRingFull() {
    ProgramLog().Log(kLevelError, L"%s: input buffer full", name);
    return false;
}

// --- Packets -------------------------------------------------------------------------------

SignalSourceHw::Packet SignalSourceHw::MakePacket(uint8_t code, uint8_t length,
                                                  const uint8_t* data, std::size_t dataBytes) {
    Packet packet{};
    packet[0] = code;
    packet[1] = 0xFF;
    packet[2] = length;
    const std::size_t room = length > 3 ? std::size_t(length) - 3 : 0;
    if (data != nullptr && dataBytes > 0)
        std::memcpy(packet.data() + 3, data, std::min(dataBytes, room));
    packet[length] = r6600::xor_checksum(packet.data(), length);
    return packet;
}

bool SignalSourceHw::CheckAnswer(const uint8_t* answer, uint32_t size, uint8_t code) const {
    const uint8_t length = answer[2];
    if (length >= size) {
        ProgramLog().Log(kLevelError, L"%s: error response len", name);
        return false;
    }
    if (r6600::xor_checksum(answer, length) != answer[length]) {
        ProgramLog().Log(kLevelError, L"%s: error response xor", name);
        return false;
    }
    if (answer[0] != code) {
        ProgramLog().Log(kLevelError, L"%s: error response", name);
        return false;
    }
    return true;
}

std::optional<std::array<uint8_t, SignalSourceHw::kAccessCodeBytes>>
SignalSourceHw::ParseAccessCode(const std::wstring& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && std::iswspace(wint_t(text[first])))
        ++first;
    while (last > first && std::iswspace(wint_t(text[last - 1])))
        --last;
    if (last - first != 2 * kAccessCodeBytes)
        return std::nullopt;
    std::array<uint8_t, kAccessCodeBytes> code{};
    for (std::size_t i = 0; i < kAccessCodeBytes; ++i) {
        const int high = hex_digit(text[first + 2 * i]);
        const int low = hex_digit(text[first + 2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        code[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return code;
}

// --- Transfers -----------------------------------------------------------------------------

bool SignalSourceHw::WriteExactly(const uint8_t* buffer, uint32_t count) {
    if (handle == nullptr)
        return false;
    DWORD put = 0;
    lastStatus = call_driver(ftdi_api().FT_Write, handle, const_cast<uint8_t*>(buffer), count, &put);
    return lastStatus == FT_OK && put == count;
}

bool SignalSourceHw::ReadExactly(uint8_t* buffer, uint32_t count) {
    if (handle == nullptr)
        return false;
    uint32_t got = 0;
    while (got < count) {
        DWORD n = 0;
        lastStatus = call_driver(ftdi_api().FT_Read, handle, buffer + got, count - got, &n);
        if (lastStatus != FT_OK || n == 0)
            return false;
        got += n;
    }
    return true;
}

bool SignalSourceHw::SendPacket(const Packet& packet, bool logged) {
    if (handle == nullptr)
        return false;
    DWORD put = 0;
    lastStatus = call_driver(ftdi_api().FT_Write, handle, const_cast<uint8_t*>(packet.data()),
                             DWORD(kPacketBytes), &put);
    if (lastStatus != FT_OK || put != kPacketBytes) {
        ProgramLog().LogHex(kLevelError, packet.data(), kPacketBytes,
                            L"%s: send command ERROR (status=%d, %d sent)", name,
                            static_cast<int32_t>(lastStatus), static_cast<int32_t>(put));
        return false;
    }
    if (logged)
        ProgramLog().LogHex(kLevelDefault, packet.data(), kPacketBytes, L"%s: send command OK", name);
    return true;
}

void SignalSourceHw::Drain(uint32_t milliseconds) {
    if (handle == nullptr)
        return;
    call_driver(ftdi_api().FT_SetTimeouts, handle, kDrainReadTimeoutMs, kWriteTimeoutMs);
    const int64_t end = platform::clock().monotonic_ms() + milliseconds;
    Packet chunk{};
    while (platform::clock().monotonic_ms() < end) {
        DWORD n = 0;
        const FT_STATUS s = call_driver(ftdi_api().FT_Read, handle, chunk.data(), DWORD(kPacketBytes), &n);
        if (s != FT_OK || n == 0)
            break;
    }
    call_driver(ftdi_api().FT_SetTimeouts, handle, kReadTimeoutMs, kWriteTimeoutMs);
}

// --- Statistics ----------------------------------------------------------------------------

bool SignalSourceHw::SendStatisticsMode(bool tacho, float frequency, bool logged) {
    uint8_t data[7] = {};  // bytes 3-9
    if (tacho) {
        data[1] = kModeExternal;
    } else if (frequency > 0.0f) {
        data[1] = kModeFrequency;
        r6600::put_be32(data + 2, std::bit_cast<uint32_t>(frequency));
    } else {
        data[1] = kModeOff;
    }
    data[6] = 1;
    return SendPacket(MakePacket(kCmdStatistics, 61, data, sizeof data), logged);
}

bool SignalSourceHw::ReadStatistics(Statistics& out) {
    Packet reply{};
    if (!ReadExactly(reply.data(), kPacketBytes))
        return false;
    if (!CheckAnswer(reply.data(), kPacketBytes, kCmdStatistics))
        return false;
    out.battery = r6600::get_be16(&reply[18]);
    out.insideTemperature = r6600::get_be16(&reply[26]);
    out.outsideTemperature = r6600::get_be16(&reply[28]);
    out.tachoPeriod = r6600::get_be32(&reply[30]);
    return true;
}

bool SignalSourceHw::ResetStatistics() {
    if (!SendPacket(MakePacket(kCmdStatistics, 61, nullptr, 0), true))
        return false;
    const bool stopped = SendPacket(MakePacket(kCmdStop, 3, nullptr, 0), true);
    if (stopped)
        Drain(kDrainMs);
    return stopped;
}

// --- Flash ---------------------------------------------------------------------------------

bool SignalSourceHw::ReadFlash(FlashBlock& out) {
    SetBoardIndex(0);
    if (!Connect())
        return false;
    const auto code = ParseAccessCode(
        ini_read_text(L"TESTS", L"flash access code", L"", app_paths().config_file));
    if (!code) {
        ProgramLog().Log(kLevelError, L"%s: flash access code missing or not 14 hex digits", name);
        return false;
    }
    if (!SendPacket(MakePacket(kCmdUnlock, 10, code->data(), code->size()), true))
        return false;
    Packet answer{};
    if (!ReadExactly(answer.data(), kPacketBytes) || answer[0] != answer[1]) {
        ProgramLog().Log(kLevelError, L"%s: flash unlock refused", name);
        return false;
    }
    const uint8_t address[2] = {0x10, 0x00};
    if (!SendPacket(MakePacket(kCmdReadFlash, 5, address, sizeof address), true))
        return false;
    FlashBlock block{};
    if (!ReadExactly(block.data(), kFlashBytes)) {
        ProgramLog().Log(kLevelError, L"%s: flash read ERROR (status = %d)", name,
                         static_cast<int32_t>(lastStatus));
        return false;
    }
    out = block;
    return true;
}

bool SignalSourceHw::WriteFlash(const FlashBlock& block) {
    SetBoardIndex(0);
    if (!Connect())
        return false;
    const uint8_t address[2] = {0x10, 0x00};
    if (!SendPacket(MakePacket(kCmdWriteFlash, 5, address, sizeof address), true))
        return false;
    platform::clock().sleep_ms(kFlashPauseMs);
    const bool written = WriteExactly(block.data(), kFlashBytes);
    if (!written)
        ProgramLog().Log(kLevelError, L"%s: flash write ERROR (status = %d)", name,
                         static_cast<int32_t>(lastStatus));
    platform::clock().sleep_ms(kFlashPauseMs);
    return written;
}
