/*
 * Drives one measuring board through the FTDI driver: it opens the board by its USB description,
 * negotiates a set-up in fixed-size packets, then streams frames into the ring of the base class.
 * Setup must come before StartTransfer, because the ring is sized from the frame layout that Setup
 * settles with the board. Commands and stream share one handle, so streaming is bracketed:
 * OnReadingStart changes the latency and starts the board, OnReadingStop restores the command
 * latency, stops the board and empties the line. lastStatus keeps the driver status that the log
 * lines report.
 */
#include "acquisition/device/signal_source_hw.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <cwctype>
#include <mutex>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "acquisition/board/ftdi_api.h"
#include "acquisition/device/board_status.h"
#include "acquisition/device/simulated_frame.h"
#include "core/app_constants.h"
#include "core/byte_order.h"
#include "core/filetime.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "instrument/port_settings.h"
#include "params/block_header.h"
#include "platform/clock.h"
#include "system/app_paths.h"
#include "system/ini_values.h"
#include "system/program_log.h"

namespace {

constexpr int32_t kLevelError = 0;
constexpr int32_t kLevelDefault = -1;

// Board-status error codes of the source.
constexpr int32_t kErrorIncompatibleRate = 4;
// Codes 5 to 8 tell apart the ways a set-up exchange can fail; SetupExchange picks one from the
// fault of its last attempt.
constexpr int32_t kErrorNotSent = 5;
constexpr int32_t kErrorNotReceived = 6;
constexpr int32_t kErrorChecksum = 7;
constexpr int32_t kErrorAnswer = 8;
constexpr int32_t kErrorStart = 11;
constexpr int32_t kErrorReading = 14;

using board_packet::make_packet;

// A missing entry point answers as a driver that cannot do the call.
template <typename Fn, typename... Args>
FT_STATUS call_driver(Fn fn, Args... args) {
    // FT_NOT_SUPPORTED differs from FT_OK, so callers need no separate test for an absent
    // function.
    return fn != nullptr ? fn(args...) : FT_NOT_SUPPORTED;
}

// Gives 0 to 15, or -1 for any other character; the caller must test for -1 before it shifts the
// value.
int hex_digit(wchar_t c) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

// Widens character by character, which is right for ASCII only; it is used for board descriptions
// and driver function names.
std::wstring widen(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

}  // namespace

SignalSourceHw::SignalSourceHw() = default;

SignalSourceHw::~SignalSourceHw() {
    // Stopped here as well as in Disconnect, because Disconnect returns early when no handle is
    // open.
    StopReading();
    Disconnect();
}

bool SignalSourceHw::Init(InstrumentModule* newModule) {
    const bool bound = SignalSource::Init(newModule);
    // Done even when the base refuses the module, so log lines have a name; a null module counts
    // as index 0.
    SetBoardIndex(newModule != nullptr ? newModule->index : 0);
    return bound;
}

void SignalSourceHw::SetBoardIndex(int32_t index) {
    boardIndex = index;
    // This name is for the log. For index 0 it reads KT7_0, while Connect opens that board as
    // plain KT7.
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
    // Closes a handle left from an earlier Connect, which would otherwise be lost when the new one
    // is stored, and ends any reader still using it.
    Disconnect();
    // The description must match the one stored in the device exactly: index 0 gives "KT7", index
    // 3 gives "KT7_3".
    const std::string description =
        boardIndex == 0 ? std::string("KT7") : fmt::sprintf("KT7_%d", boardIndex);
    if (name.empty())
        name = widen(description);
    ProgramLog().Log(kLevelDefault, L"%s: connecting by descriptor %s...", name, widen(description));
    FT_HANDLE opened = nullptr;
    {
        // Disconnect takes the same lock around FT_Close, so an open and a close do not overlap.
        // Only the driver call is held under it.
        std::lock_guard<std::mutex> serialised(ftdi_open_close_lock());
        lastStatus = call_driver(ftdi_api().FT_OpenEx, const_cast<char*>(description.c_str()),
                                 FT_OPEN_BY_DESCRIPTION, &opened);
    }
    if (lastStatus != FT_OK) {
        ProgramLog().Log(kLevelError, L"%s: connect ERROR Cannot Open (Status = %d)", name,
                         static_cast<int32_t>(lastStatus));
        return false;
    }
    // Null means "not connected" throughout this class, so a null handle is a failure even when
    // the driver reports success.
    if (opened == nullptr) {
        ProgramLog().Log(kLevelError, L"%s: connect ERROR (Handle)", name);
        return false;
    }
    handle = opened;
    ProgramLog().Log(kLevelDefault, L"%s: connect OK (handle = %p)", name, handle);
    // The three settings form a chain that ends at the first failure, so lastStatus still belongs
    // to the step named in the log.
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
        // Comes after the log line because closing overwrites lastStatus.
        Disconnect();
        return false;
    }
    return true;
}

bool SignalSourceHw::Disconnect() {
    // With nothing open this is a success, so the call may be repeated freely.
    if (handle == nullptr)
        return true;
    ProgramLog().Log(kLevelDefault, L"%s: disconnect - FT_CLOSE (handle = %p)...", name, handle);
    // The reader reads from the handle and sends its closing commands over it, so it has to end
    // before FT_Close.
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
    // settings keeps what was asked for, while Setup later overwrites the AC flags in
    // format.selection with what the board will really stream.
    settings = selection;
    format.selection = selection;
    return true;
}

bool SignalSourceHw::StopTransfer() {
    // Only lowers the flag and does not wait: ReadingLoop notices it once the current driver read
    // returns, and ReadingError stays silent from then on.
    reading.store(false);
    ProgramLog().Log(kLevelDefault, L"%s: stop transfer", name);
    return true;
}

bool SignalSourceHw::OnRingFull() {
    ProgramLog().Log(kLevelError, L"%s: input buffer full", name);
    // The board delivers at its own pace and cannot be held back, so a full ring counts as a
    // failure; the demo source answers true here instead.
    return false;
}

bool SignalSourceHw::SupplyAllowed() {
    // Without a multiplexer the sensor supply may be used; with one, its setIcp setting decides.
    return !multiplexer_configured() || multiplexer_settings().setIcp;
}

bool SignalSourceHw::Setup() {
    format.selection = settings;
    format.formatWord = 2;
    format.blockLength = 1024;
    format.frameHeaderBytes = static_cast<int32_t>(r6600::kBlockHeaderBytes);
    const int32_t rate = settings.sampleRate;
    const std::optional<uint8_t> rateCode = board_packet::rate_code(rate, settings.mode != 0);
    if (!rateCode) {
        ProgramLog().Log(kLevelError, L"%s setup error: incompatible fs (%d Hz)", name, rate);
        // An impossible rate is thrown with its own code, while a failed exchange returns false.
        // Nothing has been sent to the board at this point.
        throw SignalSourceError(kErrorIncompatibleRate, "incompatible sampling rate");
    }
    format.tachoDelay = board_packet::tacho_delay_for_rate(rate);

    // Has to precede the request below, which takes its supply flags from format.acSensors.
    copy_module_sensor_records(format, module);
    board_packet::ChannelRequest request;
    request.rateHz = rate;
    for (std::size_t j = 0; j < 4; ++j) {
        request.ac[j] = settings.acEnabled[j] != 0;
        request.dc[j] = settings.dcEnabled[j] != 0;
        request.supply[j] = format.acSensors[j].icp;
    }
    // Without a module the request assumes all four inputs.
    request.channelCount = module != nullptr ? module->acCount : 4;
    request.alwaysAllChannels = instrument_globals().alwaysAllChannels;
    request.fastMultipleChannels = instrument_globals().fastMultipleChannels;
    request.supplyAllowed = SupplyAllowed();
    // The high half of this byte selects the AC channels, 0x80 for channel 0 down to 0x10 for
    // channel 3; the low half selects the supplies, 0x08 down to 0x01. For example, 0xC8 streams
    // channels 0 and 1 and powers input 0. The result can differ from the settings, so the flags
    // are read back from it.
    const uint8_t enable = board_packet::enable_byte(request);
    // The board streams exactly the channels of byte 4: the frames are sized by them.
    for (int32_t j = 0; j < 4; ++j)
        format.selection.acEnabled[static_cast<std::size_t>(j)] = (enable & (0x80 >> j)) != 0 ? 1 : 0;
    const uint8_t level =
        board_packet::tacho_level_code(format.tacho.triggerThreshold, format.tacho.triggerEdge);

    Packet answer{};
    // SetupExchange has already logged the failure and set the board status. The format is then
    // only partly filled and must not be used for a transfer.
    if (!SetupExchange(board_packet::make_setup_command(*rateCode, enable, level), answer))
        return false;

    // The factors and the channel order are known only to the board, so the format is complete
    // only after this answer has been taken over.
    const board_packet::SetupAnswer board = board_packet::read_setup_answer(answer);
    format.acFactors = board.acFactors;
    format.extraFactors = board.extraFactors;
    format.channelOrder = board.channelOrder;
    // Cleared on each set-up, so a wait found necessary last time is not carried over.
    settleWait = false;
    for (int32_t j = 0; j < 4; ++j) {
        // A supply switched on only now needs the sensor's settling time.
        if ((enable & (0x08 >> j)) != 0 && !board.supplyOn[static_cast<std::size_t>(j)])
            settleWait = true;
    }
    // Taken after the board has accepted the set-up, so retries do not make the start time too
    // early.
    r6600::local_time_now_bias(format.startTime, format.biasMinutes);
    return true;
}

bool SignalSourceHw::StartTransfer(uint32_t /*settleBlocks*/) {
    StopReading();
    const int64_t frameBytes = format.GetFrameBytes();
    const int64_t samplesPerFrame = format.GetBlockBits();
    // Also protects the division below from a zero divisor.
    if (frameBytes <= 0 || samplesPerFrame <= 0)
        return false;
    // The bytes of at least one second of signal, in whole frames. With 8192 instants per frame
    // (1024 groups of 8) and 65536 Hz this is 65536 / 8192 + 1 = 9 frames; the added one covers
    // rates that do not divide evenly.
    const int64_t rtMin = (format.GetSampleRate() / samplesPerFrame + 1) * frameBytes;
    // Computed in 64 bits and checked before the narrowing casts below; the doubled value is the
    // larger of the two that must fit.
    if (rtMin <= 0 || 2 * rtMin > INT32_MAX)
        return false;
    if (!AllocBlocks(kRingBlockBytes, kRingTotalBytes, static_cast<uint32_t>(rtMin),
                     static_cast<uint32_t>(2 * rtMin)))
        return false;
    return StartReading();
}

void SignalSourceHw::WaitForBoard() {
    for (;;) {
        // Unsigned: the tick wraps after 49 days.
        const uint32_t since = platform::tick_count() - wake_tick().load();
        // Passing this test also guarantees that kBoardReadyMs - since below cannot go under zero.
        if (since >= kBoardReadyMs)
            return;
        // Sleeps at most 100 ms at a time and then reads the wake tick again, so a wake recorded
        // meanwhile prolongs the wait.
        platform::clock().sleep_ms(std::min<uint32_t>(kBoardReadyMs - since, 100));
    }
}

bool SignalSourceHw::SetupExchange(const Packet& command, Packet& answer) {
    WaitForBoard();
    // The code and the length of the command are kept because a valid answer is checked against
    // both.
    const uint8_t code = command[0];
    const uint8_t length = command[2];
    // Each failed attempt overwrites this, so the error reported at the end is that of the last
    // attempt, not of the first.
    ExchangeFault fault = ExchangeFault::None;
    for (int32_t attempt = 0; attempt < kSetupAttempts; ++attempt) {
        if (attempt > 0)
            platform::clock().sleep_ms(kRetryPauseMs);
        // Cleared for each attempt so that the test for a rejection below cannot see bytes left by
        // an earlier answer.
        answer.fill(0);
        if (!SendPacket(command, true)) {
            fault = ExchangeFault::NotSent;
            // Skips the recovery step: with the command not sent there is no answer to examine.
            continue;
        }
        DWORD got = 0;
        // One read must bring the whole packet. If the timeout expires first, the driver returns
        // fewer bytes with FT_OK, so the count is tested as well as the status.
        lastStatus = call_driver(ftdi_api().FT_Read, handle, answer.data(), DWORD(kPacketBytes), &got);
        if (lastStatus != FT_OK) {
            ProgramLog().Log(kLevelError, L"%s: receive response ERROR (Status = %d)", name,
                             static_cast<int32_t>(lastStatus));
            fault = ExchangeFault::NotReceived;
        } else if (got != kPacketBytes) {
            ProgramLog().Log(kLevelError, L"%s: receive response ERROR (Received = %d)", name,
                             static_cast<int32_t>(got));
            fault = ExchangeFault::NotReceived;
        } else {
            ProgramLog().LogHex(kLevelDefault, answer.data(), kPacketBytes, L"%s: receive response OK",
                                name);
            switch (board_packet::check_setup_answer(answer, code, length)) {
                case board_packet::AnswerFault::None:
                    return true;
                case board_packet::AnswerFault::Checksum:
                    fault = ExchangeFault::Checksum;
                    break;
                case board_packet::AnswerFault::Code:
                    fault = ExchangeFault::Answer;
                    break;
            }
        }
        // Tested whichever check failed, even after a short read. The recover command is followed
        // by a drain, so the next attempt does not take leftover bytes for the start of its
        // answer.
        if (answer[1] == board_packet::kRejected) {
            if (SendPacket(make_packet(board_packet::kCmdRecover, 3, nullptr, 0), true))
                Drain(kDrainMs);
        }
    }
    switch (fault) {
        case ExchangeFault::NotSent:
            ProgramLog().Log(kLevelError, L"%s: cmd setup ERROR (not sent)", name);
            RecordError(kErrorNotSent);
            break;
        case ExchangeFault::NotReceived:
            ProgramLog().Log(kLevelError, L"%s: cmd setup ERROR (not received)", name);
            RecordError(kErrorNotReceived);
            break;
        case ExchangeFault::Checksum:
            ProgramLog().Log(kLevelError, L"%s: cmd setup ERROR (chsum)", name);
            RecordError(kErrorChecksum);
            break;
        case ExchangeFault::Answer:
        // None remains only if no attempt set a fault; it is then reported as a wrong answer.
        case ExchangeFault::None:
            ProgramLog().Log(kLevelError, L"%s: cmd setup ERROR (answer)", name);
            RecordError(kErrorAnswer);
            break;
    }
    return false;
}

void SignalSourceHw::RecordError(int32_t code) {
    // The board status is optional; without it the error is only in the log.
    if (status != nullptr)
        status->SetError(code, 0, L"");
}

void SignalSourceHw::StopAndDrain() {
    // Draining makes sense only once the board has been told to stop; otherwise new data could
    // keep arriving.
    if (SendPacket(make_packet(board_packet::kCmdStop, 3, nullptr, 0), true))
        Drain(kDrainMs);
}

bool SignalSourceHw::SendModuleChannels(InstrumentModule* target, Packet& answer) {
    ProgramLog().Log(kLevelDefault, L"%s: set moduls channels...", name);
    if (target == nullptr)
        return false;
    std::array<bool, 4> supply{};
    // An input without a record keeps its supply flag false.
    for (uint32_t j = 0; j < 4; ++j) {
        if (const r6600::AcSensorSettings* record = target->GetInputRecord(j))
            supply[j] = record->icp;
    }
    // The data part starts at packet byte 3, so data[1] is byte 4, the same channel byte that
    // Setup sends; byte 3 stays 0.
    uint8_t data[2] = {};  // bytes 3-4
    data[1] = board_packet::channel_configuration_byte(supply, target->acCount, SupplyAllowed());
    const bool sent = SetupExchange(
        make_packet(board_packet::kCmdSetup, board_packet::kSetupLength, data, sizeof data), answer);
    // Sent whether or not the exchange succeeded, since a board whose answer was lost may still
    // have acted on the command.
    StopAndDrain();
    if (sent)
        ProgramLog().Log(kLevelDefault, L"%s: set moduls channels OK", name);
    else
        ProgramLog().Log(kLevelError, L"%s: set moduls channels ERROR", name);
    return sent;
}

bool SignalSourceHw::SetModuleChannels(InstrumentModule* target, Packet& answer) {
    if (target == nullptr)
        return false;
    // Must come before Connect, which builds the description from the index. The object keeps the
    // index and name of the target afterwards.
    SetBoardIndex(target->index);
    ProgramLog().Log(kLevelDefault, L"%s: set channels...", name);
    if (!Connect()) {
        ProgramLog().Log(kLevelError, L"%s: set channels not connect", name);
        return false;
    }
    // The handle is closed on both outcomes; the caller gets the result of the exchange, not of
    // the closing.
    const bool sent = SendModuleChannels(target, answer);
    Disconnect();
    return sent;
}

// --- Reader thread -------------------------------------------------------------------------

void SignalSourceHw::ReadingError(bool driverError, int32_t value) {
    // Once reading has been switched off, a failed or empty read is a normal part of stopping and
    // must not mark the transfer as failed.
    if (!reading.load())
        return;
    failed.store(true);
    if (driverError)
        ProgramLog().Log(kLevelError, L"%s: reading ERROR (status = %d)", name, value);
    else
        ProgramLog().Log(kLevelError, L"%s: reading ERROR (dwReturned = %d)", name, value);
    RecordError(kErrorReading);
}

bool SignalSourceHw::OnReadingStart() {
    // Streaming uses a latency timer of its own; OnReadingStop sets the command value again.
    lastStatus = call_driver(ftdi_api().FT_SetLatencyTimer, handle, kStreamLatencyMs);
    if (lastStatus != FT_OK) {
        ProgramLog().Log(kLevelError, L"%s: OnReadingStart ERROR FT_SetLatencyTimer = %d", name,
                         static_cast<int32_t>(lastStatus));
        return false;
    }
    const uint8_t data[1] = {0};
    if (!SendPacket(make_packet(board_packet::kCmdStart, 4, data, sizeof data), true)) {
        ProgramLog().Log(kLevelError, L"%s: cmd start ERROR", name);
        RecordError(kErrorStart);
        return false;
    }
    // The board answers the start command before the first frame. These bytes must be taken off
    // the line in full, or each block would begin that many bytes too early.
    std::array<uint8_t, kStartAnswerBytes> head{};
    DWORD got = 0;
    lastStatus = call_driver(ftdi_api().FT_Read, handle, head.data(), DWORD(head.size()), &got);
    if (lastStatus != FT_OK) {
        ReadingError(true, static_cast<int32_t>(lastStatus));
        return false;
    }
    if (got != head.size()) {
        ReadingError(false, static_cast<int32_t>(got));
        return false;
    }
    // The start answer goes to the dump only; it is not part of a block in the ring.
    AppendToDump(head.data(), kStartAnswerBytes);
    return true;
}

void SignalSourceHw::ReadingLoop() {
    const uint32_t length = GetBlockLength();
    while (reading.load()) {
        uint8_t* block = WriteBlock();
        uint32_t got = 0;
        // A driver read may return fewer bytes than asked for, so a block is put together from as
        // many reads as it takes, each continuing at block + got.
        while (got < length) {
            DWORD n = 0;
            lastStatus = call_driver(ftdi_api().FT_Read, handle, block + got, length - got, &n);
            // Either way the block being filled is dropped: a partial block would misalign
            // every frame after it.
            if (lastStatus != FT_OK) {
                // Must run before the flag is lowered, because ReadingError ignores everything
                // once reading is false.
                ReadingError(true, static_cast<int32_t>(lastStatus));
                reading.store(false);
                return;
            }
            // FT_OK with no bytes means that the read timeout passed without data: the stream has
            // stalled.
            if (n == 0) {
                ReadingError(false, 0);
                reading.store(false);
                return;
            }
            got += n;
            // A stop in the middle of a block leaves without committing it, so the ring receives
            // whole blocks only.
            if (!reading.load())
                return;
        }
        if (!CommitBlock())
            return;
    }
}

bool SignalSourceHw::OnReadingStop() {
    lastStatus = call_driver(ftdi_api().FT_SetLatencyTimer, handle, kCommandLatencyMs);
    // A failure here is only logged, because the board must still be stopped below.
    if (lastStatus != FT_OK)
        ProgramLog().Log(kLevelError, L"%s: OnReadingStop ERROR FT_SetLatencyTimer = %d", name,
                         static_cast<int32_t>(lastStatus));
    // The stream has to be stopped and the line emptied before the set-up exchange below, which
    // would otherwise read frame data as its answer.
    StopAndDrain();
    // The engine build keeps the channel selection of the online set-up; only the analyser
    // without a multiplexer restores the module's.
    if (multiplexer_settings().port.port < 0 && !is_engine_build()) {
        // The answer is not used, and a failed exchange is logged without changing the result.
        Packet answer{};
        SendModuleChannels(module, answer);
    }
    return true;
}

// --- Packets -------------------------------------------------------------------------------

bool SignalSourceHw::CheckAnswer(const uint8_t* answer, uint32_t size, uint8_t code) const {
    // Byte 2 gives the number of bytes before the checksum, and so also its position. With length
    // 3, bytes 0 to 2 are combined and compared with byte 3. The length must therefore be below
    // size, which is tested before it serves as an index.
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
    // Only surrounding white space is dropped; a blank between digits makes the text invalid.
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && std::iswspace(wint_t(text[first])))
        ++first;
    while (last > first && std::iswspace(wint_t(text[last - 1])))
        --last;
    // Two digits per byte, with no shorter or longer form accepted.
    if (last - first != 2 * kAccessCodeBytes)
        return std::nullopt;
    std::array<uint8_t, kAccessCodeBytes> code{};
    for (std::size_t i = 0; i < kAccessCodeBytes; ++i) {
        const int high = hex_digit(text[first + 2 * i]);
        const int low = hex_digit(text[first + 2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // The first digit of a pair is the high half: "3F" gives 3 x 16 + 15 = 63.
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
    // A short write is a failure and is not continued, unlike a short read in ReadExactly.
    return lastStatus == FT_OK && put == count;
}

bool SignalSourceHw::ReadExactly(uint8_t* buffer, uint32_t count) {
    if (handle == nullptr)
        return false;
    uint32_t got = 0;
    while (got < count) {
        DWORD n = 0;
        lastStatus = call_driver(ftdi_api().FT_Read, handle, buffer + got, count - got, &n);
        // A read that times out empty ends the loop with lastStatus still FT_OK. After false the
        // buffer may be partly filled.
        if (lastStatus != FT_OK || n == 0)
            return false;
        got += n;
    }
    return true;
}

bool SignalSourceHw::SendPacket(const Packet& packet, bool logged) {
    if (handle == nullptr)
        return false;
    // The unlock packet carries the flash access code: it never goes into the log.
    const bool secret = packet[0] == kCmdUnlock;
    DWORD put = 0;
    lastStatus = call_driver(ftdi_api().FT_Write, handle, const_cast<uint8_t*>(packet.data()),
                             DWORD(kPacketBytes), &put);
    // Every packet has the same size on the wire, so a partial write counts as not sent.
    if (lastStatus != FT_OK || put != kPacketBytes) {
        if (secret)
            ProgramLog().Log(kLevelError, L"%s: send command ERROR (status=%d, %d sent)", name,
                             static_cast<int32_t>(lastStatus), static_cast<int32_t>(put));
        else
            ProgramLog().LogHex(kLevelError, packet.data(), kPacketBytes,
                                L"%s: send command ERROR (status=%d, %d sent)", name,
                                static_cast<int32_t>(lastStatus), static_cast<int32_t>(put));
        return false;
    }
    if (secret)
        ProgramLog().Log(kLevelDefault, L"%s: unlock sent", name);
    else if (logged)
        ProgramLog().LogHex(kLevelDefault, packet.data(), kPacketBytes, L"%s: send command OK", name);
    return true;
}

void SignalSourceHw::Drain(uint32_t milliseconds) {
    if (handle == nullptr)
        return;
    // A short read timeout lets the loop notice quickly that the line is empty, instead of waiting
    // out the normal one.
    call_driver(ftdi_api().FT_SetTimeouts, handle, kDrainReadTimeoutMs, kWriteTimeoutMs);
    const int64_t end = platform::clock().monotonic_ms() + milliseconds;
    Packet chunk{};
    // Ends when the time is up or when a read fails or brings nothing. The time limit matters if
    // the board keeps sending.
    while (platform::clock().monotonic_ms() < end) {
        DWORD n = 0;
        const FT_STATUS s = call_driver(ftdi_api().FT_Read, handle, chunk.data(), DWORD(kPacketBytes), &n);
        if (s != FT_OK || n == 0)
            break;
    }
    // Each way out of the loop passes here; later answers need the normal timeout. The statuses in
    // this method stay out of lastStatus, so an earlier error is still there to report.
    call_driver(ftdi_api().FT_SetTimeouts, handle, kReadTimeoutMs, kWriteTimeoutMs);
}

// --- Statistics ----------------------------------------------------------------------------

bool SignalSourceHw::SendStatisticsMode(bool tacho, float frequency, bool logged) {
    uint8_t data[7] = {};  // bytes 3-9
    // The tacho takes precedence: a frequency passed along with it is ignored. Without it, a
    // frequency of 0, a negative one or NaN switches the mode off.
    if (tacho) {
        data[1] = kModeExternal;
    } else if (frequency > 0.0f) {
        data[1] = kModeFrequency;
        // The bits of the single-precision value go into bytes 5 to 8, highest byte first: 50 Hz
        // is 0x42480000, sent as 42 48 00 00.
        r6600::put_be32(data + 2, std::bit_cast<uint32_t>(frequency));
    } else {
        data[1] = kModeOff;
    }
    data[6] = 1;
    return SendPacket(make_packet(kCmdStatistics, 61, data, sizeof data), logged);
}

bool SignalSourceHw::ReadStatistics(Statistics& out) {
    Packet reply{};
    // A whole packet is read and checked before out is touched, so a failed call leaves the
    // caller's previous values in place.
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
    // The same command as SendStatisticsMode, but without a data part.
    if (!SendPacket(make_packet(kCmdStatistics, 61, nullptr, 0), true))
        return false;
    const bool stopped = SendPacket(make_packet(kCmdStop, 3, nullptr, 0), true);
    // Statistics packets already on their way are discarded, so they are not taken for the answer
    // to a later command.
    if (stopped)
        Drain(kDrainMs);
    return stopped;
}

// --- Flash ---------------------------------------------------------------------------------

bool SignalSourceHw::ReadFlash(FlashBlock& out) {
    // The flash is reached through index 0, so Connect looks for a board described as plain "KT7".
    SetBoardIndex(0);
    if (!Connect())
        return false;
    const auto code = ParseAccessCode(
        ini_read_text(r6600::kTestsSection, L"flash access code", L"", app_paths().config_file));
    if (!code) {
        ProgramLog().Log(kLevelError, L"%s: flash access code missing or not 14 hex digits", name);
        return false;
    }
    if (!SendPacket(make_packet(kCmdUnlock, 10, code->data(), code->size()), true))
        return false;
    Packet answer{};
    // The unlock counts as accepted when the first two bytes of the answer are equal; a missing
    // answer is treated as a refusal.
    if (!ReadExactly(answer.data(), kPacketBytes) || answer[0] != answer[1]) {
        ProgramLog().Log(kLevelError, L"%s: flash unlock refused", name);
        return false;
    }
    // WriteFlash sends the same two bytes, so both methods address the same block.
    const uint8_t address[2] = {0x10, 0x00};
    if (!SendPacket(make_packet(kCmdReadFlash, 5, address, sizeof address), true))
        return false;
    // Read into a local block so that out changes only after a complete read. The handle stays
    // open on return, until Disconnect or the next Connect.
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
    if (!SendPacket(make_packet(kCmdWriteFlash, 5, address, sizeof address), true))
        return false;
    // The command and the data are separate writes; the pause gives the board time between them.
    platform::clock().sleep_ms(kFlashPauseMs);
    const bool written = WriteExactly(block.data(), kFlashBytes);
    if (!written)
        ProgramLog().Log(kLevelError, L"%s: flash write ERROR (status = %d)", name,
                         static_cast<int32_t>(lastStatus));
    // The pause is also kept after a failed write, before the caller can send anything else.
    platform::clock().sleep_ms(kFlashPauseMs);
    return written;
}
