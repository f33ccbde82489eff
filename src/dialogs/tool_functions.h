#pragma once
// The settings dialogs that the tools menu of every screen runs, each with what follows a
// saved end. The tools menu calls them by function type; they return true when the dialog
// ended saved and its record was written back. The ones that take the screen let it show
// the new language, keys and settings afterwards.
//
// UI thread only.

#include <cstdint>
#include <vector>

#include "dialogs/shortcuts_dlg.h"

class Screen;

// The application message that asks the main window to refresh its soft keys and layout.
inline constexpr uint32_t kLayoutRefreshMessage = 0x8021;

// Function 1 ("Global Settings"): CGlobalSettingsDialog over a copy of the global settings.
// Saved: the copy replaces them, a changed colour scheme is applied, a changed language or
// button text colour is loaded and shown, "globals" is saved, the clock strip and the
// cached frequency and speed units are refreshed, and in layout 2 the main window is asked
// for a layout refresh and a changed keyboard backlight is sent. Cancelled: a colour scheme
// changed meanwhile is applied and saved.
bool run_global_settings_tool(Screen& screen);
// Function 2 ("Display"): saved, the copy replaces the settings, "globals" is saved and the
// main window is asked for a layout refresh.
bool run_display_tool(Screen& screen);
// Function 3 ("Keyboard"): saved, the copy replaces the settings; a changed backlight is
// saved and sent to the keyboard.
bool run_keyboard_tool(Screen& screen);
// Function 4 ("Language"): saved, the copy replaces the settings; a changed language is
// loaded and shown, and "globals" is saved.
bool run_language_tool(Screen& screen);
// Function 6 ("Appearance"): saved, the copy replaces the settings, a changed colour scheme
// is applied, a changed button text colour shown, "globals" saved; a changed layout is
// saved for the next start and the user is asked whether to restart now. Cancelled: a
// colour scheme deleted meanwhile is applied and saved.
bool run_appearance_tool(Screen& screen);
// Function 9 ("Date/Time"): saved, the date format is stored and the clock set (a failure
// is logged and shown), the clock strip refreshed and "globals" saved.
bool run_date_time_tool(Screen& screen);
// Function 13 ("Runup"): saved, the copy replaces the run-up settings, which are saved.
bool run_runup_tool(Screen& screen);
// Function 15 ("Speed Check"): saved, the copy replaces the speed check, which is saved.
bool run_speed_check_tool(Screen& screen);
// The user shortcuts: ShortcutsDlg over a copy of the table with the functions the screen
// offers, for one slot (0 to 8) or all (ShortcutsDlg::kAllSlots). Saved, the copy replaces
// the table, whose section "SHORTCUTS" is saved.
bool edit_shortcuts(std::vector<int32_t>& table, const std::vector<ShortcutChoice>& choices,
                    int slot);

// Function 12 ("Trigger Settings"): CMeasSettingsDialog over module 0's trigger record;
// saved, the record goes whole into every module and the module settings are saved. Does
// nothing without a module.
bool run_trigger_settings_tool();
// Function 14 ("Graph Properties"): the global graph properties over a copy of the global
// record; saved, the copy is written back, the "SPEC SETTINGS" section saved and the
// current screen told.
bool run_graph_properties_tool();

// Installs the functions above as the tools menu's actions (shell/tools_menu.h).
void install_tool_functions();
