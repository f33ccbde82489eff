/*
 * Drives the multiplexer along one path: SetPosition reserves the port, sends "INIT;" if needed,
 * then the position and the changed input flags, and finally records the outcome in the state
 * record and publishes it. The initialised flag and icpCache carry over between switches, so a
 * working board is sent only the position and what changed. A failure clears the flag, and with it
 * the cache loses its meaning.
 */
#include "online/multiplexer_board.h"

#include <fmt/format.h>

#include "instrument/port_settings.h"
#include "system/program_log.h"

bool MultiplexerBoard::IsConfigured() {
    return multiplexer_configured();
}

std::unique_ptr<MultiplexerBoard> MultiplexerBoard::Create() {
    if (!IsConfigured())
        return nullptr;
    return std::make_unique<MultiplexerBoard>();
}

MultiplexerBoard::MultiplexerBoard() {
    // The name is set before the publisher is built, since the publisher takes it from
    // serial.GetName().
    serial.SetName(kName, multiplexer_settings().port);
    if (is_engine_build()) {
        publisher = std::make_unique<r6600::UnitStatePublisher>(
            r6600::kMultiplexerSegmentName, r6600::kMultiplexerBlockSize, serial.GetName());
        Publish();
    }
}

MultiplexerBoard::~MultiplexerBoard() {
    Release();
}

void MultiplexerBoard::Release() {
    publisher.reset();
    serial.ReturnIf(true);
}

void MultiplexerBoard::Publish() {
    if (publisher)
        publisher->Write(state.Encode().data());
}

bool MultiplexerBoard::Send(const std::string& command, bool logged, bool acceptErr1) {
    return serial.SendCommandAck(command.data(), static_cast<uint32_t>(command.size()), true,
                                 logged, acceptErr1);
}

bool MultiplexerBoard::SetPosition(int32_t position, int32_t moduleCount,
                                   const std::array<uint8_t, 4>& icp) {
    const bool wasInitialised = initialised;
    if (!serial.Reserve(!wasInitialised, true, false)) {
        initialised = false;
    } else {
        bool switching = true;
        if (!initialised) {
            if (Send("INIT;", true, false)) {
                initialised = true;
                // Every input differs from the cache, so all four are sent below.
                for (std::size_t i = 0; i < icpCache.size(); ++i)
                    icpCache[i] = icp[i] == 0;
            } else {
                switching = false;
            }
        }
        if (switching) {
            // Position 3 goes out as "MPX:3,fc;", because ~3 in the low 8 bits is 0xfc.
            const uint32_t p = static_cast<uint32_t>(position);
            initialised =
                Send(fmt::format("MPX:{:x},{:x};", p, ~p & 0xFFu), !wasInitialised, false);
            for (std::size_t i = 0; initialised && moduleCount == 1 && i < icpCache.size(); ++i) {
                const bool on = icp[i] != 0;
                if (on == icpCache[i])
                    continue;
                // The cache is updated before the answers are known. That does no harm: a failure
                // clears initialised, and the next "INIT;" refills the cache with the opposite of
                // each requested flag.
                icpCache[i] = on;
                // The supply is switched off before DC coupling and on only after AC coupling.
                const std::string first =
                    on ? fmt::format("ACDC:{},0;", i) : fmt::format("ICP:{},0;", i);
                const std::string second =
                    on ? fmt::format("ICP:{},1;", i) : fmt::format("ACDC:{},1;", i);
                initialised =
                    Send(first, !wasInitialised, true) && Send(second, !wasInitialised, true);
            }
        }
        // The argument is false only when the board was initialised both before and after this
        // switch; a first switch and a failed one pass true.
        serial.ReturnIf(!(wasInitialised && initialised));
    }
    state.comState = static_cast<uint32_t>(serial.GetResult());
    state.unexpectedCode = serial.GetErrorCode();
    if (initialised)
        state.position = position;
    Publish();
    return initialised;
}
