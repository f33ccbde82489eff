#pragma once
// What an order resampler's feed status means for the reading of the processor that feeds
// it: status 2 (too fast, or no order in the range) ends the reading with the speed-too-high
// bit 0x100, status 3 (too slow, no tacho) with the no-pulse bit 0x80, status 1 is a
// complete block. Device thread.

#include <algorithm>
#include <cstdint>

#include "acquisition/hub/module_signal_hub.h"
#include "dsp/order_resampler.h"
#include "dsp/pulse_rate.h"
#include "processors/data_processor.h"
#include "processors/tap_step.h"
#include "processors/trigger_state.h"

constexpr uint32_t kStatusSpeedTooHigh = 0x100;

// True when the status brings a complete block.
inline bool take_feed_status(DataProcessor& processor, int32_t status) {
    switch (status) {
        case OrderResampler::TooFast:
            processor.FinishReadingWith(processor.GetBuffer(), kStatusSpeedTooHigh);
            return false;
        case OrderResampler::TooSlow:
            processor.FinishReadingWith(processor.GetBuffer(), DataProcessor::kStatusNoPulse);
            return false;
        default:
            return status == OrderResampler::Block;
    }
}

// One hub step of a processor that feeds an order resampler (ProcessBlock): its pulse
// counter ticks at every step of the tap, also between readings, so that its phase stays
// fixed; an idle processor (overloaded, finished or done for the cycle) does nothing else;
// while the trigger waits, the step that makes it ready is fed as history without a look at
// the status; after that `feed(step)` feeds each step and its status counts. True when the
// step completes a resampled block.
template <typename Feed>
bool feed_order_step(DataProcessor& processor, const SignalTap* tap, bool idle,
                     TriggerState& trigger, EveryNthCounter& counter, Feed feed) {
    TapStep step;
    if (!read_tap_step(tap, step))
        return false;
    counter.Tick(step.pulse);
    if (idle)
        return false;
    if (!trigger.IsReady()) {
        if (trigger.Update(step.trigger))
            feed(step);
        return false;
    }
    return take_feed_status(processor, feed(step));
}

// The quiet samples of a processor that feeds an order resampler (TakeQuietSamples): its
// pulse counter ticks at every ready sample; an idle processor (overloaded, finished or
// done for the cycle) does nothing else; an open one feeds the runs of samples without a
// tacho flag through `feed(first, second, count, stride)`, which answers how many of them
// its resampler took quietly (OrderResampler::FeedQuiet). Answers the first sample not
// taken: a tacho flag, a sample whose feed would report, any sample while the trigger
// waits.
template <typename FeedQuiet>
int32_t feed_quiet_run(const SignalTap& tap, int32_t from, int32_t to, bool idle,
                       const TriggerState& trigger, EveryNthCounter& counter, FeedQuiet feed) {
    const int32_t spacing = tap_step_spacing(tap);
    int32_t s = first_ready_sample(tap, from);
    if (idle) {
        // A run of unflagged samples only clears the counter's output: one tick for it.
        const TapRun run = ready_run(tap, from, to);
        for (int32_t k = 0; k < run.count;) {
            const int32_t zeros = tap.marks_b == nullptr
                                      ? run.count - k
                                      : zero_marks(tap.marks_b + run.tick + k, run.count - k);
            if (zeros > 0) {
                counter.Tick(0);
                k += zeros;
            }
            if (k < run.count) {
                counter.Tick(tap.marks_b[run.tick + k]);
                ++k;
            }
        }
        return to;
    }
    if (!trigger.IsReady())
        return std::min(s, to);
    const int32_t up = tap.position->up;
    while (s < to) {
        const int32_t mark = s / spacing;
        const int32_t ready = (to - s + spacing - 1) / spacing;
        const int32_t run = tap.marks_b == nullptr ? ready : zero_marks(tap.marks_b + mark, ready);
        if (run == 0)
            return s;
        const std::ptrdiff_t index = static_cast<std::ptrdiff_t>(mark) * up;
        const int32_t taken =
            feed(tap.first_samples + index,
                 tap.second_samples != nullptr ? tap.second_samples + index : nullptr, run, up);
        if (taken > 0)
            counter.Tick(0);  // a sample without a flag only clears the counter's output
        s += taken * spacing;
        if (taken < run)
            return s;
    }
    return to;
}
