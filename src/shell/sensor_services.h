#pragma once
// What the sensor menu and the take-over of a set's sensors reach through registrations,
// because their owners sit above the shell or are not in the build yet: the sensor dialogs
// of the settings dialogs, the transfer of a module's channel settings to its measuring
// board (the hardware signal source), and whether an input multiplexer is configured.
//
// A sensor-menu row is offered only when its dialog is installed; "Settling Prolongation"
// needs none (it asks through the text entry). Without a sender nothing is transferred;
// without the multiplexer's query no multiplexer is configured.
//
// UI thread only.

#include <cstdint>
#include <functional>

#include "core/ac_sensor_settings.h"
#include "core/dc_sensor_settings.h"
#include "core/multi_edit_marks.h"
#include "core/tacho_sensor_settings.h"
#include "params/bearing_definition.h"
#include "params/sensor_setup_block.h"

// One run of the AC point dialog: the sensor, bearing and machine values (machine group and
// foundation: the ISO class) of one input, or of many inputs in one of the group modes.
struct AcPointEdit {
    enum Mode : uint8_t { Single, GroupSensors, GroupBearings, GroupIso };
    Mode mode = Single;
    r6600::AcSensorSettings sensor;
    r6600::ChannelBearing bearing;
    r6600::ChannelOption iso;
    // Group modes: the instrument's comparison of the inputs; the dialog marks the fields
    // the user chose with MultiEditMarks::kChanged. Null in the single mode.
    MultiEditMarks* marks = nullptr;
};

struct SensorServices {
    // Each runs its dialog on the records (edited in place) and answers OK with true. marks:
    // as AcPointEdit::marks (null: one input).
    std::function<bool(AcPointEdit& edit)> acPointDialog;
    std::function<bool(r6600::DcSensorSettings& record, MultiEditMarks* marks)> dcDialog;
    std::function<bool(r6600::TachoSensorSettings& record, MultiEditMarks* marks)> tachoDialog;
    // Connects to the board of the module (a hardware source made for it) and sends its
    // channel configuration.
    std::function<void(uint32_t module)> sendChannels;
    std::function<bool()> multiplexerConfigured;
    // Enters a bearing taken from the bearing database in the recently used bearings.
    std::function<void(const r6600::BearingDefinition& bearing)> addRecentBearing;
};

// The program's one set of services; tests replace members and restore them.
SensorServices& sensor_services();
