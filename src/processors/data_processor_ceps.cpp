/*
 * Collects samples of one hub tap into blocks and turns them into averaged cepstrum records.
 * SetupRun must succeed first: it fixes the block length, sizes the engine and both rings to
 * match, and obtains the tap. Each step then hands one sample to the shared collector together
 * with the trigger and the rings, and a full main ring goes to ComputeBlock, which transforms,
 * stores and keeps the overlap. The finished flag ties these together: SetupRun sets it, so
 * nothing is computed until a reading opens, and ComputeBlock sets it again once enough averages
 * are in.
 */
#include "processors/data_processor_ceps.h"

#include <algorithm>
#include <cmath>

#include "acquisition/hub/module_signal_hub.h"
#include "instrument/instrument.h"
#include "core/sampling_tables.h"
#include "params/data_cell_type_param.h"
#include "params/standard_ranges.h"
#include "processors/block_collection.h"
#include "processors/spectrum_run_plan.h"
#include "processors/tap_step.h"
#include "storage/data_buffer_ceps.h"

DataProcessorCeps::DataProcessorCeps() = default;
DataProcessorCeps::~DataProcessorCeps() = default;

// A buffer of another type casts to null and is refused here; ComputeBlock relies on that and does
// not test the pointer again.
bool DataProcessorCeps::AttachBuffer(r6600::DataBuffer* given, int32_t&, Messages&, Messages&) {
    cepsBuffer_ = dynamic_cast<r6600::DataBufferCeps*>(given);
    return cepsBuffer_ != nullptr;
}

// SetupRun calls this first, so a refused set-up cannot go on reading the previous run's tap.
void DataProcessorCeps::FreeRunData() {
    engine_.Clear();
    pretriggerRing_.Init(0, 0);
    mainRing_.Init(0, 0);
    tap_ = nullptr;
}

// Without a pre-trigger the history ring has capacity 0, which counts as full, so the flag alone
// decides.
bool DataProcessorCeps::IsFinished() const {
    return finished && pretriggerRing_.IsFull();
}

void DataProcessorCeps::Rearm() {
    mainRing_.Clear();
    pretriggerRing_.Clear();
    trigger.Rearm();
    engine_.ResetAverage();
}

bool DataProcessorCeps::SetupRun(const void*) {
    FreeRunData();
    finished = true;
    const r6600::DataCellTypeParam& params = Params();
    const int32_t p = hub != nullptr ? hub->trigger_parameter : 0;
    const uint32_t* averages = params.GetAveragesPtr();
    averages_ = averages != nullptr ? std::max<uint32_t>(*averages, 1) : 1;
    const r6600::TimeWindow* window = params.GetWindowPtr();
    const double scale = acScale.empty() ? 1.0 : acScale[0];
    // Without a line count (or one above the table) there is no block: a ring of capacity 0
    // would count as full and "compute" an empty block on every sample, so the run refuses.
    int32_t n = 0;
    if (params.GetLinesPtr() != nullptr) {
        int32_t probe = 0;
        if (r6600::round_lines(*params.GetLinesPtr(), nullptr, &probe))
            n = probe;
    }
    pretriggerOffset = n > 0 ? SignedPercentOf(p, n) : 0;
    header.Set<int32_t>(r6600::DataRecordHeader::kOffsetTriggerOffset, pretriggerOffset);
    if (n <= 0 || !engine_.Setup(params.GetLinesPtr(), window, params.GetSamplePeriod(),
                                 pretriggerOffset, scale, static_cast<int32_t>(averages_)))
        return false;
    // The ring takes the engine's own size because Compute receives only a sample pointer and no
    // length.
    n = engine_.Size();

    request_ = SignalRequest();
    request_.channel = acChannels.empty() ? 0 : acChannels[0];
    request_.rate = params.GetSampleRate();
    request_.f1 = static_cast<float>(params.GetHighpassFrequency());
    request_.f2 = spectrum_low_pass(params, request_.rate);
    request_.integration = acOrder.empty() ? 0 : std::max(acOrder[0], 0);
    if (hub == nullptr || !hub->GetFilteredSignal(&request_, nullptr, tap_) || tap_ == nullptr)
        return false;

    if (!mainRing_.Init(static_cast<uint32_t>(n),
                        params.GetEffectiveOverlap(module_trigger_mode(params))))
        return false;
    trigger.Setup(hub->free_running, p, n);
    pretriggerRing_.Init(static_cast<uint32_t>(PercentOfLength(p, n)), 0);
    pretriggerRing_.Clear();
    noPulses_.Setup(1, 0);

    buffer->Lock();
    cepsBuffer_->SetLength(static_cast<int32_t>(dataLength));
    buffer->Unlock();
    return true;
}

void DataProcessorCeps::ProcessBlock() {
    if (overloaded || engine_.Size() == 0)
        return;
    TapStep step;
    if (!read_tap_step(tap_, step))
        return;
    collect_sample(trigger, finished, pretriggerRing_, mainRing_, noPulses_, false, step.trigger,
                   step.pulse, step.sample);
    // Tested after collecting, so the sample that completes a block also triggers its computation.
    if (!finished && mainRing_.IsFull())
        ComputeBlock();
}

int32_t DataProcessorCeps::TakeQuietSamples(int32_t from, int32_t to) {
    if (overloaded || engine_.Size() == 0 || tap_ == nullptr || tap_->position == nullptr)
        return to;
    return collect_quiet_run(*tap_, from, to, trigger, finished, false, pretriggerRing_, mainRing_,
                             [](auto& ring, const TapStep& step) { ring.Push(step.sample); });
}

void DataProcessorCeps::ComputeBlock() {
    ApplyOverloadStatus();
    // The transform runs before the lock is taken, so readers of the buffer wait only for the
    // result to be written.
    engine_.Compute(mainRing_.Samples());
    const SpectrumAverager& averager = engine_.Averager();

    buffer->Lock();
    const int32_t l =
        static_cast<int32_t>(std::min<std::size_t>(dataLength, cepsBuffer_->values.size()));
    engine_.Magnitude(cepsBuffer_->values.data(), l);
    header.SetAverages(static_cast<int32_t>(averager.count));
    // With averages_ at 4, counts 1 to 3 store intermediate records and count 4 ends the reading.
    // In mode 2 the count does not end it.
    if (averager.count >= averages_ && averager.mode != 2)
        finished = true;
    // An empty range would make minmax_element return its end, which must not be dereferenced.
    if (l > 0) {
        const auto [lo, hi] =
            std::minmax_element(cepsBuffer_->values.begin(), cepsBuffer_->values.begin() + l);
        cepsBuffer_->minimum = *lo;
        cepsBuffer_->maximum = *hi;
    }
    StoreReading(finished, true);
    buffer->Unlock();

    if (!AfterStoredBlock())
        mainRing_.KeepOverlap();
}
