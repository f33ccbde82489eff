/*
 * Averages the gap values of two DC channels and computes the shaft's centre position from them.
 * SetupRun obtains pointers to the hub's live values and to the first channel's record;
 * ProcessBlock reads through them at most once per cycle, when the trigger is ready, and stores
 * gaps and position under the buffer's lock. FreeRunData drops these pointers, after which
 * ProcessBlock does nothing until the next successful SetupRun.
 */
#include "processors/data_processor_gaps.h"

#include "acquisition/hub/module_signal_hub.h"
#include "params/data_cell_type_param.h"
#include "storage/data_buffer_gaps.h"

DataProcessorGaps::DataProcessorGaps() = default;
DataProcessorGaps::~DataProcessorGaps() = default;

bool DataProcessorGaps::AttachBuffer(r6600::DataBuffer* given, int32_t&, Messages&, Messages&) {
    gapsBuffer_ = dynamic_cast<r6600::DataBufferGaps*>(given);
    return gapsBuffer_ != nullptr;
}

void DataProcessorGaps::FreeRunData() {
    average1_.accumulator.clear();
    average2_.accumulator.clear();
    value1_ = value2_ = nullptr;
    record_ = nullptr;
}

void DataProcessorGaps::Rearm() {
    trigger.Rearm();
    average1_.Reset();
    average2_.Reset();
}

void DataProcessorGaps::StoreValues() {
    if (!buffer->GetBands().empty())
        buffer->SetBand(0, {gapsBuffer_->gap1, gapsBuffer_->gap2});
}

bool DataProcessorGaps::SetupRun(const void*) {
    FreeRunData();
    processedThisCycle = false;
    // ProcessBlock returns at once while this is set, so a run that has been set up takes no
    // values until the flag is cleared.
    finished = true;
    const r6600::DataCellTypeParam& params = Params();
    const uint32_t* averages = params.GetAveragesPtr();
    std::optional<uint32_t> n;
    if (averages != nullptr)
        n = *averages;
    average1_.InitFrom(1, n, std::nullopt, false);
    average2_.InitFrom(1, n, std::nullopt, false);
    // A centre line needs both probes: with one DC channel there is no position to compute.
    if (hub == nullptr || dcChannels.size() < 2)
        return false;
    DcValueRecord* record = nullptr;
    DcValueRecord* second = nullptr;
    if (!hub->GetDcValue(dcChannels[0], value1_, record) ||
        !hub->GetDcValue(dcChannels[1], value2_, second) || value1_ == nullptr ||
        value2_ == nullptr || record == nullptr)
        return false;
    // Only the first channel's record is kept: its data flag drives the trigger for both channels.
    record_ = record;
    buffer->Lock();
    angles_.Set(buffer->GetDcSensor(0).positionAngle, buffer->GetDcSensor(1).positionAngle);
    buffer->Unlock();
    return true;
}

int32_t DataProcessorGaps::TakeQuietSamples(int32_t from, int32_t to) {
    return DcQuietSamples(record_, from, to);
}

void DataProcessorGaps::ProcessBlock() {
    if (overloaded || finished || processedThisCycle || record_ == nullptr)
        return;
    trigger.SetFromInput(record_->data_flag ? 1 : 0);
    if (!trigger.IsReady())
        return;
    processedThisCycle = true;
    ApplyOverloadStatus();

    buffer->Lock();
    // Scale and offset both apply: a raw value of 2 with scale 3 and offset 1 is a gap of 7.
    double g1 = *value1_ * dcScale[0] + dcOffset[0];
    double g2 = *value2_ * dcScale[1] + dcOffset[1];
    // Passed by address so that the running mean replaces the single value: gaps of 7 and then 9
    // are stored as 7 and then 8. The position below is therefore that of the averaged gaps.
    average1_.AddMean(&g1);
    average2_.AddMean(&g2);
    gapsBuffer_->gap1 = g1;
    gapsBuffer_->gap2 = g2;
    // Both averages start with the same target and take one value each per pass, so the first
    // one's count stands for both.
    header.SetAverages(static_cast<int32_t>(average1_.count));
    finished = average1_.count >= average1_.target;
    // The angles of the records as they are now: a record changed after Init is honoured.
    angles_.Set(buffer->GetDcSensor(0).positionAngle, buffer->GetDcSensor(1).positionAngle);
    r6600::centre_line(angles_, g1, g2, gapsBuffer_->x, gapsBuffer_->y);
    StoreReading(finished, true);
    buffer->Unlock();

    AfterStoredBlock();
}
