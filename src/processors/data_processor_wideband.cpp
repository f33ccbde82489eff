#include "processors/data_processor_wideband.h"

#include <algorithm>

#include "acquisition/hub/module_signal_hub.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "params/data_cell_type_param.h"
#include "params/iso_machine_class.h"
#include "params/sensor_setup_block.h"
#include "processors/tap_step.h"
#include "processors/waveform_request.h"
#include "storage/data_buffer_static.h"

namespace {

int32_t value_kind(const r6600::DataCellTypeParam& params) {
    r6600::DetectTypes detection{};
    return params.GetDetectType(detection) ? static_cast<int32_t>(detection) : 0;
}

}  // namespace

// --- WidebandValueStore -----------------------------------------------------------------

void WidebandValueStore::Setup(const r6600::DataCellTypeParam& params,
                               r6600::DataRecordHeader& header) {
    kind_ = value_kind(params);
    r6600::IsoMachineClass machineClass;
    instrument().GetIsoClassOfDefinition(params, machineClass);
    header.Set<uint8_t>(r6600::DataRecordHeader::kOffsetIsoClass,
                        static_cast<uint8_t>(machineClass.foundation << 6 | machineClass.group));
    zones_.Setup(&params, &machineClass);
}

void WidebandValueStore::Rate(double value, r6600::DataRecordHeader& header) const {
    int32_t zone = header.Get<int32_t>(r6600::DataRecordHeader::kOffsetExpertCode);
    double limit = 0.0;
    zones_.Classify(value, zone, limit);
    header.Set<int32_t>(r6600::DataRecordHeader::kOffsetExpertCode, zone);
    header.Set<float>(r6600::DataRecordHeader::kOffsetExpertValue, static_cast<float>(limit));
}

// --- DataProcessorWidebandCommon ------------------------------------------------------

bool DataProcessorWidebandCommon::AttachBuffer(r6600::DataBuffer* given, int32_t&, Messages&,
                                               Messages&) {
    staticBuffer_ = dynamic_cast<r6600::DataBufferStatic*>(given);
    return staticBuffer_ != nullptr;
}

void DataProcessorWidebandCommon::StoreValues() {
    if (!buffer->GetBands().empty())
        buffer->SetBand(0, {staticBuffer_->value, 0.0});
}

void DataProcessorWidebandCommon::SetupAverager() {
    const r6600::DataCellTypeParam& params = Params();
    const uint32_t* averages = params.GetAveragesPtr();
    const r6600::StatAveragingTypes* kind = params.GetStatAveragingPtr();
    const int32_t statisticKind = kind != nullptr ? static_cast<int32_t>(*kind) : 0;
    const r6600::DetectTypes* detection = params.GetDetectTypePtr();
    const int32_t valueKind = detection != nullptr ? static_cast<int32_t>(*detection) : 1;
    averager_ =
        SignalAnalysis::create_avg_stat(averages != nullptr ? std::max<uint32_t>(*averages, 1) : 1,
                                        statisticKind, valueKind, instrument_globals().floatingAvg);
}

void DataProcessorWidebandCommon::ResetAverager() {
    if (averager_ != nullptr && averager_->n > 1) {
        averager_->count = 0;
        averager_->Reset();
    }
}

bool DataProcessorWidebandCommon::RequestSignal() {
    request_ = waveform_request(Params(), hub, acChannels.empty() ? 0 : acChannels[0],
                                acOrder.empty() ? 0 : std::max(acOrder[0], 0));
    tap_ = nullptr;
    return hub != nullptr && hub->GetFilteredSignal(&request_, nullptr, tap_) && tap_ != nullptr;
}

void DataProcessorWidebandCommon::CompleteBlock() {
    ApplyOverloadStatus();
    const double value = stats_.Value(store_.Kind(), acScale.empty() ? 1.0 : acScale[0]);
    double averaged = value;
    SignalAnalysis::AvgStat& stat = *averager_;
    if (stat.n > 1) {
        if (stat.count >= stat.n) {
            stat.Reset();
            stat.count = 0;
        }
        ++stat.count;
        stat.Add(averaged);
    }
    store_.Rate(averaged, header);
    header.SetAverages(static_cast<int32_t>(stat.count));
    finished = stat.count >= stat.n;

    staticBuffer_->Lock();
    staticBuffer_->value = averaged;
    StoreReading(finished, true);
    staticBuffer_->UpdateMinMax(value);  // the value before averaging
    if (finished)
        WriteResultText();
    staticBuffer_->Unlock();

    if (!AfterStoredBlock())
        stats_.Reset();
}

// --- DataProcessorWideband --------------------------------------------------------------

void DataProcessorWideband::FreeRunData() {
    pretriggerRing_.Init(0, 0);
    tap_ = nullptr;
}

uint32_t DataProcessorWideband::GetProgressCount() const {
    const uint64_t averaged = averager_ != nullptr && averager_->n > 1 ? averager_->count : 0;
    const uint64_t wanted = averager_ != nullptr ? std::max<uint32_t>(averager_->n, 1) : 1;
    return AveragesProgress(averaged, wanted, stats_.BlockLength(), stats_.Count()) /
           std::max<uint32_t>(stats_.Ratio(), 1);
}

void DataProcessorWideband::Rearm() {
    trigger.Rearm();
    pretriggerRing_.Clear();
    stats_.Reset();
    ResetAverager();
}

bool DataProcessorWideband::SetupRun(const void*) {
    FreeRunData();
    const r6600::DataCellTypeParam& params = Params();
    if (!RequestSignal())
        return false;
    stats_.Setup(request_.rate, params.GetSampleRate(), params.GetSampleCountPtr());
    // A request slower than the item leaves no whole sample per unit of its length.
    if (stats_.BlockLength() == 0)
        return false;
    const int32_t length = static_cast<int32_t>(stats_.BlockLength());
    const int32_t p = hub->trigger_parameter;
    // A start condition is evaluated whether the module waits for trigger marks or not.
    trigger.Setup(hub->free_running || buffer->IsConditionBuffer(), p, length);
    pretriggerRing_.Init(static_cast<uint32_t>(PercentOfLength(p, length)), 0);
    store_.Setup(params, header);
    SetupAverager();
    finished = true;
    return true;
}

void DataProcessorWideband::ProcessBlock() {
    if (overloaded || processedThisCycle || tap_ == nullptr)
        return;
    TapStep step;
    if (!read_tap_step(tap_, step))
        return;
    if (finished) {
        pretriggerRing_.Push(step.sample);
        return;
    }
    if (trigger.IsReady()) {
        stats_.Add(step.sample);
    } else if (pretriggerRing_.IsFull() && trigger.Update(step.trigger)) {
        if (pretriggerRing_.HasCapacity()) {
            stats_.AddBlock(pretriggerRing_.Samples(), pretriggerRing_.Capacity());
            pretriggerRing_.Clear();
        }
        stats_.Add(step.sample);
    } else {
        pretriggerRing_.Push(step.sample);
        return;
    }
    if (stats_.Count() >= stats_.BlockLength())
        CompleteBlock();
}

int32_t DataProcessorWideband::TakeQuietSamples(int32_t from, int32_t to) {
    if (overloaded || processedThisCycle || tap_ == nullptr || tap_->position == nullptr)
        return to;
    const TapRun run = ready_run(*tap_, from, to);
    if (run.count == 0)
        return to;
    const std::ptrdiff_t up = tap_->position->up;
    const double* samples = tap_->first_samples + run.tick * up;
    if (finished) {
        pretriggerRing_.PushRun(samples, up, static_cast<uint32_t>(run.count));
        return to;
    }
    if (!trigger.IsReady())
        return run.sample;
    // The sample that completes the block is the caller's.
    const int64_t room = int64_t{stats_.BlockLength()} - 1 - int64_t{stats_.Count()};
    const auto taken = static_cast<int32_t>(std::clamp<int64_t>(room, 0, run.count));
    stats_.AddRun(samples, up, static_cast<uint32_t>(taken));
    return taken < run.count ? run.sample + taken * tap_step_spacing(*tap_) : to;
}

// --- DataProcessorWidebandSpeedControled ------------------------------------------------

int DataProcessorWidebandSpeedControled::GetValueCount() const {
    if (buffer == nullptr)
        return 1;
    const int32_t kind = value_kind(Params());
    return kind == 3 || kind == 4 ? 0 : 1;
}

void DataProcessorWidebandSpeedControled::Rearm() {
    processedThisCycle = true;
    trigger.Rearm();
    stats_.Reset();
    ResetAverager();
}

bool DataProcessorWidebandSpeedControled::SetupRun(const void*) {
    FreeRunData();
    const r6600::DataCellTypeParam& params = Params();
    if (!RequestSignal())
        return false;
    // The length limit counts the revolutions asked for, before clamping.
    const int32_t* count = params.GetSampleCountPtr();
    const int32_t limit = revolution_length_limit(count != nullptr ? *count : 0, request_.rate);
    stats_.Setup(request_.rate, params.GetSampleRate(), &limit);
    if (stats_.BlockLength() == 0)
        return false;
    store_.Setup(params, header);
    SetupAverager();
    trigger.Setup(hub->free_running || buffer->IsConditionBuffer(), 0, 0);
    span_.Setup(revolution_target(params),
                SamplesPerSlowRevolution(static_cast<double>(request_.rate)));
    finished = true;
    return true;
}

void DataProcessorWidebandSpeedControled::ProcessBlock() {
    if (overloaded || processedThisCycle || finished || tap_ == nullptr)
        return;
    TapStep step;
    if (!read_tap_step(tap_, step))
        return;
    switch (span_.Next(trigger, step, stats_.Count() != 0)) {
        case RevolutionSpan::Step::NoPulse:
            FinishReadingWith(buffer, kStatusNoPulse);
            return;
        case RevolutionSpan::Step::TakeLast:
            stats_.Add(step.sample);
            CompleteBlock();
            return;
        case RevolutionSpan::Step::Take:
            stats_.Add(step.sample);
            break;
        case RevolutionSpan::Step::Skip:
            break;
    }
    // R revolutions did not fit into the length limit: the shaft is too slow.
    if (stats_.Count() >= stats_.BlockLength()) {
        stats_.Reset();
        FinishReadingWith(buffer, trigger.GetReadyAtArm() ? kStatusNoPulse : kStatusNoTrigger);
    }
}
