/*
 * Reduces a block to the extremes of each window and keeps the order in which they came. Setup
 * checks first, then fills output_ and points its samples at buffer_. Process reads through
 * output_.source, so the source stage must still exist and already hold its new block. The source
 * length is checked on each call because the output block was sized from it.
 */
#include "dsp/qvmx_processor.h"

#include <limits>

bool QvmxProcessor::Setup(const FilterStageInfo& source, int32_t factor) {
    // The upper bound keeps 2 * factor inside an int, and the factor tests come first so that the
    // modulo never divides by zero.
    if (factor < 1 || factor > std::numeric_limits<int32_t>::max() / 2 || source.length < 0 ||
        source.length % (2 * factor) != 0)
        return false;
    // A ratio of 6/1 with factor 3 becomes 2/1; 1/4 becomes 1/12.
    const bool divide_up = source.up % factor == 0;
    if (!divide_up &&
        static_cast<int64_t>(source.down) * factor > std::numeric_limits<int32_t>::max())
        return false;

    output_.Assign(source);
    output_.qvmx_factor = factor;
    if (divide_up)
        output_.up /= factor;
    else
        output_.down *= factor;
    buffer_.assign(static_cast<std::size_t>(source.length / factor), 0.0);
    output_.samples = buffer_.data();
    output_.length = static_cast<int32_t>(buffer_.size());
    source_length_ = source.length;
    window_ = 2 * factor;
    counter_ = 0;
    min_index_ = 0;
    max_index_ = 0;
    first_out_ = 0.0;
    second_out_ = 0.0;
    return true;
}

bool QvmxProcessor::Process() {
    const FilterStageInfo* source = output_.source;
    if (source == nullptr || source->samples == nullptr || source->length != source_length_ ||
        window_ == 0)
        return false;
    const double* in = source->samples;
    double* out = output_.samples;
    int32_t p = 0;
    for (int32_t k = 0; k < source_length_; ++k) {
        const double x = in[k];
        if (counter_ == 0) {
            minimum_ = std::numeric_limits<double>::max();
            maximum_ = -std::numeric_limits<double>::max();
        }
        if (x < minimum_) {
            minimum_ = x;
            min_index_ = counter_;
        }
        if (x > maximum_) {
            maximum_ = x;
            max_index_ = counter_;
        }
        if (++counter_ < window_)
            continue;
        // With factor 2, the samples 3, 1, 5, 2 have their minimum at 1 and their maximum at 2, so
        // 1, 5 is written.
        if (min_index_ < max_index_) {
            first_out_ = minimum_;
            second_out_ = maximum_;
        } else {
            first_out_ = maximum_;
            second_out_ = minimum_;
        }
        // The length is a whole number of windows, so p + 1 stays inside the block.
        out[p] = first_out_;
        out[p + 1] = second_out_;
        p += 2;
        counter_ = 0;
    }
    return true;
}
