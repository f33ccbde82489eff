#include "acquisition/device/usb_manager.h"

#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/keyboard_leds.h"
#include "platform/path_codec.h"
#include "platform/ui_poster.h"
#include "system/ini_values.h"
#include "system/program_log.h"

UsbManager::UsbManager() = default;

UsbManager::UsbManager(std::unique_ptr<platform::KeyboardLeds> leds) : leds(std::move(leds)) {}

UsbManager::~UsbManager() = default;

std::unique_ptr<UsbManager> UsbManager::Create(const std::wstring& settingsFile) {
    const std::wstring device = ini_read_text(kSection, kDeviceKey, L"", settingsFile);
    if (device.empty()) {
        ProgramLog().Log(0, L"USB Manager: no keyboard device configured");
        return std::make_unique<UsbManager>();
    }
    std::string native;
    std::string why = "not a valid path";
    std::unique_ptr<platform::KeyboardLeds> leds;
    if (platform::path_to_native(device, native))
        leds = platform::open_keyboard_leds(native, &why);
    if (!leds)
        ProgramLog().Log(0, L"USB Manager: keyboard device unusable: %s", platform::from_utf8(why));
    return std::make_unique<UsbManager>(std::move(leds));
}

void UsbManager::Register(int32_t a, int32_t b) {
    ProgramLog().Log(0, L"USB Manager: registering cmd %d, %d", a, b);
    const bool badA = a < 1 || a > 6;
    const bool badB = b < 1 || b > 6;
    if (badA)
        ProgramLog().Log(0, L"USB Manager: triplet1 error");
    if (badB)
        ProgramLog().Log(0, L"USB Manager: triplet2 error");
    // The queue has a slot for each first code 1 to 6 only, and a step code above 6 would
    // read as an error answer's code.
    if (badA || badB)
        return;
    if (!leds) {
        ProgramLog().Log(0, L"USB Manager: no keyboard device, cmd %d, %d dropped", a, b);
        return;
    }
    if (busy) {
        if (steps[2] == a && steps[4] == b) {
            ProgramLog().Log(0, L"USB Manager: cmd removed for redundancy");
            queue[size_t(a - 1)] = 0;
        } else {
            ProgramLog().Log(0, L"USB Manager: cmd delayed");
            queue[size_t(a - 1)] = b;
        }
        UpdateBusy();
        return;
    }
    steps = {7, 7, a, a, b, b};
    ticks_since_register = 0;
    Start();
}

void UsbManager::Start() {
    busy = true;
    UpdateBusy();
    ProgramLog().Log(0, L"USB Manager: starting cmd %d, %d", steps[2], steps[4]);
    last_tick = 0;
    restart_pending = false;
    step = 0;
    int lit = 0;
    leds->Read(lit);
    num_lock = (lit & platform::kLedNumLock) != 0;
    caps_lock = (lit & platform::kLedCapsLock) != 0;
    scroll_lock = (lit & platform::kLedScrollLock) != 0;
    Post(0);
}

void UsbManager::Tick() {
    if (!busy)
        return;
    const uint32_t now = platform::tick_count();
    if (now - last_tick < kTickMs)
        return;
    last_tick = now;
    ++ticks_since_register;
    if (step < 6) {
        if (step % 2 == 0)
            CheckLocks();
        const int32_t code = steps[size_t(step)];
        ProgramLog().Log(0, L"USB Manager: tick %d", code);
        if (!Send(code)) {
            // A channel that refuses every write would restart for ever and keep the
            // board connection waiting on IsBusy: such a command ends like one unanswered.
            if (ticks_since_register >= kTimeoutSteps) {
                ProgramLog().Log(0, L"USB Manager: timeout while sending %d, %d", steps[2],
                                 steps[4]);
                Finish();
            } else {
                Restart();
            }
            return;
        }
    }
    ++step;
    if (restart_pending) {
        Start();
        return;
    }
    if (step > kTimeoutSteps - 1) {
        ProgramLog().Log(0, L"USB Manager: timeout while sending %d, %d", steps[2], steps[4]);
        Confirm(steps[2]);
    }
}

void UsbManager::Confirm(int32_t code) {
    if (!busy)
        return;
    ProgramLog().Log(0, L"USB Manager: confirm %d", code);
    if (code == 7) {
        ProgramLog().Log(0, L"USB Manager: error state");
        Restart();
    } else if (code == steps[2]) {
        if (step > 5)
            Finish();
        else
            ProgramLog().Log(0, L"USB Manager: unexpected confirm");
    } else {
        ProgramLog().Log(0, L"USB Manager: confirm error (%d received, %d expected)", code,
                         steps[2]);
        Restart();
    }
}

void UsbManager::ConfirmIfExpected(int32_t code) {
    const int32_t expected = busy ? steps[2] : 0;
    if (code == expected)
        Confirm(code);
}

void UsbManager::SetOption(bool keyboardBacklight) {
    Register(3, keyboardBacklight ? 3 : 4);
}

void UsbManager::Finish() {
    busy = false;
    CheckLocks();
    for (int32_t a = 1; a <= 6; ++a) {
        const int32_t b = queue[size_t(a - 1)];
        if (b != 0) {
            ProgramLog().Log(0, L"USB Manager: from stack");
            queue[size_t(a - 1)] = 0;
            Register(a, b);
            break;
        }
    }
    UpdateBusy();
    if (!busy)
        Post(1);
}

void UsbManager::Restart() {
    ++retries;
    ProgramLog().Log(0, L"USB Manager: restarting cmd %d, %d", steps[2], steps[4]);
    // After an odd number of steps one toggle is outstanding: the next tick sends it first.
    if (step % 2 != 0)
        restart_pending = true;
    else
        Start();
}

void UsbManager::CheckLocks() {
    int lit = 0;
    if (!leds || !leds->Read(lit))
        return;
    if (((lit & platform::kLedNumLock) != 0) != num_lock)
        ProgramLog().Log(0, L"USB Manager: VK_NUMLOCK error");
    if (((lit & platform::kLedCapsLock) != 0) != caps_lock)
        ProgramLog().Log(0, L"USB Manager: VK_CAPITAL error");
    if (((lit & platform::kLedScrollLock) != 0) != scroll_lock)
        ProgramLog().Log(0, L"USB Manager: VK_SCROLL error");
}

bool UsbManager::Send(int32_t code) {
    if (leds->Toggle(code))
        return true;
    ProgramLog().Log(0, L"USB Manager: error while sending input (%s)",
                     platform::from_utf8(leds->LastError()));
    return false;
}

void UsbManager::UpdateBusy() {
    bool queued = false;
    for (int32_t b : queue)
        queued = queued || b != 0;
    busyOrQueued = busy || queued;
}

void UsbManager::Post(uintptr_t wparam) {
    if (window != 0)
        platform::post_to_ui(window, kMessage, wparam, 0);
}
