/*
 * Answers signal requests by moving one stage pointer along a path: it starts at root_, and each
 * step replaces it with the output of a stage that is found or created. Stages are looked up by
 * the address of their source, so two requests share stages exactly as far as their paths agree
 * from the root on. Setup has to come first, as it gives the root its samples and hands it to the
 * decimators. The Get methods only build and look up stages; Process then computes the blocks,
 * list by list.
 */
#include "dsp/channel_chain.h"

#include <algorithm>

#include "params/standard_ranges.h"
#include "storage/recording_format.h"

namespace {

// The entry of the list that matches, else a new one, set up and appended.
template <typename T, typename Match, typename Setup>
T& find_or_add(std::vector<std::unique_ptr<T>>& list, Match matches, Setup setup) {
    // A linear search. The list holds pointers, so the returned reference stays valid when the
    // vector grows later.
    for (const auto& entry : list)
        if (matches(*entry))
            return *entry;
    list.push_back(std::make_unique<T>());
    setup(*list.back());
    return *list.back();
}

}  // namespace

void ChannelChain::Setup(const r6600::RecordingFormat* format, int32_t base_rate, uint8_t channel,
                         double* samples, int32_t block_length) {
    // The old stages go before the root they were built on is described anew.
    Clear();
    format_ = format;
    root_ = FilterStageInfo();
    root_.channel = channel;
    root_.rate = base_rate;
    root_.f2 = static_cast<float>(base_rate);
    root_.samples = samples;
    root_.length = std::max(block_length, 0);
    // The decimators receive the address of root_, so the root has to stay where it is in memory;
    // the deleted copy operations keep it there.
    decimators_.Setup(&root_);
}

void ChannelChain::Clear() {
    // Later stages read earlier ones: the dependants go first.
    zoom_mixers_.clear();
    envelopes_.clear();
    qvmx_stages_.clear();
    low_passes_.Clear();
    high_passes_.Clear();
    interpolators_.clear();
    decimators_.Clear();
}

IntegrationGains ChannelChain::Gains() const {
    if (format_ == nullptr)
        return {};
    return {format_->extraFactors[0], format_->extraFactors[1]};
}

// A request at the base rate gets the root itself and never reaches the decimators.
bool ChannelChain::RateStage(int32_t rate, const FilterStageInfo*& stage) {
    stage = &root_;
    return root_.rate == rate || decimators_.GetChain(rate, stage);
}

void ChannelChain::GetHighPass(const SignalRequest& request, const FilterStageInfo*& stage) {
    // Without a corner there is no high-pass, and the request's integration is then not applied
    // either, because it is part of that stage.
    if (request.f1 == 0.0f)
        return;
    if (const FilterStageInfo* high_pass =
            high_passes_.Get(*stage, request.f1, request.integration, Gains()))
        stage = high_pass;
}

bool ChannelChain::GetStage(const SignalRequest& request, const FilterStageInfo*& out) {
    if (request.channel != root_.channel)
        return false;
    if (request.resample)
        return GetResampledStage(request, out);

    // The walk uses a local pointer, so out stays unchanged on every false return.
    const FilterStageInfo* stage = nullptr;
    if (!RateStage(request.rate, stage))
        return false;
    GetHighPass(request, stage);
    // At a rate of 65536 the limit is 26214.4: an f2 of 20000 gets its own low-pass, while 30000
    // is left to the decimation filters.
    if (request.f2 != 0.0f && request.f2 < static_cast<float>(request.rate) / 2.5f) {
        if (const FilterStageInfo* low_pass = low_passes_.Get(*stage, request.f2, 0, Gains()))
            stage = low_pass;
    }
    // Factors below 2 skip this step. If it fails, the stages created by the earlier steps stay in
    // their lists and can serve later requests.
    if (request.qvmx_factor >= 2 && !GetQvmxStage(request.qvmx_factor, stage))
        return false;
    if (request.envelope && !GetEnvelopeStage(request, stage))
        return false;
    out = stage;
    return true;
}

bool ChannelChain::GetQvmxStage(int32_t factor, const FilterStageInfo*& stage) {
    for (const auto& qvmx : qvmx_stages_) {
        if (qvmx->Source() == stage && qvmx->Factor() == factor) {
            stage = &qvmx->Output();
            return true;
        }
    }
    auto qvmx = std::make_shared<QvmxProcessor>();
    // The processor joins the list only after its set-up succeeded, so a failed one is never found
    // or processed.
    if (!qvmx->Setup(*stage, factor))
        return false;
    qvmx_stages_.push_back(qvmx);
    stage = &qvmx->Output();
    return true;
}

bool ChannelChain::GetEnvelopeStage(const SignalRequest& request, const FilterStageInfo*& stage) {
    // Refers to the source stage itself, not to the pointer, which GetStage replaces below.
    const FilterStageInfo& source = *stage;
    FilterChainCache& envelope = find_or_add(
        envelopes_, [&](const FilterChainCache& e) { return e.Source() == &source; },
        [&](FilterChainCache& e) { e.Setup(source); });
    return envelope.GetStage(request, Gains(), stage);
}

// Only the high-pass step is shared with the main path: low-pass, Qvmx and envelope settings of a
// resampled request are not looked at.
bool ChannelChain::GetResampledStage(const SignalRequest& request, const FilterStageInfo*& out) {
    int32_t standard_rate = 0;
    if (!r6600::standard_range(&request.f2, nullptr, &standard_rate))
        return false;
    const FilterStageInfo* stage = nullptr;
    if (!RateStage(standard_rate, stage))
        return false;
    // When the standard rate already is the requested one, the decimated stage is used directly
    // and no interpolator is created.
    if (stage->rate != request.rate) {
        const FilterStageInfo* source = stage;
        InterpolatorStore& store = find_or_add(
            interpolators_, [&](const InterpolatorStore& s) { return s.Source() == source; },
            [&](InterpolatorStore& s) { s.Setup(source); });
        if (!store.GetChain(request.rate, stage))
            return false;
    }
    GetHighPass(request, stage);
    out = stage;
    return true;
}

bool ChannelChain::GetZoomStages(const SignalRequest& request, const FilterStageInfo*& i_stage,
                                 const FilterStageInfo*& q_stage) {
    if (!request.zoom || request.channel != root_.channel)
        return false;
    // The mixer works on the plain decimated signal; f1, f2 and integration play no part in a zoom
    // request.
    const FilterStageInfo* source = nullptr;
    if (!RateStage(request.rate, source))
        return false;
    ZoomMixer& mixer = find_or_add(
        zoom_mixers_,
        [&](const ZoomMixer& m) {
            return m.Source() == source && m.ZoomCentre() == request.zoom_centre;
        },
        [&](ZoomMixer& m) { m.Setup(*source, request.zoom_centre); });
    return mixer.GetStages(request.zoom_rate, i_stage, q_stage);
}

void ChannelChain::Process() {
    decimators_.ProcessAll();
    for (const auto& store : interpolators_)
        store->ProcessAll();
    // The high-pass of a resampled request reads an interpolator's output, so the stores have to
    // run before this list.
    high_passes_.ProcessAll();
    low_passes_.ProcessAll();
    for (const auto& qvmx : qvmx_stages_)
        qvmx->Process();
    for (const auto& envelope : envelopes_)
        envelope->Process();
    for (const auto& mixer : zoom_mixers_)
        mixer->Process();
}

// Takes the longest time, not the sum: with 6 s from the high-passes and 3 s from an envelope
// chain the answer is 6 s.
float ChannelChain::GetSettlingTime() const {
    float seconds = high_passes_.SettlingTime();
    for (const auto& envelope : envelopes_)
        seconds = std::max(seconds, envelope->GetSettlingTime());
    return seconds;
}
