#include "dsp/filter_interpolator.h"

bool FilterInterpolator::Setup(const FilterStageInfo& source, int32_t factor) {
    if (!up_.Setup(source, factor) || !fir_.Setup(up_, factor))
        return false;
    fast_.Free();
    if (form_ == FilterForm::Fast)
        return fast_.Init(fir_.Taps().data(), fir_.Taps().size(), static_cast<size_t>(factor),
                          static_cast<double>(factor));
    return true;
}

bool FilterInterpolator::Process() {
    if (form_ == FilterForm::Plain)
        return up_.Process() && fir_.ProcessFrom(up_.samples, up_.length);
    const FilterStageInfo* source = up_.source;
    if (source == nullptr || source->samples == nullptr || source->length < 0)
        return false;
    return fast_.Filter(source->samples, static_cast<size_t>(source->length), fir_.samples,
                        static_cast<size_t>(fir_.length), static_cast<size_t>(up_.phase));
}
