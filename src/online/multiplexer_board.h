#pragma once
// MultiplexerBoard: the driver of the online unit's input multiplexer on a serial port (the
// settings section "MULTIPLEXER", multiplexer_settings()). It connects one group of sensors
// (a position) at a time to the module's four inputs: "INIT;" once, then "MPX:%x,%x;" with
// the position and its complement in the low 8 bits, and, with exactly one module, the
// coupling and sensor supply of each input whose flag changed: on is "ACDC:%d,0;" (AC) then
// "ICP:%d,1;", off is "ICP:%d,0;" then "ACDC:%d,1;" (DC), so the supply is never on while
// the input is DC coupled. An "ERR:1;" answer to those counts as success. Any failure
// clears the initialised state, so the next switch starts again with "INIT;" and all four
// inputs.
//
// The state record (kind 2, communication state, unexpected-answer code, the last position
// switched successfully) is published in the engine build in "R5100_MULTIPLEXER" from
// construction until Release, after every switch (a failed one too).
//
// It is the devices' InputMultiplexer (acquisition/device/device_hooks.h); the engine and
// the measuring devices create one when the multiplexer is configured. One thread at a
// time uses an object; its port may be shared with the reset device through the pool.

#include <array>
#include <cstdint>
#include <memory>

#include "acquisition/device/device_hooks.h"
#include "acquisition/device/serial_com.h"
#include "online/unit_state.h"

class MultiplexerBoard final : public InputMultiplexer {
  public:
    static constexpr wchar_t kName[] = L"MULTIPLEXER";

    // A port above 0 is set in the multiplexer's settings (0 means none).
    static bool IsConfigured();
    // A board when configured, else none.
    static std::unique_ptr<MultiplexerBoard> Create();

    MultiplexerBoard();
    ~MultiplexerBoard() override;
    MultiplexerBoard(const MultiplexerBoard&) = delete;
    MultiplexerBoard& operator=(const MultiplexerBoard&) = delete;

    // Returns whether the board is initialised afterwards (the switch succeeded).
    bool SetPosition(int32_t position, int32_t moduleCount,
                     const std::array<uint8_t, 4>& icp) override;
    // Ends the publication, then gives the port back.
    void Release() override;

    const r6600::MultiplexerState& GetState() const { return state; }
    bool IsInitialised() const { return initialised; }

  private:
    // One command; true on "ACK;" (or "ERR:1;" when accepted).
    bool Send(const std::string& command, bool logged, bool acceptErr1);
    void Publish();

    bool initialised = false;
    std::array<bool, 4> icpCache{};
    SerialComUser serial;
    r6600::MultiplexerState state;
    std::unique_ptr<r6600::UnitStatePublisher> publisher;  // engine build only
};
