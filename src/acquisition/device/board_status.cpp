/*
 * Keeps one board's state and, when a segment is attached, copies part of it there as 33 bytes.
 * Setters change the state and, SetCounter aside, raise the changed flag, which a poller takes
 * through TakeView or TakeChanged. SetError and ClearError also publish the summary; the other
 * setters leave that to the next of these calls. The mutex named lock guards the state and
 * publishLock the use of the segment. Code that needs both takes publishLock first, and neither
 * may be locked twice by one thread.
 */
#include "acquisition/device/board_status.h"

#include <algorithm>

#include "system/program_log.h"
#include "system/shared_memory_segment.h"

namespace {

// Log levels: failures always, returns to normal at the default message level.
constexpr int32_t kLevelError = 0;
constexpr int32_t kLevelDefault = -1;

// Writes the low sizeof(T) bytes, lowest first, whatever the host's byte order. Callers name T
// explicitly because it fixes the field's width: 33 as int32_t gives 21 00 00 00 in hex. The cast
// sign-extends a negative value, which leaves its low bytes right: -2 gives FE FF FF FF.
template <typename T>
void put_le(uint8_t* out, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

}  // namespace

BoardStatus::BoardStatus() = default;

BoardStatus::~BoardStatus() {
    EndPublication();
}

// The caller holds lock. The changed flag is raised, not lowered, because a cleared record is
// itself news for a polling display. Nothing is published here, so an attached segment keeps its
// last summary until the next Publish.
void BoardStatus::ClearLocked() {
    changed.store(true, std::memory_order_release);
    errorDetail = 0;
    passStarted = false;
    publishedTime = 0;
    errorCode = 0;
    flags = 0;
    nonRealTime = 0;
    for (int32_t i = 0; i < kInputs; ++i) {
        icpError[i].store(0, std::memory_order_relaxed);
        acOverload[i].store(0, std::memory_order_relaxed);
        dcOverload[i].store(0, std::memory_order_relaxed);
    }
    triggerInfoShown = false;
    conditionInfoShown = false;
    cycleFlag = false;
    pendingFlag = false;
    waitingForRetrigger = false;
    outOfWindow = false;
    averaging = false;
    endOfDataMark.store(false, std::memory_order_release);
    counter = 0;
    progressState = kIdle;
    waitValue = 0;
    waitStart = 0;
}

void BoardStatus::Init(int32_t number) {
    // Comes before the guard below because EndPublication takes lock itself. It also retires the
    // old segment before one of the same name is created.
    EndPublication();
    {
        std::lock_guard<std::mutex> guard(lock);
        boardNumber = number;
        name = fmt::sprintf(L"Board_%d", number);
        ClearLocked();
        initialised = true;
    }
    if (is_engine_build()) {
        // The online server reads the card's state from here. A segment that cannot be
        // created now is opened by each publication; the log tells why the server may see
        // no card state.
        auto card = std::make_unique<SharedMemorySegment>(fmt::sprintf("R5100_CARD%d", number));
        if (!card->Create(kSummarySize))
            ProgramLog().Log(kLevelError, L"%s error: %s", name,
                             std::wstring(L"shared mem not created"));
        AttachSegment(std::move(card));
        Publish();
    }
}

void BoardStatus::Reset() {
    std::lock_guard<std::mutex> guard(lock);
    ClearLocked();
    initialised = false;
}

void BoardStatus::EndPublication() {
    // Under publishLock, so that no publication still writes into the segment while its
    // names go (a new segment of the same name may follow at once).
    std::lock_guard<std::mutex> publishing(publishLock);
    // Declared after the publishLock guard, so it is destroyed first and the segment is freed
    // while publications are still shut out. The unmapping runs without lock, so setters need not
    // wait for it. A second call finds null and does nothing.
    std::unique_ptr<SharedMemorySegment> old;
    {
        std::lock_guard<std::mutex> guard(lock);
        old = std::move(segment);
    }
    if (old) {
        old->Unmap();
        old->MarkClosed();
    }
}

void BoardStatus::AttachSegment(std::unique_ptr<SharedMemorySegment> attached) {
    // Same order as in Publish and EndPublication; reversing it here could deadlock with a
    // publication in progress.
    std::lock_guard<std::mutex> publishing(publishLock);
    std::lock_guard<std::mutex> guard(lock);
    segment = std::move(attached);
}

// --- Errors ----------------------------------------------------------------------------------

void BoardStatus::SetError(int32_t code, uint8_t detail, const std::wstring& text) {
    {
        std::lock_guard<std::mutex> guard(lock);
        // This return leaves the whole function, so it skips the publication as well. With code 5
        // standing, a later SetError with 7 changes, logs and publishes nothing.
        if (errorCode != 0)
            return;  // the first error wins
        errorDetail = detail;
        errorText = text;
        errorCode = code;
        ProgramLog().Log(kLevelError, L"%s: error (%d)", name, code);
        changed.store(true, std::memory_order_release);
    }
    Publish();
}

void BoardStatus::ClearError() {
    {
        std::lock_guard<std::mutex> guard(lock);
        if (errorCode != 0) {
            errorCode = 0;
            ProgramLog().Log(kLevelDefault, L"%s: ok", name);
            changed.store(true, std::memory_order_release);
        }
    }
    // Every confirmation publishes, also of a state that was good already: the inputs' ICP
    // and overload flags of the block just processed reach the server only this way.
    Publish();
}

// Copies under lock and writes after releasing it, so a slow segment write does not hold up the
// setters, while publishLock keeps two writers from mixing their bytes. Callers must have released
// lock. Without a segment it returns before stamping, so publishedTime moves only when a summary
// is about to be written.
void BoardStatus::Publish() {
    std::lock_guard<std::mutex> publishing(publishLock);
    std::array<uint8_t, kSummarySize> summary;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!segment)
            return;
        publishedTime = r6600::local_time_now();
        summary = SummaryLocked();
    }
    // The segment is touched only under publishLock, and it stays attached while that is
    // held (AttachSegment and Init take it too).
    segment->WriteMakingWritable(summary.data(), kSummarySize);
}

// --- Per-input flags -------------------------------------------------------------------------

void BoardStatus::SetInputFlag(std::array<std::atomic<uint8_t>, kInputs>& inputFlags,
                               uint32_t input, bool on, const wchar_t* onFormat,
                               const wchar_t* offFormat) {
    if (input >= static_cast<uint32_t>(kInputs))
        return;
    const uint8_t value = on ? 1 : 0;
    // One atomic step stores the new value and yields the old one, so of two threads reporting the
    // same change only one logs it. Repeating a value ends here without a log line or a change
    // mark.
    if (inputFlags[input].exchange(value, std::memory_order_acq_rel) == value)
        return;
    if (on)
        ProgramLog().Log(kLevelError, onFormat, name, input);
    else
        ProgramLog().Log(kLevelDefault, offFormat, name, input);
    changed.store(true, std::memory_order_release);
}

void BoardStatus::SetIcpError(uint32_t input, bool on) {
    SetInputFlag(icpError, input, on, L"%s: icp err %d", L"%s: icp ok %d");
}

void BoardStatus::SetAcOverload(uint32_t input, bool on) {
    SetInputFlag(acOverload, input, on, L"%s: overload ac %d", L"%s: overload ac ok %d");
}

void BoardStatus::SetDcOverload(uint32_t input, bool on) {
    SetInputFlag(dcOverload, input, on, L"%s: overload dc %d", L"%s: overload dc ok %d");
}

// --- Board flags -----------------------------------------------------------------------------

void BoardStatus::SetNonRealTime(bool on) {
    std::lock_guard<std::mutex> guard(lock);
    const uint8_t value = on ? 1 : 0;
    if (nonRealTime == value)
        return;
    nonRealTime = value;
    if (on)
        ProgramLog().Log(kLevelError, L"%s: error nonRT", name);
    else
        ProgramLog().Log(kLevelDefault, L"%s: RT", name);
    changed.store(true, std::memory_order_release);
}

void BoardStatus::SetWaitingForTrigger(bool on) {
    std::lock_guard<std::mutex> guard(lock);
    if (((flags & 1) != 0) == on)
        return;
    flags = on ? (flags | 1) : (flags & ~1);
    changed.store(true, std::memory_order_release);
}

void BoardStatus::SetTriggerInfoShown(bool on) {
    std::lock_guard<std::mutex> guard(lock);
    if (triggerInfoShown == on)
        return;
    triggerInfoShown = on;
    changed.store(true, std::memory_order_release);
}

void BoardStatus::SetCycleFlag(bool on) {
    std::lock_guard<std::mutex> guard(lock);
    if (cycleFlag == on)
        return;
    cycleFlag = on;
    changed.store(true, std::memory_order_release);
}

void BoardStatus::SetPendingFlag(bool on) {
    std::lock_guard<std::mutex> guard(lock);
    if (pendingFlag == on)
        return;
    pendingFlag = on;
    changed.store(true, std::memory_order_release);
}

void BoardStatus::SetConditionInfo(bool on, int32_t first, int32_t second) {
    std::lock_guard<std::mutex> guard(lock);
    if (conditionInfoShown != on) {
        conditionInfoShown = on;
        changed.store(true, std::memory_order_release);
    }
    // The pair counts only while on. Going from on with (1, 2) to on with (1, 3) marks a change
    // though the flag stays the same; switching off ignores the arguments and keeps the stored
    // pair.
    if (on && (first != conditionFirst || second != conditionSecond)) {
        conditionFirst = first;
        conditionSecond = second;
        changed.store(true, std::memory_order_release);
    }
}

void BoardStatus::SetCounter(int32_t value) {
    std::lock_guard<std::mutex> guard(lock);
    counter = value;
}

void BoardStatus::SetWaiting(bool on, int64_t remaining) {
    std::lock_guard<std::mutex> guard(lock);
    if (waitingForRetrigger == on && (!on || remainingTime == remaining))
        return;
    waitingForRetrigger = on;
    // StartTimed and Elapse use remainingTime too, so it is written only while on; switching off
    // leaves the value alone.
    if (on)
        remainingTime = remaining;
    changed.store(true, std::memory_order_release);
}

void BoardStatus::SetOutOfWindow(bool on) {
    std::lock_guard<std::mutex> guard(lock);
    if (outOfWindow == on)
        return;
    outOfWindow = on;
    changed.store(true, std::memory_order_release);
}

void BoardStatus::SetAveraging(bool on) {
    std::lock_guard<std::mutex> guard(lock);
    if (averaging == on)
        return;
    averaging = on;
    changed.store(true, std::memory_order_release);
}

// --- Progress --------------------------------------------------------------------------------

void BoardStatus::StartTimed(int64_t remaining) {
    std::lock_guard<std::mutex> guard(lock);
    // A countdown already running keeps its time: StartTimed(1000), Elapse(300), StartTimed(1000)
    // leaves 700. A new time is taken only after another state came in between.
    if (progressState == kTimed)
        return;
    progressState = kTimed;
    remainingTime = remaining;
    changed.store(true, std::memory_order_release);
}

void BoardStatus::Elapse(int64_t delta) {
    std::lock_guard<std::mutex> guard(lock);
    if (progressState == kFinished)
        return;
    // Any state but kFinished becomes a countdown from whatever remainingTime holds. It does not
    // stop at zero: 100 less 150 gives -50.
    progressState = kTimed;
    // Wraps like the 64-bit count it is rather than overflowing.
    remainingTime =
        static_cast<int64_t>(static_cast<uint64_t>(remainingTime) - static_cast<uint64_t>(delta));
    changed.store(true, std::memory_order_release);
}

void BoardStatus::Wait(uint32_t amount) {
    std::lock_guard<std::mutex> guard(lock);
    // Coming from another state starts a new row and sets waitStart. Amounts 500, 700, 300 in a
    // row give a waitValue of 500, 500, 300, with waitStart at 500 throughout.
    if (progressState != kWaiting) {
        progressState = kWaiting;
        waitStart = amount;
    } else {
        amount = std::min(amount, waitStart);
    }
    waitValue = amount;
    changed.store(true, std::memory_order_release);
}

void BoardStatus::SetIdle() {
    std::lock_guard<std::mutex> guard(lock);
    // A late SetIdle cannot undo kFinished; StartTimed, Wait, SetStopped, MarkPassStart or a clear
    // still can.
    if (progressState == kIdle || progressState == kFinished)
        return;
    progressState = kIdle;
    changed.store(true, std::memory_order_release);
}

void BoardStatus::SetFinished() {
    std::lock_guard<std::mutex> guard(lock);
    if (progressState == kFinished)
        return;
    progressState = kFinished;
    changed.store(true, std::memory_order_release);
}

void BoardStatus::SetStopped() {
    std::lock_guard<std::mutex> guard(lock);
    if (progressState == kStopped)
        return;
    progressState = kStopped;
    changed.store(true, std::memory_order_release);
}

void BoardStatus::MarkPassStart() {
    std::lock_guard<std::mutex> guard(lock);
    if (progressState == kPassStart)
        return;
    // Stays true while progressState moves on, until ClearLocked resets it.
    passStarted = true;
    progressState = kPassStart;
    changed.store(true, std::memory_order_release);
}

// --- Readers ---------------------------------------------------------------------------------

BoardStatus::View BoardStatus::TakeView() {
    std::lock_guard<std::mutex> guard(lock);
    View view;
    // The flag is cleared before the values are read. An input flag may change without lock during
    // the copy, and its mark then stays set for the next poll. Clearing last could wipe out the
    // mark of a value this view missed.
    view.changed = changed.exchange(false, std::memory_order_acq_rel);
    view.progress = progressState;
    view.waitValue = waitValue;
    view.waitStart = waitStart;
    view.remainingTime = remainingTime;
    view.errorCode = errorCode;
    view.errorDetail = errorDetail;
    // HasIcpError and IsEndOfData read atomics without locking. Getters such as IsAveraging would
    // lock the mutex a second time, so their fields are read directly.
    view.icpError = HasIcpError();
    view.nonRealTime = nonRealTime != 0;
    view.waitingForTrigger = (flags & 1) != 0;
    view.waitingForRetrigger = waitingForRetrigger;
    view.outOfWindow = outOfWindow;
    view.averaging = averaging;
    view.endOfData = IsEndOfData();
    view.initialised = initialised;
    view.counter = counter;
    return view;
}

// Shares one flag with TakeView: whichever runs first takes the mark, so two independent pollers
// would hide changes from each other.
bool BoardStatus::TakeChanged() {
    return changed.exchange(false, std::memory_order_acq_rel);
}

void BoardStatus::GetProgress(int32_t& state, uint32_t& value, uint32_t& start,
                              int64_t& remaining) const {
    std::lock_guard<std::mutex> guard(lock);
    state = progressState;
    value = waitValue;
    start = waitStart;
    remaining = remainingTime;
}

bool BoardStatus::HasIcpError() const {
    for (const std::atomic<uint8_t>& flag : icpError)
        if (flag.load(std::memory_order_relaxed) != 0)
            return true;
    return false;
}

int32_t BoardStatus::GetErrorCode() const {
    std::lock_guard<std::mutex> guard(lock);
    return errorCode;
}

uint8_t BoardStatus::GetErrorDetail() const {
    std::lock_guard<std::mutex> guard(lock);
    return errorDetail;
}

std::wstring BoardStatus::GetErrorText() const {
    std::lock_guard<std::mutex> guard(lock);
    // Returns a copy made under lock; a reference could be read while SetError assigns the text.
    return errorText;
}

bool BoardStatus::IsInitialised() const {
    std::lock_guard<std::mutex> guard(lock);
    return initialised;
}

bool BoardStatus::IsPassStarted() const {
    std::lock_guard<std::mutex> guard(lock);
    return passStarted;
}

bool BoardStatus::IsWaitingForTrigger() const {
    std::lock_guard<std::mutex> guard(lock);
    return (flags & 1) != 0;
}

bool BoardStatus::IsNonRealTime() const {
    std::lock_guard<std::mutex> guard(lock);
    return nonRealTime != 0;
}

int32_t BoardStatus::GetCounter() const {
    std::lock_guard<std::mutex> guard(lock);
    return counter;
}

bool BoardStatus::GetConditionInfo(int32_t& first, int32_t& second) const {
    std::lock_guard<std::mutex> guard(lock);
    first = conditionFirst;
    second = conditionSecond;
    return conditionInfoShown;
}

bool BoardStatus::IsWaitingForRetrigger() const {
    std::lock_guard<std::mutex> guard(lock);
    return waitingForRetrigger;
}

bool BoardStatus::IsOutOfWindow() const {
    std::lock_guard<std::mutex> guard(lock);
    return outOfWindow;
}

bool BoardStatus::IsAveraging() const {
    std::lock_guard<std::mutex> guard(lock);
    return averaging;
}

std::array<uint8_t, BoardStatus::kSummarySize> BoardStatus::GetSummary() const {
    std::lock_guard<std::mutex> guard(lock);
    return SummaryLocked();
}

std::array<uint8_t, BoardStatus::kSummarySize> BoardStatus::SummaryLocked() const {
    // The offsets leave no gap: 4 + 8 + 4 bytes put the first input array at 16, and the last byte
    // written is 32, which makes 33. The input flags are atomics changed without lock, so one that
    // changes meanwhile may or may not be in this copy.
    std::array<uint8_t, kSummarySize> out{};
    put_le<int32_t>(&out[0], kSummarySize);
    put_le<uint64_t>(&out[4], publishedTime);
    put_le<int32_t>(&out[12], errorCode);
    for (int32_t i = 0; i < kInputs; ++i) {
        out[16 + i] = icpError[i].load(std::memory_order_relaxed);
        out[24 + i] = acOverload[i].load(std::memory_order_relaxed);
        out[28 + i] = dcOverload[i].load(std::memory_order_relaxed);
    }
    put_le<int32_t>(&out[20], flags);
    out[32] = nonRealTime;
    return out;
}

BoardStatus& board_status(InstrumentModule& module) {
    // The test and the creation are not under a lock, so the first call for a module has to finish
    // before other threads ask for its record. Later calls return the same object.
    if (!module.boardStatus)
        module.boardStatus = std::make_unique<BoardStatus>();
    // Only this function attaches a record to a module, and it attaches a BoardStatus.
    return static_cast<BoardStatus&>(*module.boardStatus);
}
