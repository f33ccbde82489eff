#include "processors/octave_bank_processor.h"

#include <algorithm>

#include "dsp/octave_filter_bank.h"
#include "dsp/spectrum_averager.h"
#include "params/cell_settings.h"
#include "processors/tap_step.h"

int32_t OctaveBankProcessor::BandsPerOctave(int32_t resolution) {
    r6600::OctaveSettings s;
    s.octResolution = static_cast<r6600::OctResolutions>(resolution);
    return s.GetBandsPerOctave();
}

uint32_t OctaveBankProcessor::BankProgress(const SpectrumAverager& blocks,
                                           const SpectrumAverager& values) const {
    if (bank_ == nullptr)
        return 0;
    // An averager of N = 1 counts 1 before its value and after: none taken towards the next.
    const auto taken = [](const SpectrumAverager& a) -> uint64_t {
        return a.target > 1 ? a.count : 0;
    };
    const uint64_t block = static_cast<uint64_t>(std::max(bank_->BlockLength(), 0));
    return AveragesProgress(taken(values), values.target, block * blocks.target,
                            block * taken(blocks));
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
