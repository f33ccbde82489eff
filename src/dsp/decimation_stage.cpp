/*
 * Derives the description and buffer of a down-sampled block from its input stage, with all checks
 * made before anything changes.
 */
#include "dsp/decimation_stage.h"

#include <cstdint>
#include <limits>

bool DecimationStage::Setup(const FilterStageInfo& input, int32_t factor) {
    if (factor < 1)
        return false;
    const bool divide_up = input.up % factor == 0;
    if (!divide_up &&
        static_cast<int64_t>(input.down) * factor > std::numeric_limits<int32_t>::max())
        return false;

    buffer_.clear();
    buffer_.shrink_to_fit();
    samples = nullptr;
    length = 0;
    factor_ = factor;
    Assign(input);

    length = input.length > 0 ? input.length / factor : 0;
    buffer_.assign(static_cast<std::size_t>(length), 0.0);
    samples = buffer_.data();

    SelectedRate() /= factor;
    // With factor 2, a ratio of 2 / 1 becomes 1 / 1 and 1 / 3 becomes 1 / 6.
    if (divide_up)
        up /= factor;
    else
        down *= factor;
    phase = 0;
    return true;
}
