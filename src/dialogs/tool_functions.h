#pragma once
// The settings dialogs that the tools menu of every screen runs, each with what follows a
// saved end. The tools menu calls them by function type; they return true when the dialog
// ended saved and its record was written back.
//
// UI thread only.

// Function 12 ("Trigger Settings"): CMeasSettingsDialog over module 0's trigger record;
// saved, the record goes whole into every module and the module settings are saved. Does
// nothing without a module.
bool run_trigger_settings_tool();
// Function 14 ("Graph Properties"): the global graph properties over a copy of the global
// record; saved, the copy is written back, the "SPEC SETTINGS" section saved and the
// current screen told.
bool run_graph_properties_tool();
