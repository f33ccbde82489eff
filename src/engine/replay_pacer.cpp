/*
 * Holds replayed blocks back until a block's duration has passed and, in the engine build, sends
 * one channel to the sound card. Start sets the tempo and clears the sound state; Pace then runs
 * once per block: wait, take the new tick, hand the block to PlayBlock. One mutex covers timing,
 * output and channel, so a Stop from elsewhere waits for a running Pace.
 */
#include "engine/replay_pacer.h"

#include "acquisition/device/audio_output.h"
#include "acquisition/device/signal_source.h"
#include "instrument/instrument_globals.h"
#include "platform/clock.h"
#include "system/program_log.h"

ReplayPacer::ReplayPacer() = default;
ReplayPacer::~ReplayPacer() = default;

int64_t ReplayPacer::BlockIntervalMs(int32_t samplesPerBlock, int32_t sampleRate) {
    if (sampleRate <= 0 || samplesPerBlock <= 0)
        return 0;
    // Widened before the multiplication, which would overflow 32 bits: 4096 samples at 48000 Hz
    // give 853333 ticks and so 85 ms, the fraction dropped.
    const int64_t ticks = static_cast<int64_t>(samplesPerBlock) * 10000000LL / sampleRate;
    return ticks / 10000LL;
}

void ReplayPacer::Start(int32_t samplesPerBlock, int32_t sampleRate, bool on) {
    std::lock_guard<std::mutex> guard(lock);
    enabled = on;
    last_ms = platform::clock().monotonic_ms();
    interval_ms = BlockIntervalMs(samplesPerBlock, sampleRate);
    output.reset();
    outputChannel = -1;
    soundOn = true;
}

void ReplayPacer::Pace(const SoundBlock* block) {
    if (!enabled)
        return;
    std::lock_guard<std::mutex> guard(lock);
    // Asked again because Start may have switched pacing off while this call waited for the lock.
    if (!enabled)
        return;
    platform::Clock& clock = platform::clock();
    // A replay that is heard waits on the sound card first; the block interval still holds
    // while the card fills its buffer before it plays (when it does not wait).
    if (output)
        output->WaitForRoom();
    int64_t now = clock.monotonic_ms();
    while (now - last_ms < interval_ms) {
        clock.sleep_ms(kSleepStepMs);
        now = clock.monotonic_ms();
    }
    // Lateness is not made up: with 85 ms to wait from tick 1000, steps that end at 1090 make 1090
    // the new tick.
    last_ms = now;
    if (block != nullptr && soundOn && is_engine_build())
        PlayBlock(*block);
}

void ReplayPacer::PlayBlock(const SoundBlock& block) {
    const int32_t channel = selector ? selector() : 0;
    if (channel < 0 || channel >= static_cast<int32_t>(block.samples.size()))
        return;
    const double* samples = block.samples[static_cast<std::size_t>(channel)];
    if (samples == nullptr)
        return;
    if (!output || channel != outputChannel) {
        output.reset();
        auto made = std::make_unique<AudioOutput>();
        AudioError error;
        // Live mode: the output paces the replay by the card's play position.
        if (!made->Open(block.sampleRate, 1.0, block.frames, samples, block.scale, nullptr, 1.0,
                        true, error)) {
            // Logged by the output; the replay goes on silently.
            soundOn = false;
            return;
        }
        output = std::move(made);
        outputChannel = channel;
    }
    AudioError error;
    // WriteBlock gets no samples: they come through the pointer given to Open, so the caller must
    // refill that same buffer. A failed write drops the output but leaves soundOn set, and the
    // next block played opens a new one.
    if (!output->WriteBlock(error)) {
        output.reset();
        outputChannel = -1;
    }
}

void ReplayPacer::Stop() {
    std::lock_guard<std::mutex> guard(lock);
    output.reset();
    outputChannel = -1;
    soundOn = false;
}

void ReplayPacer::SetChannelSelector(ChannelSelector newSelector) {
    std::lock_guard<std::mutex> guard(lock);
    selector = std::move(newSelector);
}

bool ReplayPacer::HasAudioOutput() const {
    std::lock_guard<std::mutex> guard(lock);
    return output != nullptr;
}

bool paces_in_real_time(const SignalSource& source) {
    return !source.IsLiveInput() && instrument_globals().recPlaySpeed == 1;
}
