/*
 * Builds one project description from the unit's script and offers it to the analyser first and
 * then to the run-up.
 */
#include "modules/online_projects.h"

#include "online/online_setup.h"
#include "shell/online_project_offer.h"
#include "system/app_paths.h"
#include "system/settings_store.h"

void create_online_projects() {
    online::OnlineSetup setup;
    if (setup.Load(nullptr, false)) {
        const r6600::UnitScript& script = setup.GetScript();
        OnlineProjectSource config;
        config.unitName = script.projectName;
        config.sensorSetup = script.GetSensorSetup();
        for (const r6600::MeasurementRecord& m : script.measurements)
            config.measurements.push_back(m.item);
        // Holds setup by reference, so config must not outlive this function.
        config.enabled = [&setup](const r6600::ProjectItem& item) {
            return setup.ChannelsEnabled(item.body.cell.typeParam);
        };
        const AppPaths& paths = app_paths();
        // Shared by both offers, so the sensor settings are applied at most once, after the
        // second.
        bool changed = false;
        offer_online_project(config, paths.analyser_dir, L"KT7analyser", true, changed);
        offer_online_project(config, paths.runup_dir, L"KT7runup", false, changed);
        if (changed)
            setup.ApplySensorSetups();
    }
    settings_store().LoadFile(script_ex_cfg_path(), false);
}
