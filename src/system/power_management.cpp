/*
 * Passes display requests on to one process-wide hook and answers brightness requests with a fixed
 * value. KeepDisplayOn and AllowDisplayOff both go through call_display_hook, which does nothing
 * while the hook is null.
 */
#include "system/power_management.h"

#include <sys/utsname.h>

#include <atomic>
#include <cstdio>

#include "core/log_sink.h"

namespace {

std::atomic<DisplayKeepOnHook> g_display_hook{nullptr};

void call_display_hook(bool keep_on) {
    // Loaded once, so a hook removed between the test and the call cannot lead to a null call.
    DisplayKeepOnHook hook = g_display_hook.load(std::memory_order_acquire);
    if (hook != nullptr)
        hook(keep_on);
}

}  // namespace

DisplayKeepOnHook SystemPowerManagement::SetDisplayHook(DisplayKeepOnHook hook) {
    return g_display_hook.exchange(hook, std::memory_order_acq_rel);
}

bool SystemPowerManagement::Init() {
    utils::log_line(L"Initializing power management");
    int major = 0;
    int minor = 0;
    struct utsname name {};
    // Both numbers stay 0 when uname fails; a release starting "6.1." gives 6 and 1.
    if (::uname(&name) == 0)
        std::sscanf(name.release, "%d.%d", &major, &minor);
    utils::log_format(L"Kernel version: %d.%d", major, minor);
    return true;
}

void SystemPowerManagement::BrightnessDown(int& value) {
    GetBrightness(value);
    // The integer division drops the units before the step: 100 requests 90, and 87 would request
    // 70.
    SetBrightness(value / 10 * 10 - 10);
    GetBrightness(value);
}

void SystemPowerManagement::BrightnessUp(int& value) {
    GetBrightness(value);
    SetBrightness(value / 10 * 10 + 10);
    GetBrightness(value);
}

void SystemPowerManagement::SetBrightness(int value) {
    // No access to the display's brightness: nothing to change.
    (void)value;
}

void SystemPowerManagement::KeepDisplayOn() {
    call_display_hook(true);
}

void SystemPowerManagement::AllowDisplayOff() {
    call_display_hook(false);
}

SystemPowerManagement& system_power_management() {
    static SystemPowerManagement instance;
    return instance;
}
