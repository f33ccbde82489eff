/*
 * Keeps the current record and the hook in function-local statics, created on first use.
 */
#include "core/display_settings.h"

#include <utility>

namespace r6600 {

namespace {

DisplaySettings& current_record() {
    static DisplaySettings record;
    return record;
}

ColorSchemeDroppedHook& dropped_hook() {
    static ColorSchemeDroppedHook hook;
    return hook;
}

}  // namespace

// The reference stays valid for the whole run; what it shows changes with the next
// set_display_settings.
const DisplaySettings& display_settings() {
    return current_record();
}

void set_display_settings(const DisplaySettings& settings) {
    current_record() = settings;
}

// An empty hook uninstalls; passing the returned one back restores it.
ColorSchemeDroppedHook set_color_scheme_dropped_hook(ColorSchemeDroppedHook hook) {
    return std::exchange(dropped_hook(), std::move(hook));
}

void notify_color_scheme_dropped() {
    // A copy: the hook may install another while it runs.
    if (const ColorSchemeDroppedHook hook = dropped_hook())
        hook();
}

}  // namespace r6600
