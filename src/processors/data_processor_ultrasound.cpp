#include "processors/data_processor_ultrasound.h"

#include <cmath>

#include "acquisition/hub/module_signal_hub.h"
#include "core/definitions.h"
#include "storage/data_buffer_static.h"
#include "storage/data_buffer_ultrasound.h"

namespace {

// The value and status of a child's buffer, read under its lock.
double read_child(r6600::DataBuffer* child, uint32_t& status, double* speed) {
    auto* value = dynamic_cast<r6600::DataBufferStatic*>(child);
    child->Lock();
    if (speed != nullptr)
        *speed = child->GetHeader().GetSpeed();
    status |= static_cast<uint32_t>(child->GetHeader().GetStatus());
    const double v = value != nullptr ? value->value : r6600::invalid_double();
    child->Unlock();
    return v;
}

}  // namespace

double ultrasound_level(double v) {
    if (r6600::is_invalid(v) || !(v > 0.0))
        return r6600::invalid_double();
    return 20.0 * std::log10(v / 0.001);
}

DataProcessorUltrasound::DataProcessorUltrasound() = default;
DataProcessorUltrasound::~DataProcessorUltrasound() = default;

bool DataProcessorUltrasound::AttachBuffer(r6600::DataBuffer* given, int32_t& resultCode,
                                           Messages& errors, Messages& warnings) {
    children.clear();
    first_ = std::make_unique<DataProcessorWideband>();
    second_ = std::make_unique<DataProcessorWideband>();
    ultraBuffer_ = dynamic_cast<r6600::DataBufferUltrasound*>(given);
    if (ultraBuffer_ == nullptr)
        return false;
    if (!first_->Init(ultraBuffer_->GetSubBuffer(0), nullptr, resultCode, errors, warnings,
                      initConditions) ||
        !second_->Init(ultraBuffer_->GetSubBuffer(1), nullptr, resultCode, errors, warnings,
                       initConditions)) {
        first_.reset();
        second_.reset();
        return false;
    }
    AddChild(first_.get());
    AddChild(second_.get());
    return true;
}

bool DataProcessorUltrasound::SetupRun(const void*) {
    FreeRunData();
    // The base's Prepare has set the children up for the run.
    if (first_ == nullptr || second_ == nullptr)
        return false;
    first_->StartGate(nullptr);
    second_->StartGate(nullptr);
    trigger.Setup(hub == nullptr || hub->free_running, 0, 0);
    finished = true;
    processedThisCycle = false;
    childDrive_.Forget();
    return true;
}

void DataProcessorUltrasound::Rearm() {
    trigger.Rearm();
    if (first_ != nullptr)
        first_->Rearm();
    if (second_ != nullptr)
        second_->Rearm();
}

void DataProcessorUltrasound::StoreValues() {
    if (buffer->GetBands().size() < 2)
        return;
    buffer->SetBand(0, {ultraBuffer_->level, 0.0});
    buffer->SetBand(1, {ultraBuffer_->crest, 0.0});
}

int32_t DataProcessorUltrasound::TakeQuietSamples(int32_t from, int32_t to) {
    if (first_ == nullptr || second_ == nullptr)
        return to;
    return childDrive_.Run(hub, *first_, *second_, from, to);
}

void DataProcessorUltrasound::ProcessBlock() {
    // Both done: this step stores the pair and restarts the children.
    if (first_ == nullptr || second_ == nullptr || !childDrive_.Step(hub, *first_, *second_))
        return;

    ApplyOverloadStatus();
    uint32_t status = static_cast<uint32_t>(header.GetStatus());
    double speed = 0.0;
    const double v = read_child(first_->GetBuffer(), status, &speed);
    header.SetSpeed(speed);
    const double w = read_child(second_->GetBuffer(), status, nullptr);
    header.SetStatus(static_cast<int32_t>(status));

    finished = true;
    processedThisCycle = true;
    buffer->Lock();
    ultraBuffer_->level = ultrasound_level(v);
    ultraBuffer_->crest = w;
    StoreReading(true, true);
    buffer->Unlock();
    if (onlineCell != nullptr)
        onlineCell->OnReadingFinished();

    trigger.ready = 1;
    Rearm();
    for (DataProcessorWideband* child : {first_.get(), second_.get()}) {
        child->TakeTrigger(trigger.ready);
        child->StartGate(device);
    }
}
