/*
 * Turns measured values into 4 to 20 mA loop currents and sends them to a board over a serial
 * port. Loops are added under a unique index and bound to the buffer of their measurement;
 * UpdateAll then computes each current and records the outcome in the board state entry of that
 * index. A command goes out only when its text differs from the last acknowledged one, so
 * ResetLastSent is the way to force a resend.
 */
#include "online/online_loop.h"

#include <cmath>
#include <complex>

#include <fmt/format.h>

#include "acquisition/device/serial_com.h"
#include "platform/code_page.h"
#include "storage/data_buffer.h"
#include "system/logger.h"

namespace {

constexpr int32_t kFirstKindBits = (1 << 2) | (1 << 3) | (1 << 5);   // ICP
constexpr int32_t kSecondKindBits = (1 << 0) | (1 << 1) | (1 << 4);  // overload

double loop_scale(const r6600::LoopRecord& d) {
    // A range of 0 to 10 gives 1.6 mA per unit.
    return 16.0 / (d.rangeHigh - d.rangeLow);
}

}  // namespace

// --- OnlineLoop -------------------------------------------------------------------------

OnlineLoop::OnlineLoop(const r6600::LoopRecord& definition, Logger* log)
    : log(log), definition(definition) {
    scale = loop_scale(definition);
    // Places rangeLow at 4 mA: for 10 to 50 the scale is 0.4 and the offset 0, so 10 gives 4 mA
    // and 50 gives 20 mA.
    offset = 4.0 - scale * definition.rangeLow;
}

bool OnlineLoop::HasUsableRange(const r6600::LoopRecord& definition) {
    // Equal limits divide by zero and fail this test. The constructor computes the same scale
    // without testing it, so ask here first.
    const double s = loop_scale(definition);
    return std::isfinite(s) && std::isfinite(4.0 - s * definition.rangeLow);
}

void OnlineLoop::Update(SerialComUser& serial, r6600::LoopState& entry) {
    if (buffer == nullptr)
        return;
    if (!serial.HoldsPort()) {
        entry = {static_cast<uint32_t>(serial.GetResult()), serial.GetErrorCode(), 0.0};
        return;
    }
    double current = 0.0;
    {
        // The lock ends with this block, before the serial exchange, so a slow board does not hold
        // up users of the buffer.
        r6600::BufferLock guard(*buffer);
        if (!buffer->IsDataValid())
            return;
        const auto& values = buffer->GetBands();
        // Only the first band counts, by magnitude; no bands counts as 0 and still passes through
        // the range tests.
        const double value = values.empty() ? 0.0 : std::abs(values.front());
        const int32_t status = buffer->GetHeader().GetStatus();
        // The order matters: a status with bits of both kinds yields currentError1.
        if ((status & kFirstKindBits) != 0)
            current = definition.currentError1;
        else if ((status & kSecondKindBits) != 0)
            current = definition.currentError2;
        else if (status != 0)
            return;  // the board keeps the last current
        else if (value > definition.rangeHigh)
            current = definition.currentAbove;
        else if (value < definition.rangeLow)
            current = definition.currentBelow;
        else
            current = scale * value + offset;
    }
    // A value that is not a number is a measurement fault, never a current ("nan").
    if (std::isnan(current))
        current = definition.currentError1;
    // The replacement comes from the definition and may itself be no number.
    if (std::isnan(current))
        current = kLowReplacementMa;
    // Currents taken from the definition pass these limits as well as computed ones.
    if (current < kLowestMa)
        current = kLowReplacementMa;
    else if (current > kHighestMa)
        current = kHighReplacementMa;
    // Index 3 at 12 mA gives "LOP:03,12.0000;". Changes lost in rounding to four decimals send
    // nothing.
    const std::string command =
        fmt::format("LOP:{:02X},{:.4f};", static_cast<uint32_t>(definition.loopIndex), current);
    if (command == lastSent)
        return;
    // A loop that keeps failing logs its unexpected answer once.
    const bool ok = serial.SendCommandAck(command.data(), static_cast<uint32_t>(command.size()),
                                          lastAcknowledged, false, false);
    lastAcknowledged = ok;
    if (log != nullptr)
        log->Log(0, L"%s %s", platform::from_utf8(command), serial.ResultText());
    if (ok)
        lastSent = command;
    else
        lastSent.clear();
    entry = {static_cast<uint32_t>(serial.GetResult()), serial.GetErrorCode(), current};
}

// --- OnlineLoopList ---------------------------------------------------------------------

bool OnlineLoopList::Add(const r6600::LoopRecord& record, Logger* log) {
    // The first record of an index wins; a later one is refused.
    if (Find(record.loopIndex) != nullptr)
        return false;
    loops.push_back(std::make_unique<OnlineLoop>(record, log));
    return true;
}

void OnlineLoopList::Bind(r6600::DataBuffer* buffer) {
    if (buffer == nullptr)
        return;
    for (auto& loop : loops) {
        // The search does not stop at a match, since several loops may show the same measurement.
        if (loop->GetDefinition().measurementId == buffer->GetItemId())
            loop->Bind(buffer);
    }
}

void OnlineLoopList::RemoveUnbound() {
    // Going backwards, an erase shifts only entries already visited.
    for (std::size_t i = loops.size(); i-- > 0;) {
        if (loops[i]->GetDefinition().enabled == 0 || !loops[i]->IsBound())
            loops.erase(loops.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void OnlineLoopList::ResetLastSent() {
    for (auto& loop : loops)
        loop->ResetLastSent();
}

void OnlineLoopList::UpdateAll(SerialComUser& serial, r6600::OnlineBoardState& state) {
    for (auto& loop : loops) {
        const int32_t index = loop->GetIndex();
        // A loop whose index has no entry in the state is skipped and sends nothing.
        if (index >= 0 && static_cast<std::size_t>(index) < state.loops.size())
            loop->Update(serial, state.loops[static_cast<std::size_t>(index)]);
    }
}

OnlineLoop* OnlineLoopList::Find(int32_t loopIndex) {
    for (auto& loop : loops) {
        if (loop->GetIndex() == loopIndex)
            return loop.get();
    }
    return nullptr;
}
