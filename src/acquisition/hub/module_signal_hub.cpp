#include "acquisition/hub/module_signal_hub.h"

#include <algorithm>
#include <limits>

#include "acquisition/device/device_frame_pipeline.h"
#include "core/meas_param_limits.h"
#include "params/standard_ranges.h"
#include "storage/recording_format.h"

namespace {

// An integrating request's high-pass corner inside what integration allows: raised to the
// lowest corner of its kind, lowered to the highest. Plain requests keep theirs.
void clamp_integrating_corner(float& corner, int32_t integration) {
    const r6600::MeasParamLimits& limits = r6600::meas_param_limits();
    if (integration == 1)
        corner = std::max(corner, limits.integrationFminSingle);
    else if (integration == 2)
        corner = std::max(corner, limits.integrationFminDouble);
    else
        return;
    corner = std::min(corner, limits.integrationFmax);
}

void clamp_request(SignalRequest& request) {
    clamp_integrating_corner(request.f1, request.integration);
    clamp_integrating_corner(request.env_f1, request.env_integration);
}

}  // namespace

void ModuleSignalHub::Setup(DeviceFramePipeline& pipeline,
                            const r6600::RecordingFormat& source_format, int32_t mode_code,
                            int32_t trigger) {
    Clear();
    pipeline_ = &pipeline;
    source_format_ = &source_format;
    mode = mode_code;
    mode_above_2 = mode_code != 0 && mode_code != 1 && mode_code != 2;
    free_running = mode_code == 0;
    trigger_parameter = free_running ? 0 : trigger;
    data_flag = false;
    block_speed = 0.0;
    speed_valid = pipeline.MeasuresSpeed();

    const BoardFrameDecoder& decoder = pipeline.GetDecoder();
    block_length_ = std::max(pipeline.GetSamplesPerBlock(), 0);
    const int32_t base_rate = pipeline.GetSampleRate();
    for (int32_t c = 0; c < kChannelCount; ++c) {
        chains_.push_back(std::make_unique<ChannelChain>());
        chains_.back()->Setup(&decoder.GetFormat(), base_rate, static_cast<uint8_t>(c),
                              pipeline.GetChannelSamples(c), block_length_);
    }
    mark_track_ = pipeline.GetMarkTrack();
    speed_track_ = decoder.GetSpeeds();
    trigger_registry_.Setup(mark_track_, decoder.GetProcessedPulses(), block_length_);
}

void ModuleSignalHub::Clear() {
    taps_.clear();
    positions_.clear();
    octave_banks_.clear();
    spectrum_monitors_.clear();
    dc_record_.reset();
    chains_.clear();
    trigger_registry_.Setup(nullptr, nullptr, 0);
    mark_track_ = nullptr;
    speed_track_ = nullptr;
    block_length_ = 0;
    sample_index_ = 0;
}

void ModuleSignalHub::Cycle() {
    sample_index_ = 0;
    ++cycle_count_;
    for (const auto& chain : chains_)
        chain->Process();
    trigger_registry_.Update();

    bool flag = free_running;
    if (!flag && mark_track_ != nullptr)
        flag = std::find(mark_track_, mark_track_ + block_length_, uint8_t{1}) !=
               mark_track_ + block_length_;
    data_flag = flag;
    if (dc_record_)
        dc_record_->data_flag = flag;

    for (const auto& position : positions_) {
        position->counter = 0;
        position->stage_index = 0;
        position->ready_count = 0;
        position->ready = true;
        ++position->cycle;
    }
    for (const auto& bank : octave_banks_)
        bank->Process();
    if (speed_track_ != nullptr && block_length_ > 0)
        block_speed = speed_track_[0];
    for (const auto& entry : spectrum_monitors_) {
        ChannelSpectrumMonitor* monitor = entry.monitor.get();
        if (!ValidChannel(monitor->Channel()))
            continue;  // a monitor asked for before the run set-up
        const FilterStageInfo& root = chains_[static_cast<std::size_t>(monitor->Channel())]->Root();
        if (root.samples != nullptr)
            monitor->Push(root.samples, block_length_);
    }
}

bool ModuleSignalHub::ServeTap(const FilterStageInfo& first, const FilterStageInfo* second,
                               const SignalTap*& tap) {
    std::shared_ptr<const TriggerConnector> connector = trigger_registry_.GetConnector(first);
    if (!connector)
        return false;
    tap = FindOrAddTap(first, second, std::move(connector));
    return true;
}

const SignalTap* ModuleSignalHub::FindOrAddTap(const FilterStageInfo& first,
                                               const FilterStageInfo* second,
                                               std::shared_ptr<const TriggerConnector> connector) {
    for (const auto& tap : taps_) {
        if (tap->first_stage == &first && tap->second_stage == second &&
            tap->marks_a == connector->marks_a && tap->marks_b == connector->marks_b)
            return tap.get();
    }
    auto position = std::find_if(positions_.begin(), positions_.end(), [&](const auto& p) {
        return p->down == first.down && p->up == first.up;
    });
    if (position == positions_.end()) {
        auto made = std::make_unique<SamplePosition>();
        made->down = first.down;
        made->up = first.up;
        positions_.push_back(std::move(made));
        position = positions_.end() - 1;
    }
    auto tap = std::make_unique<SignalTap>();
    tap->length = first.length;
    tap->first_stage = &first;
    tap->second_stage = second;
    tap->first_samples = first.samples;
    tap->second_samples = second != nullptr ? second->samples : nullptr;
    tap->marks_a = connector->marks_a;
    tap->marks_b = connector->marks_b;
    tap->marks = free_running ? tap->marks_b : tap->marks_a;
    tap->position = position->get();
    tap->connector = std::move(connector);
    taps_.push_back(std::move(tap));
    return taps_.back().get();
}

bool ModuleSignalHub::GetFilteredSignal(SignalRequest* request, SignalRequest* second,
                                        const SignalTap*& tap) {
    if (request == nullptr)
        return false;
    clamp_request(*request);
    if (!ValidChannel(request->channel))
        return false;
    const FilterStageInfo* first_stage = nullptr;
    if (!chains_[request->channel]->GetStage(*request, first_stage))
        return false;
    const FilterStageInfo* second_stage = nullptr;
    if (second != nullptr) {
        if (!ValidChannel(second->channel))
            return false;
        clamp_request(*second);
        if (!chains_[second->channel]->GetStage(*second, second_stage))
            return false;
    }
    return ServeTap(*first_stage, second_stage, tap);
}

bool ModuleSignalHub::GetZoomSignal(const SignalRequest* request, const SignalTap*& tap) {
    if (request == nullptr || !ValidChannel(request->channel))
        return false;
    const FilterStageInfo* i_stage = nullptr;
    const FilterStageInfo* q_stage = nullptr;
    if (!chains_[request->channel]->GetZoomStages(*request, i_stage, q_stage))
        return false;
    return ServeTap(*i_stage, q_stage, tap);
}

bool ModuleSignalHub::GetOctaveBank(SignalRequest* request, const OctaveRequest& octave,
                                    const SignalTap*& tap, OctaveFilterBank*& bank) {
    const SignalTap* served = nullptr;
    if (!GetFilteredSignal(request, nullptr, served))
        return false;
    tap = served;
    for (const auto& existing : octave_banks_) {
        if (existing->Matches(served->first_samples, served->length, octave)) {
            bank = existing.get();
            return true;
        }
    }
    auto made = std::make_unique<OctaveFilterBank>();
    if (!made->Setup(served->first_samples, served->length, octave)) {
        bank = nullptr;
        return false;
    }
    octave_banks_.push_back(std::move(made));
    bank = octave_banks_.back().get();
    return true;
}

bool ModuleSignalHub::GetDcValue(int32_t channel, const double*& value, DcValueRecord*& record) {
    if (pipeline_ == nullptr || channel < 0 || channel >= kChannelCount)
        return false;
    if (!dc_record_) {
        dc_record_ = std::make_unique<DcValueRecord>();
        dc_record_->data_flag = data_flag;
        for (int32_t c = 0; c < kChannelCount; ++c)
            dc_record_->values[static_cast<std::size_t>(c)] =
                pipeline_->GetDecoder().GetDcValueAddress(c);
    }
    value = dc_record_->values[static_cast<std::size_t>(channel)];
    record = dc_record_.get();
    return true;
}

int32_t ModuleSignalHub::GetSampleRate() const {
    return chains_.empty() ? 0 : chains_.front()->Root().rate;
}

ChannelSpectrumMonitor* ModuleSignalHub::GetSpectrumMonitor(const SpeedCheckSettings& settings) {
    for (const auto& entry : spectrum_monitors_)
        if (entry.settings.Equals(settings))
            return entry.monitor.get();
    const SpeedSearch search{settings.expected_speed, settings.tolerance_percent,
                             settings.resolution};
    spectrum_monitors_.push_back({settings, std::make_unique<ChannelSpectrumMonitor>(
                                                search, GetSampleRate(), settings.channel & 3)});
    return spectrum_monitors_.back().monitor.get();
}

bool ModuleSignalHub::DescribeRate(int32_t rate, FilterStageInfo& out) const {
    if (chains_.empty())
        return false;
    // The root's description without its block: the stages are built to be described,
    // never run.
    FilterStageInfo root = chains_.front()->Root();
    root.samples = nullptr;
    DecimatorStore store;
    store.Setup(&root);
    const FilterStageInfo* stage = nullptr;
    if (!store.GetChain(rate, stage))
        return false;
    out = *stage;
    out.source = nullptr;
    out.samples = nullptr;
    return true;
}

bool ModuleSignalHub::GetTriggerConnectorForRate(
    int32_t rate, std::shared_ptr<const TriggerConnector>& connector) {
    connector = nullptr;
    FilterStageInfo stage;
    if (!DescribeRate(rate, stage))
        return false;
    connector = trigger_registry_.GetConnector(stage);
    return connector != nullptr;
}

int32_t ModuleSignalHub::ConvertCountToRate(int32_t rate, int32_t count) {
    FilterStageInfo stage;
    if (!DescribeRate(rate, stage) || stage.down <= 0)
        return 0;
    return r6600::clamp_to_int32(static_cast<int64_t>(count) * stage.up / stage.down);
}

float ModuleSignalHub::GetSettlingTime() const {
    float seconds = 1.0f;
    for (const auto& chain : chains_)
        seconds = std::max(seconds, chain->GetSettlingTime());
    for (const auto& bank : octave_banks_)
        seconds = std::max(seconds, bank->GetSettlingFactor());
    return seconds;
}

int32_t ModuleSignalHub::GetWarmUpSamples() const {
    int64_t samples = 4 * static_cast<int64_t>(trigger_registry_.MaxDelay());
    for (const auto& entry : spectrum_monitors_)
        samples = std::max<int64_t>(samples, entry.monitor->BlockLength());
    return r6600::clamp_to_int32(samples);
}
