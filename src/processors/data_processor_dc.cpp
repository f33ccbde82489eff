#include "processors/data_processor_dc.h"

#include <algorithm>

#include "acquisition/hub/module_signal_hub.h"
#include "acquisition/instrument_globals.h"
#include "params/data_cell_type_param.h"
#include "storage/data_buffer_static.h"

DataProcessorDc::DataProcessorDc() = default;
DataProcessorDc::~DataProcessorDc() = default;

bool DataProcessorDc::AttachBuffer(r6600::DataBuffer* given, int32_t&, Messages&, Messages&) {
    staticBuffer_ = dynamic_cast<r6600::DataBufferStatic*>(given);
    return staticBuffer_ != nullptr;
}

void DataProcessorDc::StoreValues() {
    if (!buffer->GetBands().empty())
        buffer->SetBand(0, {staticBuffer_->value, 0.0});
}

void DataProcessorDc::Rearm() {
    trigger.Rearm();
    if (stat_ != nullptr && stat_->n > 1) {
        stat_->count = 0;
        stat_->Reset();
    }
}

bool DataProcessorDc::SetupRun(const void*) {
    FreeRunData();
    processedThisCycle = false;
    finished = true;
    const r6600::DataCellTypeParam& params = Params();
    const uint32_t* averages = params.GetAveragesPtr();
    const r6600::StatAveragingTypes* kind = params.GetStatAveragingPtr();
    const int32_t statisticKind = kind != nullptr ? static_cast<int32_t>(*kind) : 0;
    stat_ =
        SignalAnalysis::create_avg_stat(averages != nullptr ? std::max<uint32_t>(*averages, 1) : 1,
                                        statisticKind, 1, instrument_globals().floatingAvg);
    value_ = nullptr;
    record_ = nullptr;
    if (hub == nullptr || dcChannels.empty())
        return false;
    DcValueRecord* record = nullptr;
    if (!hub->GetDcValue(dcChannels[0], value_, record) || value_ == nullptr || record == nullptr)
        return false;
    record_ = record;
    return true;
}

int32_t DataProcessorDc::TakeQuietSamples(int32_t from, int32_t to) {
    if (overloaded || finished || processedThisCycle || record_ == nullptr)
        return to;
    // Without this cycle's data flag every step finds the trigger as it is.
    if (!record_->data_flag && !trigger.IsReady())
        return to;
    return from;
}

void DataProcessorDc::ProcessBlock() {
    if (overloaded || finished || processedThisCycle || record_ == nullptr)
        return;
    trigger.SetFromInput(record_->data_flag ? 1 : 0);
    if (!trigger.IsReady())
        return;
    processedThisCycle = true;
    ApplyOverloadStatus();
    const double raw = *value_ * dcScale[0] + dcOffset[0];
    double value = raw;
    if (stat_->n > 1) {
        if (stat_->count >= stat_->n) {
            stat_->count = 0;
            stat_->Reset();
        }
        ++stat_->count;
        stat_->Add(value);
    }
    header.SetAverages(static_cast<int32_t>(stat_->count));
    finished = stat_->count >= stat_->n;

    staticBuffer_->Lock();
    staticBuffer_->value = value;
    StoreReading(finished, true);
    staticBuffer_->UpdateMinMax(raw);
    if (finished)
        WriteResultText();
    staticBuffer_->Unlock();

    AfterStoredBlock();
}
