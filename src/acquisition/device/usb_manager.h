#pragma once
// UsbManager: the command channel to the instrument's keyboard controller, which also
// switches the USB connection of the measuring board and of the instrument disc. The
// controller watches the lock-key LEDs of its own keyboard; a command (two codes a and b,
// each 1 to 6) is sent as six LED steps 7, 7, a, a, b, b, each a mask of LEDs to toggle
// (1 Num Lock, 2 Caps Lock, 4 Scroll Lock), so the LEDs end as they began. The controller
// answers with the keys F13 to F21, which the main dialog passes to Confirm. Commands are
// serialised: one runs, one per first code waits in the queue; an error answer or a wrong
// confirmation repeats the running command; without an answer it ends after 20 ticks.
//
// The LEDs are those of the device named by "keyboard device" in section "USB MANAGER" of
// the settings file (platform/keyboard_leds.h). Without a usable device every command is
// logged and dropped, so nothing waits on a channel that cannot work.
//
// The manager posts 0x801D to the main window: wParam 0 when a command starts (the dialog
// then calls Tick from its 50 ms timer), 1 when the last one has finished.
//
// Threads: everything runs on the user-interface thread except IsBusy, which the device
// threads read (an atomic). Ticks are the platform clock's 32-bit tick count. The
// operations are virtual so that the shell's tests can record them.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class KeyboardLeds;
}

class UsbManager {
  public:
    static constexpr wchar_t kSection[] = L"USB MANAGER";
    static constexpr wchar_t kDeviceKey[] = L"keyboard device";
    static constexpr uint32_t kMessage = 0x801D;  // WM_APP + 29
    static constexpr uint32_t kTickMs = 50;
    static constexpr int32_t kTimeoutSteps = 20;

    // No channel: every command is dropped.
    UsbManager();
    // leds: the controller's keyboard (owned); null: no channel.
    explicit UsbManager(std::unique_ptr<platform::KeyboardLeds> leds);
    virtual ~UsbManager();
    UsbManager(const UsbManager&) = delete;
    UsbManager& operator=(const UsbManager&) = delete;

    // The manager of the settings file: the configured device, or none (logged why).
    static std::unique_ptr<UsbManager> Create(const std::wstring& settingsFile);

    // Sends the command (a, b) or queues it while another runs.
    virtual void Register(int32_t a, int32_t b);
    // The 50 ms timer's call while a command runs.
    virtual void Tick();
    // An answer of the controller (1 to 7).
    virtual void Confirm(int32_t code);
    // Confirm only when code is the running command's first code.
    virtual void ConfirmIfExpected(int32_t code);
    // A command runs or waits. Any thread.
    virtual bool IsBusy() const { return busyOrQueued.load(); }
    // The keyboard backlight: (3, 3) on, (3, 4) off.
    virtual void SetOption(bool keyboardBacklight);
    // The controller's USB link, set and cleared by the main dialog on F20 and F21.
    virtual void SetConnected(bool connected) { usb_connected = connected; }
    virtual bool IsConnected() const { return usb_connected; }

    // The window that gets kMessage (0: none).
    void SetWindow(uint32_t window) { this->window = window; }
    bool HasChannel() const { return leds != nullptr; }

  private:
    void Start();
    void Restart();
    void Finish();
    // Logs each lock state that differs from the saved one.
    void CheckLocks();
    bool Send(int32_t code);
    void UpdateBusy();
    void Post(uintptr_t wparam);

    std::array<int32_t, 6> steps{};
    int32_t step = 0;
    uint32_t last_tick = 0;
    bool busy = false;
    bool restart_pending = false;
    int32_t retries = 0;
    std::array<int32_t, 6> queue{};  // by first code 1 to 6: the queued second code, 0 none
    bool num_lock = false;
    bool caps_lock = false;
    bool scroll_lock = false;
    bool usb_connected = false;

    // Ticks since the command was registered, restarts included: a command whose steps
    // cannot be sent ends when it would have timed out.
    int32_t ticks_since_register = 0;
    std::unique_ptr<platform::KeyboardLeds> leds;  // owned; null: no channel
    uint32_t window = 0;
    std::atomic<bool> busyOrQueued{false};
};
