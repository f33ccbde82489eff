#pragma once
// What the spectrum and zoom-spectrum processors share at their run set-up: the averaging
// plan of the item (averaging mode, overlap, duration limit and the averages of a reading)
// and the averagers it asks for, and whether the module runs the bump test with a
// background capture.

#include <cstdint>
#include <memory>

class PhaseAverager;
namespace SignalAnalysis {
class AvgSpec;
}
namespace r6600 {
class DataCellTypeParam;
}

struct SpectrumRunPlan {
    int32_t mode = 0;       // the averaging mode
    uint8_t overlap = 0;    // percent
    int64_t duration = 0;   // 100-ns units; 0: none
    uint32_t averages = 1;  // the averages of a reading (1 with a duration limit)
};

SpectrumRunPlan plan_spectrum_run(const r6600::DataCellTypeParam& params);

// A missing spectrum averager is made: a minimum/maximum/average averager for a
// duration-limited reading, else the kind of the averaging mode; then it is set up for
// `length` values.
void prepare_spectrum_averager(std::unique_ptr<SignalAnalysis::AvgSpec>& averager,
                               const SpectrumRunPlan& plan, int32_t averagingMode, int32_t length);
// A missing phase averager is made (no restart after N; always summing with a duration
// limit), then set up for `length` lines.
void prepare_phase_averager(std::unique_ptr<PhaseAverager>& averager, const SpectrumRunPlan& plan,
                            int32_t length);

// The module of the item runs the bump test with a background capture: a level trigger
// (trigger mode 3) with the background option on.
bool module_takes_background(const r6600::DataCellTypeParam& params);
// The item's low-pass corner for a signal at `rate` (its upper band limit); 0 for none, when
// the limit is at or above the rate.
float spectrum_low_pass(const r6600::DataCellTypeParam& params, int32_t rate);
// The trigger mode of the item's module (1 without a module): the overlap rule's mode.
int32_t module_trigger_mode(const r6600::DataCellTypeParam& params);
