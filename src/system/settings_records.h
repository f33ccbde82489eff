#pragma once
// The setting variables of the program log switches, the screen layout, the battery
// display and the feature modules (fault-source expert, oiler, WAV export, ultrasound,
// thermal camera, stethoscope, long-term averaging, bump test) that the settings store
// (system/settings_store.h) fills from "KT7.cfg" and writes back. Each is a plain record
// whose default construction gives the built-in defaults, with one global instance that
// the modules read; the meaning of the values belongs to the modules.
//
// Threads: the records are loaded and edited on the user-interface thread while no
// measurement runs. The log switches are read by device and processor threads while they
// run, so they are atomics.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "core/ac_sensor_settings.h"
#include "core/unit.h"

// Section "LOG": the switches besides the level of ProgramLog and "use sending logs"
// (program_log.h).
struct LogSwitches {
    std::atomic<bool> logDataHeads{false};  // the device logs every block header check
    std::atomic<bool> logData{false};       // the signal sources dump their raw blocks
    std::atomic<bool> logOpcSaves{false};
    std::atomic<bool> logDensity{false};  // read from the file, never written back
    std::atomic<bool> logLoops{false};    // the measurement loop's own log
    std::atomic<int32_t> logLoopsFiles{2};
    std::atomic<int32_t> logLoopsLines{1000000};
    std::atomic<bool> logAlive{true};  // the online administration's alive log
};
LogSwitches& log_switches();

// Section "TEVRA": the fault-source expert.
struct TevraSettings {
    uint8_t channel = 0;
    float fmin = 10.0f;  // Hz
    float velCoef = 1.0f;
    float accFmin = 500.0f;  // Hz
    float accCoef = 1.0f;
};
TevraSettings& tevra_settings();

// Section "POMUR": the measuring channel of the oiler module.
struct PomurSettings {
    uint8_t channel = 0;
};
PomurSettings& pomur_settings();

// Section "Wav Export".
struct WavExportSettings {
    std::array<double, 4> ac{1.0, 1.0, 1.0, 1.0};  // "ac1" to "ac4"
    int32_t rangeType = 1;
    double rangeValue = 1.5;
    bool mixer = false;
    bool tacho = false;
};
WavExportSettings& wav_export_settings();

// The sensor of the ultrasound module: ICP off, 200 mV/Pa, the rest of the default AC
// record.
r6600::AcSensorSettings default_ultrasound_sensor();

// Sections "ULTRASOUND" and "Ultrasound Sensor".
struct UltrasoundSettings {
    int32_t dbMin = 0;
    int32_t dbMax = 120;
    r6600::AcSensorSettings sensor = default_ultrasound_sensor();
};
UltrasoundSettings& ultrasound_settings();

// Section "IR CAMERA": the display of thermal images.
struct IrCameraSettings {
    int32_t unit = 10;  // unit type, 10 = degree Celsius
    float emissivity = 0.95f;
    int32_t colorSpectrum = 0;
    bool isUserScale = false;
    double scaleMinimum = 273.15;
    double scaleMaximum = 373.15;
};
IrCameraSettings& ir_camera_settings();

// Section "STETHOSCOPE".
struct StethoscopeSettings {
    bool stereo = false;
    // The playback speed factor: kept in memory only, never written to the file.
    double playbackSpeed = 1.0;
};
StethoscopeSettings& stethoscope_settings();

// Section "LONG TERM AVG": read at start, never written by the program.
struct LongTermAverageSettings {
    int32_t report = 0;
    bool createTrend = false;
    // "interval1 [sec]" to "interval4 [sec]": one hour, 23 hours, 6 days, 21 days.
    std::array<uint32_t, 4> intervalsSec{3600, 82800, 518400, 1814400};
};
LongTermAverageSettings& long_term_average_settings();

// Section "BUMP TEST": loaded and saved by the bump-test screen only. The bump-test dialog
// edits a copy; the screen sets its measurement up again when the copy it gets back is not
// equal to the one it gave.
struct BumpTestSettings {
    uint8_t channel = 0;
    uint8_t hits = 4;
    float rangeHz = 400.0f;
    r6600::Unit unit = r6600::kUnitEmpty;
    bool negAveraging = false;
    int32_t pretrigPercent = 25;
    int32_t trigLevelPercent = 25;

    // Every field equal; the range as a float (a NaN range never equals), the unit by
    // Unit::operator== (type and prefix, or the user text).
    bool operator==(const BumpTestSettings& other) const;
    // The stored unit unless it is empty; else the unit system's default velocity: in/s
    // when instrument_globals().unitsType is 1, mm/s otherwise (read at each call).
    r6600::Unit EffectiveUnit() const;
};
BumpTestSettings& bump_test_settings();

// Section "BATTERY LEVELS": texts in percent; the battery display takes 6 and 4 when they
// are not numbers (parse_int_or_default).
struct BatteryLevels {
    std::wstring critical;
    std::wstring shutdown;
};
BatteryLevels& battery_levels();

// The screen layout keys of section "globals": texts whose syntax belongs to the main
// dialog's layout record, which reads its numbers from them (an empty text keeps the
// layout's default). The main window's position is written into screenX and screenY as
// decimal numbers.
struct LayoutSettings {
    int32_t facelift = 2;  // 1 side buttons, 2 soft keys
    bool useRightButtons = false;
    std::wstring screenX;
    std::wstring screenY;
    std::wstring screenWidth;
    std::wstring screenHeight;
    std::wstring sideButtonsTops;
    std::wstring bottomButtonsLefts;
    std::wstring sideButtonsHeight;
    std::wstring bottomButtonsWidth;
    std::wstring bottomButtonsHeight;
    std::wstring leftButtonsWidth;
    std::wstring rightButtonsWidth;
    std::wstring keyboardPenWidth;
    std::wstring keyboardX;
    std::wstring keyboardY;
    std::wstring splitedKeyboardY;
    std::wstring recPreviewHeight;  // read, never written
};
LayoutSettings& layout_settings();
