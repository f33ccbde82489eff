#include "processors/waveform_request.h"

#include <algorithm>

#include "acquisition/hub/module_signal_hub.h"
#include "core/meas_param_limits.h"
#include "params/data_cell_type_param.h"
#include "params/standard_ranges.h"

SignalRequest waveform_request(const r6600::DataCellTypeParam& params, const ModuleSignalHub* hub,
                               uint8_t channel, int32_t integration) {
    SignalRequest request;
    request.channel = channel;
    request.integration = integration;
    const float* qvmxFs = params.GetQvmxFsPtr();
    const int32_t fs = qvmxFs != nullptr ? r6600::trunc_saturated(*qvmxFs) : 0;
    if (qvmxFs != nullptr) {
        request.rate = hub != nullptr ? hub->GetSampleRate() : 0;
        request.f2 = static_cast<float>(request.rate);
        request.f1 = static_cast<float>(params.GetHighpassFrequency());
        request.qvmx_factor = fs > 0 ? request.rate / fs : 0;
    } else {
        request.rate = params.GetSampleRate();
        request.f1 = static_cast<float>(params.GetHighpassFrequency());
        request.f2 = static_cast<float>(params.GetLowpassFrequency());
    }
    if (params.IsEnvelope()) {
        request.envelope = true;
        request.env_rate = qvmxFs != nullptr ? fs : params.GetSampleRate();
        request.env_f2 = static_cast<float>(request.env_rate);
    }
    return request;
}

int32_t revolution_target(const r6600::DataCellTypeParam& params) {
    const int32_t* count = params.GetSampleCountPtr();
    const r6600::MeasParamLimits& limits = r6600::meas_param_limits();
    const int32_t requested = count != nullptr ? *count : limits.minTriggers;
    return std::clamp(requested, limits.minTriggers,
                      std::max(limits.minTriggers, limits.maxTriggers));
}

int32_t revolution_length_limit(int32_t revolutions, int32_t rate) {
    constexpr int64_t kCap = 819200;
    const int64_t perRevolution = 2 * static_cast<int64_t>(std::max(rate, 0));
    return static_cast<int32_t>(std::clamp<int64_t>(revolutions * perRevolution, 0, kCap));
}

bool request_channel_pair(ModuleSignalHub* hub, const r6600::DataCellTypeParam& params,
                          const std::vector<uint8_t>& channels, const std::vector<int32_t>& orders,
                          const SignalTap*& tap) {
    tap = nullptr;
    if (hub == nullptr || channels.size() < 2)
        return false;
    const auto order = [&](std::size_t i) {
        return i < orders.size() ? std::max(orders[i], 0) : 0;
    };
    SignalRequest first = waveform_request(params, hub, channels[0], order(0));
    SignalRequest second = waveform_request(params, hub, channels[1], order(1));
    return hub->GetFilteredSignal(&first, &second, tap) && tap != nullptr &&
           tap->second_samples != nullptr;
}
