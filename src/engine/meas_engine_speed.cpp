// The speed sources and machine groups of a run.

#include <json/json.h>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "acquisition/instrument.h"
#include "core/speed_source_param.h"
#include "engine/hw_modul.h"
#include "engine/meas_engine.h"
#include "platform/code_page.h"
#include "processors/data_processor.h"
#include "processors/speed_groups.h"
#include "processors/speed_sources.h"
#include "system/program_log.h"

namespace {

constexpr int32_t kLevelDefault = -1;

std::wstring compact_json(const r6600::SpeedSourceParam& param) {
    Json::Value node;
    param.WriteJson(node);
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return platform::from_utf8(Json::writeString(builder, node));
}

template <typename T>
const T* as(const r6600::SpeedSourceParam& p) {
    return dynamic_cast<const T*>(&p);
}

}  // namespace

std::shared_ptr<SignalAnalysis::SpeedSource> MeasEngine::CreateSpeedSource(
    const r6600::SpeedSourceParam* param) {
    using namespace SignalAnalysis;
    if (param == nullptr || param->GetType() == r6600::SpeedSourceCommon)
        return nullptr;
    Logger& log = ProgramLog();
    log.Log(kLevelDefault, L"MeasEngine::CreateSpeedSource: %s", compact_json(*param));
    for (const auto& [cached, source] : speedSourceCache) {
        if (source && cached->Equals(*param)) {
            log.Log(kLevelDefault, L"MeasEngine::CreateSpeedSource: already created");
            return source;
        }
    }
    Instrument& inst = instrument();
    std::shared_ptr<SpeedSource> result;
    const auto incompatible = [&] {
        log.Log(kLevelDefault, L"MeasEngine::CreateSpeedSource: error uncompatible params");
    };
    const auto device_of = [&](int32_t moduleIndex) -> HwModul* {
        HwModul* d = moduleIndex >= 0 ? GetModul(inst.GetModule(static_cast<uint32_t>(moduleIndex)))
                                      : nullptr;
        if (d == nullptr)
            log.Log(kLevelDefault, L"MeasEngine::CreateSpeedSource error: hw module not found");
        return d;
    };
    try {
        switch (param->GetType()) {
            case r6600::SpeedSourceNoSpeed:
                result = std::make_shared<ValueSpeedSource>(0.0);
                break;
            case r6600::SpeedSourceValue:
                if (const auto* v = as<r6600::SpeedSourceValueParam>(*param))
                    result = std::make_shared<ValueSpeedSource>(v->value);
                else
                    incompatible();
                break;
            case r6600::SpeedSourceDc: {
                const auto* dc = as<r6600::SpeedSourceDcParam>(*param);
                if (dc == nullptr || inst.dcPerModule == 0) {
                    incompatible();
                    break;
                }
                const int32_t per = static_cast<int32_t>(inst.dcPerModule);
                const int32_t module = dc->channel / per;
                const int32_t channel = dc->channel % per;
                log.Log(kLevelDefault,
                        L"MeasEngine::CreateSpeedSource DC: dcChannel = %d, addr = %d, "
                        L"modulChannel = %d",
                        dc->channel, module, channel);
                auto source = std::make_shared<DcSpeedSource>(channel);
                if (HwModul* d = device_of(module)) {
                    d->AddDcListener(source, channel);
                    result = source;
                }
                break;
            }
            case r6600::SpeedSourceAcSignal: {
                const auto* ac = as<r6600::SpeedSourceAcSignalParam>(*param);
                if (ac == nullptr || inst.acPerModule == 0) {
                    incompatible();
                    break;
                }
                const int32_t per = static_cast<int32_t>(inst.acPerModule);
                const int32_t module = ac->channel / per;
                const int32_t channel = ac->channel % per;
                log.Log(kLevelDefault,
                        L"MeasEngine::CreateSpeedSource AC: acChannel = %d, addr = %d, "
                        L"modulChannel = %d",
                        ac->channel, module, channel);
                auto source = std::make_shared<AcSignalSpeedSource>(channel);
                if (HwModul* d = device_of(module)) {
                    d->AddSignalListener(source, channel);
                    result = source;
                }
                break;
            }
            case r6600::SpeedSourceTacho: {
                const auto* t = as<r6600::SpeedSourceTachoParam>(*param);
                if (t == nullptr) {
                    incompatible();
                    break;
                }
                log.Log(kLevelDefault, L"MeasEngine::CreateSpeedSource Tacho: addr = %d", t->board);
                auto source = std::make_shared<TachoSpeedSource>();
                if (HwModul* d = device_of(t->board)) {
                    d->AddTachoListener(source, 0);
                    result = source;
                }
                break;
            }
            case r6600::SpeedSourceServer: {
                const auto* s = as<r6600::SpeedSourceServerParam>(*param);
                if (s == nullptr) {
                    incompatible();
                    break;
                }
                log.Log(kLevelDefault, L"MeasEngine::CreateSpeedSource server: id = %d", s->id);
                auto source = std::make_shared<ValueSpeedSource>();
                serverSpeedSources[s->id] = source;
                result = source;
                break;
            }
            default:
                // The spectrum kinds need the velocity-spectrum processors of the online
                // points, which this build does not have yet.
                log.Log(kLevelDefault,
                        L"MeasEngine::CreateSpeedSource error: spectrum dp not created");
                break;
        }
    } catch (...) {
        log.Log(kLevelDefault, L"MeasEngine::CreateSpeedSource: unknown error");
        result.reset();
    }
    log.Log(kLevelDefault, result ? L"MeasEngine::CreateSpeedSource: created"
                                  : L"MeasEngine::CreateSpeedSource: not created");
    speedSourceCache.emplace_back(param->Clone(), result);
    return result;
}

std::shared_ptr<SignalAnalysis::SpeedDetectionGroup> MeasEngine::CreateSpeedDetectionGroup(
    int32_t machineId, int32_t position) {
    ProgramLog().Log(kLevelDefault,
                     L"MeasEngine::CreateSpeedDetectionGroup machine id %d, multiplex %d",
                     machineId, position);
    auto group = std::make_shared<SignalAnalysis::SpeedDetectionGroup>(machineId, false, true);
    for (auto& d : devices) {
        if (d->GetPosition() != position)
            continue;
        for (DataProcessor* p : d->GetProcessors())
            p->AddToSpeedDetectionGroup(group.get());
    }
    return group;
}

std::shared_ptr<SignalAnalysis::TresholdGroup> MeasEngine::CreateTresholdGroup(int32_t machineId) {
    ProgramLog().Log(kLevelDefault, L"MeasEngine::CreateTresholdGroup machine id %d", machineId);
    auto group = std::make_shared<SignalAnalysis::TresholdGroup>(machineId, false, true);
    for (DataProcessor* p : processors)
        p->AddToTresholdGroup(group.get());
    return group;
}
