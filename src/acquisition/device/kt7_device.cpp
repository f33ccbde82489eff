/*
 * Runs the measuring thread of one device. A signal source is attached first; StartMeasLoop then
 * starts a thread that positions the multiplexer and makes passes until "running" is cleared. A
 * pass connects, sets up, settles, and hands decoded blocks to the processing hooks, then always
 * releases the pipeline and disconnects. Other threads steer the loop through atomic flags:
 * "running" ends the pass, "restart" lets another one follow, "draining" lets buffered data run
 * out. Errors go into the board status before the consumers are told, and a watchdog thread resets
 * a hardware board when the loop stops kicking it.
 */
#include "acquisition/device/kt7_device.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <limits>
#include <new>
#include <system_error>

#include "acquisition/device/board_status.h"
#include "acquisition/device/device_hooks.h"
#include "acquisition/device/signal_source_demo.h"
#include "acquisition/device/signal_source_generator.h"
#include "acquisition/device/signal_source_hw.h"
#include "acquisition/device/signal_source_math.h"
#include "acquisition/device/signal_source_mic.h"
#include "acquisition/device/signal_source_rec.h"
#include "acquisition/device/signal_source_wav.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "dsp/fade_in_ramp.h"
#include "acquisition/board/ftdi_api.h"
#include "params/block_header.h"
#include "params/sensor_setup_block.h"
#include "platform/thread_priority.h"
#include "system/program_log.h"
#include "system/settings_records.h"
#include "system/utils_error.h"

namespace {

constexpr int32_t kLevelError = 0;
constexpr int32_t kLevelDefault = -1;
// Times and block lengths in this code are FILETIME ticks of 100 ns.
constexpr int64_t kTicksPerSecond = 10000000;

// Error codes of the board status.
constexpr int32_t kErrorConnect = 2;
constexpr int32_t kErrorUtility = 4;
constexpr int32_t kErrorHeader = 17;
constexpr int32_t kErrorMemory = 19;
constexpr int32_t kErrorOther = 20;

void switch_log_to_verbose() {
    ProgramLog().SetDefaultLevel(0);
}

// The settling blocks are counted in an int32 by the frame pipeline: a longer settling is
// limited to what that count holds (only a prolongation near its bound on a record of very
// short frames, or a file faster than every board, comes near it).
uint32_t to_blocks(int64_t ticks, int64_t blockTicks) {
    // Whole blocks only, the rest is dropped: 20,000,000 ticks in blocks of 1,706,666 make 11. The
    // block length must not be 0; ComputeSettling holds it at 1 or more.
    return static_cast<uint32_t>(
        std::clamp<int64_t>(ticks / blockTicks, 0, std::numeric_limits<int32_t>::max()));
}

static_assert(int64_t{r6600::kMaxSettlingProlongation} * kTicksPerSecond /
                      r6600::kShortestBlockTicks <=
                  std::numeric_limits<int32_t>::max(),
              "the longest prolongation fits the settling block count");

}  // namespace

KT7Device::KT7Device() = default;

KT7Device::~KT7Device() {
    // The loop thread uses the watchdog and the source, so it has to be joined before either goes.
    StopMeasLoop();
    watchdog.reset();
    source.reset();
}

std::wstring KT7Device::GetName() const {
    return source ? source->GetName() : std::wstring();
}

// --- Source -----------------------------------------------------------------------------------

bool KT7Device::CreateSignalSource(InstrumentModule* newModule, bool multiplexed) {
    std::unique_ptr<SignalSource> made;
    // A null module selects -1 here; AttachSource refuses it whatever the switch made.
    switch (newModule != nullptr ? newModule->sourceType : -1) {
        case InstrumentModule::kSourceRecord:
            made = std::make_unique<SignalSourceRec>();
            break;
        case InstrumentModule::kSourceDemo:
            made = std::make_unique<SignalSourceDemo>();
            break;
        case InstrumentModule::kSourceGenerator:
            made = std::make_unique<SignalSourceGenerator>();
            break;
        case InstrumentModule::kSourceWav:
            made = std::make_unique<SignalSourceWav>();
            break;
        case InstrumentModule::kSourceSoundCard:
            made = std::make_unique<SignalSourceMic>();
            break;
        case InstrumentModule::kSourceMath:
            made = std::make_unique<SignalSourceMath>();
            break;
        default:
            // Without the USB driver a board module has no source and the device refuses it.
            if (IsFtdiDriverLoaded())
                made = std::make_unique<SignalSourceHw>();
            break;
    }
    return AttachSource(std::move(made), newModule, multiplexed);
}

bool KT7Device::AttachSource(std::unique_ptr<SignalSource> newSource, InstrumentModule* newModule,
                             bool multiplexed) {
    StopMeasLoop();  // the loop uses the source and the watchdog
    // Everything of the old source is cleared before the new one is tried, so a refused source
    // leaves the device with none and not with the former one.
    usesMultiplexer = false;
    settleBlocks = 0;
    settleSeconds = 0;
    source.reset();
    watchdog.reset();
    module = newModule;
    status = nullptr;
    if (newModule == nullptr || !newSource || !newSource->Init(newModule)) {
        module = nullptr;
        return false;
    }
    // The watchdog exists for hardware sources only. Elsewhere the pointer stays null, which
    // KickWatchdog, ResetBoard and RunPass test for.
    if (newSource->IsHardware()) {
        usesMultiplexer = multiplexed;
        watchdog = std::make_unique<Watchdog>(newModule->index);
    }
    // Points at the module's entry, which this object does not own.
    status = &board_status(*newModule);
    status->Init(newModule->index);
    source = std::move(newSource);
    return true;
}

// --- Thread -----------------------------------------------------------------------------------

bool KT7Device::StartMeasLoop() {
    // Assigning to a std::thread that is still joinable would end the program, so an earlier loop
    // is stopped and joined first.
    StopMeasLoop();
    markFirstBlock.store(false);
    newMeasurement.store(true);
    manualTriggerRequest.store(false);
    retriggerRequest.store(true);
    // Set before the thread exists, because the thread itself clears it as its last act; set
    // afterwards, it could overwrite that and leave StopMeasLoop polling for ever.
    threadAlive.store(true);
    terminationRequested.store(false);
    running.store(true);
    draining.store(false);

    // The thread waits at the gate until its object is in place ("created suspended").
    std::promise<void> gate;
    std::future<void> opened = gate.get_future();
    try {
        thread = std::thread([this, opened = std::move(opened)]() mutable {
            opened.wait();
            platform::lower_current_thread_priority(kLoopNice);
            try {
                MeasLoop();
            } catch (...) {
                // A hook that throws outside a pass's own handling ends the loop.
                ProgramLog().Log(kLevelError, L"%s: MeasLoop ERROR exception", GetName());
            }
            // Reached after an exception too, so the polling in StopMeasLoop comes to an end.
            threadAlive.store(false);
        });
    } catch (const std::system_error&) {
        // No thread came up to clear the flags, so they are taken back here.
        threadAlive.store(false);
        running.store(false);
        ProgramLog().Log(kLevelError, L"StartMeasLoop ERROR Thread");
        return false;
    }
    // Opened only after "thread" is assigned, so the loop can rely on that member, as StopMeasLoop
    // does when it compares thread ids.
    gate.set_value();
    return true;
}

void KT7Device::StopMeasLoop() {
    // A thread cannot join itself, so a call from inside the loop returns without stopping
    // anything.
    if (!thread.joinable() || thread.get_id() == std::this_thread::get_id())
        return;
    ProgramLog().Log(kLevelDefault, L"%s: StopMeasLoop Begin", GetName());
    // Cleared again on every poll: a pass that was just ending may have set running anew
    // from its restart flag.
    do {
        running.store(false);
        restart.store(false);
        if (!threadAlive.load())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    } while (threadAlive.load());
    // "threadAlive" turns false shortly before the thread really ends; the join waits for the rest
    // and makes the object free for a new thread.
    thread.join();
    ProgramLog().Log(kLevelDefault, L"%s: StopMeasLoop End", GetName());
}

bool KT7Device::WaitWhileRunning(int32_t steps) const {
    // "running" is tested before each sleep, so a stop cuts the wait short after at most one poll
    // interval. The result tells the caller whether to go on.
    for (int32_t i = 0; i < steps && running.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    return running.load();
}

void KT7Device::KickWatchdog() {
    if (watchdog)
        watchdog->Kick();
}

void KT7Device::ResetBoard() {
    if (watchdog)
        watchdog->ResetBoard();
}

// --- Loop -------------------------------------------------------------------------------------

void KT7Device::MeasLoop() {
    PositionMultiplexer();
    // Cleared once per loop, not per pass: from the second transfer on it makes Connect pause and
    // PassBody request no settling from the source.
    transferStarted.store(false);
    while (running.load()) {
        BeforePass();
        // RunPass uses the source without testing it, so it is checked before each pass.
        if (!source) {
            ProgramLog().Log(kLevelError, L"%s: MeasLoop error null dev", GetName());
            running.store(false);
            break;
        }
        RunPass();
    }
    OnLoopEnd();
    ProgramLog().Log(kLevelDefault, L"%s: MeasLoop END", GetName());
}

// Runs once, before the first pass. It tries until the position is set or the loop is stopped,
// with "multiplexerError" raised between the attempts. A device without a multiplexer goes
// straight on.
void KT7Device::PositionMultiplexer() {
    if (!usesMultiplexer || module == nullptr)
        return;
    std::unique_ptr<InputMultiplexer> multiplexer = make_input_multiplexer();
    if (!multiplexer)
        return;
    while (running.load()) {
        if (multiplexer->SetPosition(module->positionInGroup,
                                     static_cast<int32_t>(instrument().groupSize),
                                     module->GetIcpFlags()))
            break;
        multiplexerError.store(true);
        WaitWhileRunning(kMultiplexerRetrySteps);
    }
    // Also reached when the loop was stopped during a retry, so the flag does not outlast the
    // attempt.
    multiplexerError.store(false);
    multiplexer->Release();
}

void KT7Device::RunPass() {
    ProgramLog().Log(kLevelDefault, L"%s: MeasLoop BEGIN (%s)", GetName(), source->GetTypeText());
    // Decided at the start, so that anything during the pass that must prevent a repetition (a
    // user termination, an exception, an ICP stop) only has to clear it.
    restart.store(mayRepeat.load() && !terminationRequested.load() &&
                  (source->RepeatsPasses() || instrument_globals().remeasuring));
    draining.store(false);
    passEnd.store(false);
    status->MarkPassStart();
    if (watchdog) {
        // Stop comes before Kick, so that the woken watchdog thread finds it should end; without
        // the kick, Join could last a whole timeout.
        watchdog->Stop();
        watchdog->Kick();
        watchdog->Join();
        watchdog->Start();
    }

    // Stays false when PassBody throws, because RecordException already tells the consumers.
    bool failed = false;
    try {
        failed = PassBody() == PassEnd::Error;
    } catch (const std::bad_alloc&) {
        RecordException(kErrorMemory, L"");
    } catch (const SignalSourceError& e) {
        RecordException(e.Code(), L"");
    } catch (const utils::UtilsError& e) {
        RecordException(kErrorUtility, e.Join(L"\n"));
    } catch (...) {
        RecordException(kErrorOther, L"");
    }
    if (failed)
        NotifyStopped();

    // All exceptions were caught above, so the clean-up from here on runs however the pass ended.
    // The pipeline is released while the source is still connected.
    pipeline.Release();
    ProgramLog().Log(kLevelDefault, L"%s: Disconnect Begin", GetName());
    source->StopTransfer();
    source->Disconnect();
    ProgramLog().Log(kLevelDefault, L"%s: Disconnect End", GetName());
    // The data loop clears "running" when the data ends; here "restart" turns it on again for the
    // next pass. With "keepRunning" set, the flag stays as the pass left it.
    if (!keepRunning.load())
        running.store(restart.load() && !terminationRequested.load() && !status->IsEndOfData());
    if (watchdog) {
        // Between passes nothing kicks the watchdog, so it must not run on and reset the board.
        watchdog->Stop();
        watchdog->Kick();
        watchdog->Join();
    }
}

void KT7Device::RecordException(int32_t code, const std::wstring& text) {
    // The error is entered first, because NotifyStopped does nothing while the code is 0.
    status->SetError(code, 1, text);
    NotifyStopped();
    restart.store(false);
}

void KT7Device::NotifyStopped() {
    // A pass that a stop request ended also reports PassEnd::Error, but without an error code, and
    // is then not announced as a failure.
    if (status->GetErrorCode() == 0)
        return;
    pipeline.NotifyConsumersStop();
    OnStopped(status->IsEndOfData());
}

// Goes from connection to data in a fixed order and looks at "running" after each lengthy step, so
// that a stop takes effect before the next one. Leaving early needs no clean-up here; RunPass does
// it.
KT7Device::PassEnd KT7Device::PassBody() {
    if (!Connect() || !running.load())
        return PassEnd::Error;

    ProgramLog().Log(kLevelDefault, L"%s: setup begin", GetName());
    if (!source->Setup()) {
        ProgramLog().Log(kLevelError, L"%s: setup ERROR (device setup)", GetName());
        switch_log_to_verbose();
        ResetBoard();
        WaitWhileRunning(kFailurePauseSteps);
        return PassEnd::Error;
    }
    pipeline.Setup(*source, pipelineOptions, true);
    AfterSetup();
    ProgramLog().Log(kLevelDefault, L"%s: setup OK", GetName());
    if (!running.load())
        return PassEnd::Error;

    // An error from an earlier pass or connection attempt stays visible until connection and setup
    // have both succeeded.
    status->ClearError();
    ComputeSettling();

    // This wait in seconds comes before the transfer, in addition to the settling blocks that
    // InitLoop discards later.
    uint32_t waitSeconds = source->GetSettleWait() ? settleSeconds : 0;
    if (source->NeedsSettling())
        waitSeconds = std::max(waitSeconds, kMinimumSourceSettleSeconds);
    // Announces both parts of the settling as one time, which the loop below and InitLoop count
    // down. 20 blocks of 1,000,000 ticks and 2 s of waiting make 40,000,000 ticks, or 4 s.
    status->StartTimed(blockTime * settleBlocks +
                       static_cast<int64_t>(waitSeconds) * kTicksPerSecond);
    for (uint32_t s = 0; s < waitSeconds && running.load(); ++s) {
        WaitWhileRunning(kSecondSteps);
        status->Elapse(kTicksPerSecond);
    }

    pipeline.ResetForStart();
    if (!running.load())
        return PassEnd::Error;

    ProgramLog().Log(kLevelDefault, L"%s: start transfer begin", GetName());
    // The source is told to settle only for the first transfer of a loop. Its count is in units of
    // the block multiplier: 40 blocks with a multiplier of 4 become 10.
    const uint32_t sourceSettle =
        transferStarted.load()
            ? 0
            : settleBlocks / static_cast<uint32_t>(pipeline.GetDecoder().GetBlockMultiplier());
    if (!source->StartTransfer(sourceSettle)) {
        ProgramLog().Log(kLevelError, L"%s: start transfer ERROR", GetName());
        return PassEnd::Error;
    }
    ProgramLog().Log(kLevelDefault, L"%s: start transfer OK", GetName());
    if (!running.load())
        return PassEnd::Error;

    // The expected counter still belongs to the previous transfer and must not be held against the
    // first frame of this one.
    counterValid = false;
    transferStarted.store(true);
    ReadTimeStamps();
    if (!InitLoop())
        return PassEnd::Error;
    // UserTermination drains only in the idle state, so a graceful stop during the settling ends
    // the pass at once.
    status->SetIdle();
    // Read again because InitLoop moved the start time on over the settling blocks; the data takes
    // its time from here.
    ReadTimeStamps();
    OnDataStart();
    DataProcessing();
    return PassEnd::Done;
}

// Works out how many blocks to discard. The steps build on each other: the count set before,
// raised to the minimum, shifted by the prolongation, and finally raised to what the filters need.
// Their order decides which rule wins. The pipeline must be set up, as its sample rate is a
// divisor here.
void KT7Device::ComputeSettling() {
    const int64_t samples = pipeline.GetSamplesPerBlock();
    const int64_t rate = pipeline.GetSampleRate();
    // A rate beyond the block's samples x 10^7 would give blocks of no time.
    blockTime = std::max<int64_t>(1, samples * kTicksPerSecond / rate);
    settleBlocks = std::min<uint32_t>(settleBlocks, std::numeric_limits<int32_t>::max());
    int64_t total = blockTime * settleBlocks;

    const int64_t minimum = minimumSettleSeconds.load();
    if (minimum > 0) {
        // Can only lengthen. With 8192 samples at 48000 per second a block is 1,706,666 ticks, and
        // a minimum of 2 s gives 11 blocks.
        total = std::max(total, minimum * kTicksPerSecond);
        settleBlocks = to_blocks(total, blockTime);
        // Brought back to whole blocks, so that the prolongation adds to the time that is really
        // settled: 18,773,326 ticks in the example, not 20,000,000.
        total = blockTime * settleBlocks;
    }
    const int32_t given = module != nullptr ? module->setup.settlingProlongation : 0;
    const int64_t prolongation = r6600::held_settling_prolongation(given);
    if (given > prolongation) {
        // A project's sensor block may carry one that no entry took.
        ProgramLog().Log(kLevelError, L"%s: settling prolongation %d s limited to %d s",
                         GetName(), given, prolongation);
    }
    if (prolongation != 0) {
        // A sum below 0 counts as no settling. In the example, 1 s more makes 28,773,326 ticks, or
        // 16 blocks.
        total = std::max<int64_t>(0, total + prolongation * kTicksPerSecond);
        settleBlocks = to_blocks(total, blockTime);
        total = blockTime * settleBlocks;
    }
    const int64_t filters = static_cast<int64_t>(pipeline.SettleSeconds()) * kTicksPerSecond;
    // Compared last, so a prolongation cannot take the settling below the time the filters ask
    // for, except for the rounding to whole blocks.
    if (filters > total)
        settleBlocks = to_blocks(filters, blockTime);
    pipeline.SetSettleBlocks(static_cast<int32_t>(settleBlocks));
}

void KT7Device::ReadTimeStamps() {
    source->GetTimeStamps(startTime, startBias, nowTime, nowBias);
    OnTimeStamps();
}

bool KT7Device::Connect() {
    ProgramLog().Log(kLevelDefault, L"%s: connect begin", GetName());
    // Pending USB commands go first; the board is not connected until they are done or the loop is
    // stopped.
    while (running.load() && usb_commands_pending()) {
        ProgramLog().Log(kLevelDefault, L"%s: waiting for usb", GetName());
        WaitWhileRunning(kUsbWaitSteps);
    }
    if (!running.load())
        return false;
    // Taken before the first attempt, because a failed attempt below enters an error itself. Only
    // an error from before this call asks for the extra pause after connecting.
    const bool errorOnEntry = status->GetErrorCode() != 0;
    while (running.load()) {
        KickWatchdog();
        ProgramLog().Log(kLevelDefault, L"%s: connecting...", GetName());
        if (source->Connect()) {
            // A reconnection pauses first, so that the board can come back.
            if (transferStarted.load() || errorOnEntry)
                WaitWhileRunning(kFailurePauseSteps);
            // The pause may have ended because of a stop, so success is reported only while the
            // loop is still wanted.
            return running.load();
        }
        status->SetError(kErrorConnect, 0, L"");
        // Repeated for each failed attempt. The number of attempts is not limited; only clearing
        // "running" ends them.
        NotifyStopped();
        switch_log_to_verbose();
        ResetBoard();
        WaitWhileRunning(kFailurePauseSteps);
    }
    return false;
}

void KT7Device::InitLoopErrorExit() {
    NotifyStopped();
    switch_log_to_verbose();
    ResetBoard();
    // The pause has to come before "running" is cleared, since WaitWhileRunning returns at once
    // afterwards.
    WaitWhileRunning(kFailurePauseSteps);
    running.store(false);
}

bool KT7Device::InitLoop() {
    ProgramLog().Log(kLevelDefault, L"%s: init loop running", GetName());
    const int32_t samples = pipeline.GetSamplesPerBlock();
    // The fade rises over all settling samples, block after block.
    const int64_t fadeSamples = static_cast<int64_t>(settleBlocks) * samples;
    // One fade for each of the four channels, because each keeps its own place in the rise. 16
    // settling blocks of 8192 samples make one rise of 131,072 samples.
    std::array<FadeInRamp, 4> fades;
    for (FadeInRamp& fade : fades)
        fade.Setup(fadeSamples);

    uint32_t done = 0;
    bool leave = false;
    // With no settling blocks the body does not run, and the data follows directly.
    while (!leave && running.load() && done < settleBlocks) {
        // Kicked before the call that may block, so the watchdog measures how long the source
        // takes to deliver.
        KickWatchdog();
        if (!source->GetNextBlock(block, blockRemaining)) {
            InitLoopErrorExit();
            break;
        }
        // What the source delivers need not match the frames, so frames are taken from it until no
        // complete one is left.
        for (FrameStep step; (step = NextFrame()) != FrameStep::None;) {
            if (step == FrameStep::BadHeader)
                InitLoopErrorExit();
            // An ICP stop leaves as well, but without the board reset and pause that a bad header
            // brings.
            if (step != FrameStep::Decoded) {
                leave = true;
                break;
            }
            // A block can take several frames; fading, counting and time go by finished blocks,
            // not by frames.
            if (pipeline.IsBlockComplete()) {
                for (int32_t c = 0; c < 4; ++c)
                    fades[static_cast<std::size_t>(c)].Apply(pipeline.GetChannelSamples(c),
                                                             samples);
                StampBlockWithWallClock();
                ProcessInitBlock();
                ++done;
                status->Elapse(blockTime);
                // Comes after the processing, which thus sees the time at which its block starts.
                AdvanceBlockTime();
            }
        }
    }
    ProgramLog().Log(kLevelDefault, L"%s: init loop stopped", GetName());
    return running.load();
}

void KT7Device::DataProcessing() {
    ProgramLog().Log(kLevelDefault, L"%s: data processing running", GetName());
    bool leave = false;
    while (!leave && running.load()) {
        KickWatchdog();
        // While draining, a source without a further block is the expected end and no failure, so
        // nobody is notified.
        if (!source->GetNextBlock(block, blockRemaining)) {
            if (!draining.load())
                NotifyStopped();
            running.store(false);
            break;
        }
        for (FrameStep step; (step = NextFrame()) != FrameStep::None;) {
            if (step == FrameStep::BadHeader) {
                NotifyStopped();
                running.store(false);
            }
            if (step != FrameStep::Decoded) {
                // The break leaves only the frame loop; the flag ends the outer one.
                leave = true;
                break;
            }
            if (pipeline.IsBlockComplete()) {
                // The mark has to be in the track before ProcessCycle reads the block.
                MarkBlockStart();
                StampBlockWithWallClock();
                ProcessCycle();
                AdvanceBlockTime();
                // Takes the request and clears it in one step. The pass ends with "running" still
                // set, and RunPass then decides whether another one follows.
                if (passEnd.exchange(false)) {
                    leave = true;
                    break;
                }
            }
            // Refreshed after each frame, so the status follows the remaining backlog down.
            if (draining.load())
                status->Wait(source->GetBacklog());
        }
    }
    ProgramLog().Log(kLevelDefault, L"%s: data processing stopped", GetName());
}

void KT7Device::StampBlockWithWallClock() {
    // The online unit's readings carry the wall-clock time of their block, so a clock that
    // was set (by the server's time command) shows at once in the stored records.
    if (is_engine_build())
        r6600::local_time_now_bias(startTime, startBias);
}

void KT7Device::AdvanceBlockTime() {
    // The counterpart of StampBlockWithWallClock: outside the engine build the time is read once
    // from the source and then carried on by the length of each block.
    if (!is_engine_build())
        r6600::filetime_add_in_place(startTime, static_cast<r6600::FILETIME>(blockTime));
}

void KT7Device::MarkBlockStart() {
    uint8_t* marks = pipeline.GetMarkTrack();
    // The exchange runs only when the option is on, so a request made while it is off stays
    // pending. The same holds for the manual trigger below.
    if (pipelineOptions.markFirstSample && markFirstBlock.exchange(false))
        marks[0] = 1;
    // A manual trigger is an event of the block that follows the request.
    if (manualTrigger && manualTriggerRequest.exchange(false))
        marks[0] = 1;
}

KT7Device::FrameStep KT7Device::NextFrame() {
    if (!pipeline.AssembleFrame(block, blockRemaining))
        return FrameStep::None;
    // Checked before decoding, so the content of a frame with a bad header does not reach the
    // channels.
    if (!CheckHead())
        return FrameStep::BadHeader;
    pipeline.DecodeFrame();
    // The online unit keeps measuring: its ICP errors reach the server through the card
    // segment and the board outputs.
    if (!is_engine_build() && instrument_globals().stopIfIcpError && status->HasIcpError()) {
        // "restart" is cleared too; otherwise RunPass would begin the stopped measurement again.
        running.store(false);
        restart.store(false);
        return FrameStep::IcpStop;
    }
    return FrameStep::Decoded;
}

bool KT7Device::CheckHead() {
    const int32_t result =
        pipeline.CheckHeader(!source->GetRepeat(), expectedCounter, counterValid);
    const uint8_t* header = pipeline.GetHeader();
    constexpr uint32_t kBytes = r6600::kBlockHeaderBytes;
    const std::wstring name = GetName();
    if (result == DeviceFramePipeline::kHeaderGood) {
        if (log_switches().logDataHeads.load())
            ProgramLog().LogHex(kLevelError, header, kBytes, L"%s: HEAD OK ", name);
        return true;
    }
    switch (result) {
        case DeviceFramePipeline::kHeaderLetters:
            ProgramLog().LogHex(kLevelError, header, kBytes, L"%s: HEAD ERROR SIGN ", name);
            break;
        case DeviceFramePipeline::kHeaderChecksum:
            ProgramLog().LogHex(kLevelError, header, kBytes,
                                L"%s: HEAD ERROR CHSUM (%02X calculated, %02X obtained) ", name,
                                static_cast<uint32_t>(r6600::xor_checksum(header, 15)),
                                static_cast<uint32_t>(header[15]));
            break;
        // With 05 expected and 03 obtained, the last number prints as FFFFFFFE.
        case DeviceFramePipeline::kHeaderCounter:
            // The difference as a 32-bit value: a counter behind the expected one prints
            // as eight hexadecimal digits.
            ProgramLog().LogHex(
                kLevelError, header, kBytes,
                L"%s: HEAD ERROR NR (%02X expected, %02X obtained, %02X) ", name,
                static_cast<uint32_t>(expectedCounter), static_cast<uint32_t>(header[3]),
                static_cast<uint32_t>(header[3]) - static_cast<uint32_t>(expectedCounter));
            break;
        default:
            ProgramLog().LogHex(kLevelError, header, kBytes, L"%s: HEAD ERROR UNKNOWN", name);
            break;
    }
    // Entered for each kind of header error, so that the NotifyStopped of the calling loop has a
    // code to report.
    status->SetError(kErrorHeader, 0, L"");
    return false;
}

// Called from outside the loop; it sets flags and stops the transfer but does not wait for the
// thread, which StopMeasLoop does.
bool KT7Device::UserTermination(bool graceful) {
    if (!source)
        return true;
    ProgramLog().Log(kLevelDefault, L"%s: user termination", GetName());
    // Set before "restart" is cleared: a pass just starting may set "restart" anew, and this flag
    // still prevents the repetition at its end.
    terminationRequested.store(true);
    restart.store(false);
    int32_t state = 0;
    uint32_t waitValue = 0;
    uint32_t waitStart = 0;
    int64_t remaining = 0;
    status->GetProgress(state, waitValue, waitStart, remaining);
    if (graceful && state == BoardStatus::kIdle && status->IsNonRealTime()) {
        // The data loop works off the ring and ends when it is empty.
        draining.store(true);
        // "draining" is already set here, so when the source runs dry the data loop takes it for
        // the end and not for an error. "running" stays on until then.
        source->StopTransfer();
        return true;
    }
    // A measurement that cannot be drained is marked finished and ended at once, with buffered
    // data left unprocessed.
    status->SetFinished();
    running.store(false);
    source->StopTransfer();
    return true;
}

// --- Forwarders and small operations ----------------------------------------------------------

bool KT7Device::AddSignalListener(std::shared_ptr<SignalAnalysis::AcSignalListener> listener,
                                  int32_t channel) {
    return pipeline.AddSignalListener(std::move(listener), channel);
}

bool KT7Device::AddDcListener(std::shared_ptr<SignalAnalysis::DcSignalListener> listener,
                              int32_t channel) {
    return pipeline.AddDcListener(std::move(listener), channel);
}

bool KT7Device::AddTachoListener(std::shared_ptr<SignalAnalysis::TachoSignalListener> listener,
                                 int32_t channel) {
    return pipeline.AddTachoListener(std::move(listener), channel);
}

void KT7Device::SetDcProvider(int32_t channel, std::shared_ptr<DcValueHolder> provider) {
    pipeline.SetDcProvider(channel, std::move(provider));
}

void KT7Device::SetTachoProcessor(std::shared_ptr<PulseRateObject> processor) {
    pipeline.SetTachoProcessor(std::move(processor));
}

// Converts seconds to whole blocks of the present pipeline setup, rounded down: 2 s in blocks of
// 8192 samples at 48000 per second is 11. Without a sample rate the result is 0.
uint32_t KT7Device::BlocksForSeconds(double seconds) const {
    const int64_t rate = pipeline.GetSampleRate();
    const int64_t ticks =
        rate > 0 ? static_cast<int64_t>(pipeline.GetSamplesPerBlock()) * kTicksPerSecond / rate : 0;
    if (ticks <= 0)
        return 0;
    const double blocks =
        seconds * static_cast<double>(kTicksPerSecond) / static_cast<double>(ticks);
    // Written as a negation so that NaN gives 0 as well as a negative or zero length.
    if (!(blocks > 0.0))
        return 0;
    // Converting a double beyond the range of uint32_t is undefined, so long times stop at the
    // largest count.
    return blocks >= 4294967295.0 ? std::numeric_limits<uint32_t>::max()
                                  : static_cast<uint32_t>(blocks);
}

void KT7Device::SetPositionTime(r6600::FILETIME time, int32_t value) {
    // Time and value belong together and are changed under one lock.
    std::lock_guard<std::recursive_mutex> guard(lock);
    positionTime = time;
    positionValue = value;
}

void KT7Device::ArmFirstBlockMark() {
    markFirstBlock.store(true);
    newMeasurement.store(true);
}

void KT7Device::RequestRetrigger() {
    // MarkBlockStart consumes this flag at the next finished data block.
    manualTriggerRequest.store(true);
    retriggerRequest.store(true);
}

// --- Watchdog ---------------------------------------------------------------------------------

KT7Device::Watchdog::Watchdog(int32_t boardNumber, uint32_t timeout)
    : resetter(make_board_resetter(fmt::sprintf(L"Resetator (board %d)", boardNumber))),
      board(boardNumber),
      timeoutMs(timeout) {}

KT7Device::Watchdog::~Watchdog() {
    // The thread uses the resetter, so it must have ended before the members are destroyed.
    Stop();
    Join();
}

void KT7Device::Watchdog::Run() {
    while (ShouldRun()) {
        // Each kick starts the timeout afresh. "ShouldRun" is asked again after a timeout, so a
        // watchdog being stopped does not reset the board. After a reset the loop waits on, so a
        // board that stays silent is reset once per timeout.
        if (kick.Wait(timeoutMs) != platform::WaitResult::TimedOut || !ShouldRun())
            continue;
        switch_log_to_verbose();
        ProgramLog().Log(kLevelError, L"Board Watchdog %d: watchdog timeout", board);
        ResetBoard();
    }
}

void KT7Device::Watchdog::ResetBoard() {
    // The watchdog thread and the measuring thread can both ask for a reset; the lock lets one
    // finish, hold time included, before the other starts.
    std::lock_guard<std::mutex> guard(resetLock);
    if (!resetter || !resetter->CanReset(board))
        return;
    if (!resetter->Reopen(true, true)) {
        // A board that cannot be opened is still marked, and no hold time is waited for.
        resetter->MarkReset(board);
        return;
    }
    const bool sent = resetter->Reset(board);
    // Released before the wait, so the resetter does not keep the board open during the hold time.
    resetter->Release();
    // The wait ends early when the watchdog is stopped. A negative hold time counts as 0, as the
    // cast to unsigned would make it a very long one.
    if (sent)
        WaitForStop(static_cast<uint32_t>(std::max(resetter->GetHoldTime(), 0)));
}
