/*
 * Connects the settings dialogs to the registrations through which other code opens them. The edit
 * functions share one pattern: build the dialog on the stack, hand it copies of the caller's
 * values, run it, and write the results back only after DoModal returns true. A cancelled dialog
 * therefore leaves those values as they were. install_settings_dialogs has to run before a screen
 * or graph asks for one of these dialogs.
 */
#include "dialogs/settings_dialogs_install.h"

#include "instrument/instrument_globals.h"
#include "dialogs/ac_point_dialog.h"
#include "dialogs/graph_properties_dlg.h"
#include "dialogs/rec_properties_dlg.h"
#include "dialogs/sensor_dc_dialog.h"
#include "dialogs/sensor_tacho_dialog.h"
#include "dialogs/tool_functions.h"
#include "graphs/graph_settings_dialog.h"
#include "shell/record_properties_runner.h"
#include "shell/sensor_dialog_runners.h"
#include "shell/shortcut_editor.h"
#include "storage/data_buffer.h"

namespace {

// One channel's sensor, bearing and ISO option are edited in a single dialog and written back
// together, so the caller gets the three as a consistent set.
bool edit_ac_input(r6600::AcSensorSettings& sensor, r6600::ChannelBearing& bearing,
                   r6600::ChannelOption& iso) {
    AcPointDialog dialog;
    dialog.SetupChannel(sensor, bearing, iso);
    if (!dialog.DoModal(false))
        return false;
    sensor = dialog.GetSensor();
    bearing = dialog.GetBearing();
    iso = dialog.GetIso();
    return true;
}

// The marks go to the dialog by address, while the sensor is copied out at the end. They must
// therefore outlive the dialog, and nothing has to be copied back for them.
bool edit_all_ac(r6600::AcSensorSettings& sensor, MultiEditMarks& marks) {
    AcPointDialog dialog;
    dialog.SetupAllAc(sensor);
    dialog.SetEditStates(&marks);
    if (!dialog.DoModal(false))
        return false;
    sensor = dialog.GetSensor();
    return true;
}

bool edit_all_bearings(r6600::ChannelBearing& bearing, MultiEditMarks& marks) {
    AcPointDialog dialog;
    dialog.SetupAllBearings(bearing);
    dialog.SetEditStates(&marks);
    if (!dialog.DoModal(false))
        return false;
    bearing = dialog.GetBearing();
    return true;
}

bool edit_all_iso(r6600::ChannelOption& iso, MultiEditMarks& marks) {
    AcPointDialog dialog;
    dialog.SetupAllIso(iso);
    dialog.SetEditStates(&marks);
    if (!dialog.DoModal(false))
        return false;
    iso = dialog.GetIso();
    return true;
}

// A null marks pointer means one input; a list means the edit covers several, and Setup is told so
// by the comparison with nullptr.
bool edit_dc_input(r6600::DcSensorSettings& sensor, MultiEditMarks* marks) {
    CSensorDCDialog dialog;
    dialog.Setup(sensor, marks != nullptr, false);
    dialog.SetEditStates(marks);
    if (!dialog.DoModal(false))
        return false;
    sensor = dialog.GetSensor();
    return true;
}

bool edit_tacho_input(r6600::TachoSensorSettings& tacho, MultiEditMarks* marks) {
    CSensorTachoDlg dialog;
    dialog.Setup(tacho);
    dialog.SetEditStates(marks);
    if (!dialog.DoModal(false))
        return false;
    tacho = dialog.GetSettings();
    return true;
}

// The shortcut dialog over the functions the screen listed; a saved end replaces and saves
// the shortcut table.
bool edit_user_shortcuts(const std::vector<ToolFunctionEntry>& functions, int slot) {
    // The screen's availability is a number, and any value but 0 counts as available. The order of
    // the functions is kept, as the dialog offers them in it.
    std::vector<ShortcutChoice> choices;
    for (const ToolFunctionEntry& f : functions)
        choices.push_back({f.id, f.available != 0});
    return edit_shortcuts(instrument_globals().shortcuts, choices, slot);
}

// The graph's settings: Init under the buffer's lock, the dialog itself without it.
bool edit_graph_settings(const GraphSettingsInput& in, GraphSettingsResult& out) {
    // Tested before the lock, which dereferences the pointer.
    if (in.buffer == nullptr)
        return false;
    GraphPropertiesDlg dialog;
    {
        // The inner block ends the lock before DoModal. Held any longer, it would keep other users
        // of the buffer waiting for as long as the user leaves the dialog open.
        r6600::BufferLock lock(*in.buffer);
        dialog.Init(in);
    }
    if (!dialog.DoModal(false))
        return false;
    // Reached only on acceptance, so after a cancel the caller's result keeps its former contents.
    out.cursorMoved = dialog.IsCursorTyped();
    out.cursorIndex = dialog.GetCursor();
    out.cursorStep = dialog.GetDelta();
    out.bandCursor = dialog.GetSecondCursor();
    out.settings = dialog.GetSettings();
    return true;
}

}  // namespace

void install_settings_dialogs() {
    set_graph_settings_runner(edit_graph_settings);
    set_record_properties_runner(show_record_properties);
    SensorDialogRunners runners;
    runners.acInput = edit_ac_input;
    runners.allAc = edit_all_ac;
    runners.allBearings = edit_all_bearings;
    runners.allIso = edit_all_iso;
    runners.dcInput = edit_dc_input;
    runners.tachoInput = edit_tacho_input;
    // The set is handed over whole: a runner assigned after this move would not reach the
    // registration.
    set_sensor_dialog_runners(std::move(runners));
    set_shortcut_editor(edit_user_shortcuts);
    install_tool_functions();
}
