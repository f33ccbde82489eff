#pragma once
// One hub step of a processor's tap: whether its stage has a new sample at this base-rate
// sample and, when it has, the sample (and the second request's sample at the same index),
// the trigger byte, the mark byte stored with the sample and the tacho-pulse byte. The
// trigger and the stored mark come from the tap's mark side the hub chose for the run mode;
// the pulse from the accepted speed pulses. Plain code on the device thread.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "acquisition/hub/module_signal_hub.h"

struct TapStep {
    double sample = 0.0;
    double second = 0.0;
    uint8_t trigger = 0;
    uint8_t mark = 0;
    uint8_t pulse = 0;
};

// False when the tap is missing or its stage has no new sample at this step.
inline bool read_tap_step(const SignalTap* tap, TapStep& out) {
    if (tap == nullptr || tap->position == nullptr || !tap->position->ready)
        return false;
    const SamplePosition& position = *tap->position;
    out.sample = tap->first_samples[position.stage_index];
    out.second = tap->second_samples != nullptr ? tap->second_samples[position.stage_index] : 0.0;
    out.trigger = tap->marks != nullptr ? tap->marks[position.ready_count] : 0;
    out.mark = out.trigger;
    out.pulse = tap->marks_b != nullptr ? tap->marks_b[position.ready_count] : 0;
    return true;
}

// --- Runs of steps (TakeQuietSamples) ---
// A run reads the tap at base-rate sample indices of the block instead of the hub's
// position: the stage has a new sample at every down-th base-rate sample, its stage index
// advances by up and its mark index by 1 at each, as the hub's NextSample counts them.

// The base-rate samples between two ready steps of the tap (at least 1).
inline int32_t tap_step_spacing(const SignalTap& tap) {
    return std::max(tap.position->down, 1);
}
// The first base-rate sample at or after `from` where the tap's stage has a new sample.
inline int32_t first_ready_sample(const SignalTap& tap, int32_t from) {
    const int32_t down = tap_step_spacing(tap);
    return (from + down - 1) / down * down;
}
// The step of the tap's ready tick `count` of the block (its mark index; the base-rate
// sample count x spacing), as read_tap_step reads it with the hub there.
inline void read_tap_step_of_tick(const SignalTap& tap, int32_t count, TapStep& out) {
    const int32_t index = count * tap.position->up;
    out.sample = tap.first_samples[index];
    out.second = tap.second_samples != nullptr ? tap.second_samples[index] : 0.0;
    out.trigger = tap.marks != nullptr ? tap.marks[count] : 0;
    out.mark = out.trigger;
    out.pulse = tap.marks_b != nullptr ? tap.marks_b[count] : 0;
}
// The tap's ready ticks from `from` up to `to` as a run: its first tick (the mark index)
// and the count, with the base-rate sample of the first (`to` when there is none).
struct TapRun {
    int32_t sample = 0;
    int32_t tick = 0;
    int32_t count = 0;
};
inline TapRun ready_run(const SignalTap& tap, int32_t from, int32_t to) {
    const int32_t spacing = tap_step_spacing(tap);
    const int32_t first = first_ready_sample(tap, from);
    if (first >= to)
        return {to, 0, 0};
    return {first, first / spacing, (to - first + spacing - 1) / spacing};
}

// How many of the n marks from `marks` on are 0 before the first that is not: eight at a
// time, for the long runs between tacho pulses.
inline int32_t zero_marks(const uint8_t* marks, int32_t n) {
    int32_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= n; i += 8) {
            uint64_t word;
            std::memcpy(&word, marks + i, sizeof word);
            if (word != 0)
                return i + std::countr_zero(word) / 8;
        }
    }
    while (i < n && marks[i] == 0)
        ++i;
    return i;
}
