#include "dsp/fir_stage.h"

#include <algorithm>

#include "dsp/decimation_fir_tables.h"
#include "params/standard_ranges.h"

bool FirStage::Setup(const FilterStageInfo& input, int32_t factor) {
    if (factor < 1 || input.SelectedRate() <= 0 || input.length < 0)
        return false;
    buffer_.clear();
    buffer_.shrink_to_fit();
    samples = nullptr;
    Assign(input);
    length = input.length;
    buffer_.assign(static_cast<std::size_t>(length), 0.0);
    samples = buffer_.data();

    const int32_t low_rate = SelectedRate() / factor;
    const float limit = r6600::is_high_sample_rate(low_rate) ? 90000.0f
                                                             : static_cast<float>(low_rate) / 2.56f;
    float& corner = UpperCorner();
    corner = std::min(corner, limit);

    taps_ = decimation_fir_taps(factor);
    state_.Init(taps_.data(), static_cast<int32_t>(taps_.size()));
    const int64_t half = static_cast<int64_t>(taps_.size() / 2);
    delay += static_cast<int32_t>(half * down / std::max(up, 1));
    return true;
}

bool FirStage::Process() {
    if (source == nullptr || source->samples == nullptr)
        return false;
    return ProcessFrom(source->samples, source->length);
}

bool FirStage::ProcessFrom(const double* block, int32_t count) {
    if (block == nullptr || count != length)
        return false;
    return state_.Filter(block, samples, count);
}
