/*
 * Records sound-card periods on a reader thread and repacks each into one board frame in the ring.
 * StartTransfer sizes the ring and starts the reader, OnReadingStart brings the card up step by
 * step, and ReadingLoop alternates between waiting for a period and committing a frame. The
 * consumer side talks to the loop through the `reading` flag, which is tested around every read.
 * Whichever way the loop ends, the reader itself shuts the card down, so `device` is opened, used
 * and released by one thread.
 */
#include "acquisition/device/signal_source_mic.h"

#include <unistd.h>

#include <chrono>
#include <thread>

#include "acquisition/device/board_status.h"
#include "instrument/instrument.h"
#include "params/standard_ranges.h"
#include "platform/audio_capture/capture_device.h"
#include "platform/code_page.h"
#include "system/program_log.h"

namespace {

constexpr int32_t kLevelError = 0;
constexpr int32_t kLevelDefault = -1;
constexpr int32_t kReadError = 14;  // read error while streaming
constexpr int kTries = 3;
constexpr auto kRetryPause = std::chrono::milliseconds(100);

}  // namespace

SignalSourceMic::SignalSourceMic() {
    format.selection.sampleRate = kRate;
}

SignalSourceMic::~SignalSourceMic() {
    // The reader calls this class's overrides and uses its `device`, so it has to end before these
    // members are destroyed.
    StopReading();
}

std::string SignalSourceMic::DeviceName(int32_t soundCardId) {
    // Every negative id selects the default device, not -1 alone.
    return soundCardId < 0 ? std::string("default") : "plughw:" + std::to_string(soundCardId);
}

bool SignalSourceMic::IsRateCompatible(int32_t rateHz) const {
    return r6600::is_decimation_ratio(kRate, rateHz);
}

bool SignalSourceMic::SetSettings(const r6600::BoardChannelSelection& newSettings) {
    settings = newSettings;
    format.selection.acEnabled = newSettings.acEnabled;
    return true;
}

bool SignalSourceMic::Setup() {
    if (module == nullptr)
        return false;
    copy_module_sensor_records(format, module);
    format.startTime = r6600::local_time_now();
    return true;
}

bool SignalSourceMic::StartTransfer(uint32_t /*settleBlocks*/) {
    // An earlier reader writes into the ring, so it must have ended before AllocBlocks lays the
    // ring out again.
    StopReading();
    const int64_t frameBytes = format.GetFrameBytes();
    // The + 1 makes up for the integer division, so the count covers at least a full second: if
    // GetBlockBits gives 4096, this is 65536 / 4096 + 1 = 17 frames.
    const int64_t framesPerSecond = kRate / format.GetBlockBits() + 1;
    // Tested in 64 bits before the casts below, so that neither `frame` nor 2 * rtMin can wrap in
    // 32 bits.
    if (frameBytes <= 0 || frameBytes * framesPerSecond * 2 > INT32_MAX)
        return false;
    const uint32_t frame = static_cast<uint32_t>(frameBytes);
    const uint32_t rtMin = frame * static_cast<uint32_t>(framesPerSecond);
    if (!AllocBlocks(frame, kRingBytes, rtMin, 2 * rtMin))
        return false;
    return StartReading();
}

bool SignalSourceMic::StopTransfer() {
    // This only asks: the reader sees the flag once its current ReadPeriod returns, then closes
    // the card by itself.
    reading.store(false);
    Log(L"stop transfer");
    return true;
}

bool SignalSourceMic::GetNextBlock(const uint8_t*& block, uint32_t& length) {
    return TakeBlock(block, length);
}

bool SignalSourceMic::OnRingFull() {
    Log(L"input buffer full");
    return false;
}

void SignalSourceMic::Log(const wchar_t* step) const {
    ProgramLog().Log(kLevelDefault, L"Mic (%d): %s", static_cast<int32_t>(::gettid()),
                     std::wstring(step));
}

void SignalSourceMic::LogError(const wchar_t* step) const {
    // The reason comes from the open device object, so callers log a failure before they reset
    // `device`; without a device the reason stays empty.
    const std::wstring reason = device ? platform::from_utf8(device->ErrorText()) : std::wstring();
    ProgramLog().Log(kLevelError, L"Mic error: %s (%s)", std::wstring(step), reason);
}

// --- Reader thread ---------------------------------------------------------------------------

bool SignalSourceMic::OnReadingStart() {
    Log(L"starting...");
    // The card's channels 0 to 3 are inputs 1 to 4: capture up to the highest enabled one.
    capturedChannels = 0;
    // The last enabled input sets the count: with inputs 1 and 3 enabled, three channels are
    // captured and MakeFrame leaves out the second.
    for (uint32_t k = 0; k < 4; ++k) {
        if (format.IsAcEnabled(static_cast<int32_t>(k)))
            capturedChannels = k + 1;
    }
    audio_capture::CaptureFormat wanted;
    wanted.device = DeviceName(module != nullptr ? module->soundCardId : -1);
    wanted.channels = capturedChannels;
    wanted.rate_hz = kRate;
    // One period must hold exactly the instants of one frame, because MakeFrame consumes a whole
    // period per frame and carries nothing over.
    wanted.period_frames = static_cast<uint32_t>(format.GetBlockBits());
    device = audio_capture::make_capture_device();
    // After a failed Open there is nothing to release, so the object is just dropped; the later
    // steps fail with the card open and go through CloseDevice.
    if (!device->Open(wanted)) {
        LogError(L"open");
        device.reset();
        return false;
    }
    Log(L"msg open");
    const struct {
        bool (audio_capture::CaptureDevice::*call)();
        const wchar_t* step;
    } steps[] = {
        {&audio_capture::CaptureDevice::Configure, L"prepare header"},
        {&audio_capture::CaptureDevice::Prepare, L"add buffer"},
        {&audio_capture::CaptureDevice::Start, L"start"},
    };
    // The steps run in table order and stop at the first failure, whose text goes to the log.
    for (const auto& s : steps) {
        if (!((*device).*s.call)()) {
            LogError(s.step);
            CloseDevice();
            return false;
        }
    }
    Log(L"started...");
    return true;
}

void SignalSourceMic::ReadingLoop() {
    // Done once per run and not per frame, since close_frame counts header byte 3 up from one
    // frame to the next.
    r6600::init_block_header(header);
    // Whole milliseconds, rounded down: 4096 instants last 62.5 ms and give 62, and the slack
    // added to each wait more than covers the lost fraction.
    const auto periodMs = static_cast<uint32_t>(format.GetBlockBits() * 1000 / kRate);
    while (reading.load()) {
        const audio_capture::ReadResult result = device->ReadPeriod(periodMs + kReadSlackMs);
        // A timeout is no error; it brings the loop back to its test of `reading`, so a silent
        // card cannot hold up a stop.
        if (result == audio_capture::ReadResult::kTimedOut)
            continue;
        if (result == audio_capture::ReadResult::kOverrun) {
            // The card lost samples; capture goes on with the next period.
            LogError(L"overrun");
            continue;
        }
        if (result == audio_capture::ReadResult::kFailed) {
            reading.store(false);
            failed.store(true);
            LogError(L"reading data add buffer");
            if (status != nullptr)
                status->SetError(kReadError, 0, L"");
            break;
        }
        if (!reading.load())
            break;  // a period that came after the stop is not handed on
        // The frame is built in place in the ring's write block and reaches the consumer only with
        // CommitBlock, so it must be complete, header included, before that call.
        MakeFrame(WriteBlock());
        if (!CommitBlock())
            break;
    }
    StopDevice();
}

void SignalSourceMic::MakeFrame(uint8_t* out) {
    const std::span<const uint8_t> period = device->Period();
    const uint8_t* in = period.data();
    // `stride` steps over all captured channels, enabled or not. For inputs 1 and 3 it is 3
    // samples, `offsets` starts with 0 and 2 samples, `used` is 2, and each group takes 8 x 2 x 3
    // + 1 = 49 bytes.
    const uint32_t stride = capturedChannels * audio_capture::kBytesPerSample;
    std::array<uint32_t, 4> offsets{};
    uint32_t used = 0;
    for (uint32_t k = 0; k < capturedChannels; ++k) {
        if (format.IsAcEnabled(static_cast<int32_t>(k)))
            offsets[used++] = k * audio_capture::kBytesPerSample;
    }
    for (int32_t group = 0; group < format.blockLength; ++group) {
        for (int32_t t = 0; t < 8; ++t, in += stride) {
            for (uint32_t n = 0; n < used; ++n) {
                const uint8_t* sample = in + offsets[n];
                *out++ = sample[0];
                *out++ = sample[1];
                *out++ = sample[2];
            }
        }
        *out++ = 0;  // no tacho
    }
    close_frame(header, out);  // DC words 0
}

// Each step is tried up to three times and shutdown goes on even if all tries fail, so the pauses
// of drop, release and close add up to at most 9 x 100 ms.
void SignalSourceMic::StopDevice() {
    if (!device)
        return;
    for (int i = 0; i < kTries; ++i) {
        Log(L"reset");
        if (device->Drop())
            break;
        LogError(L"reset");
        std::this_thread::sleep_for(kRetryPause);
    }
    CloseDevice();
}

void SignalSourceMic::CloseDevice() {
    if (!device)
        return;
    for (int i = 0; i < kTries; ++i) {
        Log(L"unprepare header");
        if (device->Release())
            break;
        LogError(L"unprepare header");
        std::this_thread::sleep_for(kRetryPause);
    }
    for (int i = 0; i < kTries; ++i) {
        Log(L"close");
        if (device->Close())
            break;
        LogError(L"close");
        std::this_thread::sleep_for(kRetryPause);
    }
    Log(L"msg close");
    // Last, because the log lines above still ask the device for its error text.
    device.reset();
}
