#include "dsp/filter_decimator.h"

#include "platform/dsp/multirate.h"

bool FilterDecimator::Setup(const FilterStageInfo& source, int32_t factor) {
    if (factor < 1 || source.length < 0 || source.length % factor != 0)
        return false;
    if (!fir_.Setup(source, factor) || !output_.Setup(fir_, factor))
        return false;
    fast_.Free();
    if (form_ == FilterForm::Fast)
        return fast_.Init(fir_.Taps().data(), fir_.Taps().size(), static_cast<size_t>(factor));
    return true;
}

bool FilterDecimator::Process() {
    const FilterStageInfo* source = fir_.source;
    if (source == nullptr || source->samples == nullptr || source->length != fir_.length)
        return false;
    const size_t n = static_cast<size_t>(source->length);
    const size_t capacity = static_cast<size_t>(output_.length);
    const size_t factor = static_cast<size_t>(output_.Factor());
    size_t phase = static_cast<size_t>(output_.phase);
    size_t written = 0;
    bool ok;
    if (form_ == FilterForm::Fast) {
        ok = fast_.Filter(source->samples, n, output_.samples, capacity, phase, written);
    } else {
        ok = fir_.Process() &&
             platform::down_sample(fir_.samples, n, output_.samples, capacity, factor, phase,
                                   written);
    }
    output_.phase = static_cast<int32_t>(phase);
    return ok;
}
