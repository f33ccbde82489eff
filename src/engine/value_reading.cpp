/*
 * Fills a reading's factor and unit from a sensor record; its value and flags stay unchanged.
 */
#include "engine/value_reading.h"

#include "core/ac_sensor_settings.h"
#include "texts/unit_texts.h"

void take_sensor_of(const r6600::AcSensorSettings& sensor, ValueReading& reading) {
    reading.factor = static_cast<double>(sensor.sensitivity) / 1000.0;
    reading.unit = unit_text_copy(&sensor.unit);
}
