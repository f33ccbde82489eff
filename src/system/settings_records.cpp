#include "system/settings_records.h"

#include "instrument/instrument_globals.h"

LogSwitches& log_switches() {
    static LogSwitches switches;
    return switches;
}

TevraSettings& tevra_settings() {
    static TevraSettings settings;
    return settings;
}

PomurSettings& pomur_settings() {
    static PomurSettings settings;
    return settings;
}

WavExportSettings& wav_export_settings() {
    static WavExportSettings settings;
    return settings;
}

r6600::AcSensorSettings default_ultrasound_sensor() {
    r6600::AcSensorSettings sensor = r6600::default_ac_sensor_settings();
    sensor.icp = false;
    sensor.sensitivity = 200.0f;
    sensor.unit = r6600::Unit::Sized(20, r6600::PrefixNone);  // Pa
    return sensor;
}

UltrasoundSettings& ultrasound_settings() {
    static UltrasoundSettings settings;
    return settings;
}

IrCameraSettings& ir_camera_settings() {
    static IrCameraSettings settings;
    return settings;
}

StethoscopeSettings& stethoscope_settings() {
    static StethoscopeSettings settings;
    return settings;
}

LongTermAverageSettings& long_term_average_settings() {
    static LongTermAverageSettings settings;
    return settings;
}

bool BumpTestSettings::operator==(const BumpTestSettings& other) const {
    return channel == other.channel && hits == other.hits &&
           pretrigPercent == other.pretrigPercent && trigLevelPercent == other.trigLevelPercent &&
           rangeHz == other.rangeHz && unit == other.unit && negAveraging == other.negAveraging;
}

r6600::Unit BumpTestSettings::EffectiveUnit() const {
    if (!unit.IsEmpty())
        return unit;
    return instrument_globals().unitsType == 1 ? r6600::kUnitIps : r6600::kUnitMmPerS;
}

BumpTestSettings& bump_test_settings() {
    static BumpTestSettings settings;
    return settings;
}

BatteryLevels& battery_levels() {
    static BatteryLevels levels;
    return levels;
}

LayoutSettings& layout_settings() {
    static LayoutSettings settings;
    return settings;
}
