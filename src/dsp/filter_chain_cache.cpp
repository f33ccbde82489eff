#include "dsp/filter_chain_cache.h"

void FilterChainCache::Setup(const FilterStageInfo& source) {
    decimators_.Clear();
    high_passes_.Clear();
    low_passes_.Clear();
    head_.Assign(source);
    head_.env_rate = source.CurrentRate();
    head_.envelope = true;
    head_.env_f1 = 0.0f;
    head_.env_integration = 0;
    head_.env_f2 = static_cast<float>(head_.env_rate);
    buffer_.assign(static_cast<std::size_t>(source.length > 0 ? source.length : 0), 0.0);
    head_.samples = buffer_.data();
    head_.length = static_cast<int32_t>(buffer_.size());
    follower_.Init(head_.env_rate);
    decimators_.Setup(&head_);
}

bool FilterChainCache::GetStage(const SignalRequest& request, const IntegrationGains& gains,
                                const FilterStageInfo*& out) {
    if (request.channel != head_.channel)
        return false;
    const FilterStageInfo* stage = &head_;
    if (head_.env_rate != request.env_rate && !decimators_.GetChain(request.env_rate, stage))
        return false;
    if (request.env_f1 != 0.0f) {
        if (const FilterStageInfo* high_pass =
                high_passes_.Get(*stage, request.env_f1, request.env_integration, gains))
            stage = high_pass;
    }
    if (request.env_f2 != 0.0f && request.env_f2 < static_cast<float>(request.env_rate) / 2.5f) {
        if (const FilterStageInfo* low_pass = low_passes_.Get(*stage, request.env_f2, 0, gains))
            stage = low_pass;
    }
    out = stage;
    return true;
}

void FilterChainCache::Process() {
    const FilterStageInfo* source = head_.source;
    if (source != nullptr && source->samples != nullptr && source->length == head_.length) {
        for (int32_t k = 0; k < head_.length; ++k)
            head_.samples[k] = follower_.Step(source->samples[k]);
    }
    decimators_.ProcessAll();
    high_passes_.ProcessAll();
    low_passes_.ProcessAll();
}
