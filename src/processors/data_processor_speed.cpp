/*
 * Stores the machine speed, scaled by the tacho factor and offset, as a single static value with
 * optional averaging. ProcessBlock waits for the trigger, picks the speed and hands it to Store,
 * which sets processedThisCycle and so blocks further readings until that flag is cleared.
 */
#include "processors/data_processor_speed.h"

#include <algorithm>
#include <cfloat>

#include "acquisition/hub/module_signal_hub.h"
#include "instrument/instrument_globals.h"
#include "params/data_cell_type_param.h"
#include "processors/speed_source.h"
#include "storage/data_buffer_static.h"

DataProcessorSpeed::DataProcessorSpeed() = default;
DataProcessorSpeed::~DataProcessorSpeed() = default;

bool DataProcessorSpeed::SetupRun(const void*) {
    FreeRunData();
    // The item starts out finished, so ProcessBlock does nothing until this flag is cleared.
    finished = true;
    processedThisCycle = false;
    MakeStatistic();
    trigger.Setup(hub == nullptr || hub->free_running || buffer->IsConditionBuffer(), 0, 0);
    return true;
}

int32_t DataProcessorSpeed::TakeQuietSamples(int32_t from, int32_t to) {
    // Steps that would change nothing: nothing more in this cycle.
    if (overloaded || finished || processedThisCycle || hub == nullptr)
        return to;
    // Returning from skips nothing; this test has to match the first one in ProcessBlock, or steps
    // that matter would be passed over.
    return from;
}

void DataProcessorSpeed::ProcessBlock() {
    if (overloaded || finished || processedThisCycle || hub == nullptr)
        return;
    // The module's trigger of this cycle: the hub's data flag.
    if (!trigger.IsReady() && !trigger.Update(hub->data_flag ? 1 : 0))
        return;
    double s = 0.0;
    if (speedSource != nullptr)
        s = speedSource->GetSpeed(hub->SampleIndex());
    else
        s = hub->block_speed;
    // Zero and negative speeds both land here, and a positive nominal speed takes precedence over
    // a measured standstill.
    if (s < DBL_MIN) {
        if (nominalSpeed > 0.0)
            s = nominalSpeed;
        else if (speedAvailable && hub->speed_valid)
            s = 0.0;  // a stopped machine; an unmeasured speed stores nothing
        else
            return;
    }
    Store(s);
}

void DataProcessorSpeed::Store(double speed) {
    processedThisCycle = true;
    ApplyOverloadStatus();
    const double factor = !tachoScale.empty() ? tachoScale[0] : 1.0;
    const double offset = !tachoOffset.empty() ? tachoOffset[0] : 0.0;
    const double raw = speed * factor + offset;
    double value = raw;
    if (stat_->n > 1) {
        // With n = 3 the third value completes the reading, and a fourth starts a new series at
        // count 1.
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
    // The extremes follow the scaled single reading, taken before the statistic step.
    staticBuffer_->UpdateMinMax(raw);
    if (finished)
        WriteResultText();
    staticBuffer_->Unlock();
    AfterStoredBlock();
}
