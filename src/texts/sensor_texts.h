#pragma once
// Sensor, tacho, trigger and speed-detection texts.
//
// Each section lists its entries once, in registration order, in the table macro above its
// type (see texts/text_section.h); a language file replaces the texts under their keys.

#include <string>

#include "texts/text_section.h"

namespace texts {

// Entries of "SensorDlg": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_SENSOR_DLG(TEXT, LOCAL) \
    TEXT(Name, L"Name", L"Name", nullptr) \
    TEXT(DcGapChannel, L"DcGapChannel", L"DC gap channel", nullptr) \
    TEXT(DcGapChannelUndef, L"DcGapChannelUndef", L"undef", nullptr) \
    TEXT(Position, L"Position", L"Position [°]", nullptr) \
    TEXT(PositionUndef, L"PositionUndef", L"undef", nullptr) \
    TEXT(Icp, L"Icp", L"ICP", nullptr) \
    TEXT(Sensitivity, L"Sensitivity", L"Sensitivity", nullptr) \
    TEXT(Unit, L"Unit", L"Unit", nullptr) \
    TEXT(Offset, L"Offset", L"Offset", nullptr) \
    TEXT(linearized, L"linearized", L"linearized", nullptr) \
    TEXT(SensorAlreadyDefined, L"SensorAlreadyDefined", L"Sensor \"%s\" has been already defined.", L"%%s will be replaced by name of the sensor") \
    TEXT(LoadParametersQuestion, L"LoadParametersQuestion", L"Load its parameters?", nullptr) \
    TEXT(RewriteParametersQuestion, L"RewriteParametersQuestion", L"Rewrite its parameters?", nullptr) \
    TEXT(ErrReadingSensorsList, L"ErrReadingSensorsList", L"Error while reading sensors list.", nullptr) \
    TEXT(ErrWritingSensorsList, L"ErrWritingSensorsList", L"Error while writing sensors list.", nullptr)
// clang-format on

// Section "SensorDlg": Settings of an AC or DC sensor and the messages of the sensor list.
class SensorDlgSection : public TextSection {
  public:
    SensorDlgSection();

    R6600_TEXTS_SENSOR_DLG(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
SensorDlgSection& SensorDlg();

// Entries of "TachoSensorDlg": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_TACHO_SENSOR_DLG(TEXT, LOCAL) \
    TEXT(TrigLevel, L"TrigLevel", L"Trig Level [V]", nullptr) \
    TEXT(TrigEdge, L"TrigEdge", L"Trig Edge", nullptr) \
    TEXT(TrigEdgeRising, L"TrigEdgeRising", L"rising", nullptr) \
    TEXT(TrigEdgeFalling, L"TrigEdgeFalling", L"falling", nullptr) \
    TEXT(TachoPulsesPerRotation, L"TachoPulsesPerRotation", L"Pulses per Rotation", nullptr) \
    TEXT(MinSpeed, L"MinSpeed", L"Min Speed", nullptr)
// clang-format on

// Section "TachoSensorDlg": Settings of the tacho sensor.
class TachoSensorDlgSection : public TextSection {
  public:
    TachoSensorDlgSection();

    R6600_TEXTS_TACHO_SENSOR_DLG(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
TachoSensorDlgSection& TachoSensorDlg();

// Entries of "TrigDlg": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_TRIG_DLG(TEXT, LOCAL) \
    TEXT(TriggerMode, L"TriggerMode", L"Trigger Mode", nullptr) \
    TEXT(AnalyzerTriggerMode, L"AnalyzerTriggerMode", L"Analyzer Trigger Mode", nullptr) \
    TEXT(TrigmodeSingle, L"TrigmodeSingle", L"single", nullptr) \
    TEXT(TrigmodeRetrig, L"TrigmodeRetrig", L"retrig", nullptr) \
    TEXT(Trigger, L"Trigger", L"Trigger Source", nullptr) \
    TEXT(TriggerFreerun, L"TriggerFreerun", L"freerun", nullptr) \
    TEXT(TriggerExternal, L"TriggerExternal", L"external", nullptr) \
    TEXT(TriggerTacho, L"TriggerTacho", L"tacho", nullptr) \
    TEXT(TriggerAmplitude, L"TriggerAmplitude", L"amplitude", nullptr) \
    TEXT(TriggerManual, L"TriggerManual", L"manual", nullptr) \
    TEXT(TriggerManualSequential, L"TriggerManualSequential", L"manual sequential", nullptr) \
    TEXT(Pretrig, L"Pretrig", L"Pretrig[%]", nullptr) \
    TEXT(RunupTriggerMode, L"RunupTriggerMode", L"Runup Trigger Mode", nullptr) \
    TEXT(RunupModeAsap, L"RunupModeAsap", L"asap", nullptr) \
    TEXT(RunupModeSpeed, L"RunupModeSpeed", L"speed", nullptr) \
    TEXT(RunupModeTime, L"RunupModeTime", L"time", nullptr) \
    TEXT(RunupModeTimeOrSpeed, L"RunupModeTimeOrSpeed", L"time or speed", nullptr) \
    TEXT(RunupModeManual, L"RunupModeManual", L"manual", nullptr) \
    TEXT(RunupModeAsapAll, L"RunupModeAsapAll", L"asap all", nullptr) \
    TEXT(RunupSpeed, L"RunupSpeed", L"Speed Change[%s]", nullptr) \
    TEXT(RunupTime, L"RunupTime", L"Time Change[s]", nullptr) \
    TEXT(RunupMinimumSpeed, L"RunupMinimumSpeed", L"Runup Minimum Speed", nullptr) \
    TEXT(RunupMaximumSpeed, L"RunupMaximumSpeed", L"Runup Maximum Speed", nullptr) \
    LOCAL(TresholdLevel, L"TresholdLevel", ::r6600::param_text::TrigDlg::TresholdLevel) \
    LOCAL(TresholdChannel, L"TresholdChannel", ::r6600::param_text::TrigDlg::TresholdChannel) \
    TEXT(UseAmplTacho, L"UseAmplTacho", L"Use Ampl Tacho", nullptr) \
    TEXT(AmplTachoHysteresis, L"AmplTachoHysteresis", L"Ampl Tacho Hysteresis", nullptr) \
    TEXT(NegativeAveraging, L"NegativeAveraging", L"Negative Averaging", L"Negative Averaging, i.e. substracting one spectrum from another")
// clang-format on

// Section "TrigDlg": Trigger and run-up trigger settings and their values.
class TrigDlgSection : public TextSection {
  public:
    TrigDlgSection();

    R6600_TEXTS_TRIG_DLG(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
TrigDlgSection& TrigDlg();

// Entries of "SpeedDetection": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_SPEED_DETECTION(TEXT, LOCAL) \
    TEXT(SpeedDetection, L"SpeedDetection", L"Speed Detection", nullptr) \
    TEXT(LineFreqDetection, L"LineFreqDetection", L"Line Frequency Detection", nullptr) \
    TEXT(LineFreqAndSpeedDetection, L"LineFreqAndSpeedDetection", L"Line Frequency and Speed Detection", nullptr) \
    TEXT(EnterLineFreq, L"EnterLineFreq", L"Enter line frequency", nullptr) \
    TEXT(EnterSpeedWarning, L"EnterSpeedWarning", L"Warning! If tacho sensor is used then tacho speed has priority.", nullptr) \
    TEXT(SpeedEntryRequired, L"SpeedEntryRequired", L"Speed entry required", nullptr) \
    TEXT(LineFreqEntryRequired, L"LineFreqEntryRequired", L"Line frequency entry required", nullptr) \
    TEXT(SpeedCouldNotBeDetected, L"SpeedCouldNotBeDetected", L"Speed could not be detected", nullptr) \
    TEXT(SpeedCouldNotBeMeasured, L"SpeedCouldNotBeMeasured", L"Speed could not be measured", nullptr) \
    TEXT(LineFreqCouldNotBeDetected, L"LineFreqCouldNotBeDetected", L"Line frequency could not be detected", nullptr) \
    TEXT(SpeedAndLineFreqCouldNotBeDetected, L"SpeedAndLineFreqCouldNotBeDetected", L"Speed and line frequency could not be detected", nullptr) \
    TEXT(ImproperSensor, L"ImproperSensor", L"Improper sensor", nullptr) \
    TEXT(VibrationNotFound, L"VibrationNotFound", L"Vibration sensor not found!", nullptr)
// clang-format on

// Section "SpeedDetection": Detection of the machine speed and of the line frequency.
class SpeedDetectionSection : public TextSection {
  public:
    SpeedDetectionSection();

    R6600_TEXTS_SPEED_DETECTION(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
SpeedDetectionSection& SpeedDetection();

}  // namespace texts
