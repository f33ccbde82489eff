#pragma once
// What the sensor menu and the take-over of a set's sensors reach through registrations,
// because their owners sit above the shell or are not in the build yet: the transfer of a
// module's channel settings to its measuring board (the hardware signal source), and whether
// an input multiplexer is configured. The sensor dialogs are reached through
// SensorDialogRunners (sensor_dialog_runners.h).
//
// Without a sender nothing is transferred; without the multiplexer's query no multiplexer is
// configured.
//
// UI thread only.

#include <cstdint>
#include <functional>

struct SensorServices {
    // Connects to the board of the module (a hardware source made for it) and sends its
    // channel configuration.
    std::function<void(uint32_t module)> sendChannels;
    std::function<bool()> multiplexerConfigured;
};

// The program's one set of services; tests replace members and restore them.
SensorServices& sensor_services();
