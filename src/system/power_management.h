#pragma once
// SystemPowerManagement: the program's one access point to the display's power
// behaviour.
//
// The program holds no power scheme: availability is false, the brightness reads 100 and
// setting it changes nothing, so every caller leaves the display time-out and brightness
// alone. What it does do is keep the display from blanking while a measurement runs:
// KeepDisplayOn and AllowDisplayOff call the display hook, which the windowing layer's
// screen back end installs; without one (headless, the measurement engine) they do
// nothing.
//
// One global instance (system_power_management()); the hook is installed at start. The
// display calls belong on the UI thread.

// Keeps the display awake (true) or lets it blank again (false).
using DisplayKeepOnHook = void (*)(bool keep_on);

class SystemPowerManagement {
  public:
    // Installs the display hook (null removes it); returns the previous one.
    static DisplayKeepOnHook SetDisplayHook(DisplayKeepOnHook hook);

    // Logs "Initializing power management" and the kernel version; always true.
    bool Init();
    bool IsAvailable() const { return false; }

    void GetBrightness(int& value) const { value = 100; }
    // From the brightness cut to a multiple of 10, ten steps down or up; the value is
    // then read back (so it stays 100).
    void BrightnessDown(int& value);
    void BrightnessUp(int& value);
    void SetBrightness(int value);

    void KeepDisplayOn();
    void AllowDisplayOff();
};

SystemPowerManagement& system_power_management();
