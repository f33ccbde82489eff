#include "dsp/interpolation_stage.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/dsp/dsp_vector.h"
#include "platform/dsp/multirate.h"

namespace {

bool fits_32(int64_t value) {
    return value <= std::numeric_limits<int32_t>::max();
}

}  // namespace

bool InterpolationStage::Setup(const FilterStageInfo& input, int32_t factor) {
    if (factor < 1)
        return false;
    const int64_t new_length = input.length > 0 ? static_cast<int64_t>(input.length) * factor : 0;
    const int32_t input_rate = input.SelectedRate();
    const bool divide_down = input.down % factor == 0;
    if (!fits_32(new_length) || !fits_32(static_cast<int64_t>(input_rate) * factor) ||
        (!divide_down && !fits_32(static_cast<int64_t>(input.up) * factor)))
        return false;

    buffer_.clear();
    buffer_.shrink_to_fit();
    samples = nullptr;
    length = 0;
    factor_ = factor;
    Assign(input);

    length = static_cast<int32_t>(new_length);
    buffer_.assign(static_cast<std::size_t>(length), 0.0);
    samples = buffer_.data();

    SelectedRate() *= factor;
    if (divide_down)
        down /= factor;
    else
        up *= factor;
    phase = 0;
    return true;
}

bool InterpolationStage::Process() {
    if (source == nullptr || source->samples == nullptr || source->length < 0)
        return false;
    const std::size_t factor = static_cast<std::size_t>(factor_);
    const std::size_t place = phase >= 0 && phase < factor_ ? static_cast<std::size_t>(phase) : 0;
    const std::size_t inputs =
        std::min(static_cast<std::size_t>(source->length), buffer_.size() / factor);
    if (!platform::up_sample(source->samples, inputs, buffer_.data(), buffer_.size(), factor,
                             place))
        return false;
    platform::multiply_constant(buffer_.data(), static_cast<double>(factor_), buffer_.data(),
                                inputs * factor);
    return true;
}
