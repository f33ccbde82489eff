/*
 * Runs the replay of stored frames for sources that supply the reader hooks. StartTransfer stops
 * the old run, positions the data, allocates the ring and starts the reader thread, which calls
 * FillBlock for each block. GetNextBlock hands the blocks out on the device's side and reports
 * each one through FrameTaken.
 */
#include "acquisition/device/signal_source_replay.h"

#include <limits>

#include "acquisition/device/board_status.h"
#include "instrument/instrument.h"
#include "params/standard_ranges.h"

bool SignalSourceReplay::HasAcChannel(int32_t index) const {
    return format.IsAcEnabled(index);
}

bool SignalSourceReplay::HasDcChannel(int32_t index) const {
    return format.IsDcEnabled(index);
}

bool SignalSourceReplay::HasTachoChannel(int32_t index) const {
    return index == 0 && format.HasTacho() != 0;
}

bool SignalSourceReplay::IsRateCompatible(int32_t rateHz) const {
    // For data at 48000 Hz, 8000 Hz fits (ratio 6 = 2 x 3), but 9600 Hz does not (ratio 5).
    return r6600::is_decimation_ratio(format.GetSampleRate(), rateHz);
}

bool SignalSourceReplay::IsRateAvailable(int32_t rateHz) const {
    return rateHz == format.GetSampleRate();
}

int32_t SignalSourceReplay::GetDefaultRate() const {
    return format.GetSampleRate();
}

void SignalSourceReplay::TakeFormat(const r6600::RecordingFormat& readerFormat) {
    format = readerFormat;
    if (module == nullptr)
        return;
    for (uint32_t i = 0; i < 4; ++i) {
        // Where the module has no record for an input, the reader's own sensor settings stay.
        if (const r6600::AcSensorSettings* record = module->GetInputRecord(i))
            format.acSensors[i] = *record;
    }
}

bool SignalSourceReplay::Connect() {
    if (!HasReader()) {
        if (status != nullptr)
            status->SetError(kErrorNoReader, 0, L"");
        return false;
    }
    Disconnect();
    return true;
}

bool SignalSourceReplay::Disconnect() {
    StopReading();
    if (HasReader())
        StopReplay();
    return true;
}

bool SignalSourceReplay::SetSettings(const r6600::BoardChannelSelection& newSettings) {
    // The settings are kept even when the answer is false.
    settings = newSettings;
    return Supports(settings);
}

bool SignalSourceReplay::StartTransfer(uint32_t settleBlocks) {
    StopReading();
    if (HasReader())
        StopReplay();
    if (!HasReader() || !StartReplay(settleBlocks)) {
        if (status != nullptr)
            status->SetError(kErrorStart, 0, L"");
        return false;
    }
    // One frame per block; the ring of 18 frames and its real-time bound of 19 must stay
    // within what AllocBlocks holds.
    const int64_t frame = format.GetFrameBytes();
    // The limit is 2147483647 / 19 = 113025455 bytes a frame; testing it first keeps the casts and
    // the product with kRingFrames from wrapping.
    if (frame <= 0 || frame > std::numeric_limits<int32_t>::max() / (kRingFrames + 4) ||
        !AllocBlocks(static_cast<uint32_t>(frame), static_cast<uint32_t>(frame) * kRingFrames, 0,
                     0)) {
        // The replay was already started, so it is stopped again before giving up.
        StopReplay();
        if (status != nullptr)
            status->SetError(kErrorStart, 0, L"");
        return false;
    }
    return StartReading();
}

bool SignalSourceReplay::StopTransfer() {
    reading.store(false);
    stopRequested.store(true);
    return true;
}

bool SignalSourceReplay::GetNextBlock(const uint8_t*& block, uint32_t& length) {
    if (!TakeBlock(block, length))
        return false;
    // Only after a block was really delivered, so frames waiting in the ring do not count as
    // played.
    FrameTaken();
    return true;
}

bool SignalSourceReplay::FillBlock(uint8_t* block, uint32_t length) {
    if (ReadNextFrame(block, length))
        return true;
    if (!repeat.load()) {
        endOfData.store(true);
        return false;
    }
    // One rewind and one retry: data without a single readable frame end as failed instead of
    // rewinding forever.
    if (RewindReplay() && ReadNextFrame(block, length))
        return true;
    failed.store(true);
    return false;
}
