/*
 * Measures pulse frequency by counting samples between accepted pulses, and thins or delays the
 * pulse flags. In the estimator one counter serves both the period and the time-out: Tick advances
 * it before looking at the flag, so it holds the whole period when a pulse arrives. A rejected
 * pulse leaves it running unless the glitch limit is reached. Init must come before the first
 * Tick, since it sets the rate and the time-out, and TickQuiet has to stay in step with Tick's
 * path for samples without a pulse.
 */
#include "dsp/pulse_rate.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Doubles as the ceiling of samples_since_pulse, so with this time-out the counter can never
// exceed it.
constexpr int32_t kNoTimeout = std::numeric_limits<int32_t>::max();

// Samples of one pulse period at the minimum speed, rounded; no time-out where that is not
// a positive finite int (a minimum speed of 0 would divide by zero).
int32_t timeout_samples(double fs, double pulses_per_revolution, double minimum_speed) {
    const double per_second = pulses_per_revolution * minimum_speed;
    // Negated so that NaN also ends here.
    if (!(minimum_speed > 0.0) || !(per_second > 0.0))
        return kNoTimeout;
    const double rounded = std::trunc(fs / per_second + 0.5);
    // Converting a double outside the int range is undefined, so the range is tested before the
    // cast.
    if (!std::isfinite(rounded) || rounded >= static_cast<double>(kNoTimeout) ||
        rounded < static_cast<double>(std::numeric_limits<int32_t>::min()))
        return kNoTimeout;
    return static_cast<int32_t>(rounded);
}

}  // namespace

void PulseRateEstimator::Init(double fs, double pulses_per_revolution_in, double minimum_speed,
                              int32_t glitch_factor_in, int32_t glitch_limit_in) {
    *this = PulseRateEstimator();
    sample_rate = fs;
    pulses_per_revolution = pulses_per_revolution_in;
    glitch_factor = glitch_factor_in;
    glitch_limit = glitch_limit_in;
    timeout = timeout_samples(fs, pulses_per_revolution_in, minimum_speed);
}

void PulseRateEstimator::Reset() {
    synced = false;
    frequency_last = 0.0;
    frequency = 0.0;
    glitch_mark = 0;
    glitch_count = 0;
    samples_since_pulse = 0;
    last_period = 0;
}

bool PulseRateEstimator::Tick(bool pulse, bool& ready) {
    if (samples_since_pulse < kNoTimeout)
        ++samples_since_pulse;
    ready = false;
    if (pulse) {
        if (!synced) {
            // The first pulse only starts the clock.
            synced = true;
            samples_since_pulse = 0;
            return false;
        }
        changed = true;
        // 64-bit: the distance times the factor may leave the int range.
        const int64_t distance = static_cast<int64_t>(samples_since_pulse) - glitch_mark;
        // The distance runs from the last rejected pulse, if there was one. With a factor of 4 and
        // a last period of 1000, a pulse at 200 gives 800 and is rejected; one at 1000 then gives
        // 3200 and is accepted with the full period.
        if (distance * glitch_factor < last_period) {
            glitch_mark = samples_since_pulse;
            // Too many early pulses: the speed is lost as by a reset.
            if (++glitch_count >= glitch_limit)
                Reset();
            return false;
        }
        const double f = sample_rate / samples_since_pulse;
        glitch_mark = 0;
        glitch_count = 0;
        if (last_period == 0) {
            frequency_last = f;
            frequency = f;
        } else {
            frequency = (f + frequency_last) / 2.0;
            frequency_last = f;
        }
        last_period = samples_since_pulse;
        samples_since_pulse = 0;
        ready = true;
        return false;
    }
    if (samples_since_pulse > timeout) {
        synced = false;
        frequency = 0.0;
        changed = true;
        return true;
    }
    return false;
}

bool PulseRateEstimator::TickQuiet(int32_t count) {
    const int64_t after =
        std::min(int64_t{samples_since_pulse} + count, int64_t{kNoTimeout});
    // With a time-out of 100 and 90 samples counted, 10 more fit; 20 more give false, and the
    // caller has to step through Tick.
    if (after <= timeout) {
        samples_since_pulse = static_cast<int32_t>(after);
        return true;
    }
    if (samples_since_pulse >= timeout) {
        // The first of them times out (or the speed timed out before): every one does.
        samples_since_pulse = static_cast<int32_t>(after);
        synced = false;
        frequency = 0.0;
        changed = true;
        return true;
    }
    return false;
}

void EveryNthCounter::Init(int32_t n_in) {
    n = n_in;
    count = 0;
    last = 0;
}

uint8_t EveryNthCounter::Tick(uint8_t flag) {
    uint8_t out = 0;
    // The count moves only on set flags, because && skips the increment otherwise.
    if (flag != 0 && ++count >= n) {
        count = 0;
        out = flag;
    }
    last = out;
    return out;
}

void FlagDelayLine::Init(int32_t delay) {
    Free();
    // Push reads the slot after the one it wrote, which is the oldest, so a delay of 3 needs 4
    // bytes.
    const std::size_t length = delay < 0 || delay == std::numeric_limits<int32_t>::max()
                                   ? 1
                                   : static_cast<std::size_t>(delay) + 1;
    data_.assign(length, 0);
    write_ = 0;
}

void FlagDelayLine::Clear() {
    std::fill(data_.begin(), data_.end(), uint8_t{0});
    write_ = 0;
}

void FlagDelayLine::Free() {
    data_.clear();
    data_.shrink_to_fit();
    write_ = 0;
}
