#pragma once
// One hub step of a processor's tap: whether its stage has a new sample at this base-rate
// sample and, when it has, the sample (and the second request's sample at the same index),
// the trigger byte, the mark byte stored with the sample and the tacho-pulse byte. The
// trigger and the stored mark come from the tap's mark side the hub chose for the run mode;
// the pulse from the accepted speed pulses. Plain code on the device thread.

#include <cstdint>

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
