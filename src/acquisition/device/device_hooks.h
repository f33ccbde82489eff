#pragma once
// What the measuring devices reach of the program above them: the USB manager's pending
// commands, the calibration screens' minimum settling time, the online unit's input
// multiplexer and its board reset supervisor. Each is registered (or set) by its owner at
// start; until then the device loop sees no pending USB command, no minimum settling time,
// no multiplexer and no way to reset a board, which is the state of a program without
// those parts.
//
// Threads: registrations happen at start, before any device runs; the values and flags
// are atomics that any thread may read and write.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

// --- USB manager ---------------------------------------------------------------------------

// True while the instrument's USB manager has commands of its own on the bus; the device
// waits with its connection until they are done.
using UsbCommandsPendingQuery = bool (*)();
void set_usb_commands_pending_query(UsbCommandsPendingQuery query);
// The registered answer, false without one.
bool usb_commands_pending();

// --- Calibration screens -------------------------------------------------------------------

// Seconds of settling the device loop gives a pass at least; the calibration test screens
// set it while they run. 0 by default.
extern std::atomic<int32_t> minimumSettleSeconds;

// --- Input multiplexer of the online unit --------------------------------------------------

// The multiplexer board that switches one of several measuring places onto a module.
class InputMultiplexer {
  public:
    virtual ~InputMultiplexer() = default;
    // Switches to the position; with exactly one module (moduleCount 1) it also sets each
    // input's coupling and sensor supply by its flag. True on success.
    virtual bool SetPosition(int32_t position, int32_t moduleCount,
                             const std::array<uint8_t, 4>& supplies) = 0;
    // Gives its serial port back.
    virtual void Release() = 0;
};

// Makes the multiplexer board; null when none is configured.
using InputMultiplexerFactory = std::unique_ptr<InputMultiplexer> (*)();
void set_input_multiplexer_factory(InputMultiplexerFactory factory);
// A new board, or null (no factory, or none configured).
std::unique_ptr<InputMultiplexer> make_input_multiplexer();
// Set by a device while positioning fails, cleared when positioning ends.
extern std::atomic<bool> multiplexerError;

// --- Board reset ---------------------------------------------------------------------------

// The supervisor that resets a measuring board by switching its supply off for a while.
class BoardResetter {
  public:
    virtual ~BoardResetter() = default;
    // False when the board was reset too recently to reset it again.
    virtual bool CanReset(int32_t board) = 0;
    // Opens its port anew (log: with log lines; count: the call counts towards the
    // supervisor's limit of reopenings); false when it cannot.
    virtual bool Reopen(bool log, bool count) = 0;
    // Sends the reset of the board; true when acknowledged.
    virtual bool Reset(int32_t board) = 0;
    // Gives its port back.
    virtual void Release() = 0;
    // How long a reset holds the board off, in milliseconds.
    virtual int32_t GetHoldTime() const = 0;
    // Records now as the board's last reset.
    virtual void MarkReset(int32_t board) = 0;
};

// Makes the supervisor of one watchdog, under the given name.
using BoardResetterFactory = std::unique_ptr<BoardResetter> (*)(const std::wstring& name);
void set_board_resetter_factory(BoardResetterFactory factory);
// A new supervisor, or null without a factory.
std::unique_ptr<BoardResetter> make_board_resetter(const std::wstring& name);
