/*
 * Serves a static buffer: its held value is written to band 0, and a statistic is created from the
 * item's averaging parameters.
 */
#include "processors/static_value_processor.h"

#include <algorithm>

#include "instrument/instrument_globals.h"
#include "params/data_cell_type_param.h"
#include "storage/data_buffer_static.h"

StaticValueProcessor::StaticValueProcessor() = default;
StaticValueProcessor::~StaticValueProcessor() = default;

// Fails for null and for any other buffer kind; StoreValues dereferences the pointer set here, so
// attaching must succeed first.
bool StaticValueProcessor::AttachBuffer(r6600::DataBuffer* given, int32_t&, Messages&, Messages&) {
    staticBuffer_ = dynamic_cast<r6600::DataBufferStatic*>(given);
    return staticBuffer_ != nullptr;
}

void StaticValueProcessor::StoreValues() {
    if (!buffer->GetBands().empty())
        buffer->SetBand(0, {staticBuffer_->value, 0.0});
}

void StaticValueProcessor::Rearm() {
    trigger.Rearm();
    // Only a statistic over several averages is restarted; one with n of 1 is left as it is.
    if (stat_ != nullptr && stat_->n > 1) {
        stat_->count = 0;
        stat_->Reset();
    }
}

void StaticValueProcessor::MakeStatistic() {
    const r6600::DataCellTypeParam& params = Params();
    const uint32_t* averages = params.GetAveragesPtr();
    const r6600::StatAveragingTypes* kind = params.GetStatAveragingPtr();
    // Missing or zero averages count as 1, and a missing averaging kind as 0.
    stat_ = SignalAnalysis::create_avg_stat(
        averages != nullptr ? std::max<uint32_t>(*averages, 1) : 1,
        kind != nullptr ? static_cast<int32_t>(*kind) : 0, 1, instrument_globals().floatingAvg);
}
