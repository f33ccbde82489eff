#pragma once
// ReplayPacer: keeps a replayed or simulated source in real time. The device calls Pace once
// per processed block; Pace waits until one block's duration has passed since the previous
// block. Elapsed time is measured on the 64-bit monotonic clock of the platform layer, so a
// wrap of the 32-bit tick count never makes a wait last for ever; sleeps go through the same
// clock (a manual clock in tests moves on at once).
//
// In the engine build a paced replay of a record is also heard (its device hands the
// blocks of a record over, never those of a source that makes its signal): after pacing,
// the block of the channel named by the channel selector (channel 0 without a selector,
// nothing when it names none) goes to an AudioOutput, opened on the first block and opened
// anew when the channel changes;
// while the output exists the pacer waits on it before the 10 ms steps. An output that
// cannot be opened turns sound off for the rest of the replay; Stop releases the output.
//
// Threads: Start, Pace and Stop on the device's loop thread; the lock is held for a whole
// Pace. The pacer keeps no pause state: after a pause the next Pace finds its interval
// passed.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class AudioOutput;
class SignalSource;

class ReplayPacer {
  public:
    static constexpr int64_t kSleepStepMs = 10;

    // The current block of the replay, for its sound: the four AC channels' samples (null
    // for a channel without data), read by the output at every Pace until the next Start.
    struct SoundBlock {
        int32_t sampleRate = 0;
        int32_t frames = 0;
        std::array<const double*, 4> samples{};
        double scale = 1.0;
    };
    // The channel to hear (0 to 3; negative: none); null: channel 0.
    using ChannelSelector = std::function<int32_t()>;

    ReplayPacer();
    ~ReplayPacer();
    ReplayPacer(const ReplayPacer&) = delete;
    ReplayPacer& operator=(const ReplayPacer&) = delete;

    // interval_ms := samples per block x 10^7 / rate / 10^4 (integer, truncating); the last
    // tick becomes now. A rate of 0 gives an interval of 0.
    void Start(int32_t samplesPerBlock, int32_t sampleRate, bool enabled);
    // Nothing when disabled; else waits until interval_ms has passed since the last tick,
    // which then becomes now (on the audio output while one exists, then in 10 ms steps),
    // then, in the engine build and with a block, plays the block as described above.
    void Pace(const SoundBlock* block = nullptr);
    // Releases the audio output and turns sound off.
    void Stop();
    void SetChannelSelector(ChannelSelector selector);
    bool HasAudioOutput() const;

    bool IsEnabled() const { return enabled.load(); }

    // interval in ms of a block: samples x 10^7 / rate / 10^4 on 64-bit integers.
    static int64_t BlockIntervalMs(int32_t samplesPerBlock, int32_t sampleRate);

  private:
    // The sound of one tick (lock held).
    void PlayBlock(const SoundBlock& block);

    mutable std::mutex lock;
    std::atomic<bool> enabled{false};
    int64_t last_ms = 0;
    int64_t interval_ms = 0;
    ChannelSelector selector;
    bool soundOn = false;
    std::unique_ptr<AudioOutput> output;  // owned; null without sound
    int32_t outputChannel = -1;
};

// Whether a device's pacer runs: the source is no live input and "rec play speed" is 1.
bool paces_in_real_time(const SignalSource& source);
