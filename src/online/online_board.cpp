/*
 * Sets up one serial I/O board and runs the worker that exchanges inputs, relays and loops with
 * it. Configure comes first because it empties the lists; the Add calls then size the state record
 * and fill the lists, BindMeasurement ties buffers to them, and EndInitialisation drops what
 * stayed unbound before StartWorker. Each pass of WorkerLoop checks the acquisition modules, runs
 * Exchange unless the system relay is off, and publishes the encoded state record. The state lock
 * is recursive because Exchange holds it over the whole pass while its steps take it again.
 */
#include "online/online_board.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <fmt/format.h>
#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "acquisition/device/board_status.h"
#include "instrument/instrument.h"
#include "platform/clock.h"
#include "platform/thread_priority.h"
#include "storage/data_buffer.h"
#include "storage/interval_trigger.h"
#include "system/ini_values.h"
#include "system/program_log.h"

namespace {

constexpr char kInit[] = "INIT;";
constexpr char kReady[] = "RDY;";
constexpr char kReadInputs[] = "TBI;";
constexpr char kRelayOff[] = "WDT:7d00;";
constexpr char kWatchdogOff[] = "WDT:0;";
constexpr wchar_t kKeyWdt[] = L"wdt";
constexpr wchar_t kKeyKeepVals[] = L"keep vals";
constexpr wchar_t kKeyTurnOff[] = L"turn off when icp error";

// Outside the engine build no segment is made and the result is null, so the worker tests the
// pointer before each write.
std::unique_ptr<r6600::UnitStatePublisher> make_publisher(int32_t index,
                                                          const std::wstring& logName) {
    if (!is_engine_build())
        return nullptr;
    return std::make_unique<r6600::UnitStatePublisher>(
        r6600::online_board_segment_name(static_cast<uint32_t>(index)),
        r6600::kOnlineBoardBlockSize, logName);
}

}  // namespace

std::wstring OnlineBoardIoSettings::Describe() const {
    return fmt::sprintf(L"wdt=%d, keepVals=%d, turnOffWhenICPError=%d", wdt, keepVals ? 1 : 0,
                        turnOffWhenICPError ? 1 : 0);
}

void OnlineBoardIoSettings::Read(const std::wstring& settingsFile, const std::wstring& section) {
    wdt = ini_read_int(section, kKeyWdt, wdt, settingsFile);
    keepVals = ini_read_bool(section, kKeyKeepVals, keepVals, settingsFile);
    turnOffWhenICPError = ini_read_bool(section, kKeyTurnOff, turnOffWhenICPError, settingsFile);
}

// The clock starts at the current local time, so it holds a time even before the first SetClock.
OnlineBoard::OnlineBoard(std::unique_ptr<OnlineBinaryInputs> inputs) : inputs(std::move(inputs)) {
    r6600::local_time_now_bias(clockTime, clockBias);
}

// Destroying a joinable std::thread ends the program, and the worker uses the members, so it has
// to be joined before they go.
OnlineBoard::~OnlineBoard() {
    StopWorker();
}

// Call it only while no worker runs: the name, the settings and the lists change here without the
// state lock, which covers just the record. A negative port still gets the full reset; only the
// result differs.
bool OnlineBoard::Configure(int32_t boardIndex, const PortSettings& port,
                            const OnlineBoardIoSettings& settings) {
    index = boardIndex;
    io = settings;
    name = index == 0 ? std::wstring(kBaseName)
                      : fmt::sprintf(L"%s_%u", kBaseName, static_cast<uint32_t>(index));
    serial.SetName(name, port);
    Logger& log = ProgramLog();
    log.Log(0, L"%s COM: %s", serial.GetName(), port.Describe());
    log.Log(0, L"%s IO: %s", serial.GetName(), io.Describe());
    if (inputs)
        inputs->Clear();
    relays.Clear();
    loops.Clear();
    {
        std::lock_guard<std::recursive_mutex> guard(stateLock);
        state = r6600::OnlineBoardState{};
    }
    return port.port >= 0;
}

void OnlineBoard::ReadIoSettings(const std::wstring& settingsFile, const std::wstring& section) {
    io.Read(settingsFile, section);
}

bool OnlineBoard::WriteIoSettings(const std::wstring& settingsFile,
                                  const std::wstring& section) const {
    // Each write stands before "&& ok", so a failed key does not keep the later ones from being
    // written, yet the result is still false.
    bool ok = ini_write_int(section, kKeyWdt, io.wdt, settingsFile);
    ok = ini_write_bool(section, kKeyKeepVals, io.keepVals, settingsFile) && ok;
    return ini_write_bool(section, kKeyTurnOff, io.turnOffWhenICPError, settingsFile) && ok;
}

// --- Set-up -----------------------------------------------------------------------------

bool OnlineBoard::AddLoops(const std::vector<std::shared_ptr<const r6600::LoopRecord>>& records,
                           Logger* loopsLog) {
    Logger& log = ProgramLog();
    const std::size_t count = records.size();
    if (count > static_cast<std::size_t>(kMaxLoops)) {
        // A count beyond the record's room would make the whole published block unreadable.
        log.Log(0, L"%s error: could not add %d loops", name, static_cast<int32_t>(count));
        return false;
    }
    {
        std::lock_guard<std::recursive_mutex> guard(stateLock);
        // One default slot per record: a loop that is refused below keeps its slot, so the indices
        // of the others still match the published record.
        state.loops.assign(count, r6600::LoopState{});
    }
    for (const auto& record : records) {
        if (!record)
            continue;
        const int32_t loopIndex = record->loopIndex;
        // With three records the indices 0 to 2 pass and 3 is refused; this keeps a loop without a
        // state slot out of the list. The test runs before Add because of the short circuit.
        const bool inRange = loopIndex >= 0 && static_cast<std::size_t>(loopIndex) < count;
        if (!inRange || !OnlineLoop::HasUsableRange(*record) || !loops.Add(*record, loopsLog))
            log.Log(0, L"%s error: could not add loop (loop_index = %d)", name, loopIndex);
    }
    // Skipped records are only logged; false is kept for a set that is refused as a whole.
    return true;
}

bool OnlineBoard::AddRelays(const std::vector<r6600::RelayRecord>& records) {
    Logger& log = ProgramLog();
    const std::size_t count = records.size();
    if (count > static_cast<std::size_t>(kMaxRelays)) {
        log.Log(0, L"%s error: could not add %d relays", name, static_cast<int32_t>(count));
        return false;
    }
    {
        std::lock_guard<std::recursive_mutex> guard(stateLock);
        state.relays.assign(count, r6600::RelayState{});
    }
    for (const r6600::RelayRecord& record : records) {
        // The relay number serves as a zero-based index into the state slots: with four records, 0
        // to 3 are accepted.
        const int32_t relayIndex = record.relayNumber;
        const bool inRange = relayIndex >= 0 && static_cast<std::size_t>(relayIndex) < count;
        if (!inRange || !relays.Add(record))
            log.Log(0, L"%s error: could not add relay (relay_index = %d)", name, relayIndex);
    }
    return true;
}

// Binds the relays itself, because BindMeasurement turns binary buffers away. Loops are not bound
// to a binary measurement. Without processors the result is false and the result code is left as
// the caller set it.
bool OnlineBoard::AddBinaryInput(r6600::DataBuffer* buffer, int32_t& resultCode,
                                 std::vector<std::wstring>& errors) {
    relays.Bind(buffer);
    return inputs ? inputs->Add(buffer, resultCode, &errors) : false;
}

void OnlineBoard::BindMeasurement(r6600::DataBuffer* buffer) {
    if (buffer == nullptr || buffer->IsBinary())
        return;
    relays.Bind(buffer);
    loops.Bind(buffer);
}

// Must follow the last bind call, since a relay or loop that is still unbound here is removed for
// good. The conditions come as a shared pointer by value, which keeps them alive while CreateCells
// works with the plain pointer.
void OnlineBoard::EndInitialisation(OnlineInterface* online,
                                    std::shared_ptr<const ProcessorInitConditions> conditions) {
    relays.RemoveUnbound();
    loops.RemoveUnbound();
    if (inputs)
        inputs->CreateCells(online, conditions.get());
    {
        std::lock_guard<std::recursive_mutex> guard(stateLock);
        // Exchange stores its input entry only when this slot exists.
        state.binaries.assign(1, r6600::BinaryInputState{});
    }
    firstReading.store(true);
}

// Time and bias change under one lock, so that they stay a matching pair.
void OnlineBoard::SetClock(uint64_t time, int32_t bias) {
    std::lock_guard<std::recursive_mutex> guard(timeLock);
    clockTime = time;
    clockBias = bias;
}

r6600::OnlineBoardState OnlineBoard::GetState() const {
    std::lock_guard<std::recursive_mutex> guard(stateLock);
    return state;
}

// --- Worker -----------------------------------------------------------------------------

bool OnlineBoard::StartWorker() {
    if (worker.joinable())
        return false;
    // Both flags are set before the thread exists: the loop ends at once when keep running is
    // false, and a later store to running could overwrite the false that a quickly finished worker
    // leaves.
    keepRunning.store(true);
    running.store(true);
    try {
        worker = std::thread([this] { WorkerLoop(); });
    } catch (const std::system_error&) {
        running.store(false);
        return false;
    }
    return true;
}

// Waits for the exchange in progress; a pause ends within one 100 ms step. The caller must not
// hold the state lock here, because the worker may need it to finish its pass and the join would
// then never return. It also clears the way for another StartWorker, which refuses as long as the
// old thread is unjoined.
void OnlineBoard::StopWorker() {
    keepRunning.store(false);
    if (worker.joinable())
        worker.join();
}

// Whole steps only: 1000 ms gives ten sleeps, 250 ms gives two. The flag is tested before each
// sleep and once more at the end, so a stop during the last step is reported too.
bool OnlineBoard::SleepWhileRunning(int32_t ms) {
    for (int32_t i = 0; i < ms / kStepMs; ++i) {
        if (!keepRunning.load())
            return false;
        platform::clock().sleep_ms(kStepMs);
    }
    return keepRunning.load();
}

bool OnlineBoard::SendLogged(const std::string& command) {
    return serial.SendCommand(command.data(), static_cast<uint32_t>(command.size()), true);
}

// The watchdog time goes out in hexadecimal: the default of 10000 ms is sent as "WDT:2710;". A
// failed command leaves the later ones unsent.
bool OnlineBoard::InitBoard(bool keepValues) {
    if (!keepValues && !SendLogged(kInit))
        return false;
    if (!SendLogged(kReady))
        return false;
    return SendLogged(fmt::format("WDT:{:X};", static_cast<uint32_t>(io.wdt)));
}

bool OnlineBoard::Open(bool log, bool logOpenErrors) {
    return serial.Reserve(log, logOpenErrors, false) && InitBoard(io.keepVals);
}

// The watchdog command needs the port, so it is sent before the port is given back.
void OnlineBoard::Close() {
    DisableWatchdog(io.keepVals);
    serial.ReturnIf(true);
}

// Nothing is sent while the system relay is off, so the command that let it fall remains the last
// watchdog command.
void OnlineBoard::DisableWatchdog(bool flag) {
    if (!systemRelayOff.load() && flag)
        SendLogged(kWatchdogOff);
}

// Null entries are skipped, as the worker's list has one for each module whose status is not a
// BoardStatus. An empty list counts as fine, which leaves the system relay on.
bool OnlineBoard::ModulesFine(const std::vector<const BoardStatus*>& modules) const {
    bool fine = true;
    for (const BoardStatus* status : modules) {
        if (status == nullptr)
            continue;
        if (status->GetErrorCode() != 0 || (io.turnOffWhenICPError && status->HasIcpError()))
            fine = false;
    }
    return fine;
}

void OnlineBoard::ReadInputs(r6600::BinaryInputState& out) {
    std::lock_guard<std::recursive_mutex> guard(stateLock);
    uint32_t bits = 0;
    uint32_t resetRequest = 0;
    if (serial.HoldsPort() &&
        serial.SendCommand(kReadInputs, static_cast<uint32_t>(std::strlen(kReadInputs)), false)) {
        const char* answer = serial.GetAnswer();
        unsigned int first = 0;
        unsigned int second = 0;
        // Both hexadecimal numbers must be readable: "BIN:1F,0" gives the bits 0x1F and no reset
        // request, while "BIN:1F" alone is treated as unexpected.
        if (std::strncmp(answer, "BIN:", 4) == 0 &&
            std::sscanf(answer + 4, "%x,%x", &first, &second) == 2) {
            // Within Exchange this comes before UpdateRelays, so a reset request already counts in
            // the same pass.
            if (second != 0)
                relays.ResetAll();
            r6600::FILETIME now = 0;
            int32_t bias = 0;
            // One time stamp serves the trigger and the processors, so both place the reading at
            // the same moment.
            r6600::local_time_now_bias(now, bias);
            r6600::IntervalTrigger& trigger = r6600::IntervalTrigger::Global();
            if (trigger.IsEnabled())
                trigger.Tick(now);
            bits = r6600::published_input_bits(static_cast<uint32_t>(index), first);
            // Taken and cleared in one step: a mark set while this reading is processed
            // belongs to the next one and must not be cleared with this one's.
            const bool markedFirst = firstReading.exchange(false);
            if (inputs)
                inputs->ProcessInputs(static_cast<uint16_t>(bits & 0xFFFFu), markedFirst, now, bias);
            resetRequest = second;
        } else {
            serial.UnexpectedAnswer(L"TBI;", false, false);
            serial.ReturnIf(true);
        }
    }
    // Reached on every path: without the port or a readable answer the bits and the reset request
    // are 0, and the serial result and error code tell the reader how the exchange went.
    out = {static_cast<uint32_t>(serial.GetResult()), serial.GetErrorCode(), bits, resetRequest};
}

void OnlineBoard::UpdateRelays() {
    std::lock_guard<std::recursive_mutex> guard(stateLock);
    relays.UpdateAll(serial, state);
}

void OnlineBoard::UpdateLoops() {
    std::lock_guard<std::recursive_mutex> guard(stateLock);
    loops.UpdateAll(serial, state);
}

// Inputs go first, so this pass's bits have reached the processors before relays and loops are
// driven. The block is encoded under the same lock and therefore shows exactly this pass.
void OnlineBoard::Exchange(std::vector<uint8_t>& block) {
    std::lock_guard<std::recursive_mutex> guard(stateLock);
    r6600::BinaryInputState entry;
    ReadInputs(entry);
    if (!state.binaries.empty())
        state.binaries.front() = entry;
    UpdateRelays();
    UpdateLoops();
    CopyBlock(block);
}

// A record that cannot be encoded empties the block; the worker then skips the write and the
// segment keeps its previous content.
void OnlineBoard::CopyBlock(std::vector<uint8_t>& block) const {
    std::lock_guard<std::recursive_mutex> guard(stateLock);
    std::array<uint8_t, r6600::kOnlineBoardBlockSize> encoded{};
    if (state.Encode(encoded))
        block.assign(encoded.begin(), encoded.end());
    else
        block.clear();
}

void OnlineBoard::WorkerLoop() {
    platform::lower_current_thread_priority(kWorkerNice);
    r6600::FILETIME now = 0;
    int32_t bias = 0;
    r6600::local_time_now_bias(now, bias);
    SetClock(now, bias);
    r6600::IntervalTrigger& trigger = r6600::IntervalTrigger::Global();
    trigger.SetRunning(false);
    trigger.Start(now);
    relays.ResetAll();
    loops.ResetLastSent();
    std::unique_ptr<r6600::UnitStatePublisher> publisher = make_publisher(index, name);
    std::vector<uint8_t> block;
    // The block is there from the start: the server reads the counts before the first pass,
    // which waits for the board's port and for continuous saving to switch its piece.
    CopyBlock(block);
    if (publisher && !block.empty())
        publisher->Write(block.data());

    // A failure here does not end the worker: the loop finds the port missing and tries again
    // after its pause.
    if (serial.Reserve(true, true, false))
        InitBoard(io.keepVals);
    systemRelayOff.store(false);
    std::vector<const BoardStatus*> modules;
    Instrument& inst = instrument();
    for (uint32_t n = 0; n < inst.moduleCount; ++n) {
        if (InstrumentModule* m = inst.GetModule(n))
            modules.push_back(dynamic_cast<const BoardStatus*>(m->boardStatus.get()));
    }

    Logger& log = ProgramLog();
    while (keepRunning.load()) {
        // The devices wait while continuous saving switches its piece; so does the board,
        // but a stop ends the wait.
        while (trigger.IsFired() && keepRunning.load())
            platform::clock().sleep_ms(kStepMs);
        if (!keepRunning.load())
            break;
        const bool fine = ModulesFine(modules);
        bool exchange = true;
        // Acts on changes only. Off and fine switches on and exchanges in the same pass; off with
        // an error stays silent; on with an error sends the command once and skips the exchange. A
        // lasting error thus gives one log line, not one per pass.
        if (systemRelayOff.load()) {
            if (fine) {
                log.Log(0, L"%s: System relay is going on.", serial.GetName());
                // True leaves out "INIT;" whatever the keep-values setting says.
                InitBoard(true);
                systemRelayOff.store(false);
            } else {
                exchange = false;
            }
        } else if (!fine) {
            log.Log(0, L"%s: System relay is going off.", serial.GetName());
            SendLogged(kRelayOff);
            systemRelayOff.store(true);
            exchange = false;
        }
        if (exchange)
            Exchange(block);
        else
            CopyBlock(block);
        // Written after the state lock was left: the segment's own lock is never taken
        // under it.
        if (publisher && !block.empty())
            publisher->Write(block.data());

        // While the system relay is off a missing port is not looked at; reconnecting starts only
        // once the relay counts as on again.
        if (serial.HoldsPort() || systemRelayOff.load()) {
            SleepWhileRunning(kPollPauseMs);
        } else {
            // The port was lost while the relay is on: everything is sent anew after the
            // reconnection.
            relays.ResetAll();
            loops.ResetLastSent();
            // Waits 20 steps of 100 ms, 2 s, between attempts. The second argument keeps repeated
            // open errors out of the log, and a stop during the wait skips the attempt.
            if (SleepWhileRunning(kReconnectSteps * kStepMs) && serial.Reserve(true, false, false))
                InitBoard(io.keepVals);
        }
    }
    DisableWatchdog(io.keepVals);
    serial.ReturnIf(true);
    publisher.reset();
    // Cleared last, so IsWorkerRunning turns false only after the port and the segment have been
    // released.
    running.store(false);
}
