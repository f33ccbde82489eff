/*
 * Turns the hub's current DC value into stored records, at most one per cycle. SetupRun borrows
 * pointers to the value and its record, and ProcessBlock reads through them, so a failed set-up
 * leaves record_ null and each step returns early.
 */
#include "processors/data_processor_dc.h"

#include <algorithm>

#include "acquisition/hub/module_signal_hub.h"
#include "instrument/instrument_globals.h"
#include "params/data_cell_type_param.h"
#include "storage/data_buffer_static.h"

DataProcessorDc::DataProcessorDc() = default;
DataProcessorDc::~DataProcessorDc() = default;

bool DataProcessorDc::SetupRun(const void*) {
    FreeRunData();
    processedThisCycle = false;
    finished = true;
    MakeStatistic();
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
    return DcQuietSamples(record_, from, to);
}

void DataProcessorDc::ProcessBlock() {
    if (overloaded || finished || processedThisCycle || record_ == nullptr)
        return;
    trigger.SetFromInput(record_->data_flag ? 1 : 0);
    if (!trigger.IsReady())
        return;
    // Set only once the trigger is ready, so a step without one leaves the cycle open.
    processedThisCycle = true;
    ApplyOverloadStatus();
    const double raw = *value_ * dcScale[0] + dcOffset[0];
    double value = raw;
    if (stat_->n > 1) {
        // A full statistic restarts with the next value: with n = 3 the third value finishes the
        // reading, and the fourth finds count 3, resets and becomes count 1.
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
