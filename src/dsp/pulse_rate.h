#pragma once
// Three small stateful objects over tacho pulses that arrive as one flag per sample:
//
// - PulseRateEstimator turns the pulse flags into a pulse frequency and a speed, rejects
//   pulses that come too early after an accepted one (glitches) and loses the speed after a
//   time-out without pulses.
// - EveryNthCounter passes on one pulse out of every n (one per revolution from n pulses per
//   revolution).
// - FlagDelayLine delays a stream of flag bytes by a fixed number of samples, so that the
//   pulses line up with samples that went through a filter.
//
// Threads: each object is used by its owner's thread only.

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

class PulseRateEstimator {
  public:
    PulseRateEstimator() = default;

    // fs in Hz; the time-out is the samples of one period at the minimum speed (Hz, in
    // revolutions per second), rounded: trunc(fs / (pulses per revolution x minimum speed) +
    // 0.5). A minimum speed (or product) that is not positive, or a quotient that is not
    // finite or does not fit an int, means no time-out (the largest int). Every other field
    // 0, not synced, `changed` cleared.
    void Init(double fs, double pulses_per_revolution, double minimum_speed, int32_t glitch_factor,
              int32_t glitch_limit);
    // Not synced; the frequencies, the glitch mark and count and the period counters 0.
    // `changed` stays as it is.
    void Reset();
    // One sample: the pulse flag of the sample in, `ready` out (true when this pulse was
    // accepted and gave a new frequency). Returns true when the speed timed out at this
    // sample (and at every further sample without a pulse).
    bool Tick(bool pulse, bool& ready);
    // count (1 or more) samples without a pulse at once, where all of them do the same:
    // true, with the state count Ticks without a pulse would leave, when none times the
    // speed out or the first already does (then every one does); false, nothing changed,
    // when the time-out falls on a later one of them.
    bool TickQuiet(int32_t count);
    // The output frequency divided by the pulses per revolution: revolutions per second.
    double Speed() const { return frequency / pulses_per_revolution; }

    bool synced = false;
    // Set by every pulse that arrives while synced (accepted or not) and by a time-out;
    // only Init clears it.
    bool changed = false;
    double sample_rate = 0.0;  // Hz
    double pulses_per_revolution = 0.0;
    double frequency_last = 0.0;      // Hz, pulse frequency of the last accepted period
    double frequency = 0.0;           // Hz, mean of the last two periods
    int32_t samples_since_pulse = 0;  // saturates at the largest int
    int32_t last_period = 0;          // samples; 0 = none yet
    int32_t glitch_factor = 0;
    int32_t glitch_mark = 0;
    int32_t glitch_count = 0;
    int32_t glitch_limit = 0;
    int32_t timeout = 0;  // samples without a pulse after which the speed is lost
};

class EveryNthCounter {
  public:
    // n: pulses in per pulse out; a value below 2 passes every pulse.
    void Init(int32_t n);
    // A set flag counts; when the count reaches n it restarts and the flag is returned,
    // otherwise 0. The result is kept in `last`.
    uint8_t Tick(uint8_t flag);

    uint8_t last = 0;
    int32_t n = 1;
    int32_t count = 0;
};

class FlagDelayLine {
  public:
    // Frees the bytes, then holds delay + 1 zero bytes (1 for the largest int or a negative
    // delay: no delay); the write position at the start.
    void Init(int32_t delay);
    // Stores the flag, advances the write position (wrapping) and returns the byte found
    // there: the flag pushed `delay` pushes earlier, 0 during the first `delay` pushes.
    // Without bytes (before Init or after Free) the flag is returned as it is.
    uint8_t Push(uint8_t flag) {
        // Inline: the frame decoder pushes every sample's tacho bit.
        if (data_.empty())
            return flag;
        data_[write_] = flag;
        if (++write_ == data_.size())
            write_ = 0;
        return data_[write_];
    }
    // The eight pushes of a byte's bits, lowest first: out[i] = Push((bits >> i) & 1). The
    // frame decoder's form: eight bytes at once where the line has no delay or none of the
    // eight pushes wraps, the bits one by one otherwise.
    void PushBits(uint8_t bits, uint8_t* out) {
        static_assert(std::endian::native == std::endian::little);
        const std::size_t n = data_.size();
        uint8_t* d = data_.data();
        std::size_t w = write_;
        if (n <= 1) {
            // No delay: the flags come out as they go in (the last one stays in the byte).
            const uint64_t flags = SpreadBits(bits);
            std::memcpy(out, &flags, sizeof flags);
            if (n == 1)
                d[0] = static_cast<uint8_t>(bits >> 7);
            return;
        }
        if (w + 8 < n) {
            // The eight bytes read lie after the eight written: read them first.
            const uint64_t flags = SpreadBits(bits);
            std::memcpy(out, d + w + 1, 8);
            std::memcpy(d + w, &flags, sizeof flags);
            write_ = w + 8;
            return;
        }
        for (int i = 0; i < 8; ++i) {
            d[w] = static_cast<uint8_t>((bits >> i) & 1);
            if (++w == n)
                w = 0;
            out[i] = d[w];
        }
        write_ = w;
    }
    // All bytes 0, the write position at the start.
    void Clear();
    // Releases the bytes.
    void Free();

    std::size_t Length() const { return data_.size(); }

  private:
    // Bit i of bits as byte i (0 or 1) of the little-endian word: the bits copied into every
    // byte, each byte's own bit kept, and a set one carried up to the byte's top bit.
    static uint64_t SpreadBits(uint8_t bits) {
        const uint64_t own = (bits * 0x0101010101010101ull) & 0x8040201008040201ull;
        return ((own + 0x7F7F7F7F7F7F7F7Full) >> 7) & 0x0101010101010101ull;
    }

    std::vector<uint8_t> data_;
    std::size_t write_ = 0;
};
