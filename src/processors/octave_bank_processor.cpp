#include "processors/octave_bank_processor.h"

#include <algorithm>

#include "dsp/octave_filter_bank.h"
#include "params/cell_settings.h"
#include "processors/tap_step.h"

int32_t OctaveBankProcessor::BandsPerOctave(int32_t resolution) {
    r6600::OctaveSettings s;
    s.octResolution = static_cast<r6600::OctResolutions>(resolution);
    return s.GetBandsPerOctave();
}

void OctaveBankProcessor::ProcessBlock() {
    if (overloaded || finished || processedThisCycle || bank_ == nullptr)
        return;
    TapStep step;
    if (!read_tap_step(tap_, step))
        return;
    if (!trigger.IsReady()) {
        // The bank output of the cycle that brought the trigger is not used.
        if (trigger.Update(step.trigger))
            processedThisCycle = true;
        return;
    }
    processedThisCycle = true;
    if (bank_->Fill() != 0)
        return;
    TakeBands();
}

int32_t OctaveBankProcessor::TakeQuietSamples(int32_t from, int32_t to) {
    if (overloaded || finished || processedThisCycle || bank_ == nullptr || tap_ == nullptr ||
        tap_->position == nullptr)
        return to;
    // Samples without a stage sample do nothing; the next ready one acts.
    return std::min(first_ready_sample(*tap_, from), to);
}
