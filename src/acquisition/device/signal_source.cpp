#include "acquisition/device/signal_source.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <system_error>

#include "acquisition/device/board_status.h"
#include "instrument/instrument.h"
#include "core/paths.h"
#include "system/app_paths.h"
#include "system/program_log.h"
#include "system/settings_records.h"
#include "system/time_texts.h"

namespace {

constexpr int32_t kLevelError = 0;
constexpr int32_t kLevelDefault = -1;

// The largest ring the sources may ask for: its bytes, rtMax and one block's dump write
// must fit a 32-bit signed count.
constexpr uint64_t kMaxRingBytes = std::numeric_limits<int32_t>::max();

}  // namespace

SignalSource::SignalSource() = default;

SignalSource::~SignalSource() {
    StopReading();
    dump.Close();
}

void SignalSource::GetTimeStamps(r6600::FILETIME& startTime, int32_t& startBias,
                                 r6600::FILETIME& nowTime, int32_t& nowBias) {
    r6600::local_time_now_bias(nowTime, nowBias);
    startTime = nowTime;
    startBias = nowBias;
}

bool SignalSource::IsRateAvailable(int32_t rateHz) const {
    return rateHz == 32768 || rateHz == 65536 || rateHz == 196608;
}

bool SignalSource::Init(InstrumentModule* newModule) {
    settleWait = false;
    if (newModule == nullptr)
        return false;
    module = newModule;
    status = &board_status(*newModule);
    return true;
}

bool SignalSource::Supports(const r6600::BoardChannelSelection& s) const {
    if (!IsRateCompatible(s.sampleRate))
        return false;
    for (int32_t i = 0; i < 4; ++i) {
        if (s.acEnabled[static_cast<size_t>(i)] != 0 && !HasAcChannel(i))
            return false;
    }
    for (int32_t i = 0; i < 4; ++i) {
        if (s.dcEnabled[static_cast<size_t>(i)] != 0 && !HasDcChannel(i))
            return false;
    }
    return s.tachoEnabled == 0 || HasTachoChannel(0);
}

// --- Ring ------------------------------------------------------------------------------------

bool SignalSource::AllocBlocks(uint32_t newLength, uint32_t totalBytes, uint32_t newRtMin,
                               uint32_t newRtMax) {
    if (newLength == 0)
        return false;
    const uint64_t perTotal = totalBytes / newLength;
    const uint64_t count = perTotal + 3;
    const uint64_t defaultRtMax = static_cast<uint64_t>(newLength) * (perTotal + 4);
    if (count * newLength > kMaxRingBytes || defaultRtMax > kMaxRingBytes)
        return false;

    rtMin = newRtMin;
    rtMax = newRtMax != 0 ? newRtMax : static_cast<uint32_t>(defaultRtMax);
    if (newLength != blockLength || count != blockCount) {
        blocks.clear();
        blockLength = newLength;
        blockCount = static_cast<uint32_t>(count);
        blocks.assign(blockCount, std::vector<uint8_t>(blockLength, 0));
    }
    notRealTime = false;
    maxFilled = blockCount - 1;
    {
        std::lock_guard<std::mutex> guard(ringLock);
        filled = 0;
    }
    backlog = 0;
    writeIndex = 0;
    readIndex = 0;
    ProgramLog().Log(kLevelDefault,
                     L"%s: alloc (blocklen = %d, blockcnt = %d, rtmin = %d, rtmax = %d)", name,
                     blockLength, blockCount, rtMin, rtMax);
    return true;
}

bool SignalSource::AllocFrameBlocks(uint32_t frames) {
    const int64_t frameBytes = format.GetFrameBytes();
    if (frameBytes <= 0 || frames == 0 || frameBytes * frames > INT32_MAX)
        return false;
    const uint32_t frame = static_cast<uint32_t>(frameBytes);
    return AllocBlocks(frame, frame * frames, 0, 0);
}

uint32_t SignalSource::Filled() {
    std::lock_guard<std::mutex> guard(ringLock);
    return filled;
}

bool SignalSource::TakeBlock(const uint8_t*& block, uint32_t& length) {
    if (stopRequested.load())
        return false;
    if (Filled() == 0) {
        notRealTime = false;
        if (status != nullptr)
            status->SetNonRealTime(false);
        for (;;) {
            if (!readerAlive.load()) {
                // The reader may have added its last blocks between the count read above
                // and its end: count again before the data are taken as ended.
                if (Filled() != 0)
                    break;
                if (!failed.load() && endOfData.load() && status != nullptr)
                    status->SetEndOfDataMark();
                return false;
            }
            if (stopRequested.load())
                return false;
            dataEvent.Wait(kDataWaitMs);
            if (Filled() != 0)
                break;
        }
    }
    uint32_t left;
    {
        std::lock_guard<std::mutex> guard(ringLock);
        left = --filled;
    }
    // A waiting reader that refills in halves sleeps on until half of the ring is free:
    // one wake-up per half ring instead of one per block.
    if (!refillsWhenHalfFree || left <= maxFilled / 2)
        spaceEvent.Set();

    backlog = left * blockLength;
    if (notRealTime && backlog < rtMin) {
        notRealTime = false;
        if (status != nullptr)
            status->SetNonRealTime(false);
    } else if (!notRealTime && backlog > rtMax) {
        notRealTime = true;
        if (status != nullptr)
            status->SetNonRealTime(true);
    }

    block = blocks[readIndex].data();
    length = blockLength;
    if (++readIndex == blockCount)
        readIndex = 0;
    return true;
}

// --- Reader thread ---------------------------------------------------------------------------

bool SignalSource::StartReading() {
    StopReading();
    ProgramLog().Log(kLevelDefault, L"%s: start reading...", name);
    stopRequested.store(false);
    readerAlive.store(true);
    reading.store(true);
    endOfData.store(false);
    failed.store(false);
    try {
        reader = std::thread([this] { ReaderBody(); });
        return true;
    } catch (const std::system_error&) {
        ProgramLog().Log(kLevelError, L"%s: start reading ERROR (begin thread", name);
        readerAlive.store(false);
        reading.store(false);
        if (status != nullptr)
            status->SetError(12, 0, L"");
        return false;
    }
}

void SignalSource::StopReading() {
    if (readerAlive.load()) {
        ProgramLog().Log(kLevelDefault, L"%s: stop reading...", name);
        stopRequested.store(true);
        reading.store(false);
        while (readerAlive.load()) {
            reading.store(false);
            spaceEvent.Set();
            std::this_thread::sleep_for(std::chrono::milliseconds(kStopPollMs));
        }
        dataEvent.Set();
        ProgramLog().Log(kLevelDefault, L"%s: stop reading OK", name);
    }
    // The reader cleared readerAlive as its last step; the join only collects the thread.
    if (reader.joinable() && reader.get_id() != std::this_thread::get_id())
        reader.join();
    stopRequested.store(true);
    reading.store(false);
    dataEvent.Set();
    spaceEvent.Set();
}

void SignalSource::OpenDump() {
    if (!log_switches().logData.load())
        return;
    const std::wstring directory = app_paths().log_dir;
    // Named by the start second and the source, so that sources starting together keep
    // their own files; a counter follows when the name is taken.
    std::wstring stem = L"Data_" + utils::format_file_name_stamp(r6600::local_time_now());
    if (is_plain_name_component(name))
        stem += L"_" + name;
    std::wstring path = r6600::path_join(directory, stem + L".bin");
    std::error_code ec;
    for (int32_t n = 2; std::filesystem::exists(std::filesystem::path(path), ec); ++n)
        path = r6600::path_join(directory, stem + fmt::sprintf(L"_%d", n) + L".bin");
    dumpOpen = dump.Create(path.c_str());
    if (!dumpOpen)
        ProgramLog().Log(kLevelError, L"%s: raw data dump %s cannot be opened", name, path);
}

void SignalSource::ReaderBody() {
    dump.Close();
    dumpOpen = false;
    OpenDump();
    if (OnReadingStart()) {
        ReadingLoop();
        OnReadingStop();
    }
    dump.Close();
    dumpOpen = false;
    reading.store(false);
    // Last: StopReading and TakeBlock take this as the end of the thread; a taker waiting
    // for data learns of it at once.
    readerAlive.store(false);
    dataEvent.Set();
}

void SignalSource::ReadingLoop() {
    while (reading.load()) {
        if (!FillBlock(WriteBlock(), blockLength)) {
            reading.store(false);
            return;
        }
        if (!CommitBlock())
            return;
    }
}

void SignalSource::AppendToDump(const uint8_t* bytes, uint32_t count) {
    if (dumpOpen && !dump.Write(bytes, static_cast<int32_t>(count))) {
        ProgramLog().Log(kLevelError, L"%s: raw data dump cannot be written", name);
        dump.Close();
        dumpOpen = false;
    }
}

uint8_t* SignalSource::WriteBlock() {
    return blocks[writeIndex].data();
}

bool SignalSource::CommitBlock() {
    AppendToDump(blocks[writeIndex].data(), blockLength);
    {
        std::lock_guard<std::mutex> guard(ringLock);
        ++filled;
    }
    dataEvent.Set();
    if (++writeIndex == blockCount)
        writeIndex = 0;

    while (Filled() >= maxFilled) {
        if (!reading.load())
            return false;
        if (!OnRingFull()) {
            reading.store(false);
            return false;
        }
        spaceEvent.Wait(kSpaceWaitMs);
    }
    return reading.load();
}
