#pragma once
// How a block processor with a pre-trigger history collects one sample (of any sample ring
// variant): between readings the sample goes into the history; while the trigger waits it
// goes into the history until the trigger opens, which moves the history, oldest first, to
// the front of the block; while the trigger is open it goes into the block, which with
// `startsOnPulse` must begin on a tacho pulse (RevolutionSpan::StartOnPulse). Device thread.

#include <cstdint>

#include "processors/revolution_span.h"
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
