/*
 * Combines the readings of two child processors into an averaged amplitude ratio, phase difference
 * and coherence. AttachBuffer builds the children on the two sub-buffers; without them SetupRun
 * fails and the feeding methods do nothing. The child drive runs both children over the samples,
 * and once both are done ProcessBlock copies their results out, averages and stores them, then
 * empties the child buffers and starts the children again. The averager carries the state from
 * pair to pair until its target is reached or a pair has no usable phase.
 */
#include "processors/data_processor_phase_shift.h"

#include <cmath>

#include "acquisition/hub/module_signal_hub.h"
#include "core/definitions.h"
#include "params/data_cell_type_param.h"
#include "storage/data_buffer_aps.h"
#include "storage/data_buffer_phase_shift.h"

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

// A difference in (-180, 180]; a missing one stays missing.
double wrap_difference(double degrees) {
    if (r6600::is_invalid(degrees) || std::isnan(degrees))
        return degrees;
    // fmod keeps the sign and stays within one turn, so a single correction is enough: 350 gives
    // -10, -190 gives 170, and -180 gives 180, the closed end of the range.
    double d = std::fmod(degrees, 360.0);
    if (d <= -180.0)
        d += 360.0;
    else if (d > 180.0)
        d -= 360.0;
    return d;
}

}  // namespace

DataProcessorPhaseShift::DataProcessorPhaseShift() = default;
DataProcessorPhaseShift::~DataProcessorPhaseShift() = default;

bool DataProcessorPhaseShift::AttachBuffer(r6600::DataBuffer* given, int32_t& resultCode,
                                           Messages& errors, Messages& warnings) {
    // Emptied before the processors are destroyed, so that the list holds no pointers to deleted
    // children.
    children.clear();
    first_.reset();
    second_.reset();
    shiftBuffer_ = dynamic_cast<r6600::DataBufferPhaseShift*>(given);
    if (shiftBuffer_ == nullptr)
        return false;
    shiftBuffer_->SyncInner();
    // Both children are built as locals and moved into the members only when both have been
    // initialised. After a failure first_ and second_ are null, which the other methods test for.
    auto first = std::make_unique<DataProcessorAps>(true);
    if (!first->Init(shiftBuffer_->GetSubBuffer(0), nullptr, resultCode, errors, warnings,
                     initConditions))
        return false;
    auto second = std::make_unique<DataProcessorAps>(true);
    if (!second->Init(shiftBuffer_->GetSubBuffer(1), nullptr, resultCode, errors, warnings,
                      initConditions))
        return false;
    first_ = std::move(first);
    second_ = std::move(second);
    AddChild(first_.get());
    AddChild(second_.get());
    return true;
}

void DataProcessorPhaseShift::SetSpectrumTracker(const ChannelSpectrumMonitor* tracker) {
    if (first_ != nullptr)
        first_->SetSpectrumTracker(tracker);
    if (second_ != nullptr)
        second_->SetSpectrumTracker(tracker);
}

bool DataProcessorPhaseShift::SetupRun(const void*) {
    FreeRunData();
    // A new run's cycles may count as the last run's did: the children start anew.
    childDrive_.Forget();
    const uint32_t* averages = Params().GetAveragesPtr();
    // Without an averages parameter one pair makes a reading.
    averager_.Init(averages != nullptr ? *averages : 1);
    trigger.Setup(hub == nullptr || hub->free_running, 0, 0);
    finished = true;
    processedThisCycle = false;
    return first_ != nullptr && second_ != nullptr;
}

void DataProcessorPhaseShift::Rearm() {
    averager_.Reset();
    trigger.Rearm();
    if (first_ != nullptr)
        first_->Finish();
    if (second_ != nullptr)
        second_->Finish();
}

// Stores ratio and shift as one vector: a ratio of 2 at 90 degrees becomes about (0, 2).
void DataProcessorPhaseShift::StoreValues() {
    if (buffer->GetBands().empty())
        return;
    const double r = shiftBuffer_->ratio;
    const double p = shiftBuffer_->shift * kRadiansPerDegree;
    buffer->SetBand(0, {r * std::cos(p), r * std::sin(p)});
}

int32_t DataProcessorPhaseShift::TakeQuietSamples(int32_t from, int32_t to) {
    if (first_ == nullptr || second_ == nullptr)
        return to;
    return childDrive_.Run(hub, *first_, *second_, from, to);
}

void DataProcessorPhaseShift::ProcessBlock() {
    // Both done: this step stores the pair and restarts the children.
    if (first_ == nullptr || second_ == nullptr || !childDrive_.Step(hub, *first_, *second_))
        return;

    double a[2] = {}, p[2] = {};
    for (int32_t i = 0; i < 2; ++i) {
        r6600::DataBuffer* child = shiftBuffer_->GetSubBuffer(i);
        auto* aps = dynamic_cast<r6600::DataBufferAps*>(child);
        child->Lock();
        const double speed = child->GetHeader().GetSpeed();
        // A child without a speed leaves the header as it is; when both have one, the second
        // child's stays.
        if (speed > 0.0)
            header.SetSpeed(speed);
        // A sub-buffer of another type counts as a missing value.
        a[i] = aps != nullptr ? aps->amplitude : r6600::invalid_double();
        p[i] = aps != nullptr ? aps->phase : r6600::invalid_double();
        child->Unlock();
    }

    // A phase above 360 in either child spoils the pair: the reading ends at once with count 0,
    // and the pairs averaged so far are dropped.
    if (p[0] > 360.0 || p[1] > 360.0) {
        header.SetAverages(0);
        finished = true;
        processedThisCycle = true;
        averager_.Reset();
        // Both branches lock the buffer here and leave it locked; the one Unlock after
        // StoreReading serves both.
        buffer->Lock();
        buffer->ResetData();
    } else {
        double ratio = 0.0, difference = 0.0, coherence = 0.0;
        averager_.Add(a[0], p[0], a[1], p[1], ratio, difference, coherence);
        // Wrapped after averaging, so the averager gets the children's phases as they are.
        difference = wrap_difference(difference);
        header.SetAverages(static_cast<int32_t>(averager_.Count()));
        // Below the target the running result is still stored, as an unfinished reading.
        if (averager_.Count() >= averager_.Target()) {
            finished = true;
            processedThisCycle = true;
        }
        buffer->Lock();
        shiftBuffer_->ratio = ratio;
        shiftBuffer_->shift = difference;
        shiftBuffer_->coherence = coherence;
    }
    StoreReading(finished, false);
    buffer->Unlock();
    if (finished && onlineCell != nullptr)
        onlineCell->OnReadingFinished();

    for (DataProcessorAps* child : {first_.get(), second_.get()}) {
        r6600::DataBuffer* childBuffer = child->GetBuffer();
        childBuffer->Lock();
        childBuffer->ResetData();
        childBuffer->Unlock();
        // The children get the trigger state of the step that completed the pair; ready is set to
        // 1 only after the loop, so the order matters.
        child->TakeTrigger(trigger.ready);
        child->StartGate(device);
    }
    trigger.ready = 1;
    if (finished)
        Rearm();
    else if (hub != nullptr && hub->mode_above_2)
        trigger.Rearm();
}
