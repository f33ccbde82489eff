#include "processors/spectrum_run_plan.h"

#include <algorithm>

#include "instrument/instrument.h"
#include "dsp/avg_spec.h"
#include "dsp/phase_averager.h"
#include "params/data_cell_type_param.h"

SpectrumRunPlan plan_spectrum_run(const r6600::DataCellTypeParam& params) {
    SpectrumRunPlan plan;
    plan.mode = params.GetSpecAveragingMode();
    // A module whose every block waits for its own trigger gets no overlap: the kept samples
    // would be older than the trigger and joined to the new ones without their gap.
    plan.overlap = params.GetEffectiveOverlap(module_trigger_mode(params));
    const int64_t d = params.GetWrapperDurationTicks();
    plan.duration = d > 0 ? d : 0;
    const uint32_t* averages = params.GetAveragesPtr();
    plan.averages =
        plan.duration == 0 && averages != nullptr ? std::max<uint32_t>(*averages, 1) : 1;
    return plan;
}

void prepare_spectrum_averager(std::unique_ptr<SignalAnalysis::AvgSpec>& averager,
                               const SpectrumRunPlan& plan, int32_t averagingMode, int32_t length) {
    if (averager == nullptr) {
        if (plan.duration > 0)
            averager = std::make_unique<SignalAnalysis::AvgSpecMinMaxAvg>();
        else
            averager = SignalAnalysis::create_avg_spec(averagingMode);
    }
    averager->keep_single = plan.duration > 0;
    averager->Init(plan.averages, length);
}

void prepare_phase_averager(std::unique_ptr<PhaseAverager>& averager, const SpectrumRunPlan& plan,
                            int32_t length) {
    if (averager == nullptr) {
        averager = std::make_unique<PhaseAverager>();
        averager->restart_after_target = false;
        averager->always_accumulate = plan.duration > 0;
    }
    averager->Init(static_cast<int32_t>(plan.averages), length);
}

bool module_takes_background(const r6600::DataCellTypeParam& params) {
    InstrumentModule* module = instrument().GetModuleOfDefinition(params);
    return module != nullptr && module->runBoard.triggerMode == 3 && module->bumpFlag != 0;
}

float spectrum_low_pass(const r6600::DataCellTypeParam& params, int32_t rate) {
    // A standard range's own top is filtered too: without the low-pass the top tenth of its
    // lines would read up to 5.7 dB above it. The hub adds no stage for a corner at or above
    // rate / 2.5, which the decimation filters already guarantee.
    const float f2 = static_cast<float>(params.GetLowpassFrequency());
    return f2 >= static_cast<float>(rate) ? 0.0f : f2;
}

int32_t module_trigger_mode(const r6600::DataCellTypeParam& params) {
    InstrumentModule* module = instrument().GetModuleOfDefinition(params);
    return module != nullptr ? module->runBoard.triggerMode : 1;
}
