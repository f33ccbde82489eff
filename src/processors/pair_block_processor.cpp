/*
 * Collects paired samples from one hub tap into a pre-trigger ring and a block ring, and calls
 * ComputeBlock when the block ring is full. RequestPair has to succeed before SetupPairRings,
 * which uses the hub without a null check.
 */
#include "processors/pair_block_processor.h"

#include <algorithm>

#include "acquisition/hub/module_signal_hub.h"
#include "instrument/instrument.h"
#include "params/data_cell_type_param.h"
#include "processors/block_collection.h"
#include "processors/spectrum_run_plan.h"
#include "processors/tap_step.h"
#include "storage/data_buffer.h"

void PairBlockProcessor::ProcessBlock() {
    if (overloaded)
        return;
    TapStep step;
    if (!read_tap_step(tap_, step))
        return;
    // A finished reading still passes its samples on, because IsFinished also waits for a full
    // pre-trigger ring.
    collect_sample(trigger, finished, pretriggerRing_, mainRing_, noPulses_, false, step.trigger,
                   step.pulse, step.sample, step.second);
    if (!finished && mainRing_.IsFull())
        ComputeBlock();
}

int32_t PairBlockProcessor::TakeQuietSamples(int32_t from, int32_t to) {
    if (overloaded || tap_ == nullptr || tap_->position == nullptr)
        return to;
    return collect_quiet_run(*tap_, from, to, trigger, finished, false, pretriggerRing_, mainRing_);
}

bool PairBlockProcessor::RequestPair(float f2) {
    const r6600::DataCellTypeParam& params = Params();
    request_ = SignalRequest();
    request_.channel = acChannels.empty() ? 0 : acChannels[0];
    request_.rate = params.GetSampleRate();
    request_.f1 = static_cast<float>(params.GetHighpassFrequency());
    request_.f2 = f2;
    request_.integration = acOrder.empty() ? 0 : std::max(acOrder[0], 0);
    secondRequest_ = request_;
    // Copied after the rate and the band are set, so both channels share them. The fallbacks
    // differ: a missing second channel repeats the first, while a missing second integration is 0,
    // so acOrder {2} gives 2 and 0.
    secondRequest_.channel = acChannels.size() > 1 ? acChannels[1] : request_.channel;
    secondRequest_.integration = acOrder.size() > 1 ? std::max(acOrder[1], 0) : 0;
    tap_ = nullptr;
    return hub != nullptr && hub->GetFilteredSignal(&request_, &secondRequest_, tap_) &&
           tap_ != nullptr && tap_->second_samples != nullptr;
}

void PairBlockProcessor::SetupPairRings(uint32_t n, int32_t p) {
    const r6600::DataCellTypeParam& params = Params();
    const int32_t length = static_cast<int32_t>(n);
    trigger.Setup(hub->free_running || buffer->IsConditionBuffer(), p, length);
    pretriggerRing_.Init(static_cast<uint32_t>(PercentOfLength(p, length)), 0);
    mainRing_.Init(n, params.GetEffectiveOverlap(module_trigger_mode(params)));
    noPulses_.Setup(1, 0);
}

// With tap_ null, TakeQuietSamples answers `to` at once and leaves the emptied rings alone.
void PairBlockProcessor::FreePairRun() {
    pretriggerRing_.Init(0, 0);
    mainRing_.Init(0, 0);
    tap_ = nullptr;
}

void PairBlockProcessor::EndBlock() {
    if (!AfterStoredBlock())
        mainRing_.KeepOverlap();
}
