#pragma once
// The lock-key LEDs of one keyboard, in place of injected lock keys and GetKeyState: the
// instrument's keyboard controller watches the LEDs of its own keyboard, so commands to it
// are LED changes written to that keyboard's event device (EV_LED events), and the lock
// states are read back from it (EVIOCGLED). No keystroke is injected, so nothing reaches
// the desktop.
//
// The device is a character device under /dev/input (a by-id link to one is accepted)
// that reports LEDs; the program needs read and write access to it through its group
// (a udev rule), never root. Replaceable by FakeKeyboardLeds for tests.
//
// One thread at a time (the user-interface thread).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The three lock LEDs as bits: 1 Num Lock, 2 Caps Lock, 4 Scroll Lock.
constexpr int kLedNumLock = 1;
constexpr int kLedCapsLock = 2;
constexpr int kLedScrollLock = 4;

class KeyboardLeds {
  public:
    virtual ~KeyboardLeds() = default;
    // The lit LEDs as a mask of the bits above; false (mask unchanged) when they cannot be read.
    virtual bool Read(int& mask) = 0;
    // Toggles every LED whose bit is set in mask, in the order Num, Caps, Scroll. False
    // (why in LastError) when a write failed.
    virtual bool Toggle(int mask) = 0;
    // What the last failure was, for the log.
    virtual std::string LastError() const = 0;
};

// Opens the LED device at path; null with why set when the path is not a character device
// under /dev/input, cannot be opened for reading and writing, or has no lock LEDs.
std::unique_ptr<KeyboardLeds> open_keyboard_leds(const std::string& path, std::string* why);

// A keyboard in memory: it keeps the LED states and the list of toggles; writes can be
// made to fail.
class FakeKeyboardLeds final : public KeyboardLeds {
  public:
    struct Write {
        int mask;
        int64_t at_ms;  // the platform clock's monotonic time of the write
    };

    explicit FakeKeyboardLeds(int lit = 0) : lit_(lit) {}
    bool Read(int& mask) override;
    bool Toggle(int mask) override;
    std::string LastError() const override { return fail_ ? "write refused" : ""; }

    int Lit() const { return lit_; }
    void SetFailing(bool fail) { fail_ = fail; }
    const std::vector<Write>& Writes() const { return writes_; }
    void ClearWrites() { writes_.clear(); }

  private:
    int lit_;
    bool fail_ = false;
    std::vector<Write> writes_;
};

}  // namespace platform
