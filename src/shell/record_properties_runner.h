#pragma once
// The record-properties dialog as the screens reach it: the settings-dialog library, which
// sits above the screens, registers it at start (install_settings_dialogs); until then
// none is registered and RIGHT on a record list shows nothing.
//
// UI thread (the dialog is modal).

#include <functional>
#include <string>

#include "storage/project_recorder.h"

// Shows the properties of the open record under its name.
using RecordPropertiesRunner =
    std::function<void(const r6600::ProjectRecorder* record, const std::wstring& name)>;

// Replaces the registered runner (empty: none).
void set_record_properties_runner(RecordPropertiesRunner runner);
const RecordPropertiesRunner& record_properties_runner();
