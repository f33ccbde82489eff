#pragma once
// QvmxProcessor: the peak-pair stage of the Qvmx measurements (low-speed bearing
// evaluation), which look at a signal's extremes rather than its average. Each window of
// 2 x factor source samples becomes two output samples, its minimum and its maximum in the
// order in which they occurred (equal values keep their first position; a window whose
// extremes share a position writes the maximum first). The output runs at rate / factor.
//
// Its output describes the source with qvmx_factor = factor (rate unchanged, so the
// effective rate is rate / qvmx_factor), the rate ratio divided by the factor and a block of
// source length / factor samples. The window state carries across blocks; the source's block
// length must be a multiple of 2 x factor, so that every block fills its output exactly.
//
// Setup allocates; Process does not. Held by shared ownership in a channel chain; used on the
// measurement-loop thread of the device that owns the chain.

#include <cstdint>
#include <vector>

#include "dsp/filter_stage_info.h"

class QvmxProcessor {
  public:
    QvmxProcessor() { output_.Reset(); }
    QvmxProcessor(const QvmxProcessor&) = delete;
    QvmxProcessor& operator=(const QvmxProcessor&) = delete;

    // Describes the output and allocates its block. False, with nothing built, for a factor
    // below 1, a source block that is not a whole number of windows, or a rate ratio beyond
    // 32 bits.
    bool Setup(const FilterStageInfo& source, int32_t factor);
    // One block of the source. False without a set-up or for a source block of another
    // length.
    bool Process();

    const FilterStageInfo* Source() const { return output_.source; }
    int32_t Factor() const { return output_.qvmx_factor; }
    const FilterStageInfo& Output() const { return output_; }

  private:
    FilterStageInfo output_;
    std::vector<double> buffer_;
    int32_t source_length_ = 0;
    int32_t window_ = 0;
    int32_t counter_ = 0;
    double minimum_ = 0.0;
    double maximum_ = 0.0;
    int32_t min_index_ = 0;
    int32_t max_index_ = 0;
    double first_out_ = 0.0;
    double second_out_ = 0.0;
};
