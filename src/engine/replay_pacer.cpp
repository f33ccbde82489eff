#include "engine/replay_pacer.h"

#include "acquisition/device/signal_source.h"
#include "acquisition/instrument_globals.h"
#include "platform/clock.h"

int64_t ReplayPacer::BlockIntervalMs(int32_t samplesPerBlock, int32_t sampleRate) {
    if (sampleRate <= 0 || samplesPerBlock <= 0)
        return 0;
    const int64_t ticks = static_cast<int64_t>(samplesPerBlock) * 10000000LL / sampleRate;
    return ticks / 10000LL;
}

void ReplayPacer::Start(int32_t samplesPerBlock, int32_t sampleRate, bool on) {
    std::lock_guard<std::mutex> guard(lock);
    enabled = on;
    last_ms = platform::clock().monotonic_ms();
    interval_ms = BlockIntervalMs(samplesPerBlock, sampleRate);
}

void ReplayPacer::Pace() {
    if (!enabled)
        return;
    std::lock_guard<std::mutex> guard(lock);
    if (!enabled)
        return;
    platform::Clock& clock = platform::clock();
    int64_t now = clock.monotonic_ms();
    while (now - last_ms < interval_ms) {
        clock.sleep_ms(kSleepStepMs);
        now = clock.monotonic_ms();
    }
    last_ms = now;
}

bool paces_in_real_time(const SignalSource& source) {
    return !source.IsLiveInput() && instrument_globals().recPlaySpeed == 1;
}
