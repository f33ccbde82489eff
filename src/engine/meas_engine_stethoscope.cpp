/*
 * Lets the owner's thread steer a measurement that runs block by block on the device thread.
 * Channel, speed and stop calls do not touch the running output: they leave requests in
 * restartAudio and stopping under engineLock, and ProcessCycle carries them out at a following
 * block. Init has to come before Start, since it creates the source; AfterSetup then takes over
 * the sensor factors that RebuildAudio uses as gains. ProcessCycle also gathers the peaks that
 * GetReadings hands out and restarts.
 */
#include "engine/meas_engine_stethoscope.h"

#include <algorithm>

#include "acquisition/device/signal_source.h"
#include "instrument/instrument.h"
#include "core/unit.h"
#include "core/unit_conversion.h"
#include "dsp/signal_statistics.h"
#include "texts/status_texts.h"

MeasEngineStethoscope::MeasEngineStethoscope(int32_t mode) : mode(mode) {}

MeasEngineStethoscope::~MeasEngineStethoscope() {
    // The loop must end here, while the overridden hooks still exist. It is stopped without the
    // lock because ProcessCycle and OnLoopEnd take engineLock themselves and could not finish
    // while it was held.
    waiter.Cancel();
    StopMeasLoop();
    std::lock_guard<std::mutex> guard(engineLock);
    ReleaseAudio();
}

bool MeasEngineStethoscope::Init(std::vector<std::wstring>& errors,
                                 const std::vector<uint8_t>& channels) {
    {
        // The lock ends with this block because the failure path below locks again, and a
        // std::mutex must not be locked twice by one thread.
        std::lock_guard<std::mutex> guard(engineLock);
        ReleaseAudio();
        channelList = channels;
        // A speed set before Init is lost here, while the flag of the settings is kept.
        audioSettings.speed = 1.0;
        restartAudio = true;
        for (ValueReading& r : peaks)
            r.Reset();
        for (ValueReading& r : currents)
            r.Reset();
        audioError = AudioError();
    }
    if (!CreateSignalSource(instrument().GetModule(0), true)) {
        errors.push_back(L"device init error");
        std::lock_guard<std::mutex> guard(engineLock);
        ReleaseAudio();
        return false;
    }
    source->SetRepeat(true);

    r6600::BoardChannelSelection selection;
    if (mode == kModeUltrasound)
        selection.sampleRate = kUltrasoundRate;
    else
        selection.sampleRate = source->IsLiveInput() ? 65536 : source->GetDefaultRate();
    for (int32_t i = 0; i < kChannels; ++i) {
        // In ultrasound mode the list {2, 3} enables channel 2 alone, and an empty list enables
        // none.
        const bool on = mode == kModeUltrasound ? !channels.empty() && channels[0] == i
                                                : source->HasAcChannel(i);
        selection.acEnabled[static_cast<std::size_t>(i)] = on ? 1 : 0;
    }
    selection.board = module->index;
    if (!source->SetSettings(selection)) {
        errors.push_back(texts::BufferError().E10);
        return false;
    }
    return true;
}

void MeasEngineStethoscope::SetChannels(const std::vector<uint8_t>& channels) {
    std::lock_guard<std::mutex> guard(engineLock);
    // An equal list returns early so that the sound is not interrupted by a rebuild. Order counts:
    // {1, 0} after {0, 1} is a change, as it swaps the two signals.
    if (channels == channelList)
        return;
    channelList = channels;
    restartAudio = true;
}

void MeasEngineStethoscope::SetAudioSettings(const AudioSettings& settings) {
    std::lock_guard<std::mutex> guard(engineLock);
    if (settings.speed != audioSettings.speed)
        restartAudio = true;
    audioSettings = settings;
}

bool MeasEngineStethoscope::Start() {
    waiter.Cancel();
    {
        // Cleared before the loop starts; otherwise the first blocks would still zero the readings
        // and build no audio path.
        std::lock_guard<std::mutex> guard(engineLock);
        stopping.store(false);
    }
    if (!StartMeasLoop())
        return false;
    // Started after the loop, because it watches whether the loop is alive. The function captures
    // this, so the waiter has to be cancelled before the object goes.
    return waiter.Start([this] { return IsLoopAlive(); }, notifyWindow, 0);
}

void MeasEngineStethoscope::Stop() {
    std::lock_guard<std::mutex> guard(engineLock);
    // The sound stops at the device thread's next block: the output belongs to that thread.
    stopping.store(true);
    UserTermination(false);
    for (int32_t c = 0; c < kChannels; ++c) {
        peaks[static_cast<std::size_t>(c)].value = 0.0;
        currents[static_cast<std::size_t>(c)].value = 0.0;
    }
}

void MeasEngineStethoscope::GetReadings(ValueReading* readings, int32_t count) {
    std::lock_guard<std::mutex> guard(engineLock);
    count = std::clamp(count, 0, kChannels);
    for (int32_t c = 0; c < count; ++c) {
        const auto i = static_cast<std::size_t>(c);
        // Reading has a side effect: with peak 5 and current 2 the caller gets 5 and the peak
        // continues from 2. Two callers would therefore take peaks from each other.
        readings[c] = peaks[i];
        peaks[i].value = currents[i].value;
    }
}

MeasEngineStethoscope::UltrasoundState MeasEngineStethoscope::GetUltrasoundState() {
    std::lock_guard<std::mutex> guard(engineLock);
    return ultrasound;
}

int32_t MeasEngineStethoscope::GetAudioState() {
    std::lock_guard<std::mutex> guard(engineLock);
    if (source == nullptr || !source->IsLiveInput() || !audio || !audio->IsOpen())
        return -1;
    return audio->GetPrebufferPercent();
}

std::wstring MeasEngineStethoscope::GetAudioErrorText() {
    std::lock_guard<std::mutex> guard(engineLock);
    return audioError.kind != 0 ? audioError.GetText() : std::wstring();
}

bool MeasEngineStethoscope::IsRestartPending() {
    std::lock_guard<std::mutex> guard(engineLock);
    return restartAudio;
}

void MeasEngineStethoscope::AfterSetup() {
    settleBlocks = 0;
    settleSeconds = 1;
    std::lock_guard<std::mutex> guard(engineLock);
    restartAudio = true;
    for (int32_t c = 0; c < kChannels; ++c) {
        const auto i = static_cast<std::size_t>(c);
        take_sensor_of(source->GetFormat().acSensors[i], currents[i]);
        // The peaks need factor and unit as well, since they are what GetReadings copies out.
        peaks[i].factor = currents[i].factor;
        peaks[i].unit = currents[i].unit;
    }
}

void MeasEngineStethoscope::ReleaseAudio() {
    if (audio)
        audio->Release();
    audio.reset();
    pacer.reset();
}

void MeasEngineStethoscope::RebuildAudio() {
    // The output goes before the mixer, because in ultrasound mode it was opened on the mixer's
    // block.
    ReleaseAudio();
    mixer.reset();
    const int32_t n = pipeline.GetSamplesPerBlock();
    // Up to two listened channels, each with its sensor factor as the gain.
    std::array<const double*, 2> signals{};
    std::array<double, 2> gains{};
    const std::size_t used = std::min<std::size_t>(channelList.size(), 2);
    for (std::size_t k = 0; k < used; ++k) {
        const int32_t c = channelList[k] % kChannels;
        signals[k] = pipeline.GetChannelSamples(c);
        gains[k] = currents[static_cast<std::size_t>(c)].factor;
    }
    const bool replayed = !source->IsLiveInput();
    if (mode == kModeUltrasound) {
        if (!channelList.empty()) {
            const r6600::AcSensorSettings& sensor =
                source->GetFormat().acSensors[static_cast<std::size_t>(channelList[0] % kChannels)];
            double factor = 1.0;
            if (!r6600::unit_factor(&r6600::kUnitPascal, &sensor.unit, factor))
                factor = 1.0;
            ultrasound.pascalScale = factor * 0.001;
        }
        // The sound is the mixed-down band of the first listed channel, at the block rate.
        signals = {};
        // The second signal stays null, so one channel is heard even if two are listed; its gain
        // is still the factor set in the loop above.
        if (!channelList.empty()) {
            const int32_t c = channelList[0] % kChannels;
            mixer = std::make_unique<UltrasoundMixer>(pipeline.GetChannelSamples(c), n,
                                                      pipeline.GetSampleRate());
            signals[0] = mixer->GetMixedBlock();
        }
    }
    bool opened = false;
    if (signals[0] != nullptr || signals[1] != nullptr) {
        audio = std::make_unique<AudioOutput>();
        opened = audio->Open(pipeline.GetSampleRate(), audioSettings.speed, n, signals[0],
                             gains[0], signals[1], gains[1], replayed, audioError);
    }
    // Dropping an output that did not open keeps a simple rule for ProcessCycle: without audio,
    // the pacer, if there is one, sets the pace.
    if (!opened) {
        ReleaseAudio();
        if (paces_in_real_time(*source)) {
            pacer = std::make_unique<ReplayPacer>();
            pacer->Start(n, pipeline.GetSampleRate(), true);
        }
    }
    // Cleared after a failed opening too, so that it is not attempted again at every block.
    restartAudio = false;
}

void MeasEngineStethoscope::ProcessCycle() {
    AudioOutput* waitFor = nullptr;
    ReplayPacer* paceWith = nullptr;
    {
        std::lock_guard<std::mutex> guard(engineLock);
        if (!stopping.load() && audio && audio->IsOpen())
            waitFor = audio.get();
        else if (!audio && pacer)
            paceWith = pacer.get();
    }
    // The sound card (or, silent, the pacer) sets the pace; the user interface reads the
    // readings meanwhile. Only this thread replaces output and pacer, so they stay valid
    // outside the lock.
    if (waitFor != nullptr)
        waitFor->WaitForRoom();
    if (paceWith != nullptr)
        paceWith->Pace();

    // The requests may have changed during the wait, so stopping and restartAudio are examined
    // afresh under the lock.
    std::lock_guard<std::mutex> guard(engineLock);
    if (stopping.load() && audio) {
        audio->Stop();
        ReleaseAudio();
    }
    if (restartAudio && !stopping.load())
        RebuildAudio();
    // The mixer's block is the one the sound card plays next.
    if (mixer && !stopping.load())
        mixer->ProcessBlock(ultrasound.mixer);
    if (audio && !audio->WriteBlock(audioError))
        ReleaseAudio();

    const BoardFrameDecoder& decoder = pipeline.GetDecoder();
    if (mode == kModeUltrasound && !channelList.empty()) {
        const int32_t c = channelList[0] % kChannels;
        ultrasound.flagA = decoder.GetOverloadLatch(c) ? 1 : 0;
        ultrasound.flagB = decoder.GetIcpFaultLatch(c) ? 1 : 0;
    }
    const int32_t n = pipeline.GetSamplesPerBlock();
    for (int32_t c = 0; c < kChannels; ++c) {
        const auto i = static_cast<std::size_t>(c);
        ValueReading& peak = peaks[i];
        ValueReading& current = currents[i];
        if (stopping.load()) {
            peak.value = 0.0;
            current.value = 0.0;
            continue;
        }
        // The range 0 to n - 1 covers the whole block. Values of 3, 2 and 5 in successive blocks
        // leave the peak at 3, 3 and 5 unless it is read in between.
        const double value = peak_abs_in_range(pipeline.GetChannelSamples(c), 0, n - 1, n, 0.0);
        current.value = value;
        peak.value = std::max(peak.value, value);
        current.flagA = peak.flagA = decoder.GetOverloadLatch(c) ? 1 : 0;
        current.flagB = peak.flagB = decoder.GetIcpFaultLatch(c) ? 1 : 0;
    }
}

void MeasEngineStethoscope::OnLoopEnd() {
    std::lock_guard<std::mutex> guard(engineLock);
    // Covers a loop that ends without Stop; after a stop ProcessCycle may have released the output
    // already, and releasing again does no harm.
    ReleaseAudio();
}
