#include "start/display_settings_fill.h"

#include "core/display_settings.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "instrument/version_text.h"
#include "system/settings_store.h"

void fill_display_settings() {
    const InstrumentGlobals& g = instrument_globals();
    const Instrument& inst = instrument();
    r6600::DisplaySettings s;
    s.programVersion = program_version_text();
    s.processorName = inst.GetProcessorName();
    s.computerModel = inst.GetComputerModel();
    inst.GetBrandText(s.brandText);
    s.language = g.language;
    s.screenshotOnBattery = g.screenshotOnBattery;
    s.colorScheme = g.colorScheme;
    s.colorSchemeName = g.colorSchemeName;
    s.buttonTextColor = g.buttonTextColor;
    s.virtualUseWindow = g.virtualUseWindow;
    s.enableTouchscreen = g.enableTouchscreen;
    s.precisionParams = g.precisionParams;
    r6600::set_display_settings(s);
}

void install_display_settings_hooks() {
    set_settings_loaded_hook(fill_display_settings);
    r6600::set_color_scheme_dropped_hook([] {
        InstrumentGlobals& g = instrument_globals();
        g.colorScheme = 0;
        g.colorSchemeName.clear();
    });
}
