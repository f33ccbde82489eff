/*
 * Runs a measurement from set-up to tear-down: buffers become processors, processors are attached
 * to one device per instrument module, and a loop thread steps the devices through the multiplexer
 * positions. The calls go in order: Init, AddMeasurement for each buffer, EndInitialisation,
 * Start, then Stop or Close. The measuring flag is the request to go on, while loopRunning tells
 * that the loop thread still works; Start and Close wait for the second before they join. The
 * devices own the processors, so the lists of buffers and processors kept here are plain
 * references.
 */
#include "engine/meas_engine.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <system_error>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "instrument/continuous_saving_stamp.h"
#include "acquisition/device/board_status.h"
#include "acquisition/device/device_hooks.h"
#include "instrument/instrument.h"
#include "core/data_type_codes.h"
#include "core/feature_tables.h"
#include "core/speed_source_param.h"
#include "dsp/long_term_averaging.h"
#include "engine/hw_modul.h"
#include "engine/meas_duration_counter.h"
#include "params/data_cell_type_param.h"
#include "platform/clock.h"
#include "processors/data_processor.h"
#include "processors/processor_factory.h"
#include "processors/speed_groups.h"
#include "processors/speed_source.h"
#include "processors/speed_sources.h"
#include "storage/data_buffer.h"
#include "storage/trend_start_time.h"
#include "system/app_paths.h"
#include "system/program_log.h"
#include "system/utils_error.h"
#include "texts/message_texts.h"

// Raised when a position change has failed and is being retried, lowered once it succeeds or the
// run is stopped.
std::atomic<bool> multiplexerSwitching{false};
// Decided in EndInitialisation: true with a multiplexer and at least two positions. The loop reads
// it to choose between a single pass and cycling.
std::atomic<bool> multiplexerCycling{false};

namespace {

constexpr int32_t kLevelDefault = -1;
constexpr int32_t kLevelAlways = 0;
constexpr int32_t kLevelQuiet = 999;
constexpr int32_t kCodeOk = 0;
constexpr int32_t kCodeUnknownType = 1;
constexpr int32_t kCodeUnknown = 10;

// A measurement given from outside (entered values) or a picture: no processor measures it.
bool is_given_value(const r6600::DataCellTypeParam& p) {
    return p.IsExternalValue() || p.type == r6600::DataTypeIRCamera ||
           p.type == r6600::DataTypeImage;
}

// The engine's own check of a buffer given without its module: broken calls.
void internal_error(MeasEngine::Messages& errors, const wchar_t* text, int line) {
    DataProcessor::AddError(errors, text, "MeasEngine", line);
}

}  // namespace

MeasEngine::MeasEngine() {
    multiplexerCycling.store(false);
}

MeasEngine::~MeasEngine() {
    // Close ends the loop thread and deletes the devices before the remaining members are
    // released.
    Close();
    loopsLog.reset();
    ulmexTree.reset();
    if (temperatureBoard)
        temperatureBoard->StopPolling();
    temperatureBoard.reset();
    initConditions.reset();
}

// --- Set-up -------------------------------------------------------------------------------

bool MeasEngine::Init(Messages& errors, const std::wstring& name,
                      std::shared_ptr<const ProcessorInitConditions> conditions) {
    // Emptied before Close, so that its pass over the measurements, which clears their threshold
    // sources, finds nothing and does not call the buffers of the previous set-up.
    measurements.clear();
    processors.clear();
    Close();
    projectName = name;
    measInterval = 0;
    // The conditions are copied so that the default text can be filled in without changing the
    // caller's object. The processors and boards of the run are then handed this one copy.
    auto made = std::make_shared<ProcessorInitConditions>();
    if (conditions)
        *made = *conditions;
    if (made->defaultText.empty())
        made->defaultText = name;
    initConditions = std::move(made);
    r6600::TrendStartTime::Global().Reset();
    Instrument& inst = instrument();
    inst.ResetBoardStatuses();
    inst.UpdateModules();
    if (inst.HasInvalidTachoPulses()) {
        errors.push_back(texts::Messages().TachoPulsesPerRotationInvalidValue);
        return false;
    }
    // The online unit's I/O boards come before the temperature board and the multiplexer.
    engine::OnlineBoards boards = engine::create_online_boards();
    onlineBoards = std::move(boards.boards);
    // An index outside the list, a negative one included, gives null, which
    // AddProcessorForMeasurement takes as no board for that input.
    const auto board_at = [this](int32_t i) -> engine::OnlineBoard* {
        return i >= 0 && static_cast<std::size_t>(i) < onlineBoards.size()
                   ? onlineBoards[static_cast<std::size_t>(i)].get()
                   : nullptr;
    };
    onlineBoard1 = board_at(boards.first);
    onlineBoard2 = board_at(boards.second);
    if (temperatureBoard)
        temperatureBoard->StopPolling();
    temperatureBoard = engine::create_temperature_input();
    if (multiplexer)
        multiplexer->Release();
    // Without a hardware module the pointer stays null: EndInitialisation then does not turn
    // cycling on and SwitchPosition goes straight to starting devices.
    multiplexer.reset();
    if (inst.HasHardwareModule())
        multiplexer = make_input_multiplexer();
    CleanAveragingBackups(name);
    return true;
}

// The buffer enters the list before anything is decided about it, so invalid cells, given values
// and buffers that fail later are in it too. True means that the set-up can go on, not that a
// processor measures the buffer.
bool MeasEngine::AddMeasurement(r6600::DataBuffer* buffer, const BufferList& allBuffers,
                                int32_t& resultCode, Messages& errors, Messages& warnings) {
    resultCode = kCodeOk;
    if (buffer == nullptr) {
        resultCode = kCodeUnknown;
        internal_error(errors, L"null buffer", __LINE__);
        return false;
    }
    measurements.push_back(buffer);
    buffer->ClearFinal();
    if (buffer->GetDataCell().valid == 0) {
        ProgramLog().Log(kLevelDefault, L"meas %s not valid", measurement_name(buffer));
        // The cell runs without a processor. One made for it only prepares its buffer with the
        // run's conditions (an online point marks its value block not valid) and goes.
        if (std::unique_ptr<DataProcessor> prepared = NewDataProcessor(buffer, false))
            prepared->SetInitConditions(buffer, initConditions);
        buffer->ResetData();
        return true;
    }
    const r6600::DataCellTypeParam& params = buffer->GetItemTypeParam();
    // A given value needs no processor, but one with limit bands is refused with code 10. An
    // accepted one returns before ResetData, so this method does not reset the entered data; for a
    // measured buffer the reset follows below.
    if (is_given_value(params)) {
        if (buffer->GetLimitBands() != nullptr) {
            resultCode = kCodeUnknown;
            buffer->ResetData();
            return false;
        }
        return true;
    }
    buffer->ResetData();
    return AddProcessorForMeasurement(buffer, allBuffers, resultCode, errors, warnings);
}

bool MeasEngine::AddProcessorForMeasurement(r6600::DataBuffer* buffer, const BufferList& allBuffers,
                                            int32_t& resultCode, Messages& errors,
                                            Messages& warnings) {
    // Binary inputs belong to the online I/O boards: inputs 0 to 3 to the first, the others
    // to the second. Without the board the measurement simply has nothing to measure it.
    if (r6600::is_binary_type(buffer->GetItemTypeParam().type)) {
        const uint8_t* input = buffer->GetItemTypeParam().GetFirstChannelPtr();
        engine::OnlineBoard* board = input != nullptr && *input < 4 ? onlineBoard1 : onlineBoard2;
        if (board != nullptr)
            board->AddBinaryInput(buffer, resultCode, errors);
        return true;
    }
    // A null processor needs no test here: AttachToModul returns false for it and deleting null
    // does nothing. After a successful attach the device owns the processor, and the list below
    // only refers to it.
    DataProcessor* processor =
        CreateDataProcessor(buffer, allBuffers, resultCode, errors, warnings);
    if (!AttachToModul(processor, resultCode, errors, warnings)) {
        delete processor;
        return false;
    }
    for (auto& board : onlineBoards)
        board->BindMeasurement(buffer);
    processors.push_back(processor);
    return true;
}

std::unique_ptr<DataProcessor> MeasEngine::NewDataProcessor(r6600::DataBuffer* buffer,
                                                            bool useInnerType) {
    return new_processor_of_type(buffer, useInnerType);
}

DataProcessor* MeasEngine::CreateDataProcessor(r6600::DataBuffer* buffer,
                                               const BufferList& allBuffers, int32_t& resultCode,
                                               Messages& errors, Messages& warnings) {
    // Set to 10 before the work begins, so a null buffer returns with it. A type without a
    // processor replaces it with 1, and Init receives it by reference.
    resultCode = kCodeUnknown;
    if (buffer == nullptr) {
        internal_error(errors, L"null buffer", __LINE__);
        return nullptr;
    }
    std::unique_ptr<DataProcessor> processor = NewDataProcessor(buffer, false);
    if (!processor) {
        resultCode = kCodeUnknownType;
        errors.push_back(texts::Messages().UnknownDataType);
        return nullptr;
    }
    if (!processor->Init(buffer, &allBuffers, resultCode, errors, warnings, initConditions))
        return nullptr;
    // Until this point the unique pointer deletes the processor when Init fails; from here the
    // caller has to delete it or hand it to a device.
    return processor.release();
}

// The module follows from the type parameters of the processor's buffer. Without a buffer the
// result is null, which AttachToModul reports as an error.
InstrumentModule* MeasEngine::ModuleOf(const DataProcessor& processor) const {
    const r6600::DataBuffer* b = processor.GetBuffer();
    return b != nullptr ? instrument().GetModuleOfDefinition(b->GetItemTypeParam()) : nullptr;
}

// Measurements of the same module share one device: the first one makes and opens it, later ones
// find it in the list. A module that is null matches no device, even one whose own module is null.
bool MeasEngine::AttachToModul(DataProcessor* processor, int32_t& resultCode, Messages& errors,
                               Messages& warnings) {
    if (processor == nullptr)
        return false;
    InstrumentModule* module = ModuleOf(*processor);
    for (auto& d : devices) {
        if (module != nullptr && d->GetModule() == module)
            return d->AddProcessor(processor, resultCode, errors, warnings);
    }
    if (module == nullptr) {
        internal_error(errors, L"null pModul", __LINE__);
        return false;
    }
    if (instrument().HasInvalidTachoPulses()) {
        errors.push_back(texts::Messages().TachoPulsesPerRotationInvalidValue);
        return false;
    }
    // The new device is held locally until both Open and AddProcessor have succeeded. A failure
    // therefore leaves neither an empty device nor a position without a device behind.
    std::unique_ptr<HwModul> device = NewModul();
    device->SetEngine(this);
    if (!device->Open(module, resultCode, errors) ||
        !device->AddProcessor(processor, resultCode, errors, warnings))
        return false;
    AddPosition(device->GetPosition());
    devices.push_back(std::move(device));
    return true;
}

// Gives the module's device even when no measurement has asked for it yet, opening one without
// processors. The texts of a failed Open are dropped and only the code is logged, so the caller
// sees just null. The pointer stays valid while the list grows, because the list holds pointers to
// the devices, and ends with Close.
HwModul* MeasEngine::GetModul(InstrumentModule* module) {
    if (module == nullptr)
        return nullptr;
    for (auto& d : devices) {
        if (d->GetModule() == module)
            return d.get();
    }
    std::unique_ptr<HwModul> device = NewModul();
    device->SetEngine(this);
    int32_t code = kCodeOk;
    Messages errors;
    if (!device->Open(module, code, errors)) {
        ProgramLog().Log(kLevelDefault,
                         L"MeasEngine::GetModul: Error while initializing hw modul %s",
                         std::wstring(r6600::buffer_error_name(static_cast<uint32_t>(code))));
        return nullptr;
    }
    AddPosition(device->GetPosition());
    devices.push_back(std::move(device));
    return devices.back().get();
}

std::unique_ptr<HwModul> MeasEngine::NewModul() {
    return std::make_unique<HwModul>();
}

// Modules can share a multiplexer position. Keeping each position once makes a cycle visit it
// once: devices at 0, 1 and 0 give the list 0, 1.
void MeasEngine::AddPosition(int32_t position) {
    if (std::find(positions.begin(), positions.end(), position) == positions.end())
        positions.push_back(position);
}

bool MeasEngine::HasDataProcessors() const {
    for (const auto& d : devices) {
        if (d->HasProcessors())
            return true;
    }
    return false;
}

// Returns the first added buffer with the id. With passOverLimited a buffer that has limit bands
// is passed over and the search goes on, so a later one with the same id can still be found.
r6600::DataBuffer* MeasEngine::FindById(int32_t itemId, bool passOverLimited) {
    for (r6600::DataBuffer* b : measurements) {
        if (b->GetItemId() != itemId)
            continue;
        if (passOverLimited && b->GetLimitBands() != nullptr)
            continue;
        return b;
    }
    return nullptr;
}

bool MeasEngine::EndInitialisation(Messages& errors, bool onlineFlag) {
    Instrument& inst = instrument();
    // A channel counts through all modules, so it is split into a module index and a channel on
    // that module: with 4 per module, channel 6 becomes module 1, channel 2. The tests in front
    // keep out a negative channel and a division by zero.
    if (temperatureBoard && temperatureBoard->DcChannel() >= 0 && inst.dcPerModule > 0) {
        const int32_t channel = temperatureBoard->DcChannel();
        const int32_t moduleIndex = channel / static_cast<int32_t>(inst.dcPerModule);
        const int32_t moduleChannel = channel % static_cast<int32_t>(inst.dcPerModule);
        for (auto& d : devices) {
            if (d->GetModule() != nullptr && d->GetModule()->positionInGroup == moduleIndex) {
                ProgramLog().Log(kLevelDefault,
                                 L"Setting temperature board as dc source / modul = %d / ch = %d",
                                 moduleIndex, moduleChannel);
                d->SetDcProvider(moduleChannel, temperatureBoard->Value());
            }
        }
    }

    // The speed sources are set before the devices end their initialisation further down, because
    // that step sorts the processors and puts the source in front of those that depend on it.
    for (std::size_t i = 0; i < devices.size(); ++i) {
        InstrumentModule* m = devices[i]->GetModule();
        if (m == nullptr || !m->setup.speedSource)
            continue;
        const int32_t n = static_cast<int32_t>(i);
        ProgramLog().Log(kLevelDefault,
                         L"MeasEngine::EndInitialisation: Creating speed source for modul %d...",
                         n);
        auto source = CreateSpeedSource(m->setup.speedSource.get());
        ProgramLog().Log(kLevelDefault,
                         source
                             ? L"MeasEngine::EndInitialisation: Speed source for modul %d created."
                             : L"MeasEngine::EndInitialisation: Speed source for modul %d not "
                               L"created.",
                         n);
        devices[i]->SetSpeedSource(std::move(source));
    }

    // A queue that cannot be made (a leftover in its folder that cannot be deleted) fails the
    // set-up with its text; the run is still set up whole, without the online interface, so
    // that the devices, the boards, the positions and the multiplexer are as for any run.
    bool result = true;
    try {
        onlineInterface =
            engine::create_online_link(online_cfg_path(), projectName, initConditions, onlineFlag);
    } catch (const utils::UtilsError& e) {
        onlineInterface.reset();
        errors.push_back(e.Join(L"\n"));
        result = false;
    }
    if (onlineInterface)
        ProgramLog().Log(kLevelDefault, L"MeasEngine: registering OnlineInterface");

    // The links are made only now that the measurements have been added, so a measurement may name
    // one that was added after it. An id that is not found is logged and does not fail the set-up;
    // Close removes the links again.
    for (r6600::DataBuffer* b : measurements) {
        const r6600::DataCellTypeParam& p = b->GetItemTypeParam();
        const int32_t id = b->GetDataCell().thresholdId;
        if (p.type == r6600::DataTypeDensity || p.type == r6600::DataTypeMinMax || id == 0)
            continue;
        r6600::DataBuffer* source = FindBufferById(id, true);
        if (source != nullptr) {
            b->SetThresholdSource(source);
            ProgramLog().Log(kLevelDefault, L"Treshold: treshold buf(%p %s); buf(%p %s)",
                             static_cast<const void*>(source), measurement_name(source),
                             static_cast<const void*>(b), measurement_name(b));
        } else {
            ProgramLog().Log(kLevelDefault,
                             L"Treshold error: buf(%s); could not find treshold id %d",
                             measurement_name(b), id);
        }
    }

    // One reset per run: every device offers its processors after it.
    MeasDurationCounter::Global().Reset();
    OnlineInterface* online = onlineInterface ? onlineInterface->Interface() : nullptr;
    // The interval goes in first, before any loop can start. The first device that fails ends this
    // loop and makes the result false, but the boards, the servers and the positions below are
    // still set up.
    for (auto& d : devices) {
        d->SetMeasInterval(measInterval);
        if (!d->EndInitialisation(online, errors, this)) {
            result = false;
            break;
        }
    }
    for (auto& board : onlineBoards)
        board->EndInitialisation(online, initConditions);
    // The servers start after the devices and boards have been through their initialisation, since
    // clients can call processors and boards as soon as a server runs.
    if (onlineInterface) {
        ProgramLog().Log(kLevelDefault, L"MeasEngine: creating OnlineServer");
        onlineInterface->SetSpeedSources(serverSpeedSources);
        onlineInterface->SetUlmexTree(ulmexTree);
        onlineInterface->StartServers();
    }
    currentPosition.store(0);
    // currentPosition is an index into this sorted list, not a position itself: with positions 0,
    // 2 and 5, index 1 means position 2.
    std::sort(positions.begin(), positions.end());
    if (multiplexer && positions.size() > 1) {
        multiplexerCycling.store(true);
        for (auto& d : devices)
            d->SetControlMode(true);
    } else {
        multiplexerCycling.store(false);
    }
    return result;
}

bool MeasEngine::IsEndOfRecord() const {
    for (const auto& d : devices) {
        if (d->GetStatus() != nullptr && d->GetStatus()->IsEndOfData())
            return true;
    }
    return false;
}

bool MeasEngine::NeedsTriggerKey() const {
    for (const auto& d : devices) {
        const InstrumentModule* m = d->GetModule();
        if (m == nullptr)
            continue;
        const int32_t kind = m->runBoard.triggerMode;
        if (kind == 2 || kind == 5 || m->startMode == 5)
            return true;
    }
    return false;
}

bool MeasEngine::OpenResultFiles(const std::wstring& directory) {
    for (auto& d : devices) {
        if (!d->OpenResultFiles(directory))
            return false;
    }
    return true;
}

void MeasEngine::Retrigger() {
    for (auto& d : devices)
        d->RequestRetrigger();
    for (auto& board : onlineBoards)
        board->MarkFirstReading();
}

// --- Run ------------------------------------------------------------------------------------

bool MeasEngine::IsContinuousRun() const {
    // One device in a mode other than 0 makes the whole run continuous. SwitchPosition then starts
    // single-run devices again too, even when they are complete.
    for (const auto& d : devices) {
        if (d->GetRunMode() != 0)
            return true;
    }
    return false;
}

// The wait is cut into steps of kPollMs so that a stop is noticed after one step at the latest.
// False tells the caller that the run has ended.
bool MeasEngine::SleepWhileMeasuring(int32_t steps) {
    for (int32_t i = 0; i < steps; ++i) {
        if (!measuring.load())
            return false;
        platform::clock().sleep_ms(kPollMs);
    }
    return measuring.load();
}

bool MeasEngine::Start(Messages& /*errors*/) {
    // Lowering the flag makes an earlier loop wind itself up, and the join is needed because
    // assigning to a thread that is still joinable ends the program. Called from the loop thread
    // itself, this would wait for ever.
    measuring.store(false);
    while (loopRunning.load())
        platform::clock().sleep_ms(kPollMs);
    if (loopThread.joinable())
        loopThread.join();
    if (temperatureBoard)
        temperatureBoard->StartPolling();
    // Both flags are up before the thread exists, since Loop does nothing when it finds measuring
    // false. If the thread cannot be made they are lowered again; otherwise the next Start or
    // Close would wait for a loop that never ran.
    loopRunning.store(true);
    measuring.store(true);
    try {
        loopThread = std::thread([this] { LoopThread(); });
    } catch (const std::system_error&) {
        loopRunning.store(false);
        measuring.store(false);
        return false;
    }
    // Started, even when a run with nothing to do has already ended on its thread.
    return true;
}

void MeasEngine::LoopThread() {
    // Only Start sets the run flags: a Stop issued before this thread ran stays in force.
    Loop();
    // Lowered last, when Loop has already waited for the devices and the board workers, so whoever
    // waits for this flag finds those threads finished.
    loopRunning.store(false);
}

// Each pass waits for the devices of the current position, lets them wind up, chooses the next
// position and starts its devices. The first position is started ahead of the loop, and without
// cycling that one pass is the whole run.
void MeasEngine::Loop() {
    currentPosition.store(0);
    if (devices.empty() && onlineBoards.empty())
        measuring.store(false);
    StampStartTime();
    if (measuring.load())
        SwitchPosition();
    if (measuring.load()) {
        boardThreads.clear();
        for (auto& board : onlineBoards) {
            if (board->StartWorker())
                boardThreads.push_back(board.get());
        }
    }
    while (measuring.load()) {
        if (!deviceThreads.empty()) {
            WaitDevices(deviceThreads);
            deviceThreads.clear();
        }
        for (auto& d : devices)
            d->AfterWait();
        if (!multiplexerCycling.load()) {
            WaitBoards();
            measuring.store(false);
            break;
        }
        // The default log level is 999 for the passes after the first and goes back to 0 when the
        // loop is left.
        ProgramLog().SetDefaultLevel(kLevelQuiet);
        int32_t index = currentPosition.load();
        bool cycleDone = false;
        const bool more = NextPosition(index, cycleDone);
        currentPosition.store(index);
        // Handled before the end test because a search that wraps round and finds nothing reports
        // both: the cycle counts as completed, then the run ends.
        if (cycleDone) {
            for (auto& board : onlineBoards)
                board->MarkFirstReading();
            OnCycleCompleted();
        }
        if (!more) {
            Stop(false, false);
            break;
        }
        SwitchPosition();
    }
    ProgramLog().SetDefaultLevel(0);
    // A stop from outside leaves the loop with devices still listed in deviceThreads. The request
    // has to reach devices and boards before the waits, or these could last as long as the
    // measurement.
    Stop(false, false);
    FinishDevices();
    WaitBoards();
}

void MeasEngine::WaitBoards() {
    for (engine::OnlineBoard* board : boardThreads) {
        while (board->IsWorkerRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void MeasEngine::StampStartTime() {
    int32_t bias = 0;
    // The clock is read once, so all devices and boards start from the same time and bias.
    const r6600::FILETIME now = platform::clock().local_filetime(&bias);
    for (auto& d : devices)
        d->SetPositionTime(now, bias);
    for (auto& board : onlineBoards)
        board->SetClock(now, bias);
}

void MeasEngine::SwitchPosition() {
    deviceThreads.clear();
    const std::size_t index = static_cast<std::size_t>(currentPosition.load());
    // An index beyond the list, as with no positions at all in a board-only run, falls back to
    // position 0.
    const int32_t position = index < positions.size() ? positions[index] : 0;
    if (multiplexer && !positions.empty()) {
        std::array<uint8_t, 4> icp{};
        // The flags come from the first device at this position, and only with a group size of 1;
        // otherwise four zeros are passed.
        if (instrument().groupSize == 1) {
            for (auto& d : devices) {
                if (d->GetPosition() == position && d->GetModule() != nullptr) {
                    icp = d->GetModule()->GetIcpFlags();
                    break;
                }
            }
        }
        // A position change is tried until it succeeds or the run is stopped. Devices start only
        // afterwards, so none measures while the inputs are still on another position.
        while (measuring.load()) {
            if (multiplexer->SetPosition(position, static_cast<int32_t>(instrument().groupSize),
                                         icp))
                break;
            multiplexerSwitching.store(true);
            SleepWhileMeasuring(kMultiplexerRetrySteps);
        }
        multiplexerSwitching.store(false);
    }
    bool control = false;
    // A board-only run cycles like a continuous one.
    const bool continuous = IsContinuousRun() || IsBoardOnlyRun();
    if (continuous) {
        control = positions.size() > 1;
    } else {
        // A single run counts the positions that still have unfinished devices. With positions 0,
        // 1 and 2 and only 2 unfinished, the count is 1 and control mode stays off, so the last
        // position runs without the time limit that StartLoop arms in control mode.
        std::vector<int32_t> busy;
        for (auto& d : devices) {
            if (!d->AllComplete() &&
                std::find(busy.begin(), busy.end(), d->GetPosition()) == busy.end())
                busy.push_back(d->GetPosition());
        }
        control = busy.size() >= 2;
    }
    for (auto& d : devices) {
        if (!continuous && d->AllComplete())
            continue;
        if (!measuring.load())
            break;
        if (d->GetPosition() != position)
            continue;
        d->SetControlMode(control);
        // A device that could not start is left out of deviceThreads, so the loop does not wait
        // for it.
        if (d->StartLoop()) {
            // The device's measurement starts here: a manually triggered one takes its first
            // reading from its first block. An arm that comes after that block (the thread
            // ran ahead) marks the next one, so the reading starts a block later, no more.
            d->ArmFirstBlockMark();
            deviceThreads.push_back(d.get());
        }
    }
}

// Chooses the index that follows the current one and sets cycleDone when the step wraps to the
// start. A continuous run takes the next index whatever the state of its devices: with three
// positions, 2 is followed by 0.
bool MeasEngine::NextPosition(int32_t& index, bool& cycleDone) {
    const int32_t count = static_cast<int32_t>(positions.size());
    if (count == 0)
        return IsContinuousRun() || IsBoardOnlyRun();
    auto step = [&](int32_t i) {
        const int32_t next = i + 1;
        if (next >= count) {
            cycleDone = true;
            return 0;
        }
        return next;
    };
    if (IsContinuousRun() || IsBoardOnlyRun()) {
        index = step(index);
        return true;
    }
    // A single run looks for the next position with an unfinished device. From index 1 of three it
    // tries 2, then 0, and gives up with the index unchanged. The starting position is not tried
    // again: when it is the only unfinished one, SwitchPosition has already run it without control
    // mode.
    const int32_t startIndex = index;
    int32_t i = step(index);
    while (i != startIndex) {
        for (auto& d : devices) {
            if (d->GetPosition() == positions[static_cast<std::size_t>(i)] && !d->AllComplete()) {
                index = i;
                return true;
            }
        }
        i = step(i);
    }
    index = startIndex;
    return false;
}

// Only waits and requests nothing: the devices must end by themselves or have been told to stop.
void MeasEngine::WaitDevices(std::vector<HwModul*>& threads) {
    for (HwModul* d : threads) {
        while (d->IsThreadRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void MeasEngine::FinishDevices() {
    WaitDevices(deviceThreads);
    deviceThreads.clear();
    for (auto& d : devices)
        d->AfterWait();
}

// The flag falls first so that the loop does not go on to another position. The method only
// requests the end and does not wait for it. The exchange lets just one of several callers open
// the pause gates, without which a held device thread could not finish.
void MeasEngine::Stop(bool passOn, bool graceful) {
    measuring.store(false);
    for (auto& d : devices)
        d->Stop(passOn, graceful);
    for (auto& board : onlineBoards)
        board->RequestStop();
    if (paused.exchange(false)) {
        for (auto& d : devices)
            d->ResumePacing();
    }
}

void MeasEngine::Pause() {
    // Only a run without a hardware module can be held. Resume makes the same test, so the two
    // stay paired.
    if (instrument().HasHardwareModule())
        return;
    paused.store(true);
    for (auto& d : devices)
        d->PausePacing();
}

void MeasEngine::Resume() {
    if (instrument().HasHardwareModule())
        return;
    paused.store(false);
    for (auto& d : devices)
        d->ResumePacing();
}

// Takes the devices' locks in list order, then the boards'. The same thread has to call
// UnlockDevices, since a recursive mutex may be released only by its holder, and the lists must
// not change in between.
void MeasEngine::LockDevices() {
    for (auto& d : devices)
        d->DataLock().lock();
    for (auto& board : onlineBoards)
        board->LockState();
}

void MeasEngine::UnlockDevices() {
    for (auto& d : devices)
        d->DataLock().unlock();
    for (auto& board : onlineBoards)
        board->UnlockState();
}

void MeasEngine::Close() {
    ProgramLog().Log(kLevelAlways, L"MeasEngine close begin");
    Stop(false, false);
    measuring.store(false);
    // The loop thread uses the devices and boards, so nothing is taken down before it has ended.
    // Like Start, Close must not be called on the loop thread, which would wait for itself.
    while (loopRunning.load())
        platform::clock().sleep_ms(kPollMs);
    if (loopThread.joinable())
        loopThread.join();
    // The buffers are not deleted here, so the links between them are undone; otherwise one could
    // go on pointing to a buffer that its owner has since deleted.
    for (r6600::DataBuffer* b : measurements)
        b->SetThresholdSource(nullptr);
    // Every thread that reaches a cell has ended (the devices with the loop, the boards'
    // workers here); the online interface then ends its servers, whose clients call the
    // processors and boards, before those are deleted.
    for (auto& board : onlineBoards)
        board->StopWorker();
    onlineInterface.reset();
    // This drops the references only; the processors themselves are deleted by ClearProcessors of
    // their devices just below.
    processors.clear();
    measurements.clear();
    for (auto& d : devices)
        d->ClearProcessors();
    devices.clear();
    deviceThreads.clear();
    boardThreads.clear();
    onlineBoards.clear();
    // Both point into the list emptied above and would dangle if they were kept.
    onlineBoard1 = nullptr;
    onlineBoard2 = nullptr;
    if (multiplexer)
        multiplexer->Release();
    multiplexer.reset();
    multiplexerSwitching.store(false);
    multiplexerCycling.store(false);
    positions.clear();
    speedSourceCache.clear();
    serverSpeedSources.clear();
    if (temperatureBoard)
        temperatureBoard->StopPolling();
    ContinuousSavingStamp::Clear();
    ProgramLog().Log(kLevelAlways, L"MeasEngine close end");
}
