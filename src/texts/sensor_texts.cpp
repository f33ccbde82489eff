/*
 * Builds the sensor, tacho, trigger and speed-detection sections from their table macros, each on
 * the first call of its accessor. Callers share that one object by reference.
 */
#include "texts/sensor_texts.h"

#include "core/param_texts.h"

namespace texts {

SensorDlgSection::SensorDlgSection() : TextSection(L"SensorDlg") {
    R6600_TEXTS_SENSOR_DLG(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

SensorDlgSection& SensorDlg() {
    static SensorDlgSection section;
    return section;
}

TachoSensorDlgSection::TachoSensorDlgSection() : TextSection(L"TachoSensorDlg") {
    R6600_TEXTS_TACHO_SENSOR_DLG(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

TachoSensorDlgSection& TachoSensorDlg() {
    static TachoSensorDlgSection section;
    return section;
}

TrigDlgSection::TrigDlgSection() : TextSection(L"TrigDlg") {
    // Expanding the table adds the entries in its row order; the threshold rows take their
    // defaults from named constants instead of literals.
    R6600_TEXTS_TRIG_DLG(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

TrigDlgSection& TrigDlg() {
    static TrigDlgSection section;
    return section;
}

SpeedDetectionSection::SpeedDetectionSection() : TextSection(L"SpeedDetection") {
    R6600_TEXTS_SPEED_DETECTION(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

SpeedDetectionSection& SpeedDetection() {
    // A function-local static lives until the program ends, so the returned reference can be kept.
    static SpeedDetectionSection section;
    return section;
}

}  // namespace texts
