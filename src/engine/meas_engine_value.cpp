/*
 * Reduces the sample blocks of one AC channel to three running readings. Init resolves the global
 * channel to a module and a channel on it, Start launches the loop and then the waiter that
 * watches it, and ProcessCycle folds the largest absolute sample of a block into the readings. The
 * polling methods copy under the same lock, so a value and its flags leave together.
 */
#include "engine/meas_engine_value.h"

#include "acquisition/device/signal_source.h"
#include "instrument/instrument.h"
#include "dsp/signal_statistics.h"
#include "texts/status_texts.h"

MeasEngineValue::~MeasEngineValue() {
    // Cancelled first, so the loop's end during destruction posts nothing. The loop must stop here
    // because its thread calls this class's overrides, which are gone once this destructor
    // returns.
    waiter.Cancel();
    StopMeasLoop();
}

bool MeasEngineValue::Init(int32_t globalChannel, std::vector<std::wstring>& errors) {
    channel = globalChannel;
    {
        std::lock_guard<std::mutex> guard(readingsLock);
        peak.Reset();
        current.Reset();
        maximum.Reset();
    }
    Instrument& inst = instrument();
    const auto perModule = static_cast<int32_t>(inst.acPerModule);
    // The module that holds the channel; none beyond the instrument.
    InstrumentModule* holder = nullptr;
    // Guards the division against zero and keeps a negative channel from being rounded to module 0
    // or wrapped by the cast. With 4 channels per module, channel 6 asks for module 1 and becomes
    // local channel 6 - 1 * 4 = 2.
    if (perModule > 0 && globalChannel >= 0)
        holder = inst.GetModule(static_cast<uint32_t>(globalChannel / perModule));
    if (holder == nullptr || !CreateSignalSource(holder, true)) {
        errors.push_back(L"device init error");
        return false;
    }
    localChannel = globalChannel - holder->index * perModule;

    r6600::BoardChannelSelection selection;
    selection.sampleRate = source->IsLiveInput() ? 65536 : source->GetDefaultRate();
    for (int32_t i = 0; i < 4; ++i)
        selection.acEnabled[static_cast<std::size_t>(i)] = i == localChannel ? 1 : 0;
    selection.board = holder->index;
    if (!source->SetSettings(selection)) {
        errors.push_back(texts::BufferError().E10);
        return false;
    }
    return true;
}

bool MeasEngineValue::Start() {
    waiter.Cancel();
    {
        std::lock_guard<std::mutex> guard(readingsLock);
        // Cleared before the loop starts, or the first cycles would take the run for a stopped one
        // and zero the readings.
        stopping.store(false);
    }
    if (!StartMeasLoop())
        return false;
    // Started after the loop, since a loop not yet running would look like one that has ended.
    return waiter.Start([this] { return IsLoopAlive(); }, notifyWindow, kEndPauseMs);
}

void MeasEngineValue::Stop() {
    // With the lock held, no cycle is halfway through its update; a later cycle sees the flag and
    // writes zeros again. The maximum is left as it is.
    std::lock_guard<std::mutex> guard(readingsLock);
    stopping.store(true);
    UserTermination(false);
    peak.value = 0.0;
    current.value = 0.0;
}

ValueReading MeasEngineValue::GetPeak() {
    std::lock_guard<std::mutex> guard(readingsLock);
    ValueReading copy = peak;
    // After blocks of 2, 5 and 3 this poll returns 5 and the peak restarts at 3, so a following
    // block of 1 still polls as 3.
    peak.value = current.value;
    return copy;
}

ValueReading MeasEngineValue::GetMaximum() {
    std::lock_guard<std::mutex> guard(readingsLock);
    return maximum;
}

void MeasEngineValue::AfterSetup() {
    settleBlocks = 0;
    settleSeconds = 1;
    pacer.Start(pipeline.GetSamplesPerBlock(), pipeline.GetSampleRate(),
                paces_in_real_time(*source));
    if (localChannel < 0 || localChannel > 3)
        return;
    std::lock_guard<std::mutex> guard(readingsLock);
    take_sensor_of(source->GetFormat().acSensors[static_cast<std::size_t>(localChannel)],
                   current);
    peak.Assign(current);
    maximum.Assign(current);
}

void MeasEngineValue::ProcessCycle() {
    pacer.Pace();
    std::lock_guard<std::mutex> guard(readingsLock);
    if (stopping.load()) {
        current.value = 0.0;
        peak.value = 0.0;
        return;
    }
    if (localChannel < 0 || localChannel > 3)
        return;
    const int32_t n = pipeline.GetSamplesPerBlock();
    const double value =
        peak_abs_in_range(pipeline.GetChannelSamples(localChannel), 0, n - 1, n, 0.0);
    const BoardFrameDecoder& decoder = pipeline.GetDecoder();
    const uint8_t flagA = decoder.GetOverloadLatch(localChannel) ? 1 : 0;
    const uint8_t flagB = decoder.GetIcpFaultLatch(localChannel) ? 1 : 0;
    current.value = value;
    current.flagA = flagA;
    current.flagB = flagB;
    if (value > peak.value)
        peak.value = value;
    // The peak carries the flags of the latest block, even when an earlier block gave its value.
    peak.flagA = flagA;
    peak.flagB = flagB;
    if (value > maximum.value)
        maximum.value = value;
    // The maximum's overload marks stay once set.
    maximum.flagA = maximum.flagA | flagA;
    maximum.flagB = maximum.flagB | flagB;
}
