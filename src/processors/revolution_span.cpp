/*
 * Decides for each sample whether it belongs to a record bounded by tacho pulses. The owner calls
 * Setup first and then passes every sample once, in order, since the counters advance per call.
 */
#include "processors/revolution_span.h"

#include "processors/tap_step.h"
#include "processors/trigger_state.h"

void RevolutionSpan::Setup(int32_t revolutions, uint32_t pulseWaitLimit) {
    revolutions_ = revolutions;
    limit_ = pulseWaitLimit;
    count_ = 0;
    waited_ = 0;
}

RevolutionSpan::Step RevolutionSpan::StartOnPulse(uint8_t pulse) {
    if (pulse == 0) {
        // With a limit of 3 the fourth pulse-free sample in a row answers NoPulse.
        if (++waited_ > limit_) {
            waited_ = 0;
            return Step::NoPulse;
        }
        return Step::Skip;
    }
    waited_ = 0;
    return Step::Take;
}

RevolutionSpan::Step RevolutionSpan::Next(TriggerState& trigger, const TapStep& step,
                                          bool started) {
    if (!trigger.IsReady()) {
        if (!trigger.Update(step.trigger))
            return Step::Skip;
        count_ = 0;
        waited_ = 0;
        return step.pulse != 0 ? Step::Take : Step::Skip;
    }
    if (!started) {
        const Step first = StartOnPulse(step.pulse);
        if (first == Step::Take)
            count_ = 0;
        return first;
    }
    // The starting pulse is not counted: for two revolutions the record ends on the third pulse.
    if (step.pulse != 0 && ++count_ == revolutions_) {
        count_ = 0;
        return Step::TakeLast;
    }
    return Step::Take;
}
