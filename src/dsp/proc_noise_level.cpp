#include "dsp/proc_noise_level.h"

#include <cmath>
#include <stdexcept>

#include "core/definitions.h"
#include "dsp/band_evaluator.h"

namespace SignalAnalysis {

ProcNoiseLevel::ProcNoiseLevel(const BandEvaluator* evaluator,
                               std::vector<r6600::LevelLine>* output, double offset_1,
                               double offset_2, double band_low, double band_high)
    : evaluator_(evaluator),
      output_(output),
      offset_1_(offset_1),
      offset_2_(offset_2),
      band_low_(band_low),
      band_high_(band_high) {}

void ProcNoiseLevel::Run() {
    if (output_ != nullptr)
        output_->clear();
    try {
        noise_ = evaluator_->Percentile(3, 4, band_low_, band_high_);
    } catch (const std::out_of_range&) {
        noise_ = 0.0;
        return;
    }
    const double highest = evaluator_->Max();
    // No level in dB without a noise floor and a line above it (never a NaN or infinity).
    const bool measurable = noise_ > 0.0 && highest > 0.0 && std::isfinite(noise_ / highest);
    const double level = measurable ? 20.0 * std::log10(noise_ / highest) : r6600::invalid_double();
    if (output_ == nullptr)
        return;
    const auto above = [&](double offset) {
        return measurable ? level + offset : r6600::invalid_double();
    };
    output_->push_back({level, 0});
    output_->push_back({above(offset_1_), 1});
    output_->push_back({above(offset_2_), 2});
}

}  // namespace SignalAnalysis
