#pragma once
// How a block processor with a pre-trigger history collects one sample (of any sample ring
// variant): between readings the sample goes into the history; while the trigger waits it
// goes into the history until the trigger opens, which moves the history, oldest first, to
// the front of the block; while the trigger is open it goes into the block, which with
// `startsOnPulse` must begin on a tacho pulse (RevolutionSpan::StartOnPulse). Device thread.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "acquisition/hub/module_signal_hub.h"
#include "core/data_record_header.h"
#include "processors/data_processor.h"
#include "processors/revolution_span.h"
#include "processors/sample_ring.h"
#include "processors/tap_step.h"
#include "processors/trigger_state.h"

enum class Collected {
    Nothing,  // the block did not grow
    Taken,    // the sample went into the block
    NoPulse,  // the block waited for its starting pulse beyond the limit
};

template <typename Ring, typename... Sample>
Collected collect_sample(TriggerState& trigger, bool finished, Ring& pretrigger, Ring& block,
                         RevolutionSpan& pulses, bool startsOnPulse, uint8_t triggerByte,
                         uint8_t pulse, Sample... sample) {
    if (finished) {
        pretrigger.Push(sample...);
        return Collected::Nothing;
    }
    if (trigger.IsReady()) {
        if (startsOnPulse && block.Position() == 0 && !block.IsFull()) {
            const RevolutionSpan::Step first = pulses.StartOnPulse(pulse);
            if (first == RevolutionSpan::Step::NoPulse)
                return Collected::NoPulse;
            if (first != RevolutionSpan::Step::Take)
                return Collected::Nothing;
        }
        block.Push(sample...);
        return Collected::Taken;
    }
    if (pretrigger.IsFull() && trigger.Update(triggerByte)) {
        pulses.ResetWait();
        if (pretrigger.HasCapacity()) {
            block.CopyFrom(pretrigger);
            pretrigger.Clear();
        }
        block.Push(sample...);
        return Collected::Taken;
    }
    pretrigger.Push(sample...);
    return Collected::Nothing;
}

// The hand-over of one hub step to a block processor with a pre-trigger history: the
// values go where collect_sample puts them, and a block that waited for its starting pulse
// beyond the limit ends the reading with the no-pulse bit. True when the block is full.
template <typename Ring, typename... Sample>
bool hand_over_sample(DataProcessor& processor, TriggerState& trigger, bool finished,
                      Ring& pretrigger, Ring& block, RevolutionSpan& pulses, bool startsOnPulse,
                      uint8_t triggerByte, uint8_t pulse, Sample... sample) {
    switch (collect_sample(trigger, finished, pretrigger, block, pulses, startsOnPulse, triggerByte,
                           pulse, sample...)) {
        case Collected::NoPulse:
            processor.FinishReadingWith(processor.GetBuffer(), DataProcessor::kStatusNoPulse);
            return false;
        case Collected::Nothing:
            return false;
        case Collected::Taken:
            break;
    }
    return block.IsFull();
}

// The hand-over of one hub step to a speed-controlled record (RevolutionSpan::Next):
// `push(ring, step)` writes the step's values while the record spans its revolutions. A
// missing pulse ends the reading with the no-pulse bit; a ring that fills before the R-th
// revolution ends (the shaft is too slow for the record) is emptied and ends the reading
// with data length 0 and the no-pulse bit (the no-trigger bit for a triggered reading).
// True when the step completed the record.
template <typename Ring, typename Push>
bool hand_over_revolution_sample(DataProcessor& processor, RevolutionSpan& span,
                                 TriggerState& trigger, const TapStep& step, Ring& ring,
                                 r6600::DataRecordHeader& header, Push push) {
    switch (span.Next(trigger, step, ring.Position() != 0 || ring.IsFull())) {
        case RevolutionSpan::Step::NoPulse:
            processor.FinishReadingWith(processor.GetBuffer(), DataProcessor::kStatusNoPulse);
            return false;
        case RevolutionSpan::Step::TakeLast:
            push(ring, step);
            return true;
        case RevolutionSpan::Step::Take:
            push(ring, step);
            break;
        case RevolutionSpan::Step::Skip:
            break;
    }
    if (ring.IsFull()) {
        ring.Clear();
        header.SetDataLength(0);
        processor.FinishReadingWith(processor.GetBuffer(), trigger.GetReadyAtArm()
                                                               ? DataProcessor::kStatusNoPulse
                                                               : DataProcessor::kStatusNoTrigger);
    }
    return false;
}

// The steps of `count` ticks from `tick` on pushed into a ring at once, each as its
// one-sample Push takes a TapStep: the sample (and the second request's) and the mark.
inline void push_tap_run(SampleRing& ring, const SignalTap& tap, int32_t tick, int32_t count) {
    const std::ptrdiff_t up = tap.position->up;
    ring.PushRun(tap.first_samples + tick * up, up, static_cast<uint32_t>(count));
}
inline void push_tap_run(SampleRing2& ring, const SignalTap& tap, int32_t tick, int32_t count) {
    const std::ptrdiff_t up = tap.position->up;
    ring.PushRun(tap.first_samples + tick * up,
                 tap.second_samples != nullptr ? tap.second_samples + tick * up : nullptr, up,
                 static_cast<uint32_t>(count));
}
inline void push_tap_run(SampleRingFlagged& ring, const SignalTap& tap, int32_t tick,
                         int32_t count) {
    const std::ptrdiff_t up = tap.position->up;
    ring.PushRun(tap.first_samples + tick * up, up, tap.marks != nullptr ? tap.marks + tick : nullptr,
                 static_cast<uint32_t>(count));
}
inline void push_tap_run(SampleRingStamped& ring, const SignalTap& tap, int32_t tick,
                         int32_t count) {
    const std::ptrdiff_t up = tap.position->up;
    ring.PushRun(tap.first_samples + tick * up,
                 tap.second_samples != nullptr ? tap.second_samples + tick * up : nullptr, up,
                 tap.marks != nullptr ? tap.marks + tick : nullptr, static_cast<uint32_t>(count));
}

// The quiet part of collect_sample over the tap's ready samples from `from` up to `to`
// (TakeQuietSamples): between readings every sample goes into the history; while the
// trigger is open the samples go into the block as long as the push leaves it short of
// full and the block does not wait for its starting pulse. `pushRun(ring, tick, count)`
// writes the steps of count ticks from `tick` on into a ring. Answers the first sample not
// taken (`to` when all were): the one that completes the block, or any sample while the
// trigger waits.
template <typename Ring, typename PushRun>
int32_t collect_quiet_ticks(const SignalTap& tap, int32_t from, int32_t to,
                            const TriggerState& trigger, bool finished, bool startsOnPulse,
                            Ring& pretrigger, Ring& block, PushRun pushRun) {
    const TapRun run = ready_run(tap, from, to);
    if (run.count == 0)
        return to;
    if (finished) {
        pushRun(pretrigger, run.tick, run.count);
        return to;
    }
    if (!trigger.IsReady() || (startsOnPulse && block.Position() == 0 && !block.IsFull()))
        return run.sample;
    const int64_t room =
        block.IsFull() ? 0 : int64_t{block.Capacity()} - 1 - int64_t{block.Position()};
    const auto taken = static_cast<int32_t>(std::clamp<int64_t>(room, 0, run.count));
    pushRun(block, run.tick, taken);
    return taken < run.count ? run.sample + taken * tap_step_spacing(tap) : to;
}

// collect_quiet_ticks with the ring's own run of tap steps (push_tap_run): one copy per
// column instead of a push per sample.
template <typename Ring>
int32_t collect_quiet_run(const SignalTap& tap, int32_t from, int32_t to,
                          const TriggerState& trigger, bool finished, bool startsOnPulse,
                          Ring& pretrigger, Ring& block) {
    return collect_quiet_ticks(tap, from, to, trigger, finished, startsOnPulse, pretrigger, block,
                               [&tap](Ring& ring, int32_t tick, int32_t count) {
                                   push_tap_run(ring, tap, tick, count);
                               });
}

// collect_quiet_ticks with `push(ring, step)` writing each step's values into a ring.
template <typename Ring, typename Push>
int32_t collect_quiet_run(const SignalTap& tap, int32_t from, int32_t to,
                          const TriggerState& trigger, bool finished, bool startsOnPulse,
                          Ring& pretrigger, Ring& block, Push push) {
    return collect_quiet_ticks(tap, from, to, trigger, finished, startsOnPulse, pretrigger, block,
                               [&tap, &push](Ring& ring, int32_t tick, int32_t count) {
                                   TapStep step;
                                   for (int32_t i = 0; i < count; ++i) {
                                       read_tap_step_of_tick(tap, tick + i, step);
                                       push(ring, step);
                                   }
                               });
}
