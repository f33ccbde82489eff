#pragma once
// The sensor dialogs as the screens' sensor menu opens them. The settings-dialog library,
// which sits above the screens, registers them at start (install_settings_dialogs); until
// then none is registered, every member is empty, and the menu offers no row whose dialog
// is missing.
//
// Each runner shows its dialog over the records it is given and, only when the dialog
// ended saved, writes the edited records back into them and answers true. A group run
// (several inputs at once) reads the "same" and "differs" marks that the caller filled
// and leaves every row the user edited marked changed; only those fields are to be copied
// into the inputs. What follows a saved end (storing the records, saving the settings,
// the record-source notice, the channel transfer) is the caller's.
//
// UI thread (the dialogs are modal).

#include <functional>

#include "core/ac_sensor_settings.h"
#include "core/dc_sensor_settings.h"
#include "core/multi_edit_marks.h"
#include "core/tacho_sensor_settings.h"
#include "params/bearing_definition.h"
#include "params/sensor_setup_block.h"

struct SensorDialogRunners {
    // One AC input: its sensor, bearing and ISO class.
    std::function<bool(r6600::AcSensorSettings& sensor, r6600::ChannelBearing& bearing,
                       r6600::ChannelOption& iso)>
        acInput;
    // "All AC", "All Bearings", "All ISO": the first input's record and the marks.
    std::function<bool(r6600::AcSensorSettings& sensor, MultiEditMarks& marks)> allAc;
    std::function<bool(r6600::ChannelBearing& bearing, MultiEditMarks& marks)> allBearings;
    std::function<bool(r6600::ChannelOption& iso, MultiEditMarks& marks)> allIso;
    // One DC input (marks null) or "All DC".
    std::function<bool(r6600::DcSensorSettings& sensor, MultiEditMarks* marks)> dcInput;
    // The tacho of one module (marks null) or "All Tacho / Extrernal".
    std::function<bool(r6600::TachoSensorSettings& tacho, MultiEditMarks* marks)> tachoInput;
};

// Replaces the registered runners (empty members: none).
void set_sensor_dialog_runners(SensorDialogRunners runners);
const SensorDialogRunners& sensor_dialog_runners();
