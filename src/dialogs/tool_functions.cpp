#include "dialogs/tool_functions.h"

#include "acquisition/instrument.h"
#include "acquisition/instrument_globals.h"
#include "core/meas_param_limits.h"
#include "dialogs/meas_settings_dialog.h"
#include "dialogs/params_new_dlg_template.h"
#include "shell/screen.h"
#include "system/settings_store.h"

bool run_trigger_settings_tool() {
    Instrument& inst = instrument();
    const r6600::SensorSetupBlock* first = inst.GetModuleSetup(0);
    if (first == nullptr)
        return false;
    CMeasSettingsDialog dialog;
    dialog.Load(first->trigger, r6600::meas_param_limits(), *first);
    if (!dialog.DoModal(false))
        return false;
    // Every module measures with the same trigger: the module count covers the multiplexed
    // modules and the group alike.
    for (uint32_t n = 0; n < inst.moduleCount; ++n) {
        if (r6600::SensorSetupBlock* setup = inst.GetModuleSetup(n))
            setup->trigger = dialog.GetSettings();
    }
    settings_store().SaveModuleSettings();
    return true;
}

bool run_graph_properties_tool() {
    ParamsNewDlgTemplate<DefaultGraphRecord> dialog(default_graph_record());
    if (!dialog.DoModal(false))
        return false;
    default_graph_record() = dialog.GetRecord();
    settings_store().SaveSpecSettings();
    if (Screen* screen = current_screen())
        screen->OnGraphSettingsChanged();
    return true;
}
