#pragma once
// DisplaySettings: the few program settings that the widgets show or follow. The widgets
// read them from this one record and never from the instrument's settings; the program
// above fills it, at start once the settings file is loaded and again at once wherever it
// changes one of these settings (a settings screen, a profile, the language), so the
// widgets see every change when the program makes it.
//
// A default record holds the settings' built-in defaults, so a widget used before the
// program filled the record (a test) behaves as with a fresh settings file.
//
// The record is plain data and lives below the widgets, in the core's namespace: the
// programs' common start fills it, and the windowless engine, which links no widget, runs
// that start too.
//
// One current record (display_settings()). UI thread only: the program sets it there, and
// every reader is a window or a dialog.

#include <cstdint>
#include <functional>
#include <string>

#include "core/app_constants.h"

namespace r6600 {

struct DisplaySettings {
    // --- The about box ---
    std::wstring programVersion = r6600::kInitialVersionText;  // the short version text
    std::wstring processorName;  // empty when the machine did not tell
    std::wstring computerModel;  // empty when the machine did not tell
    // Empty for the plain edition, else the brand's name: the skin looks for its pictures
    // in the folder of that suffix first.
    std::wstring brandText;

    // --- Settings of section "globals" ---
    // "language": the notices box reads the notes file of this language from the disc.
    std::wstring language = L"ENG";
    // "screenshot on battery": above 0, a double click on the battery indicator asks the
    // main window for a screenshot.
    int32_t screenshotOnBattery = 0;
    // "color scheme" (0 dark, 1 light, 2 the named scheme file) and "color scheme name".
    int32_t colorScheme = 0;
    std::wstring colorSchemeName;
    // "button text color": RGB, red in the low byte; the captions of the classic layout.
    int32_t buttonTextColor = 0xFFFFFF;
    // "virtual use window": off, the program runs full screen on the instrument's own
    // display (the soft-key layout then has no logo bar).
    bool virtualUseWindow = true;
    // "enable touchscreen": off, the on-screen keyboard never opens.
    bool enableTouchscreen = true;
    // "precision params": significant digits of a form's value rows.
    int32_t precisionParams = 3;

    bool IsVirtualWindowOff() const { return !virtualUseWindow; }
};

// The current record.
const DisplaySettings& display_settings();
// Replaces the current record.
void set_display_settings(const DisplaySettings& settings);

// Called when the graph colours fell back to the dark scheme because the named scheme's
// file could not be read (apply_graph_color_scheme, drawing_style.h), after the record
// itself dropped the scheme: the program then drops it from its settings too, so that
// its settings screens and its next save show the scheme in use. None installed: only
// the record changes. Returns the hook it replaces.
using ColorSchemeDroppedHook = std::function<void()>;
ColorSchemeDroppedHook set_color_scheme_dropped_hook(ColorSchemeDroppedHook hook);
// Calls the installed hook, if any.
void notify_color_scheme_dropped();

}  // namespace r6600
