#pragma once
// The registrations through which the libraries below open the settings dialogs; the
// program's start fills them once (install_settings_dialogs). So far: the screens' sensor
// menu reaches the three sensor dialogs (shell/sensor_dialog_runners.h), the record lists the
// record properties (shell/record_properties_runner.h), the screens the shortcut dialog
// (shell/shortcut_editor.h), every graph its properties dialog
// (graphs/graph_settings_dialog.h), and the tools menu its settings functions
// (dialogs/tool_functions.h).
//
// UI thread.

void install_settings_dialogs();
