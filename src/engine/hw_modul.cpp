/*
 * Runs one board module's measurement: it takes on data processors, settles a common sampling rate
 * with the signal source, orders the processors by dependency and drives them block by block.
 * Processors join through AddProcessor(), EndInitialisation() wires and sorts them and configures
 * the source, and StartLoop() starts the loop, whose hooks begin with AfterSetup(). In each
 * measuring block ProcessCycle() feeds the hub, lets EvaluateTrigger() decide about new readings,
 * passes the samples to the processors and asks RunEnds() whether to finish. cycleLock keeps stop
 * requests and cycles apart, while the pause gate holds the loop outside that lock.
 */
#include "engine/hw_modul.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "acquisition/device/board_status.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "instrument/speed_check_settings.h"
#include "core/text_utils.h"
#include "dsp/channel_spectrum_monitor.h"
#include "engine/meas_duration_counter.h"
#include "engine/meas_engine.h"
#include "params/data_cell.h"
#include "params/data_cell_type_param.h"
#include "params/standard_ranges.h"
#include "platform/clock.h"
#include "processors/data_processor.h"
#include "processors/speed_groups.h"
#include "processors/speed_source.h"
#include "storage/data_buffer.h"
#include "storage/interval_trigger.h"
#include "storage/trend_start_time.h"
#include "system/current_module.h"
#include "system/program_log.h"
#include "system/runup_global_settings.h"
#include "texts/message_status_texts.h"
#include "texts/message_texts.h"

namespace {

constexpr int32_t kLevelDefault = -1;
constexpr int32_t kLevelAlways = 0;
// Result codes handed back through resultCode. The rate and signal source codes are also turned
// into a user message by code_text(); kCodeUnknown stands only while AddProcessor() has no verdict
// yet.
constexpr int32_t kCodeOk = 0;
constexpr int32_t kCodeImproperRate = 7;
constexpr int32_t kCodeSignalSource = 9;
constexpr int32_t kCodeUnknown = 10;

std::wstring code_text(int32_t code) {
    return buffer_error_text(&code);
}

bool rate_available(const SignalSource& source, int32_t rate) {
    return source.IsRateAvailable(rate) && source.IsRateCompatible(rate);
}

// The speed check's values shared by every device of the run: written by the device of the
// module that holds the check's channel, read by all.
struct SpeedCheckBoxes {
    std::mutex lock;
    // Empty means that no check is set up, which differs from 0.0: that is a check which has not
    // measured anything yet.
    std::optional<double> value;
    std::optional<double> windowSeconds;
};

// A function-local static is built on first use, and the language makes that first use
// thread-safe, so devices on different threads can call this without an initialisation order.
SpeedCheckBoxes& speed_check_boxes() {
    static SpeedCheckBoxes boxes;
    return boxes;
}

void clear_speed_check_boxes() {
    SpeedCheckBoxes& b = speed_check_boxes();
    std::lock_guard<std::mutex> g(b.lock);
    b.value.reset();
    b.windowSeconds.reset();
}

}  // namespace

// Gives a name for logs: "?" without a buffer, otherwise the item's name converted from its own
// code page. If the conversion fails, the bytes are widened one by one, replacing whatever the
// failed attempt left in out, so plain ASCII names stay readable.
std::wstring measurement_name(const r6600::DataBuffer* buffer) {
    if (buffer == nullptr)
        return L"?";
    const std::string raw(buffer->GetItem().GetName());
    std::wstring out;
    if (!r6600::to_wide(raw.c_str(), buffer->GetItem().codePage, out))
        out.assign(raw.begin(), raw.end());
    return out;
}

// --- Pause gate ---------------------------------------------------------------------------

void PauseGate::Close() {
    std::lock_guard<std::mutex> g(lock);
    closed = true;
}

// The flag changes under the lock, so a thread in Pass() cannot miss it between its test and its
// wait. Notifying after the lock is released spares the woken thread from blocking on it at once.
void PauseGate::Open() {
    {
        std::lock_guard<std::mutex> g(lock);
        closed = false;
    }
    opened.notify_all();
}

// Returns at once while the gate is open. The predicate is tested again after each wake-up, so a
// spurious one, or a Close() that came quickly after Open(), keeps the caller waiting.
void PauseGate::Pass() {
    std::unique_lock<std::mutex> g(lock);
    opened.wait(g, [this] { return !closed; });
}

// --- Construction -------------------------------------------------------------------------

HwModul::HwModul() {
    // Continuous saving sets the trigger up after the engine's set-up; a device made later
    // would switch it off under a running saving.
    r6600::IntervalTrigger::Global().Setup(false, 0, 0, false);
    // Empties the values of an earlier run, so that without a check UpdateSpeedCheck() finds no
    // value and leaves the sample tracks alone. SetupSpeedCheck() fills them again later.
    clear_speed_check_boxes();
}

// The gate must open before the loop is stopped, since a loop waiting in Pass() could not end. The
// shared values are cleared only by the device that measured them; another module going away must
// not take them from the rest.
HwModul::~HwModul() {
    pauseGate.Open();
    ClearProcessors();
    if (speedCheck)
        clear_speed_check_boxes();
}

// Returns a copy taken under the lock: empty without a check, 0.0 until the first block has been
// measured, then the latest speed, whichever device measured it.
std::optional<double> HwModul::GetSpeedCheckValue() {
    SpeedCheckBoxes& b = speed_check_boxes();
    std::lock_guard<std::mutex> g(b.lock);
    return b.value;
}

std::optional<double> HwModul::GetSpeedCheckWindowSeconds() {
    SpeedCheckBoxes& b = speed_check_boxes();
    std::lock_guard<std::mutex> g(b.lock);
    return b.windowSeconds;
}

// Sets the check up if its channel lies on this module. The channel number counts through all
// modules: with 4 inputs per module, channel 6 belongs to the module with index 1 and is its input
// 2. A check that is off or belongs to another module is no error and returns true. It needs the
// final currentRate, so it runs after all rates have been negotiated.
bool HwModul::SetupSpeedCheck(r6600::BoardChannelSelection& selection, Messages& errors) {
    const SpeedCheckSettings& check = speed_check_settings();
    const int32_t perModule = static_cast<int32_t>(instrument().acPerModule);
    const int32_t channel = check.channel;
    if (check.enabled == 0 || perModule <= 0 || channel / perModule != module->index)
        return true;
    const int32_t k = channel % perModule;
    if (k >= 4 || !source->HasAcChannel(k)) {
        errors.push_back(L"Invalid speed check channel");
        return false;
    }
    // The check needs its input measured even if no processor uses that channel.
    selection.acEnabled[static_cast<std::size_t>(k)] = 1;
    const SpeedSearch search{check.expected_speed, check.tolerance_percent, check.resolution};
    speedCheck = std::make_unique<ChannelSpectrumMonitor>(search, currentRate, k);
    speedCheckChannel = k;
    SpeedCheckBoxes& b = speed_check_boxes();
    std::lock_guard<std::mutex> g(b.lock);
    // From here on the value is present, so every device fills its speed check track, with 0.0
    // until the first result. The window is the time one analysis block covers: 65536 samples at
    // 32768 per second give 2 s.
    b.value = 0.0;
    b.windowSeconds = static_cast<double>(speedCheck->BlockLength()) / currentRate;
    return true;
}

// Measures on the module that holds the channel and copies the latest shared value into this
// device's track, one value for the whole block. Both block hooks call it before hub.Cycle(), so
// the track is current when the samples are taken.
void HwModul::UpdateSpeedCheck() {
    SpeedCheckBoxes& b = speed_check_boxes();
    std::optional<double> value;
    const int32_t n = pipeline.GetSamplesPerBlock();
    if (speedCheck) {
        const double* samples = pipeline.GetChannelSamples(speedCheckChannel);
        if (samples != nullptr && n > 0) {
            // The analysis runs outside the lock, so other devices reading the value do not wait
            // for it.
            const double measured = speedCheck->Push(samples, n);
            std::lock_guard<std::mutex> g(b.lock);
            b.value = measured;
        }
    }
    {
        std::lock_guard<std::mutex> g(b.lock);
        value = b.value;
    }
    // Every module's processors read the check per sample, whichever module measures it.
    double* track = pipeline.GetSpeedCheckTrack();
    if (value && track != nullptr && n > 0)
        std::fill(track, track + n, *value);
}

// Binds the device to a module. Old processors go first, because the loop must not run on while
// the source is replaced. The rate starts at the source's default and can only rise as processors
// are added.
bool HwModul::Open(InstrumentModule* newModule, int32_t& resultCode, Messages& errors) {
    ClearProcessors();
    if (newModule == nullptr || !CreateSignalSource(newModule, false)) {
        resultCode = kCodeSignalSource;
        errors.push_back(code_text(kCodeSignalSource));
        return false;
    }
    accepts65536 = rate_available(*source, 65536);
    currentRate = source->GetDefaultRate();
    readingCount.store(0);
    return true;
}

int32_t HwModul::GetPosition() const {
    return module != nullptr ? module->groupIndex : 0;
}

// The start mode chosen for the module, which MayStartReadings() and RunEnds() interpret. Without
// a module it is 0, where each processor measures once and the run then ends.
int32_t HwModul::GetRunMode() const {
    return module != nullptr ? module->startMode : 0;
}

namespace {

// The machine whose groups a measurement joins: an online point's machine id; 0 (none) for
// every other measurement.
int32_t machine_group_id(const r6600::DataCellTypeParam& params) {
    if (params.type != r6600::DataTypeUlmexPoint)
        return 0;
    const r6600::UlmexPointSettings* point = params.GetUlmexPointPtr();
    return point != nullptr ? static_cast<int32_t>(point->machineId) : 0;
}

}  // namespace

// --- Processors -----------------------------------------------------------------------------

bool HwModul::AddProcessor(DataProcessor* processor, int32_t& resultCode, Messages& errors,
                           Messages& /*warnings*/) {
    if (processor == nullptr || source == nullptr)
        return false;
    if (!processor->InitOnDevice(this, resultCode, errors, nullptr, true))
        return false;
    resultCode = kCodeUnknown;
    const r6600::DataBuffer* buffer = processor->GetBuffer();
    int32_t rate = 0;
    bool wantsHigh = false;
    if (buffer != nullptr) {
        rate = buffer->GetItemTypeParam().GetInputSampleRate();
        wantsHigh = buffer->GetItemTypeParam().NeedsFullInputRate();
    }
    const int32_t code = NegotiateRate(currentRate, rate, wantsHigh, accepts65536,
                                       [this](int32_t r) { return rate_available(*source, r); });
    if (code != kCodeOk) {
        resultCode = code;
        errors.push_back(code_text(code));
        return false;
    }
    resultCode = kCodeOk;
    processors.push_back(processor);
    return true;
}

// Finds a rate that serves one more processor and never lowers current. A higher need raises
// current if the source offers that rate; a lower one is accepted only if it can be reached from
// current by decimation; 0 asks for nothing. For example, with current 32768, required 16384,
// wantsHigh and accepts65536 set, required becomes 65536 and, if available, so does current. On
// failure current is unchanged.
int32_t HwModul::NegotiateRate(int32_t& current, int32_t required, bool wantsHigh,
                               bool accepts65536, const std::function<bool(int32_t)>& available) {
    if (accepts65536 && required < 65536 && current < 65536 && wantsHigh)
        required = 65536;
    if (required > current) {
        if (!available(required))
            return kCodeImproperRate;
        current = required;
    } else if (required > 0 && !r6600::is_decimation_ratio(current, required)) {
        return kCodeImproperRate;
    }
    return kCodeOk;
}

// Looks for an internal buffer with equal parameters before it makes one, so several processors
// needing the same source measurement share a single calculation.
r6600::DataBuffer* HwModul::GetOrCreateProcessor(const r6600::DataCellTypeParam& params,
                                                 MeasEngine& engine, int32_t& resultCode,
                                                 Messages& errors, Messages& warnings) {
    for (const auto& held : ownedBuffers) {
        if (held->Get() != nullptr && held->Get()->GetItemTypeParam().Equals(params))
            return held->Get();
    }
    return AddInternalProcessor(std::make_unique<r6600::DataBufferPtr>(params, 0), engine,
                                resultCode, errors, warnings);
}

r6600::DataBuffer* HwModul::GetOrCreateProcessor(const r6600::DataCell& cell, MeasEngine& engine,
                                                 int32_t& resultCode, Messages& errors,
                                                 Messages& warnings) {
    for (const auto& held : ownedBuffers) {
        if (held->Get() != nullptr && held->Get()->GetDataCell().Equals(cell))
            return held->Get();
    }
    return AddInternalProcessor(std::make_unique<r6600::DataBufferPtr>(cell, 0), engine,
                                resultCode, errors, warnings);
}

// Makes a processor for a measurement that serves only as a source for others. Until
// AddProcessor() succeeds the unique_ptr owns it, so a failure deletes it here; afterwards the
// processors list does. The buffer is kept in ownedBuffers because the processor and the returned
// pointer refer to it.
r6600::DataBuffer* HwModul::AddInternalProcessor(std::unique_ptr<r6600::DataBufferPtr> held,
                                                 MeasEngine& engine, int32_t& resultCode,
                                                 Messages& errors, Messages& warnings) {
    if (!held || !*held) {
        resultCode = 1;
        return nullptr;
    }
    std::vector<r6600::DataBuffer*> none;
    std::unique_ptr<DataProcessor> processor(
        engine.CreateDataProcessor(held->Get(), none, resultCode, errors, warnings));
    if (!processor || !AddProcessor(processor.get(), resultCode, errors, warnings))
        return nullptr;
    // Marks it as internal, so that EndInitialisation() neither connects it to the online
    // interface nor offers it to the duration counter.
    internalProcessors.insert(processor.release());
    r6600::DataBuffer* result = held->Get();
    ownedBuffers.push_back(std::move(held));
    return result;
}

r6600::DataBuffer* HwModul::GetSourceBuffer(const r6600::DataCell& definition,
                                            int32_t& resultCode, Messages& errors,
                                            Messages& warnings) {
    if (engine_ == nullptr)
        return nullptr;
    return GetOrCreateProcessor(definition, *engine_, resultCode, errors, warnings);
}

// Order matters: open the gate so that a paused loop can end, stop the loop, and only then delete
// what it was using. The other processor lists hold the same raw pointers without owning them, so
// they are emptied together with the main one.
void HwModul::ClearProcessors() {
    pauseGate.Open();
    StopMeasLoop();
    for (DataProcessor* p : processors)
        delete p;
    processors.clear();
    conditionProcessors.clear();
    chainConsumers.clear();
    internalProcessors.clear();
    tresholdGroups.clear();
    speedDetectionGroups.clear();
    exclusionTokens.clear();
    hub.Clear();
    r6600::IntervalTrigger::Global().Setup(false, 0, 0, false);
}

void HwModul::AddTresholdGroup(std::shared_ptr<SignalAnalysis::TresholdGroup> group) {
    if (group)
        tresholdGroups.push_back(std::move(group));
}

void HwModul::AddSpeedDetectionGroup(std::shared_ptr<SignalAnalysis::SpeedDetectionGroup> group) {
    if (group)
        speedDetectionGroups.push_back(std::move(group));
}

void HwModul::SetSpeedSource(std::shared_ptr<SignalAnalysis::SpeedSource> s) {
    speedSource = std::move(s);
}

// Gives the first processor working on that buffer, compared by address and not by content, or
// nullptr.
DataProcessor* HwModul::FindProcessorByBuffer(const r6600::DataBuffer* buffer) const {
    for (DataProcessor* p : processors) {
        if (p->GetBuffer() == buffer)
            return p;
    }
    return nullptr;
}

DataProcessor* HwModul::FindProcessorById(int32_t id) const {
    for (DataProcessor* p : processors) {
        if (p->GetItemId() == id)
            return p;
    }
    return nullptr;
}

// True also for a device without processors.
bool HwModul::AllComplete() const {
    for (const DataProcessor* p : processors) {
        if (!p->IsDone())
            return false;
    }
    return true;
}

// Stops at the first file that cannot be opened; files opened before it stay open, and processors
// without a result file are passed over.
bool HwModul::OpenResultFiles(const std::wstring& directory) {
    for (DataProcessor* p : processors) {
        if (p->WritesResultFile() && !p->OpenResultFile(directory))
            return false;
    }
    return true;
}

// --- Dependency order ---------------------------------------------------------------------

bool HwModul::SortProcessors(std::vector<DataProcessor*>& list, const DataProcessor* speedFeeder) {
    const std::vector<DataProcessor*> before = list;
    const std::size_t n = list.size();
    // Bounds the work when dependencies form a longer cycle, which would keep entries moving
    // forever: 3 processors may take 9 moves, and the next one restores the original order and
    // returns false.
    const std::size_t maxMoves = n * n;
    std::size_t moves = 0;
    std::size_t u = 1;
    while (u < list.size()) {
        std::size_t v = 0;
        while (v < u) {
            DataProcessor* a = list[v];
            DataProcessor* b = list[u];
            bool test = false;
            if (a->IsDependentOn(*b))
                test = b->IsDependentOn(*a);
            else if (speedFeeder != nullptr && speedFeeder == b)
                test = b->IsDependentOn(*a);
            else {
                ++v;
                continue;
            }
            if (test) {
                ++v;
                continue;
            }
            // Example: with [A, B] and A depending on B, A is taken out and put back behind B,
            // giving [B, A].
            if (++moves > maxMoves) {
                std::wstring ids;
                for (const DataProcessor* p : list)
                    ids += fmt::sprintf(L"%d, ", p->GetItemId());
                ProgramLog().Log(kLevelAlways,
                                 L"HwModul: processors depend on each other in a cycle, order "
                                 L"kept: %s",
                                 ids);
                list = before;
                return false;
            }
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(v));
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(u), a);
            // Removing a shifted b one place to the left, so u follows it; v stays, since the next
            // candidate has slid into its place. The ++u below then comes to the moved entry,
            // which is checked again against all in front of it.
            --u;
        }
        ++u;
    }
    return true;
}

// --- End of initialisation ----------------------------------------------------------------

bool HwModul::EndInitialisation(OnlineInterface* online, Messages& errors, MeasEngine* engine) {
    initBlockCount = 0;
    gracefulStopPending.store(false);
    dcCoupling = false;
    for (DataProcessor* p : processors) {
        if (p->GetBuffer() != nullptr && p->GetBuffer()->GetItemTypeParam().HasZeroLowerFrequency())
            dcCoupling = true;
    }
    conditionProcessors.clear();
    // Condition processors only open the way for the others, so they, like the internal ones, are
    // not connected online and do not count for the remaining duration. PostInit() is called for
    // every kind.
    for (DataProcessor* p : processors) {
        if (p->GetBuffer() != nullptr && p->GetBuffer()->IsConditionBuffer())
            conditionProcessors.push_back(p);
        else if (internalProcessors.count(p) == 0) {
            p->ConnectOnline(online);
            MeasDurationCounter::Global().Offer(p, this,
                                                instrument_globals().minimalMeasCountDownGlobal);
        }
        p->PostInit();
    }
    if (engine != nullptr) {
        for (DataProcessor* p : processors) {
            r6600::DataBuffer* b = p->GetBuffer();
            if (b == nullptr || !b->GetDataCell().speedSource)
                continue;
            const std::wstring name = measurement_name(b);
            const auto id = static_cast<uint32_t>(p->GetItemId());
            ProgramLog().Log(kLevelDefault,
                             L"HwModul::EndInitialisation: Creating speed source for processor %s "
                             L"(id %u)...",
                             name, id);
            auto made = engine->CreateSpeedSource(b->GetDataCell().speedSource.get());
            ProgramLog().Log(kLevelDefault,
                             made ? L"HwModul::EndInitialisation: Speed source for processor %s "
                                    L"(id %u) created"
                                  : L"HwModul::EndInitialisation: Speed source for processor %s "
                                    L"(id %u) not created",
                             name, id);
            p->SetSpeedSource(std::move(made), nullptr);
        }
        // The points of one machine share its treshold decision and its refined speed: one
        // group per machine id on this device, made by the engine (which offers it to every
        // processor of the machine) when the device has none of that id yet.
        for (DataProcessor* p : processors) {
            const int32_t id = p->GetBuffer() != nullptr
                                   ? machine_group_id(p->GetBuffer()->GetItemTypeParam())
                                   : 0;
            // Id 0 means no machine, so the processor keeps its own treshold and speed decisions.
            if (id == 0)
                continue;
            std::shared_ptr<SignalAnalysis::TresholdGroup> treshold;
            for (const auto& g : tresholdGroups) {
                if (g->GetKey() == id)
                    treshold = g;
            }
            if (!treshold) {
                treshold = engine->CreateTresholdGroup(id);
                AddTresholdGroup(treshold);
            }
            p->JoinTresholdGroup(treshold);
            std::shared_ptr<SignalAnalysis::SpeedDetectionGroup> detection;
            for (const auto& g : speedDetectionGroups) {
                if (g->GetKey() == id)
                    detection = g;
            }
            if (!detection) {
                detection = engine->CreateSpeedDetectionGroup(id, GetPosition());
                AddSpeedDetectionGroup(detection);
            }
            p->JoinSpeedDetectionGroup(detection);
        }
    }

    ProgramLog().Log(kLevelDefault, L"sorting processors");
    // The processor that feeds the module's speed source is moved forward, so the speed of a block
    // is worked out before the processors that use it are served.
    SortProcessors(processors, speedSource ? speedSource->GetSourceProcessor() : nullptr);
    std::wstring sorted = L"sorted processors:\n";
    for (const DataProcessor* p : processors) {
        sorted += measurement_name(p->GetBuffer());
        if (std::find(conditionProcessors.begin(), conditionProcessors.end(), p) !=
            conditionProcessors.end())
            sorted += L" (cond)";
        sorted += L"\n";
    }
    ProgramLog().LogMessage(kLevelDefault, sorted);

    MeasDurationCounter::Global().Start();
    if (!ApplySourceSettings(errors))
        return false;
    chainConsumers.clear();
    // Tokens handed out earlier become invalid here. The loop below therefore gives every chain
    // consumer a new one or nullptr, and processors with the same key get the same token.
    exclusionTokens.clear();
    for (DataProcessor* p : processors) {
        if (!p->TakesChainData())
            continue;
        chainConsumers.push_back(p);
        const int32_t key = p->GetExclusionKey();
        if (key == 0) {
            p->SetExclusionToken(nullptr);
            continue;
        }
        ExclusionToken& token = exclusionTokens[key];
        token.key = key;
        p->SetExclusionToken(&token);
    }
    return true;
}

// Collects what the processors, the trigger and the speed check need into one selection and gives
// it to the source. An input is switched on if at least one processor uses it; the trigger and the
// check then add theirs, so they must come after this loop has written every entry.
bool HwModul::ApplySourceSettings(Messages& errors) {
    if (source == nullptr || module == nullptr) {
        errors.push_back(code_text(kCodeSignalSource));
        return false;
    }
    r6600::BoardChannelSelection selection = source->GetSettings();
    selection.sampleRate = currentRate;
    selection.board = module->index;
    for (uint8_t n = 0; n < 4; ++n) {
        bool ac = false;
        bool dc = false;
        for (const DataProcessor* p : processors) {
            ac = ac || p->UsesAcChannel(n);
            dc = dc || p->UsesDcChannel(n);
        }
        selection.acEnabled[n] = ac ? 1 : 0;
        selection.dcEnabled[n] = dc ? 1 : 0;
    }
    // How the pipeline marks the trigger events of a block: the tacho input (external
    // trigger), the accepted speed pulses (tacho trigger), level crossings of one input
    // (amplitude trigger), or the device itself (manual trigger: the first block of a
    // measurement and every manual request).
    const r6600::MeasTriggerSettings& trig = module->runBoard;
    const int32_t kind = trig.triggerMode;
    pipelineOptions = PipelineOptions{};
    pipelineOptions.tachoMarks = kind == 1;
    pipelineOptions.speedPulseMarks = kind == 4;
    pipelineOptions.markFirstSample = kind == 2 || kind == 5;
    pipelineOptions.crossingMarks = kind == 3;
    // The mask keeps the index within the 4 inputs of a block, so 6 would become 2. Where a level
    // trigger or the amplitude tacho really uses the channel, the check below refuses a number of
    // 4 or more instead of wrapping it.
    pipelineOptions.markChannel = static_cast<uint8_t>(trig.thresholdChannel & 3);
    pipelineOptions.markLevel = trig.thresholdLevel;
    pipelineOptions.speedFromChannel = trig.useAmplTacho != 0;
    pipelineOptions.speedHysteresis = trig.amplTachoHysteresis;
    manualTrigger = kind == 2 || kind == 5;
    // A level trigger or the amplitude tacho needs its input measured.
    if (trig.triggerMode == 3 || trig.useAmplTacho != 0) {
        const int32_t ch = trig.thresholdChannel;
        const int32_t perModule = static_cast<int32_t>(instrument().acPerModule);
        if (ch >= perModule || ch >= 4 || !source->HasAcChannel(ch)) {
            errors.push_back(texts::Messages().InvalidThChannel);
            return false;
        }
        selection.acEnabled[static_cast<std::size_t>(ch)] = 1;
    }
    if (!SetupSpeedCheck(selection, errors))
        return false;
    // A source refuses a selection without any input: keep channel 0 for the pipeline.
    if (selection.GetAcCount() == 0)
        selection.acEnabled[0] = 1;
    if (!source->Supports(selection) || !source->SetSettings(selection)) {
        errors.push_back(code_text(kCodeSignalSource));
        return false;
    }
    return true;
}

bool HwModul::IsMathModule() const {
    return module != nullptr && module->sourceType == 6;
}

// --- Start, stop and re-arm -------------------------------------------------------------------

bool HwModul::StartLoop() {
    std::lock_guard<std::recursive_mutex> g(cycleLock);
    if (controlMode.load()) {
        // The module stays at its position at least its multiplexer interval.
        const int32_t seconds = module != nullptr ? module->setup.mpxInterval : 0;
        const int64_t duration_ms = static_cast<int64_t>(std::max<int32_t>(seconds, 0)) * 1000;
        runTimeLimit = RunTimeLimit{platform::clock().monotonic_ms(), duration_ms};
        singleShot = duration_ms == 0;
    } else {
        runTimeLimit.reset();
        singleShot = GetRunMode() == 0;
    }
    mayRepeat.store(false);
    return StartMeasLoop();
}

void HwModul::EndRun(bool passOn) {
    UserTermination(passOn);
}

// From now on EvaluateTrigger() starts no further readings, and RunEnds() ends the run once every
// processor is finished or blocked.
void HwModul::BeginFinishing() {
    gracefulStopPending.store(true);
    // The status shows that the readings under way are being finished (progress state 5).
    if (running.load() && status != nullptr)
        status->SetStopped();
}

// A graceful stop lets readings under way finish; if none are, the run ends at once. A second
// graceful request while the first is pending falls through to the immediate end, so a user can
// always cut the waiting short.
void HwModul::Stop(bool passOn, bool graceful) {
    std::lock_guard<std::recursive_mutex> g(cycleLock);
    if (graceful && !gracefulStopPending.load()) {
        if (processors.empty()) {
            EndRun(passOn);
            return;
        }
        bool busy = false;
        // The call stands on the left of ||, so every processor is asked to finish; with busy
        // first, those after the first busy one would be skipped.
        for (DataProcessor* p : processors)
            busy = !p->FinishIfBufferFull(nullptr) || busy;
        if (busy)
            BeginFinishing();
        else
            EndRun(passOn);
        return;
    }
    gracefulStopPending.store(false);
    EndRun(passOn);
}

// Prepares the same processors for another run without building them anew. The loop must have
// stopped before they are rearmed, because it works on the same state.
void HwModul::AfterWait() {
    StopMeasLoop();
    for (DataProcessor* p : processors)
        p->Rearm();
    hub.Clear();
}

// The loop halts at the start of its next block, before it takes cycleLock. Stop() can therefore
// still get that lock during a pause.
void HwModul::PausePacing() {
    pauseGate.Close();
}

void HwModul::ResumePacing() {
    pauseGate.Open();
}

// --- ProcessorDevice ------------------------------------------------------------------------

r6600::FILETIME HwModul::GetDataTime() const {
    return startTime;
}

double HwModul::GetDcValue(int32_t channel) const {
    // The module's DC input (0 for an input the board does not have).
    return pipeline.GetDecoder().GetDcValue(channel);
}

// Gives 0.0 without a speed source, the same value EvaluateTrigger() then uses.
double HwModul::GetModuleSpeed(int32_t position) const {
    return speedSource ? speedSource->GetSpeed(position) : 0.0;
}

const r6600::SpeedSourceParam* HwModul::GetModuleSpeedSourceParam() const {
    const InstrumentModule* m = GetModule();
    return m != nullptr ? m->setup.speedSource.get() : nullptr;
}

// --- Loop hooks ---------------------------------------------------------------------------

void HwModul::AfterSetup() {
    holdCount = 0;
    conditionWait = 0;
    triggerWait = 0;
    holdLimit = BlocksForSeconds(kHoldSeconds);
    controlWaitLimit = kNoLimit;
    waitLimit = kNoLimit;
    repetitionInterval = 0;
    requiredSpeedChange = 0.0;
    windowLower = 0.0;
    // The largest float value, so by default any speed from 0 up lies in the window. Only the
    // run-up module narrows it.
    windowUpper = 3.4028234663852886e38;
    lastTriggerTime = 0;
    // Lies so far below any real speed that the first comparison in EvaluateTrigger() always
    // counts as a sufficient change. Together with lastTriggerTime 0 it lets the first reading
    // start without waiting for an interval or a speed step.
    referenceSpeed = -1.7976931348623157e308;
    if (module != nullptr) {
        const r6600::SensorSetupBlock& setup = module->setup;
        const r6600::MeasTriggerSettings& trig = module->runBoard;
        if (controlMode.load() && setup.mpxWaitTrigTimeout > 0)
            controlWaitLimit = BlocksForSeconds(setup.mpxWaitTrigTimeout);
        if (setup.waitTrigTimeout > 0)
            waitLimit = BlocksForSeconds(setup.waitTrigTimeout);
        // Seconds become 100 ns units, the unit of the block times it is compared with: 30 s give
        // 300,000,000.
        repetitionInterval = static_cast<int64_t>(static_cast<double>(trig.runupTime) * 1e7);
        requiredSpeedChange = trig.runupSpeed;
        if (CurrentModuleId.load() == kModuleRunup) {
            windowLower = trig.runupMinSpeed;
            windowUpper = trig.runupMaxSpeed;
        }
    }

    // The trigger kind decides whether the hub runs free or waits for trigger marks.
    if (module != nullptr)
        hub.Setup(pipeline, source->GetFormat(), module->runBoard.triggerMode,
                  module->runBoard.trigger);
    else
        hub.Setup(pipeline, source->GetFormat(), 0, 0);
    for (DataProcessor* p : processors)
        p->Prepare(&hub, nullptr);

    // The cap holds only for the hub's own settling time: 12 s count as 5 s in run mode 1 and as
    // 10 s in the others. Warm-up samples and the speed check window below may still lengthen the
    // phase.
    const double settleLimit = GetRunMode() == 1 ? 5.0 : 10.0;
    const double hubSeconds = std::min<double>(settleLimit, hub.GetSettlingTime());
    uint32_t blocks = BlocksForSeconds(hubSeconds);
    const int32_t samplesPerBlock = pipeline.GetSamplesPerBlock();
    if (samplesPerBlock > 0)
        blocks = std::max<uint32_t>(
            blocks, static_cast<uint32_t>(hub.GetWarmUpSamples() / samplesPerBlock));
    if (speedCheck) {
        const double window = static_cast<double>(speedCheck->BlockLength()) / currentRate;
        // Settling lasts at least one analysis window, so the speed check can have a full block of
        // samples before readings begin.
        blocks = std::max<uint32_t>(blocks, BlocksForSeconds(window));
        speedCheck->Reset();
        SpeedCheckBoxes& b = speed_check_boxes();
        std::lock_guard<std::mutex> g(b.lock);
        b.value = 0.0;
    }
    settleBlocks = blocks;
    settleSeconds = 0;
    MeasDurationCounter::Global().ClearStarted();

    pacer.Start(samplesPerBlock, pipeline.GetSampleRate(), paces_in_real_time(*source));
    // Conditions start unfulfilled in every run; EvaluateTrigger() holds back all other processors
    // until each condition buffer is final again.
    for (DataProcessor* p : conditionProcessors) {
        if (p->GetBuffer() != nullptr)
            p->GetBuffer()->ClearFinal();
    }
}

void HwModul::OnDataStart() {
    r6600::TrendStartTime::Global().SetOnce(startTime);
    r6600::IntervalTrigger& trigger = r6600::IntervalTrigger::Global();
    trigger.SetRunning(!source->IsHardware());
    trigger.Start(startTime);
}

void HwModul::ProcessInitBlock() {
    pauseGate.Pass();
    std::lock_guard<std::recursive_mutex> g(cycleLock);
    ++initBlockCount;
    UpdateSpeedCheck();
    hub.Cycle();
    // Takes the samples out of the hub without passing them to the processors: the signal chain
    // settles, but no result contains these samples.
    while (hub.NextSample()) {
    }
}

void HwModul::OnTimeStamps() {
    hub.now_time = nowTime;
    hub.now_bias = nowBias;
    hub.start_time = startTime;
    hub.start_bias = startBias;
}

// Takes the two locks in the same order as ProcessCycle(), which prevents a deadlock between them.
// EndOfCycle() follows at once, as no later block will call it and the stop request would
// otherwise stay unhandled.
void HwModul::OnStopped(bool graceful) {
    pacer.Stop();
    std::lock_guard<std::recursive_mutex> g(cycleLock);
    std::lock_guard<std::recursive_mutex> d(lock);
    for (DataProcessor* p : processors) {
        p->RequestStop(graceful);
        p->EndOfCycle();
    }
}

// Handles one measuring block in two locked parts. The first gets the block into the hub and
// decides about starts, the second runs the samples through the processors. A stop can come in
// between, when the lock is free.
void HwModul::ProcessCycle() {
    pauseGate.Pass();
    {
        std::lock_guard<std::recursive_mutex> g(cycleLock);
        cycleTime = startTime;
        UpdateSpeedCheck();
        // A replayed record is heard (engine build); a signal the source makes is not, so
        // a demo source opens no sound device.
        ReplayPacer::SoundBlock sound;
        sound.sampleRate = pipeline.GetSampleRate();
        sound.frames = pipeline.GetSamplesPerBlock();
        for (int32_t c = 0; c < 4; ++c)
            sound.samples[static_cast<std::size_t>(c)] = pipeline.GetChannelSamples(c);
        pacer.Pace(source->ReplaysRecord() ? &sound : nullptr);
        hub.Cycle();
        // Needs the trigger state that hub.Cycle() has just set, and comes before OnCycle() so
        // that processors started now take part in this block.
        EvaluateTrigger();
        for (DataProcessor* p : conditionProcessors)
            p->StartGate(this);
        for (DataProcessor* p : processors)
            p->OnCycle(cycleFlags);
    }
    // Continuous saving switches its files on the user-interface thread; results wait for
    // that step. The cycle lock is free meanwhile, so a stop is never held up by it.
    r6600::IntervalTrigger& trigger = r6600::IntervalTrigger::Global();
    // Testing running as well lets a stop end the wait even if the files are never switched.
    while (trigger.IsFired() && running.load())
        platform::clock().sleep_ms(kPollMs);

    std::lock_guard<std::recursive_mutex> g(cycleLock);
    {
        std::lock_guard<std::recursive_mutex> d(lock);
        drive_hub_block(hub, sampleDrive, chainConsumers);
        // The shared decisions hold for one block. They are dropped after its samples have been
        // driven, so the next block works them out afresh.
        for (auto& group : tresholdGroups)
            group->Invalidate();
        for (auto& group : speedDetectionGroups)
            group->Invalidate();
        for (DataProcessor* p : processors)
            p->EndOfCycle();
    }
    ++dataCounter;
    // A failed save ends the run before ClearError() below, so the error stays visible in the
    // status.
    if (trigger.HasSaveError()) {
        EndRun(false);
        return;
    }
    if (status != nullptr)
        status->ClearError();
    MeasDurationCounter::Global().Update(this);
    if (RunEnds())
        EndRun(false);
}

// Decides after each block whether the run is over. Blocked processors never hold it up. A
// graceful stop waits for the readings under way, control mode for every processor and then for
// the time limit, run mode 0 for each to be done. The other run modes go on until they are
// stopped.
bool HwModul::RunEnds() {
    if (gracefulStopPending.load()) {
        for (const DataProcessor* p : processors) {
            if (!p->IsBlocked() && !p->IsFinished())
                return false;
        }
        return true;
    }
    if (controlMode.load()) {
        // The blocked ones wait for their control button; they are listed only for the log.
        const bool listBlocked = ProgramLog().IsEnabled(1);
        // notDone also decides the result and is filled in any case; waiting serves the log alone,
        // so it is built only when that level is on.
        std::wstring notDone, waiting;
        for (const DataProcessor* p : processors) {
            if (p->IsBlocked()) {
                if (listBlocked)
                    waiting += fmt::sprintf(L"%d, ", p->GetItemId());
            } else if (!p->CanEnd()) {
                notDone += fmt::sprintf(L"%d, ", p->GetItemId());
            }
        }
        if (!notDone.empty())
            ProgramLog().Log(1, L"not done: %s", notDone);
        if (!waiting.empty())
            ProgramLog().Log(1, L"wait ctrl: %s", waiting);
        if (!notDone.empty())
            return false;
        if (!runTimeLimit)
            return true;
        return platform::clock().monotonic_ms() - runTimeLimit->start_ms >=
               runTimeLimit->duration_ms;
    }
    if (GetRunMode() == 0) {
        for (const DataProcessor* p : processors) {
            if (!p->IsBlocked() && !p->IsDone())
                return false;
        }
        return true;
    }
    return false;
}

// --- Repetition trigger -------------------------------------------------------------------

void HwModul::CheckWaitLimits(uint32_t n) {
    if (n > holdLimit && status != nullptr)
        status->SetWaitingForTrigger(true);
    // Both limits count the blocks spent waiting for the trigger.
    if (triggerWait > controlWaitLimit || triggerWait > waitLimit) {
        for (DataProcessor* p : processors)
            p->TriggerTimeout();
        if (triggerWait > controlWaitLimit)
            EndRun(false);
    }
}

// Tells whether the run mode permits new readings. Modes 2 to 5 and 7 wait until all processors
// are idle, the others start as soon as one is. Example for mode 7: with 40 s of the interval
// left, a required change of 100 and a speed that went from 1500 to 1620, the change of 120 is
// enough. Speed changes count in both directions.
bool HwModul::MayStartReadings(int32_t runMode, const RepetitionInputs& in) {
    const bool some = in.anyIdle || !in.anyActive;
    const bool intervalPassed = in.remaining <= 0;
    const bool speedChanged = in.speedChange >= in.requiredSpeedChange;
    switch (runMode) {
        case 2:
            return in.allIdle;
        case 3:
            return in.allIdle && intervalPassed;
        case 4:
            return in.allIdle && speedChanged;
        case 5:
            return in.allIdle && in.externalTrigger;
        case 6:
            return some && in.externalTrigger;
        case 7:
            return in.allIdle && (intervalPassed || speedChanged);
        default:
            return some;
    }
}

// Ends the run like a graceful stop, with readings under way allowed to finish. It is reached from
// ProcessCycle(), which already holds cycleLock, so that lock has to be recursive.
void HwModul::StopAtReadingLimit() {
    std::lock_guard<std::recursive_mutex> g(cycleLock);
    if (gracefulStopPending.load()) {
        gracefulStopPending.store(false);
        EndRun(false);
        return;
    }
    bool busy = false;
    for (DataProcessor* p : processors)
        busy = !p->FinishIfBufferFull(nullptr) || busy;
    if (busy)
        BeginFinishing();
    else
        EndRun(false);
}

// Decides once per block whether readings start, and keeps the status display up to date. Open
// conditions come first, then the run mode, speed window and timer period, and last the trigger
// itself. Only if all agree is StartGate() called here and the time and speed of the start
// remembered.
void HwModul::EvaluateTrigger() {
    // The hub runs free (every block may start readings) unless a trigger kind gives it
    // trigger events.
    const bool triggerPresent = hub.free_running || hub.data_flag;
    bool conditionOpen = false;
    for (DataProcessor* p : conditionProcessors) {
        const r6600::DataBuffer* b = p->GetBuffer();
        if (b != nullptr && !b->IsFinal())
            conditionOpen = true;
    }
    // While one condition is still open nothing else may start, so the method ends here. Waiting
    // counts only as long as no trigger has come and no condition processor has begun.
    if (conditionOpen) {
        bool allUntriggered = true;
        for (const DataProcessor* p : conditionProcessors)
            allUntriggered = allUntriggered && p->IsIdle();
        if (!triggerPresent && allUntriggered) {
            ++conditionWait;
            CheckWaitLimits(conditionWait);
        } else {
            conditionWait = 0;
            if (status != nullptr)
                status->SetWaitingForTrigger(false);
        }
        return;
    }
    const r6600::FILETIME t = cycleTime;
    const double x = speedSource ? speedSource->GetSpeed(0) : 0.0;
    // A token is free again unless a busy holder claims it below.
    for (auto& [key, token] : exclusionTokens)
        token.ready = true;

    // Sums up the processors for MayStartReadings(). Those ignored for completion count neither as
    // active nor as idle, so they cannot delay a repetition.
    RepetitionInputs in;
    bool activeUntriggered = true;  // every active non-condition processor idle or untriggered
    bool averaging = false;
    for (DataProcessor* p : processors) {
        if (p->IsIgnoredForCompletion())
            continue;
        in.anyActive = true;
        const bool idle = p->IsFinished();
        if (!idle)
            p->ClaimExclusionToken();
        in.anyIdle = in.anyIdle || idle;
        in.allIdle = in.allIdle && idle;
        averaging = averaging || p->HasPendingAverage();
        if (std::find(conditionProcessors.begin(), conditionProcessors.end(), p) ==
            conditionProcessors.end())
            activeUntriggered = activeUntriggered && p->IsIdle();
    }
    in.anyIdle = in.anyIdle || in.allIdle;
    in.externalTrigger = retriggerRequest.load();
    in.speedChange = std::abs(x - referenceSpeed);
    in.requiredSpeedChange = requiredSpeedChange;
    const int32_t runMode = GetRunMode();
    if (runMode == 3 || runMode == 7) {
        // Example: with an interval of 30 s, 10 s after the last start 200,000,000 units remain;
        // after 35 s the value is -50,000,000 and the interval has passed, while the displayed
        // time stays at 0.
        in.remaining =
            static_cast<int64_t>(lastTriggerTime) + repetitionInterval - static_cast<int64_t>(t);
        remainingTime = std::max<int64_t>(in.remaining, 0);
    }

    if (status != nullptr)
        status->SetAveraging(averaging);
    // The engine's timer period paces every run mode: no new readings before a period has
    // passed since the last start.
    const bool periodPassed =
        measInterval <= 0 || lastTriggerTime == 0 ||
        static_cast<int64_t>(t) - static_cast<int64_t>(lastTriggerTime) >= measInterval;
    const bool outOfWindow = x < windowLower || x > windowUpper;
    const bool go = !outOfWindow && periodPassed && MayStartReadings(runMode, in);
    // Everything is idle, yet the mode, the window or the period forbids a start. This takes
    // precedence over waiting for a trigger, so the trigger timeouts do not run while, for
    // instance, an interval is still pending.
    const bool hold = in.anyActive && in.allIdle && !go;
    if (!hold && in.anyActive && !triggerPresent && activeUntriggered) {
        // Readings wait for their trigger: the warning bit tells a long wait.
        ++triggerWait;
        holdCount = 0;
        if (status != nullptr) {
            status->SetWaiting(false, remainingTime);
            status->SetOutOfWindow(false);
        }
        CheckWaitLimits(triggerWait);
    } else {
        // Readings run or are held back by the run mode (or the run-up window): a hold
        // that lasts beyond 2.5 s shows why.
        triggerWait = 0;
        if (status != nullptr)
            status->SetWaitingForTrigger(false);
        holdCount = hold ? holdCount + 1 : 0;
        if (status != nullptr) {
            // The display names one reason at a time: outside the speed window, or waiting for the
            // run mode or period. Short holds between two readings show neither.
            const bool shown = hold && holdCount > holdLimit;
            status->SetOutOfWindow(shown && outOfWindow);
            status->SetWaiting(shown && !outOfWindow, remainingTime);
        }
    }

    // Without a firing the requests stay pending until readings can start.
    if (!triggerPresent || !go || !running.load())
        return;
    // Both are taken at the firing, so the next interval and speed step are measured from start to
    // start and not from the end of a reading.
    lastTriggerTime = t;
    referenceSpeed = x;
    bool started = false;
    if (!gracefulStopPending.load()) {
        for (DataProcessor* p : processors) {
            if (singleShot && p->IsDone())
                continue;
            const bool wasIdle = p->IsFinished();
            p->StartGate(this);
            // Only a change from finished to busy counts as a start. Three processors starting in
            // one firing make one reading, and single-shot runs are not counted, so the reading
            // limit does not apply to them.
            if (!singleShot && wasIdle && !p->IsFinished())
                started = true;
        }
    }
    r6600::IntervalTrigger& trigger = r6600::IntervalTrigger::Global();
    if (trigger.IsEnabled())
        trigger.Tick(t);
    if (started) {
        // fetch_add() returns the old count, so adding 1 gives the number of the reading that has
        // just started.
        const uint32_t count = readingCount.fetch_add(1) + 1;
        if (status != nullptr)
            status->SetCounter(static_cast<int32_t>(count));
        if (runup_global_settings().MaxReadingsReached(count))
            StopAtReadingLimit();
    }
    // Requests are used up only here, after a firing. One that arrives while readings are busy or
    // the speed is out of the window thus waits for the next possible start.
    manualTriggerRequest.store(false);
    retriggerRequest.store(false);
}
