#pragma once
// The widgets' display record (core/display_settings.h) filled from the instrument's
// settings: every load of the settings fills it (the hook below), and every place that
// changes one of the settings it holds (the settings screens, the language file, the
// language shortcut) fills it again at once, so the widgets see the change when the program
// makes it.
//
// UI thread (the main thread at start) only.

// Copies the version text, the machine's identity, the brand's text and the display
// settings of instrument_globals() into the widgets' record.
void fill_display_settings();

// Every load of the settings fills the record; the widgets' dropped colour scheme (the
// named scheme's file could not be read) becomes the dark scheme without a name in
// instrument_globals() too. The program's start installs them with the other hooks of the
// lower libraries.
void install_display_settings_hooks();
