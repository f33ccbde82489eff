/*
 * Splits one real source block into an in-phase and a quadrature stream at a lower rate. Setup
 * sizes the block buffers and points both heads at them; GetStages asks the two decimator stores
 * for the same rate. Process fills both heads before it runs the stores, because the decimators
 * start from what the heads hold.
 */
#include "dsp/zoom_mixer.h"

#include <numbers>

#include "platform/dsp/dsp_vector.h"
#include "platform/dsp/tone.h"

void ZoomMixer::Setup(const FilterStageInfo& source, double zoom_centre) {
    const int32_t rate = source.CurrentRate();
    const std::size_t n = static_cast<std::size_t>(source.length > 0 ? source.length : 0);
    zoom_centre_ = zoom_centre;
    // A centre of 1000 Hz at a rate of 8000 gives 0.125, an eighth of a turn per sample.
    frequency_ = rate > 0 ? zoom_centre / rate : 0.0;
    phase_ = std::numbers::pi / 2.0;
    cos_.assign(n, 0.0);
    sin_.assign(n, 0.0);
    i_buffer_.assign(n, 0.0);
    q_buffer_.assign(n, 0.0);
    for (auto [head, buffer] : {std::pair{&i_head_, &i_buffer_}, std::pair{&q_head_, &q_buffer_}}) {
        head->Assign(source);
        head->zoom = true;
        head->zoom_centre = zoom_centre;
        head->zoom_rate = rate;
        head->samples = buffer->data();
        head->length = static_cast<int32_t>(n);
    }
    i_decimators_.Setup(&i_head_);
    q_decimators_.Setup(&q_head_);
}

bool ZoomMixer::GetStages(int32_t zoom_rate, const FilterStageInfo*& i_stage,
                          const FilterStageInfo*& q_stage) {
    const FilterStageInfo* i_out = &i_head_;
    const FilterStageInfo* q_out = &q_head_;
    // The caller's pointers are set after both chains are found, so false leaves them untouched.
    if (!i_decimators_.GetChain(zoom_rate, i_out) || !q_decimators_.GetChain(zoom_rate, q_out))
        return false;
    i_stage = i_out;
    q_stage = q_out;
    return true;
}

void ZoomMixer::Process() {
    const FilterStageInfo* source = i_head_.source;
    // The buffers were sized in Setup, so a source of another length since then is not mixed.
    if (source != nullptr && source->samples != nullptr && source->length == i_head_.length) {
        const std::size_t n = cos_.size();
        platform::tone(cos_.data(), sin_.data(), n, 1.0, frequency_, phase_);
        // x times the conjugate oscillator: (x cos theta, -x sin theta).
        platform::multiply(source->samples, cos_.data(), i_head_.samples, n);
        platform::multiply(source->samples, sin_.data(), q_head_.samples, n);
        platform::multiply_constant(q_head_.samples, -1.0, q_head_.samples, n);
    }
    i_decimators_.ProcessAll();
    q_decimators_.ProcessAll();
}
