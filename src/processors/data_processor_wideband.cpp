#include "processors/data_processor_wideband.h"

#include <algorithm>

#include "acquisition/hub/module_signal_hub.h"
#include "acquisition/instrument.h"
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

// The value of a block into the buffer, its min/max tracking with the value before
// averaging and, for a finished reading, the result text.
void store_overall(DataProcessor& processor, r6600::DataBufferStatic& target, double averaged,
                   double value, bool finishedReading) {
    target.Lock();
    target.value = averaged;
    processor.StoreReading(finishedReading, true);
    target.UpdateMinMax(value);
    if (finishedReading)
        processor.WriteResultText();
    target.Unlock();
}

}  // namespace

// --- WidebandValueStore -----------------------------------------------------------------

void WidebandValueStore::Setup(const r6600::DataCellTypeParam& params,
                               r6600::DataRecordHeader& header) {
    kind_ = value_kind(params);
    r6600::IsoMachineClass machineClass;
    if (const r6600::ChannelOption* options = instrument().GetChannelOptionsOfDefinition(params)) {
        machineClass.group = options->option1;
        machineClass.foundation = options->option2;
    }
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

// --- DataProcessorWideband --------------------------------------------------------------

bool DataProcessorWideband::AttachBuffer(r6600::DataBuffer* given, int32_t&, Messages&, Messages&) {
    staticBuffer_ = dynamic_cast<r6600::DataBufferStatic*>(given);
    return staticBuffer_ != nullptr;
}

void DataProcessorWideband::FreeRunData() {
    pretriggerRing_.Init(0, 0);
    tap_ = nullptr;
}

uint32_t DataProcessorWideband::GetProgressCount() const {
    return stats_.Count() / std::max<uint32_t>(stats_.Ratio(), 1);
}

void DataProcessorWideband::Rearm() {
    trigger.Rearm();
    pretriggerRing_.Clear();
    stats_.Reset();
}

void DataProcessorWideband::StoreValues() {
    if (!buffer->GetBands().empty())
        buffer->SetBand(0, {staticBuffer_->value, 0.0});
}

bool DataProcessorWideband::SetupRun(const void*) {
    FreeRunData();
    const r6600::DataCellTypeParam& params = Params();
    request_ = waveform_request(params, hub, acChannels.empty() ? 0 : acChannels[0],
                                acOrder.empty() ? 0 : std::max(acOrder[0], 0));
    if (hub == nullptr || !hub->GetFilteredSignal(&request_, nullptr, tap_) || tap_ == nullptr)
        return false;
    stats_.Setup(request_.rate, params.GetSampleRate(), params.GetSampleCountPtr());
    // A request slower than the item leaves no whole sample per unit of its length.
    if (stats_.BlockLength() == 0)
        return false;
    const int32_t length = static_cast<int32_t>(stats_.BlockLength());
    const int32_t p = hub->trigger_parameter;
    trigger.Setup(hub->free_running, p, length);
    pretriggerRing_.Init(static_cast<uint32_t>(PercentOfLength(p, length)), 0);
    store_.Setup(params, header);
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

void DataProcessorWideband::CompleteBlock() {
    ApplyOverloadStatus();
    const double value = stats_.Value(store_.Kind(), acScale.empty() ? 1.0 : acScale[0]);
    // TODO(averaging): the running statistic of the item's averages replaces the value here.
    const double averaged = value;
    store_.Rate(averaged, header);
    header.SetAverages(1);
    finished = true;
    store_overall(*this, *staticBuffer_, averaged, value, finished);
    if (finished) {
        if (onlineCell != nullptr)
            onlineCell->OnReadingFinished();
        Rearm();
        return;
    }
    if (hub != nullptr && hub->mode_above_2)
        trigger.Rearm();
    stats_.Reset();
}

// --- DataProcessorWidebandSpeedControled ------------------------------------------------

bool DataProcessorWidebandSpeedControled::AttachBuffer(r6600::DataBuffer* given, int32_t&,
                                                       Messages&, Messages&) {
    staticBuffer_ = dynamic_cast<r6600::DataBufferStatic*>(given);
    return staticBuffer_ != nullptr;
}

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
}

void DataProcessorWidebandSpeedControled::StoreValues() {
    if (!buffer->GetBands().empty())
        buffer->SetBand(0, {staticBuffer_->value, 0.0});
}

bool DataProcessorWidebandSpeedControled::SetupRun(const void*) {
    FreeRunData();
    const r6600::DataCellTypeParam& params = Params();
    SignalRequest request = waveform_request(params, hub, acChannels.empty() ? 0 : acChannels[0],
                                             acOrder.empty() ? 0 : std::max(acOrder[0], 0));
    tap_ = nullptr;
    if (hub == nullptr || !hub->GetFilteredSignal(&request, nullptr, tap_) || tap_ == nullptr)
        return false;
    // The length limit counts the revolutions asked for, before clamping.
    const int32_t* count = params.GetSampleCountPtr();
    const int32_t limit = revolution_length_limit(count != nullptr ? *count : 0, request.rate);
    stats_.Setup(request.rate, params.GetSampleRate(), &limit);
    if (stats_.BlockLength() == 0)
        return false;
    store_.Setup(params, header);
    trigger.Setup(hub->free_running, 0, 0);
    revolutionCount_ = 0;
    pulseWaitCounter_ = 0;
    pulseWaitLimit_ = SamplesPerSlowRevolution(static_cast<double>(request.rate));
    revolutions_ = revolution_target(params);
    finished = true;
    return true;
}

void DataProcessorWidebandSpeedControled::ProcessBlock() {
    if (overloaded || processedThisCycle || finished || tap_ == nullptr)
        return;
    TapStep step;
    if (!read_tap_step(tap_, step))
        return;
    if (!trigger.IsReady()) {
        if (trigger.Update(step.trigger)) {
            revolutionCount_ = 0;
            pulseWaitCounter_ = 0;
            if (step.pulse != 0)
                stats_.Add(step.sample);
        }
    } else if (stats_.Count() == 0) {
        if (step.pulse == 0) {
            if (++pulseWaitCounter_ > pulseWaitLimit_) {
                pulseWaitCounter_ = 0;
                FinishReadingWith(buffer, kStatusNoPulse);
            }
            return;
        }
        revolutionCount_ = 0;
        pulseWaitCounter_ = 0;
        stats_.Add(step.sample);
    } else {
        stats_.Add(step.sample);
        if (step.pulse != 0 && ++revolutionCount_ == revolutions_) {
            revolutionCount_ = 0;
            CompleteBlock();
            return;
        }
    }
    // R revolutions did not fit into the length limit: the shaft is too slow.
    if (stats_.Count() >= stats_.BlockLength()) {
        stats_.Reset();
        FinishReadingWith(buffer, trigger.GetReadyAtArm() ? kStatusNoPulse : kStatusNoTrigger);
    }
}

void DataProcessorWidebandSpeedControled::CompleteBlock() {
    ApplyOverloadStatus();
    const double value = stats_.Value(store_.Kind(), acScale.empty() ? 1.0 : acScale[0]);
    // TODO(averaging): the running statistic of the item's averages replaces the value here.
    const double averaged = value;
    store_.Rate(averaged, header);
    header.SetAverages(1);
    finished = true;
    store_overall(*this, *staticBuffer_, averaged, value, finished);
    if (finished) {
        if (onlineCell != nullptr)
            onlineCell->OnReadingFinished();
        Rearm();
        return;
    }
    if (hub != nullptr && hub->mode_above_2)
        trigger.Rearm();
    stats_.Reset();
}
