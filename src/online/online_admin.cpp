/*
 * Runs one measurement from set-up to stop. StartMeas turns the loaded script into condition and
 * measurement buffers and hands raw pointers to them to the engine; MeasLoop then repeats the
 * heartbeat, a sleep with a look at the stop request, and the reset device's step. The buffers
 * belong to this object, so the engine is closed before they are deleted. Conditions are made
 * before measurements, because a measurement is linked to its condition as soon as it is created.
 * A script entry that fails is logged and left out, while a failure of the engine's own set-up
 * ends StartMeas with false.
 */
#include "online/online_admin.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "acquisition/device/board_status.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "core/byte_order.h"
#include "core/feature_tables.h"
#include "engine/meas_engine.h"
#include "online/online_item_settings.h"
#include "online/reset_device.h"
#include "online/unit_script.h"
#include "platform/clock.h"
#include "platform/path_codec.h"
#include "platform/process_runner.h"
#include "platform/system_load.h"
#include "processors/data_processor.h"
#include "system/app_paths.h"
#include "system/file_operations.h"
#include "system/freezing_detector.h"
#include "system/logger.h"
#include "system/program_log.h"
#include "system/settings_records.h"
#include "system/settings_store.h"
#include "system/system_error_texts.h"
#include "system/system_queries.h"
#include "system/text_tools.h"
#include "texts/composite_names.h"

namespace online {

namespace {

constexpr int32_t kLevelDefault = -1;
constexpr int32_t kGlobalRecordMarker = 8;
constexpr int32_t kLogLines = 100000;
constexpr int32_t kLogFiles = 2;
constexpr int64_t kPollMs = 100;
constexpr int64_t kAliveStepMs = 100;
constexpr int32_t kResetFailuresToGiveUp = 2;
constexpr int32_t kLinkUnexpectedAnswer = 3;

std::wstring describe(const r6600::ProjectItem& item) {
    return node_name_text(&item);
}

// The name of an engine set-up result code (codes above 10: "BUFFER_ERROR_UNKNOWN").
std::wstring result_name(int32_t code) {
    return std::wstring(r6600::buffer_error_name(static_cast<uint32_t>(code)));
}

Logger& log() {
    return ProgramLog();
}

}  // namespace

// The unique_ptr to this type needs the complete definition where OnlineAdmin is constructed and
// destroyed, so it stands before both. MeasLoop creates the object and drops it on return;
// ResetDeviceStep dereferences it unchecked and may run only in between.
struct OnlineAdmin::ResourceState {
    std::unique_ptr<ResetDevice> device;
    // Set when a configured device is found and cleared once it is given up. It governs the ready
    // signals only, not the disabling of the watchdog at the stop.
    bool inUse = false;
    Logger rdyLog;
    int32_t failures = 0;
    bool previousFailed = false;
    bool havePrevious = false;
    platform::CpuTimes previous;
    double maxLoad = 0.0;
    int64_t lastLineMs = 0;
};

std::wstring OnlineAdmin::SysAlivePath() {
    // The Windows program's ".exe" is dropped, as for the engine itself.
    return app_paths().base_dir + L"/R5180_SysAlive";
}

OnlineAdmin::OnlineAdmin(std::unique_ptr<OnlineSetupSource> setupSource)
    : setup(std::move(setupSource)), engine(std::make_unique<MeasEngine>()) {
    watchdog.Create(8);
}

// The engine is closed while its buffers still exist, and destroyed before the set-up that
// supplied its tree and item names.
OnlineAdmin::~OnlineAdmin() {
    engine->Close();
    DeleteBuffers();
    watchdog.Unmap();
    stopRequest.Unmap();
    global.Unmap();
    engine.reset();
    setup.reset();
}

// Measurement buffers go first, since LinkCondition gave them pointers to condition buffers.
void OnlineAdmin::DeleteBuffers() {
    buffers.clear();
    conditions.clear();
}

void OnlineAdmin::Run() {
    StartMeas();
    WorkerThread alive;
    if (log_switches().logAlive.load())
        alive.Start([this, &alive] { AliveLoop(alive); });
    MeasLoop();
    global.Unmap();
    global.MarkClosed();
    // The cards' segments go with the run, so a clean stop leaves no name behind.
    for (uint32_t m = 0; InstrumentModule* module = instrument().GetModule(m); ++m) {
        if (module->boardStatus)
            board_status(*module).EndPublication();
    }
}

// Closing and deleting first lets the method be called again on a used object. The heartbeat is
// renewed before the script is loaded, as MeasLoop does not renew it until this method has
// returned.
bool OnlineAdmin::StartMeas() {
    StartSysAlive();
    engine->Close();
    DeleteBuffers();
    UpdateWatchdog();
    global.Create(8);
    log().Log(kLevelDefault, L"Starting meas...");
    std::vector<std::wstring> errors;
    if (!setup->Load(&errors, true))
        return false;
    settings_store().SaveAll();
    log().Log(kLevelDefault, L"Meas interval: %d", setup->GetScript().GetMeasInterval());
    instrument().ConfigureSignalSources(settings_store().LoadSignalSources());
    CreateConditions();
    CreateDatabufs();
    if (buffers.empty())
        return false;
    // Both words are little-endian: with two modules the record is 08 00 00 00 02 00 00 00. It is
    // written only when at least one measurement buffer exists.
    uint8_t record[8];
    r6600::put_le32(record, static_cast<uint32_t>(kGlobalRecordMarker));
    r6600::put_le32(record + 4, instrument().moduleCount);
    global.WriteMakingWritable(record, sizeof record);
    return SetupEngine();
}

// Three checks can drop a condition: its parameters, the creation of the buffer and the setting of
// the condition itself. A dropped one is missing from the list, so LinkCondition does not find its
// id, and the measurement that names it is kept without a link.
void OnlineAdmin::CreateConditions() {
    for (const r6600::ConditionRecord& record : setup->GetScript().conditions) {
        const std::wstring name = describe(record.item);
        std::vector<std::wstring> texts;
        if (!record.item.body.cell.typeParam.Validate(instrument().GetChannelSetup(false),
                                                      &texts)) {
            log().Log(kLevelDefault, L"Condition %s not created. %s", name,
                      utils::join(texts, L"\n"));
            continue;
        }
        r6600::OwnedDataBuffer buffer = r6600::DataBuffer::CreateForItem(&record.item, nullptr);
        if (!buffer) {
            log().Log(kLevelDefault, L"Condition %s not created.", name);
            continue;
        }
        if (!buffer->SetCondition(&record.condition)) {
            buffer.reset();
            log().Log(kLevelDefault, L"Condition %s not created.\nunacceptable data type", name);
            continue;
        }
        log().Log(kLevelDefault, L"Condition %s: %g, %g, %d", record.condition.name,
                  record.condition.lowLimit, record.condition.highLimit, record.condition.type);
        conditions.push_back(std::move(buffer));
    }
}

// Returns false only if no buffer at all was made: with five entries of which two fail, the run
// goes on with three. The index counts script entries, so after a failure it no longer matches the
// position in buffers.
bool OnlineAdmin::CreateDatabufs() {
    const r6600::UnitScript& script = setup->GetScript();
    for (int i = 0; i < script.GetScriptMeasCount(); ++i) {
        const r6600::MeasurementRecord* record = script.GetScriptMeas(i);
        if (record == nullptr) {
            log().Log(kLevelDefault, L"Databuf %d not created.", i);
            continue;
        }
        r6600::OwnedDataBuffer buffer = r6600::DataBuffer::CreateForItem(&record->item, nullptr);
        if (!buffer) {
            log().Log(kLevelDefault, L"Databuf %s not created.", describe(record->item));
            continue;
        }
        const OnlineItemSettings s = online_item_settings(buffer->GetItem());
        log().Log(kLevelDefault,
                  L"Databuf %s created succesfully. Ctrlbutton = %d. Treshold = %g, Treshold id = "
                  L"%d",
                  describe(record->item), s.controlButton, s.threshold, s.thresholdId);
        LinkCondition(buffer.get());
        buffers.push_back(std::move(buffer));
    }
    if (buffers.empty()) {
        log().Log(kLevelDefault, L"No databufs created.");
        return false;
    }
    log().Log(kLevelDefault, L"Databuffs created succesfuly (%d meases).", buffers.size());
    return true;
}

// Looks the condition up by item id, 0 meaning that none is wanted. The first condition with the
// id decides: the search ends there even if that condition is invalid or the link is refused. A
// failed link is only logged, and the buffer is kept.
void OnlineAdmin::LinkCondition(r6600::DataBuffer* buffer) {
    const int32_t id = online_item_settings(buffer->GetItem()).conditionId;
    if (id == 0)
        return;
    const std::wstring bufName = describe(buffer->GetItem());
    for (const r6600::OwnedDataBuffer& condition : conditions) {
        if (condition->GetItemId() != id)
            continue;
        const std::wstring conditionName = describe(condition->GetItem());
        if (condition->GetDataCell().valid == 0)
            log().Log(kLevelDefault, L"Condition unvalid: condition(%s); buf(%s)", conditionName,
                      bufName);
        else if (buffer->SetStartConditionSource(condition.get()))
            log().Log(kLevelDefault, L"Condition valid: condition(%s); buf(%s)", conditionName,
                      bufName);
        else
            log().Log(kLevelDefault, L"Condition error: condition(%s); buf(%s)", conditionName,
                      bufName);
        return;
    }
    log().Log(kLevelDefault, L"Condition error: buf(%s); could not find condition id %d", bufName,
              id);
}

// The engine is fed in stages: Init, then interval, loops, relays, buffers and tree, then
// EndInitialisation and Start. False comes from Init, EndInitialisation or Start; a buffer that
// AddMeasurement refuses is logged and the others go on.
bool OnlineAdmin::SetupEngine() {
    Instrument& inst = instrument();
    inst.ResetBoardStatuses();
    // Each board's default speed from the script stands in for a speed no tacho gives.
    inst.ResetSpeedInfo();
    const r6600::UnitScript& script = setup->GetScript();
    std::vector<std::wstring> errors;
    std::shared_ptr<ProcessorInitConditions> names;
    if (const auto items = setup->GetItemNames()) {
        names = std::make_shared<ProcessorInitConditions>();
        for (const auto& [id, text] : *items)
            names->itemTexts[static_cast<int32_t>(id)] = text;
    }
    if (!engine->Init(errors, script.projectName, names)) {
        log().Log(kLevelDefault, L"Error meas: \n%s", utils::join(errors, L"\n"));
        return false;
    }
    inst.SetModulesStartMode(1);
    engine->SetMeasInterval(script.measInterval);
    std::vector<std::shared_ptr<const r6600::LoopRecord>> loops;
    for (const r6600::LoopRecord& loop : script.loops)
        loops.push_back(std::make_shared<const r6600::LoopRecord>(loop));
    engine->SetLoops(loops);
    engine->SetRelays(script.relays);

    // The list, conditions first, is complete before the first AddMeasurement, so that each call
    // sees every buffer, including those added later.
    MeasEngine::BufferList all;
    for (const r6600::OwnedDataBuffer& b : conditions)
        all.push_back(b.get());
    for (const r6600::OwnedDataBuffer& b : buffers)
        all.push_back(b.get());
    // The message lists are local to the call, so one buffer's texts do not turn up with the next.
    // A warning does not stop a buffer from being added.
    auto add = [&](r6600::DataBuffer* buffer, const wchar_t* kind) {
        int32_t code = 0;
        std::vector<std::wstring> failures;
        std::vector<std::wstring> warnings;
        if (!engine->AddMeasurement(buffer, all, code, failures, warnings)) {
            log().Log(kLevelDefault, L"Error %s: %s (%s)\n%s", kind, describe(buffer->GetItem()),
                      result_name(code), utils::join(failures, L"\n"));
        } else if (!warnings.empty()) {
            log().Log(kLevelDefault, L"Warning %s: %s (%s)\n%s", kind, describe(buffer->GetItem()),
                      result_name(code), utils::join(warnings, L"\n"));
        }
    };
    for (const r6600::OwnedDataBuffer& b : conditions)
        add(b.get(), L"condition");
    for (const r6600::OwnedDataBuffer& b : buffers)
        add(b.get(), L"meas");

    engine->SetUlmexTree(setup->GetUlmexTree());
    errors.clear();
    if (!engine->EndInitialisation(errors, script.dataLogger != 0)) {
        log().Log(kLevelDefault, L"Error meas: \n%s", utils::join(errors, L"\n"));
        return false;
    }
    errors.clear();
    if (engine->Start(errors)) {
        log().Log(kLevelDefault, L"Meas loop started.");
        return true;
    }
    log().Log(kLevelDefault, L"Meas loop not started. %s", utils::join(errors, L"\n"));
    return false;
}

void OnlineAdmin::UpdateWatchdog() {
    lastHeartbeat = platform::clock().utc_filetime();
    uint8_t bytes[8];
    r6600::put_le64(bytes, lastHeartbeat);
    watchdog.WriteMakingWritable(bytes, sizeof bytes);
}

// A value of 2500 gives two sleeps of 1000 ms, the remainder being dropped, while 500 gives one
// sleep of 500 ms. The request is read after each sleep, so one that arrives during a sleep is
// noticed when that sleep ends.
int32_t OnlineAdmin::SleepWhileRunning(int32_t ms) {
    const int32_t seconds = ms / 1000;
    const int32_t sleeps = seconds < 1 ? 1 : seconds;
    const int32_t each = seconds < 1 ? ms : 1000;
    for (int32_t i = 0; i < sleeps; ++i) {
        platform::clock().sleep_ms(each);
        uint8_t bytes[4] = {};
        // A failed read counts as no request and the remaining sleeps go on. Zero and negative
        // values are no request either.
        if (!stopRequest.ReadMakingReadable(bytes, sizeof bytes))
            continue;
        const int32_t request = static_cast<int32_t>(r6600::get_le32(bytes));
        if (request > 0) {
            log().Log(kLevelDefault, L"Stop request %d", request);
            return request;
        }
    }
    return 0;
}

// Runs on every pass but reaches the device only once the period has elapsed; the passes in
// between only sample the processor times. The peak of the intervals is reported, not the mean:
// loads of 12.0, 37.9 and 20.5 give "cpu usage: 37%;", the fraction being cut off.
void OnlineAdmin::ResetDeviceStep() {
    ResourceState& r = *resources;
    platform::CpuTimes now;
    if (platform::read_cpu_times(now)) {
        double load = 0.0;
        // An interval without ticks gives no load; the sample is skipped.
        if (r.havePrevious && platform::cpu_load_between(r.previous, now, load))
            r.maxLoad = std::max(r.maxLoad, load);
        // The sample moves forward only if the total has grown. Otherwise the old one is kept, and
        // the next interval is measured from there.
        if (!r.havePrevious || now.total > r.previous.total) {
            r.previous = now;
            r.havePrevious = true;
        }
    }
    const int64_t tick = platform::clock().monotonic_ms();
    if (tick - r.lastLineMs < kResourcePeriodMs)
        return;
    // Set before the device is asked, so a failed signal also waits a full period for the next
    // try.
    r.lastLineMs = tick;
    int32_t memory = 0;
    std::string line;
    if (platform::read_memory_load(memory)) {
        line = fmt::sprintf("total memory load: %d%%;", memory);
    } else {
        line = fmt::sprintf("total memory load: NA (err %d);", errno);
    }
    line += fmt::sprintf("cpu usage: %d%%;", static_cast<int32_t>(r.maxLoad));
    r.maxLoad = 0.0;
    const bool ok = r.device->Ready(r.previousFailed);
    r.previousFailed = !ok;
    if (ok) {
        r.rdyLog.LogText(r.device->GetAnswer() + line);
        r.failures = -1;
        return;
    }
    if (r.device->GetState() == kLinkUnexpectedAnswer)
        r.rdyLog.LogText(r.device->GetAnswer() + line);
    else
        r.rdyLog.LogText("COM ERROR" + line);
    if (++r.failures >= kResetFailuresToGiveUp)
        r.inUse = false;
}

// A request above 0 is the loop's only exit. The freezing detector brackets each step separately,
// with a text that names the step.
void OnlineAdmin::MeasLoop() {
    resources = std::make_unique<ResourceState>();
    ResourceState& r = *resources;
    r.device = create_reset_device(L"Resetator (meas loop)");
    if (r.device && r.device->IsConfigured()) {
        try {
            r.rdyLog.Open(app_paths().log_dir + L"/rdy.log", kLogLines, kLogFiles, true, "R");
        } catch (...) {
            // Reported by the logger; the device is still served.
        }
        r.inUse = true;
        r.device->EnableWatchdog();
        // The first ready signal goes out on the first pass.
        r.lastLineMs = platform::clock().monotonic_ms() - kResourcePeriodMs;
    }
    FreezingDetector detector(L"OnlineAdmin::MeasLoop", 2000);
    for (;;) {
        detector.Begin(L"OnlineAdmin::MeasLoop: UpdateWatchdog", 2000);
        UpdateWatchdog();
        detector.End();
        detector.Begin(L"OnlineAdmin::MeasLoop: SleepWhileRunning", 3000);
        const int32_t request = SleepWhileRunning(kPassSleepMs);
        detector.End();
        if (request > 0) {
            log().Log(kLevelDefault, L"Meas engine stopping...");
            engine->Stop(false, false);
            // Before a power-off (2) the armed watchdog restarts the unit, unless the
            // settings ask for it to be disabled at every stop.
            const bool disable = request == 1 || instrument_globals().alwaysDisableWd;
            // inUse is not tested here: a device given up for failed signals had its watchdog
            // armed at the start and still has to be told to disable it.
            if (disable && r.device && r.device->IsConfigured()) {
                log().Log(kLevelDefault, L"DisableWd");
                r.device->DisableWatchdog();
            }
            // The engine's loop may still run when Stop returns. The wait is limited to 50 steps
            // of 100 ms, about 5 seconds, after which the shutdown goes on regardless.
            for (int32_t step = 0; engine->IsLoopRunning(); ++step) {
                if (step == kStopWaitSteps) {
                    log().Log(kLevelDefault, L"Meas engine stopping: timeout error");
                    break;
                }
                platform::clock().sleep_ms(kPollMs);
            }
            // The heartbeat is not renewed while the engine stops, so after a timeout it is more
            // than 5 seconds old when the segment is closed here.
            watchdog.Unmap();
            watchdog.MarkClosed();
            log().Log(kLevelDefault, L"Meas loop stopped");
            r.rdyLog.Reset();
            if (r.device)
                r.device->Release();
            // r refers to the object destroyed here, so nothing may use it afterwards.
            resources.reset();
            return;
        }
        if (r.inUse) {
            detector.Begin(L"OnlineAdmin::MeasLoop: Resetator Rdy", 18000);
            ResetDeviceStep();
            detector.End();
        }
    }
}

// Each round writes one "." and then waits out the period in short steps. The time left is
// recomputed from the round's start, so sleeps that run long do not add up; with 50 ms left the
// step is 50, not 100. A stop is noticed at the next step.
void OnlineAdmin::AliveLoop(WorkerThread& task) {
    log().Log(kLevelDefault, L"AliveLoop started");
    Logger alive;
    try {
        alive.Open(app_paths().log_dir + L"/alive.log", kLogLines, kLogFiles, false, "");
    } catch (...) {
        // Reported by the logger; nothing is written then.
    }
    while (task.ShouldRun()) {
        alive.LogText(".");
        // The minute on the program's clock, in steps that notice the stop.
        const int64_t start = platform::clock().monotonic_ms();
        for (;;) {
            const int64_t left = kAlivePeriodMs - (platform::clock().monotonic_ms() - start);
            if (left <= 0 || !task.ShouldRun())
                break;
            platform::clock().sleep_ms(std::min(left, kAliveStepMs));
        }
    }
    log().Log(kLevelDefault, L"AliveLoop finished");
    alive.Reset();
}

// The log switch chooses between two jobs: off, it ends running copies, in at most 64 rounds; on,
// it starts one if the file exists and no copy runs. Failures are only logged, so the measurement
// starts without the check program.
void OnlineAdmin::StartSysAlive() {
    const std::wstring path = SysAlivePath();
    if (!log_switches().logAlive.load()) {
        log().Log(kLevelDefault, L"Log alive off");
        // Only the own user's processes that run this very program file; a program of the
        // same name elsewhere is not ours to end. Each round ends one of them.
        for (int32_t i = 0; i < 64 && utils::terminate_process_by_name(path); ++i) {
        }
        return;
    }
    log().Log(kLevelDefault, L"Starting R5180_SysAlive...");
    // The outside check program is an option of the installation: without it the alive log
    // runs alone, and the error line stays for a program that is there but will not start.
    if (!utils::is_regular_file(path)) {
        log().Log(kLevelDefault, L"R5180_SysAlive is not installed.");
        return;
    }
    if (utils::is_process_running(path)) {
        log().Log(kLevelDefault, L"R5180_SysAlive is already running.");
        return;
    }
    platform::ProcessRequest request;
    if (!platform::path_to_native(path, request.program)) {
        log().Log(kLevelDefault, L"Error while starting R5180_SysAlive: %d %s", EINVAL,
                  utils::system_error_text(EINVAL));
        return;
    }
    request.argv = {request.program};
    request.detached = true;
    const platform::ProcessResult result = platform::run_process(request);
    if (result.outcome == platform::ProcessResult::Outcome::Started) {
        log().Log(kLevelDefault, L"R5180_SysAlive started.");
    } else {
        log().Log(kLevelDefault, L"Error while starting R5180_SysAlive: %d %s", result.error,
                  utils::system_error_text(static_cast<uint32_t>(result.error)));
    }
}

}  // namespace online
