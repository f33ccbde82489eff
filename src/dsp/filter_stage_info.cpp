#include "dsp/filter_stage_info.h"

void FilterStageInfo::Reset() {
    const FilterStageInfo* kept_source = source;
    double* kept_samples = samples;
    const int32_t kept_length = length;
    *this = FilterStageInfo();
    source = kept_source;
    samples = kept_samples;
    length = kept_length;
}

void FilterStageInfo::Assign(const FilterStageInfo& other) {
    double* kept_samples = samples;
    const int32_t kept_length = length;
    *this = other;
    source = &other;
    samples = kept_samples;
    length = kept_length;
}
