#pragma once
// The translatable texts of the parameter layer that the text registry lists in a section:
// parameter labels, enumeration item names, value and hint words, the words of the
// validation messages and a few shared labels (sensor kinds, time units, the instrument's
// own input as a signal source).
//
// Each is a r6600::LocalText built on first use (see core/local_text.h), grouped by the
// section that lists it and named after its key there; the comment gives the English
// default. The section registers it under that key and redirects it to its own text, so a
// language file translates it everywhere it is shown.

#include "core/local_text.h"

namespace r6600::param_text {

namespace MeasDlg {
// clang-format off
LocalText& DataType();  // "Type"
LocalText& Duration();  // "Duration"
LocalText& Interval();  // "Interval"
LocalText& octave();  // "octave"
LocalText& decade();  // "decade"
LocalText& BandsPerInterval();  // "Bands per Interval"
LocalText& BandsPerOctave();  // "Bands per Octave"
LocalText& BandsPerDecade();  // "Bands per Decade"
LocalText& DataSubtype();  // "Subtype"
LocalText& DataTypeWideband();  // "overall"
LocalText& DataTypeDemodWideband();  // "g-demod overall"
LocalText& DataTypeTime();  // "time"
LocalText& DataTypeDemodTime();  // "g-demod time"
LocalText& DataTypeOrbit();  // "orbit"
LocalText& DataTypeSmax();  // "Smax"
LocalText& DataTypeComplexSmax();  // "complex Smax"
LocalText& DataTypeSpec();  // "spectrum"
LocalText& DataTypeCepstrum();  // "cepstrum"
LocalText& DataTypeDemodSpec();  // "g-demod spectrum"
LocalText& DataTypeSpeed();  // "speed"
LocalText& DataTypeQvmxTime();  // "QVMX time"
LocalText& DataTypeQvmxDemodTime();  // "QVMX g-demod time"
LocalText& DataTypeQvmxDemodSpec();  // "QVMX g-demod spectrum"
LocalText& DataTypeOrders();  // "orders"
LocalText& DataTypeOrderSpectrum();  // "order spectrum"
LocalText& DataTypeFilteredOrbit();  // "filtered orbit"
LocalText& DataTypeAps();  // "amp+phase"
LocalText& DataTypeFresp();  // "frf"
LocalText& DataTypeDc();  // "dc"
LocalText& DataTypeCenterLine();  // "center line"
LocalText& DataTypeBinaryInput();  // "binary input"
LocalText& DataTypeOctaveSpectrum();  // "octave spectrum"
LocalText& DataTypeSoundLevel();  // "sound level"
LocalText& DataTypeEqSoundLevel();  // "equivalent sound level"
LocalText& DataTypeTevra();  // "tevra"
LocalText& DataTypeMcsa();  // "mcsa"
LocalText& DataTypePhaseShift();  // "phase shift"
LocalText& DataTypeRecord();  // "record"
LocalText& DataTypeUltrasound();  // "ultrasound"
LocalText& DataTypeIRCamera();  // "IR camera"
LocalText& DataTypeImage();  // "image"
LocalText& DataTypeDensity();  // "density"
LocalText& DataTypeMinMax();  // "min/max"
LocalText& DataTypeUlmexPoint();  // "Ulmex point"
LocalText& ManualEntry();  // "Manual Entry"
LocalText& FullSpectrum();  // "Full Spectrum"
LocalText& Detect();  // "Detect Type"
LocalText& DetectRMS();  // "RMS"
LocalText& DetectPEAK();  // "PEAK"
LocalText& Detect0P();  // "0-P"
LocalText& DetectPP();  // "P-P"
LocalText& DetectScaled0P();  // "Scaled 0-P"
LocalText& DetectScaledPP();  // "Scaled P-P"
LocalText& DetectTrue0P();  // "True 0-P"
LocalText& DetectTruePP();  // "True P-P"
LocalText& DetectCrest();  // "Crest"
LocalText& DetectKurtosis();  // "Kurtosis"
LocalText& DetectAvg();  // "AVG"
LocalText& Channel();  // "Channel"
LocalText& ChannelA();  // "Channel A"
LocalText& ChannelB();  // "Channel B"
LocalText& AllChannels();  // "All Channels"
LocalText& AllChannelsYes();  // "yes"
LocalText& AllChannelsNo();  // "no"
LocalText& ZoomSpec();  // "Zoom Spectrum"
LocalText& CenterFreq();  // "Center Freq"
LocalText& Fmin();  // "Band fmin"
LocalText& FminNone();  // "none"
LocalText& Fmax();  // "Band fmax"
LocalText& lospeed();  // "low speed"
LocalText& SamplingFreq();  // "Sampling Freq"
LocalText& byfmax();  // "by fmax"
LocalText& oversampling();  // "oversampling"
LocalText& Range();  // "Range"
LocalText& DemodFmin();  // "DEMOD fmin"
LocalText& DemodFmax();  // "DEMOD fmax"
LocalText& TriggerControled();  // "Trigger Control"
LocalText& Triggers();  // "Number of Triggers"
LocalText& Samples();  // "Samples"
LocalText& Avg();  // "Avg"
LocalText& Unit();  // "Unit"
LocalText& Lines();  // "Lines"
LocalText& Overlap();  // "Overlap"
LocalText& QvmxSampling();  // "QVMX Sampling"
LocalText& Order();  // "Order"
LocalText& nearestpossible();  // "nearest possible"
LocalText& Orders();  // "Orders"
LocalText& FrespInput();  // "Input"
LocalText& FrespOutput();  // "Output"
LocalText& FrespResultType();  // "Result Type"
LocalText& FrespResultTypeH1();  // "H1"
LocalText& FrespResultTypeH2();  // "H2"
LocalText& FrespResultTypeH3();  // "H3"
LocalText& FrespResultTypePAS();  // "PAS"
LocalText& AvgType();  // "Averaging"
LocalText& AvgTypeLinear();  // "linear"
LocalText& AvgTypePeakHold();  // "peak hold"
LocalText& AvgTypeTimeSynchro();  // "time synchro"
LocalText& AvgTypeExponential();  // "exponential"
LocalText& AvgTypeMaximum();  // "maximum"
LocalText& AvgTypeMinimum();  // "minimum"
LocalText& AvgTypeMedian();  // "median"
LocalText& Win();  // "Window"
LocalText& WinRectangular();  // "rectangular"
LocalText& WinHanning();  // "hanning"
LocalText& WinTransient();  // "transient"
LocalText& WinExponential();  // "exponential"
LocalText& WinFlatTop();  // "flat top"
LocalText& WinShift();  // "Shift"
LocalText& WinLength();  // "Length"
LocalText& Resolution();  // "Resolution"
LocalText& ResolutionFrequency();  // "frequency"
LocalText& ResolutionSpeed();  // "speed"
LocalText& OctResolution();  // "Resolution"
LocalText& OctFreqRange();  // "Frequency Range"
LocalText& OctFrequencyWeighting();  // "Frequency Weighting"
LocalText& OctFrequencyWeightingNone();  // "none"
LocalText& EqLevelTime();  // "Time"
LocalText& Frequency();  // "Frequency"
LocalText& Sampling();  // "Sampling"
LocalText& SamplingFast();  // "fast"
LocalText& SamplingStandard();  // "standard"
LocalText& Warning();  // "Warning"
LocalText& Danger();  // "Danger"
LocalText& Ref100();  // "Ref100"
LocalText& Multiplier();  // "Multiplier"
LocalText& SourceID();  // "Source ID"
LocalText& PointDirection();  // "Point Direction"
LocalText& PointDirectionRadial();  // "radial"
LocalText& PointDirectionAxial();  // "axial"
LocalText& MachineId();  // "Machine Id"
LocalText& MachinePartId();  // "Machine Part Id"
LocalText& MinimumSpeed();  // "Minimum Speed"
LocalText& MaximumSpeed();  // "Maximum Speed"
LocalText& Threshold();  // "Threshold"
LocalText& user();  // "user"
LocalText& undef();  // "undef"
// clang-format on
}  // namespace MeasDlg

namespace GraphPropertiesDlg {
// clang-format off
LocalText& GraphLines();  // "Graph Lines"
LocalText& GraphLinesContinuous();  // "continuous"
LocalText& GraphLinesDiscrete();  // "discrete"
LocalText& GraphLinesBoth();  // "both"
LocalText& AxeX();  // "Axe X"
LocalText& AxeY();  // "Axe Y"
LocalText& AxeLinear();  // "lin"
LocalText& AxeLogaritmic();  // "log"
LocalText& AxeDb();  // "dB"
LocalText& HarmonicLines();  // "Harmonic Lines"
LocalText& SidebandLines();  // "Sideband Lines"
LocalText& PeriodicLines();  // "Periodic Lines"
// clang-format on
}  // namespace GraphPropertiesDlg

namespace Messages {
// clang-format off
LocalText& RecordAllChannelsOff();  // "All Channels Off"
LocalText& UnknownConstrain();  // "unknown constrain"
LocalText& IncompatibleValue();  // "incompatible value"
LocalText& InvalidValue();  // "invalid value"
LocalText& InvalidText();  // "invalid text"
LocalText& MustBeGreater();  // "must be greater than"
LocalText& MustBeLess();  // "must be less than"
LocalText& MustBeGreaterOrEq();  // "must be greater or equal to"
LocalText& MustBeLessOrEq();  // "must be less or equal to"
LocalText& MustBeNotEq();  // "must not be equal to"
// clang-format on
}  // namespace Messages

namespace Common {
// clang-format off
LocalText& Speed();  // "Speed"
LocalText& on();  // "on"
LocalText& off();  // "off"
LocalText& yes();  // "yes"
LocalText& no();  // "no"
LocalText& hourShortcut();  // "h"
LocalText& minuteShortcut();  // "m"
LocalText& secondShortcut();  // "s"
LocalText& revs();  // "revs"
// clang-format on
}  // namespace Common

namespace RecordDlg {
// clang-format off
LocalText& Length();  // "Length"
LocalText& FrequencyRange();  // "Frequency Range"
LocalText& Group();  // "Group"
LocalText& Pretrig();  // "Pretrig[minutes]"
LocalText& RecTrigger();  // "Start of Rec"
LocalText& RecTriggerFreerun();  // "freerun"
LocalText& RecTriggerExternal();  // "external"
LocalText& RecTriggerAmplitude();  // "amplitude"
LocalText& RequiredTimeManuallyStopped();  // "manually stopped"
// clang-format on
}  // namespace RecordDlg

namespace TevraDlg {
// clang-format off
LocalText& Velfmin();  // "Vel fmin"
LocalText& VelLimitsMultiplier();  // "Vel Limits Multiplier"
LocalText& Accfmin();  // "Acc fmin"
LocalText& AccLimitsMultiplier();  // "Acc Limits Multiplier"
// clang-format on
}  // namespace TevraDlg

namespace MenuSensors {
// clang-format off
LocalText& Ac();  // "AC"
LocalText& Dc();  // "DC"
LocalText& TachoExternal();  // "Tacho / External"
// clang-format on
}  // namespace MenuSensors

namespace RunupGlobalsTimeUnits {
// clang-format off
LocalText& minutes();  // "minutes"
LocalText& seconds();  // "seconds"
// clang-format on
}  // namespace RunupGlobalsTimeUnits

namespace TrigDlg {
// clang-format off
LocalText& TresholdLevel();  // "Ampl Trig Level"
LocalText& TresholdChannel();  // "Ampl Trig Channel"
// clang-format on
}  // namespace TrigDlg

namespace GlobalDlg {
// clang-format off
LocalText& PeakList();  // "Peaks List"
// clang-format on
}  // namespace GlobalDlg

namespace SignalSource {
// clang-format off
LocalText& Live();  // "Live"
// clang-format on
}  // namespace SignalSource

}  // namespace r6600::param_text
