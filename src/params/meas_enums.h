#pragma once
// The 32-bit enumerated codes of a measurement definition. Every code is stored as a
// signed 32-bit integer; a field may hold a code that has no enumerator (read from a file),
// so code never assumes that a value is one of the names below.

#include <cstdint>

#include "core/data_type_codes.h"
#include "core/time_window.h"
#include "params/record_trigger.h"

namespace r6600 {

// Beside the type: 1000 marks a value entered by hand (no input is acquired).
enum KT7_Subtype : int32_t {
    SubtypeMeasured = 0,
    SubtypeManualEntry = 1000,
};

enum DetectTypes : int32_t {
    DetectRMS = 0,
    DetectTrue0P = 1,
    DetectTruePP = 2,
    DetectCrest = 3,
    DetectKurtosis = 4,
    DetectAvg = 5,
    DetectScaled0P = 6,
    DetectScaledPP = 7,
};

// The averaging mode of the value processors (0 linear, 1 maximum, 2 minimum, 3 median) and
// of the spectral processors other than the spectrum (0 linear, 1 peak hold, 2 exponential).
// Both sets share one code type: the complex Smax keeps its spectral mode in the field that
// holds the statistical mode of the Smax, and both accessors hand out that one field.
enum AveragingCode : int32_t {
    AvgLinear = 0,
};
using StatAveragingTypes = AveragingCode;
using SpecAveragingTypes = AveragingCode;

// The averaging mode of a spectrum: 0 linear, 1 peak hold, 2 exponential, 3 time-synchronous.
enum SpecAveragingTypesEx : int32_t {
    SpecAvgExLinear = 0,
    SpecAvgExPeakHold = 1,
    SpecAvgExExponential = 2,
    SpecAvgExTimeSynchro = 3,
};

enum FrespResult : int32_t {
    FrespResultH1 = 0,
    FrespResultH2 = 1,
    FrespResultH3 = 2,
    FrespResultPAS = 3,
};

// Acquisition rate of the amplitude-phase kinds: 1 runs at 196608 Hz.
enum Sampling : int32_t {
    SamplingStandard = 0,
    SamplingFast = 1,
};

// 0 = 1/1, 1 = 1/3, 2 = 1/12, 3 = 1/24 octave.
enum OctResolutions : int32_t {
    OctResolution1_1 = 0,
    OctResolution1_3 = 1,
    OctResolution1_12 = 2,
    OctResolution1_24 = 3,
};

// Code 0 to 8 of the octave range maps (core/sampling_tables.h).
enum OctRanges : int32_t {
    OctRangeFull = 0,
};

enum OctWeightings : int32_t {
    OctWeightingNone = 0,
    OctWeightingA = 1,
    OctWeightingB = 2,
    OctWeightingC = 3,
    OctWeightingD = 4,
};

enum PointDirection : int32_t {
    PointDirectionRadial = 0,
    PointDirectionAxial = 1,
};

// 0 fixed limits; 1 limits that follow the speed.
enum SeverityType : int32_t {
    SeverityAbsolute = 0,
    SeverityBySpeed = 1,
};

// The spectral window of a time-window record (core/time_window.h): 0 Hann, 1 rectangular,
// 2 transient, 3 exponential, 4 flat top.
using SpecWindows = TimeWindowType;

// The start condition of a recording (params/record_trigger.h): 0 freerun, 1 external,
// 2 amplitude.
using KT7_RecorderTrigger = RecordStartKind;

// The detection of the branded low-speed overall value.
enum QvmxDetectType : int32_t {
    QvmxDetectRMS = 0,
    QvmxDetectPeak = 1,
};

// The graph-wide display settings of the instrument: the value type shown for overall
// values, the scale of a graph axis and how curves are drawn (what each line style means is
// the graphs' business).
enum ValueTypes : int32_t {
    ValueTypeUndefined = 0,
    ValueType0P = 1,
    ValueTypePP = 2,
    ValueTypeRMS = 3,
};

enum AxeMetrics : int32_t {
    AxeMetricLinear = 0,
    AxeMetricLogarithmic = 1,
    AxeMetricDb = 2,
};

enum GraphLines : int32_t {
    GraphLineContinuous = 0,
    GraphLineDiscrete = 1,
    GraphLineBoth = 2,
};

// The base of a density wrapper's intervals.
enum DensityInterval : int32_t {
    DensityOctave = 2,
    DensityDecade = 10,
};

}  // namespace r6600
