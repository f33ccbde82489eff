#include "shell/sensor_dialog_runners.h"

#include <utility>

namespace {

SensorDialogRunners& runners() {
    static SensorDialogRunners registered;
    return registered;
}

}  // namespace

void set_sensor_dialog_runners(SensorDialogRunners replacement) {
    runners() = std::move(replacement);
}

const SensorDialogRunners& sensor_dialog_runners() {
    return runners();
}
