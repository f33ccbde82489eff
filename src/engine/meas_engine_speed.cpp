// The speed sources and machine groups of a run.

#include <json/json.h>

#include <functional>
#include <memory>
#include <optional>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "instrument/instrument.h"
#include "core/data_type_codes.h"
#include "core/speed_source_param.h"
#include "core/unit.h"
#include "engine/hw_modul.h"
#include "engine/meas_engine.h"
#include "params/cell_settings.h"
#include "params/data_cell.h"
#include "params/data_cell_type_param.h"
#include "platform/code_page.h"
#include "processors/data_processor.h"
#include "processors/data_processor_spec.h"
#include "processors/data_processor_tevra.h"
#include "processors/data_processor_ulmex.h"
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

// The type code and the class of an object can disagree, so callers test the result: it is null
// when the object is of another class. The pointer refers to p itself and lasts no longer than p.
template <typename T>
const T* as(const r6600::SpeedSourceParam& p) {
    return dynamic_cast<const T*>(&p);
}

// The parameter's input index, when it is of that kind.
template <typename T, int32_t T::*index>
std::optional<int32_t> index_of(const r6600::SpeedSourceParam& p) {
    // Type and member are template arguments, so each instantiation is a plain function of one
    // signature that the index column of kListeningKinds can point to. A parameter of another
    // class yields no value rather than a misleading 0.
    const T* typed = as<T>(p);
    return typed != nullptr ? std::optional<int32_t>(typed->*index) : std::nullopt;
}

// A source on one input of a module and how the module's device feeds it.
struct Listening {
    // Nothing is connected until listen is called, so a source whose module is not found can
    // simply be dropped.
    std::shared_ptr<SignalAnalysis::SpeedSource> source;
    std::function<void(HwModul&)> listen;
};

// The kinds of speed source that listen to one input of a module's device. The parameter
// names the input by its global index: input i is input i % n of module i / n, n the
// instrument's inputs of the kind per module; a kind without that count (the tacho) names
// the module, whose one input it is.
struct ListeningKind {
    int32_t type;
    const wchar_t* name;       // of the kind in the log line
    const wchar_t* indexName;  // of the global index in the log line; null without a count
    uint32_t Instrument::*perModule;
    std::optional<int32_t> (*index)(const r6600::SpeedSourceParam&);
    Listening (*make)(int32_t channel);
};

// A further kind that listens to one input needs just a row here, because CreateSpeedSource sends
// types without a case of their own to this table. The types must differ: the search takes the
// first match.
const ListeningKind kListeningKinds[] = {
    {r6600::SpeedSourceDc, L"DC", L"dcChannel", &Instrument::dcPerModule,
     &index_of<r6600::SpeedSourceDcParam, &r6600::SpeedSourceDcParam::channel>,
     [](int32_t channel) {
         auto s = std::make_shared<SignalAnalysis::DcSpeedSource>(channel);
         return Listening{s, [s, channel](HwModul& d) { d.AddDcListener(s, channel); }};
     }},
    {r6600::SpeedSourceAcSignal, L"AC", L"acChannel", &Instrument::acPerModule,
     &index_of<r6600::SpeedSourceAcSignalParam, &r6600::SpeedSourceAcSignalParam::channel>,
     [](int32_t channel) {
         auto s = std::make_shared<SignalAnalysis::AcSignalSpeedSource>(channel);
         return Listening{s, [s, channel](HwModul& d) { d.AddSignalListener(s, channel); }};
     }},
    {r6600::SpeedSourceTacho, L"Tacho", nullptr, nullptr,
     &index_of<r6600::SpeedSourceTachoParam, &r6600::SpeedSourceTachoParam::board>,
     [](int32_t channel) {
         auto s = std::make_shared<SignalAnalysis::TachoSpeedSource>();
         return Listening{s, [s, channel](HwModul& d) { d.AddTachoListener(s, channel); }};
     }},
};

const ListeningKind* listening_kind(int32_t type) {
    for (const ListeningKind& kind : kListeningKinds) {
        if (kind.type == type)
            return &kind;
    }
    return nullptr;
}

}  // namespace

// Equal parameters share one source: the cache is searched first, and a miss builds a source by
// type, connects it where needed and stores it. Null means no source, whether the parameter asks
// for none or the creation failed.
std::shared_ptr<SignalAnalysis::SpeedSource> MeasEngine::CreateSpeedSource(
    const r6600::SpeedSourceParam* param) {
    using namespace SignalAnalysis;
    if (param == nullptr || param->GetType() == r6600::SpeedSourceCommon)
        return nullptr;
    Logger& log = ProgramLog();
    log.Log(kLevelDefault, L"MeasEngine::CreateSpeedSource: %s", compact_json(*param));
    // An entry with a null source records a failed attempt and is passed over, so an equal
    // parameter is tried again. The loop is over before anything is built, which matters because
    // the nested call for the line frequency appends to this same cache and would invalidate the
    // iteration.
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
    // The sign is tested before the cast, since -1 as an unsigned index would become 4294967295. A
    // missing module is logged here.
    const auto device_of = [&](int32_t moduleIndex) -> HwModul* {
        HwModul* d = moduleIndex >= 0 ? GetModul(inst.GetModule(static_cast<uint32_t>(moduleIndex)))
                                      : nullptr;
        if (d == nullptr)
            log.Log(kLevelDefault, L"MeasEngine::CreateSpeedSource error: hw module not found");
        return d;
    };
    // An exception while a source is built or connected ends as a null result instead of leaving
    // the method; the lookup above and the cache entry below lie outside this guard.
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
            case r6600::SpeedSourceServer: {
                const auto* s = as<r6600::SpeedSourceServerParam>(*param);
                if (s == nullptr) {
                    incompatible();
                    break;
                }
                log.Log(kLevelDefault, L"MeasEngine::CreateSpeedSource server: id = %d", s->id);
                // The source gets no value from the parameter. It is also filed under the server
                // id, so the same object can be reached by id and through the cache; a new source
                // with an id already in the map takes over that entry.
                auto source = std::make_shared<ValueSpeedSource>();
                serverSpeedSources[s->id] = source;
                result = source;
                break;
            }
            case r6600::SpeedSourceSpectrum: {
                const auto* sp = as<r6600::SpeedSourceSpectrumParam>(*param);
                if (sp == nullptr) {
                    incompatible();
                    break;
                }
                DataProcessorSpec* spectrum = GetDataProcessorForSpectrumSpeedSource(sp->channel);
                if (spectrum == nullptr) {
                    log.Log(kLevelDefault,
                            L"MeasEngine::CreateSpeedSource error: spectrum dp not created");
                    break;
                }
                auto interval =
                    std::make_shared<SpeedIntervalValues>(sp->minimum_speed, sp->maximum_speed);
                // The peak limit goes in squared: a minimum RMS of 0.5 is passed as 0.25.
                result = std::make_shared<SpectrumSpeedSource>(
                    spectrum, interval, sp->minimum_peak_rms * sp->minimum_peak_rms);
                break;
            }
            case r6600::SpeedSourceSpectrumWithLineFreq: {
                const auto* sp = as<r6600::SpeedSourceSpectrumWithLineFreqParam>(*param);
                if (sp == nullptr) {
                    incompatible();
                    break;
                }
                DataProcessorSpec* spectrum = GetDataProcessorForSpectrumSpeedSource(sp->channel);
                if (spectrum == nullptr) {
                    log.Log(kLevelDefault,
                            L"MeasEngine::CreateSpeedSource error: spectrum dp not created");
                    break;
                }
                log.Log(kLevelDefault,
                        L"MeasEngine::CreateSpeedSource: creating speed source for line freq...");
                // The inner parameter runs through this whole method, so its source is cached and
                // shared like one requested directly, and may itself be a spectrum source. A null
                // inner parameter gives null and ends this case.
                std::shared_ptr<SpeedSource> inner =
                    CreateSpeedSource(sp->line_freq_speed_source.get());
                if (!inner) {
                    log.Log(kLevelDefault,
                            L"MeasEngine::CreateSpeedSource error: speed source "
                            L"for line freq not created");
                    break;
                }
                log.Log(kLevelDefault,
                        L"MeasEngine::CreateSpeedSource: speed source for line freq created");
                auto interval =
                    std::make_shared<SpeedIntervalSpeedSource>(inner, sp->line_freq_coef);
                result = std::make_shared<SpectrumSpeedSource>(
                    spectrum, interval, sp->minimum_peak_rms * sp->minimum_peak_rms);
                break;
            }
            default: {
                // The kinds that listen to one input of a module's device; any other fits
                // no kind.
                const ListeningKind* kind = listening_kind(param->GetType());
                const std::optional<int32_t> index =
                    kind != nullptr ? kind->index(*param) : std::nullopt;
                // Zero covers three cases: a type without a row, a parameter of another class, and
                // an instrument without inputs of this kind. Leaving on zero also prevents a
                // division by zero below, and a nonzero value implies that kind and index are set.
                const int32_t per = !index                      ? 0
                                    : kind->perModule != nullptr ? int32_t(inst.*kind->perModule)
                                                                 : 1;
                if (per == 0) {
                    incompatible();
                    break;
                }
                // With 4 inputs per module, index 6 is channel 2 of module 1. A tacho divides by
                // 1, so board 3 gives module 3, channel 0.
                const int32_t module = *index / per;
                const int32_t channel = *index % per;
                if (kind->indexName != nullptr)
                    log.Log(kLevelDefault,
                            L"MeasEngine::CreateSpeedSource %s: %s = %d, addr = %d, "
                            L"modulChannel = %d",
                            kind->name, kind->indexName, *index, module, channel);
                else
                    log.Log(kLevelDefault, L"MeasEngine::CreateSpeedSource %s: addr = %d",
                            kind->name, module);
                // The source is made before its module is looked up but becomes the result only
                // once it is connected, so a source that listens to nothing is not handed out.
                Listening made = kind->make(channel);
                if (HwModul* d = device_of(module)) {
                    made.listen(*d);
                    result = made.source;
                }
                break;
            }
        }
    } catch (...) {
        log.Log(kLevelDefault, L"MeasEngine::CreateSpeedSource: unknown error");
        result.reset();
    }
    log.Log(kLevelDefault, result ? L"MeasEngine::CreateSpeedSource: created"
                                  : L"MeasEngine::CreateSpeedSource: not created");
    // The clone makes the entry independent of the caller's parameter. Failures are stored too,
    // with the null source that the lookup ignores.
    speedSourceCache.emplace_back(param->Clone(), result);
    return result;
}

r6600::DataCellTypeParam MeasEngine::DefaultVelocitySpectrum(uint8_t acChannel) {
    r6600::DataCellTypeParam block = r6600::default_data_cell().typeParam;
    // Type and subtype come before LoadDefaultSettings so that the settings loaded are those of a
    // spectrum, which the SpectrumSettings pointer below depends on.
    block.type = r6600::DataTypeSpec;
    block.subtype = static_cast<r6600::KT7_Subtype>(0);
    block.LoadDefaultSettings();
    // Every value written out, whatever the defaults of the spectrum settings become.
    auto* s = block.GetSettings<r6600::SpectrumSettings>();
    s->highpass = 10.0f;
    s->range = 1600.0f;
    s->channel = acChannel;
    s->lines = 1600;
    s->legacyNumAvg = 1;
    s->overlap = 0;
    s->window = r6600::TimeWindow{};
    s->window.type = r6600::WindowHann;
    s->window.reserved = 0;
    s->window.shift = 0.0f;
    s->window.length = 100.0f;
    s->unit = r6600::kUnitMmPerS;
    s->specAvgEx = static_cast<r6600::SpecAveragingTypesEx>(0);
    s->zoomSpectrum = false;
    s->centerFreq = 6400.0f;
    s->fullSpectrum = false;
    s->channel2 = 1;
    // Copied once the first window is complete; moved further up, it would pick up unfinished
    // values.
    s->window2 = s->window;
    s->numAvg = 1;
    return block;
}

// Hands out a suitable spectrum processor that already runs. Failing that, the settings of another
// one, or the default, serve as a pattern whose first channel is replaced before the module is
// asked for a processor. The caller gets a plain pointer, null on failure, and does not own the
// processor.
DataProcessorSpec* MeasEngine::GetDataProcessorForSpectrumSpeedSource(int32_t acChannel) {
    Logger& log = ProgramLog();
    Instrument& inst = instrument();
    const int32_t per = static_cast<int32_t>(inst.acPerModule);
    // An instrument without AC inputs yields -1 and so ends as a missing module instead of a
    // division by zero.
    const int32_t moduleIndex = per > 0 ? acChannel / per : -1;
    log.Log(kLevelDefault,
            L"MeasEngine::GetDataProcessorForSpectrumSpeedSource: acChannel = %d, addr = %d",
            acChannel, moduleIndex);
    HwModul* device =
        moduleIndex >= 0 ? GetModul(inst.GetModule(static_cast<uint32_t>(moduleIndex))) : nullptr;
    if (device == nullptr) {
        log.Log(kLevelDefault,
                L"MeasEngine::GetDataProcessorForSpectrumSpeedSource error: hw module not found");
        return nullptr;
    }
    // An online point's velocity spectrum on the channel is taken at once; then one on
    // another channel, a fault-source measurement's on the channel, one on another channel.
    DataProcessorSpec* ulmexOther = nullptr;
    // Later processors overwrite earlier ones in these candidates, so among several of one sort
    // the last in the list is used.
    DataProcessorSpec* tevraMatch = nullptr;
    DataProcessorSpec* tevraOther = nullptr;
    const auto on_channel = [acChannel](const DataProcessorSpec* spectrum) {
        const r6600::DataBuffer* b = spectrum->GetBuffer();
        const uint8_t* first = b != nullptr ? b->GetItemTypeParam().GetFirstChannelPtr() : nullptr;
        return first != nullptr && *first == acChannel;
    };
    for (DataProcessor* p : processors) {
        if (auto* point = dynamic_cast<DataProcessorUlmex*>(p)) {
            auto* spectrum =
                dynamic_cast<DataProcessorSpec*>(point->GetVelocitySpectrumProcessor());
            // Candidates without a buffer are dropped here, which is what lets the code further
            // down read the type parameter through GetBuffer().
            if (spectrum == nullptr || spectrum->GetBuffer() == nullptr)
                continue;
            if (on_channel(spectrum)) {
                log.Log(kLevelDefault,
                        L"MeasEngine::GetDataProcessorForSpectrumSpeedSource: spec "
                        L"vel on ulmex point found");
                return spectrum;
            }
            ulmexOther = spectrum;
            continue;
        }
        auto* tevra = dynamic_cast<DataProcessorTevra*>(p);
        DataProcessorSpec* spectrum = tevra != nullptr ? tevra->GetSpectrumProcessor() : nullptr;
        if (spectrum == nullptr || spectrum->GetBuffer() == nullptr)
            continue;
        if (on_channel(spectrum))
            tevraMatch = spectrum;
        else
            tevraOther = spectrum;
    }
    // A point on another channel outranks even a tevra spectrum on the right channel: with both
    // present, the point's settings become the pattern and the match is not used.
    if (tevraMatch != nullptr && ulmexOther == nullptr) {
        log.Log(kLevelDefault,
                L"MeasEngine::GetDataProcessorForSpectrumSpeedSource: spec vel on tevra found");
        return tevraMatch;
    }
    r6600::DataCellTypeParam block;
    if (ulmexOther != nullptr) {
        log.Log(kLevelDefault,
                L"MeasEngine::GetDataProcessorForSpectrumSpeedSource: spec vel on "
                L"other ulmex point found");
        block = ulmexOther->GetBuffer()->GetItemTypeParam();
    } else if (tevraOther != nullptr) {
        log.Log(kLevelDefault,
                L"MeasEngine::GetDataProcessorForSpectrumSpeedSource: spec vel on "
                L"other tevra found");
        block = tevraOther->GetBuffer()->GetItemTypeParam();
    } else {
        log.Log(kLevelDefault,
                L"MeasEngine::GetDataProcessorForSpectrumSpeedSource: spec vel not "
                L"found, default will be used");
        block = DefaultVelocitySpectrum(static_cast<uint8_t>(acChannel & 0xFF));
    }
    // The pattern may belong to another channel: for acChannel 5, settings found on channel 2 are
    // redirected to 5. The default already carries the channel.
    if (uint8_t* first = block.GetFirstChannelPtr())
        *first = static_cast<uint8_t>(acChannel & 0xFF);
    int32_t code = 0;
    Messages errors, warnings;
    // The module reports its result as a buffer, so the processor belonging to it has to be looked
    // up in a second step.
    r6600::DataBuffer* buffer = device->GetOrCreateProcessor(block, *this, code, errors, warnings);
    if (buffer == nullptr) {
        std::wstring texts;
        for (const std::wstring& e : errors)
            texts += e + L" ";
        log.Log(kLevelDefault,
                L"MeasEngine::GetDataProcessorForSpectrumSpeedSource error: cannot create data "
                L"buffer err code = %d, %s",
                code, texts);
        return nullptr;
    }
    DataProcessor* processor = device->FindProcessorByBuffer(buffer);
    if (processor == nullptr) {
        log.Log(kLevelDefault,
                L"MeasEngine::GetDataProcessorForSpectrumSpeedSource error: cannot create dp");
        return nullptr;
    }
    // This is null if the processor is of another class, which CreateSpeedSource treats like a
    // spectrum that could not be created.
    return dynamic_cast<DataProcessorSpec*>(processor);
}

// Each call makes a new group, unlike the cached speed sources. If no module has the given
// position, the group comes back with nothing added rather than as null.
std::shared_ptr<SignalAnalysis::SpeedDetectionGroup> MeasEngine::CreateSpeedDetectionGroup(
    int32_t machineId, int32_t position) {
    ProgramLog().Log(kLevelDefault,
                     L"MeasEngine::CreateSpeedDetectionGroup machine id %d, multiplex %d",
                     machineId, position);
    auto group = std::make_shared<SignalAnalysis::SpeedDetectionGroup>(machineId, false, true);
    for (auto& d : devices) {
        if (d->GetPosition() != position)
            continue;
        // The processors get a plain pointer; ownership lies with the shared pointer that is
        // returned.
        for (DataProcessor* p : d->GetProcessors())
            p->AddToSpeedDetectionGroup(group.get());
    }
    return group;
}

// Goes through the engine's whole processor list without regard to a module position, unlike
// CreateSpeedDetectionGroup. What is added is up to each processor.
std::shared_ptr<SignalAnalysis::TresholdGroup> MeasEngine::CreateTresholdGroup(int32_t machineId) {
    ProgramLog().Log(kLevelDefault, L"MeasEngine::CreateTresholdGroup machine id %d", machineId);
    auto group = std::make_shared<SignalAnalysis::TresholdGroup>(machineId, false, true);
    for (DataProcessor* p : processors)
        p->AddToTresholdGroup(group.get());
    return group;
}
