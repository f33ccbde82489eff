#include "core/param_texts.h"

namespace r6600::param_text {

namespace MeasDlg {
// clang-format off
R6600_LOCAL_TEXT(DataType, L"Type", nullptr)
R6600_LOCAL_TEXT(Duration, L"Duration", nullptr)
R6600_LOCAL_TEXT(Interval, L"Interval", nullptr)
R6600_LOCAL_TEXT(octave, L"octave", nullptr)
R6600_LOCAL_TEXT(decade, L"decade", nullptr)
R6600_LOCAL_TEXT(BandsPerInterval, L"Bands per Interval", nullptr)
R6600_LOCAL_TEXT(BandsPerOctave, L"Bands per Octave", nullptr)
R6600_LOCAL_TEXT(BandsPerDecade, L"Bands per Decade", nullptr)
R6600_LOCAL_TEXT(DataSubtype, L"Subtype", nullptr)
R6600_LOCAL_TEXT(DataTypeWideband, L"overall", nullptr)
R6600_LOCAL_TEXT(DataTypeDemodWideband, L"g-demod overall", nullptr)
R6600_LOCAL_TEXT(DataTypeTime, L"time", nullptr)
R6600_LOCAL_TEXT(DataTypeDemodTime, L"g-demod time", nullptr)
R6600_LOCAL_TEXT(DataTypeOrbit, L"orbit", nullptr)
R6600_LOCAL_TEXT(DataTypeSmax, L"Smax", nullptr)
R6600_LOCAL_TEXT(DataTypeComplexSmax, L"complex Smax", nullptr)
R6600_LOCAL_TEXT(DataTypeSpec, L"spectrum", nullptr)
R6600_LOCAL_TEXT(DataTypeCepstrum, L"cepstrum", nullptr)
R6600_LOCAL_TEXT(DataTypeDemodSpec, L"g-demod spectrum", nullptr)
R6600_LOCAL_TEXT(DataTypeSpeed, L"speed", nullptr)
R6600_LOCAL_TEXT(DataTypeQvmxTime, L"QVMX time", nullptr)
R6600_LOCAL_TEXT(DataTypeQvmxDemodTime, L"QVMX g-demod time", nullptr)
R6600_LOCAL_TEXT(DataTypeQvmxDemodSpec, L"QVMX g-demod spectrum", nullptr)
R6600_LOCAL_TEXT(DataTypeOrders, L"orders", nullptr)
R6600_LOCAL_TEXT(DataTypeOrderSpectrum, L"order spectrum", nullptr)
R6600_LOCAL_TEXT(DataTypeFilteredOrbit, L"filtered orbit", nullptr)
R6600_LOCAL_TEXT(DataTypeAps, L"amp+phase", nullptr)
R6600_LOCAL_TEXT(DataTypeFresp, L"frf", nullptr)
R6600_LOCAL_TEXT(DataTypeDc, L"dc", nullptr)
R6600_LOCAL_TEXT(DataTypeCenterLine, L"center line", nullptr)
R6600_LOCAL_TEXT(DataTypeBinaryInput, L"binary input", nullptr)
R6600_LOCAL_TEXT(DataTypeOctaveSpectrum, L"octave spectrum", nullptr)
R6600_LOCAL_TEXT(DataTypeSoundLevel, L"sound level", nullptr)
R6600_LOCAL_TEXT(DataTypeEqSoundLevel, L"equivalent sound level", nullptr)
R6600_LOCAL_TEXT(DataTypeTevra, L"tevra", nullptr)
R6600_LOCAL_TEXT(DataTypeMcsa, L"mcsa", nullptr)
R6600_LOCAL_TEXT(DataTypePhaseShift, L"phase shift", nullptr)
R6600_LOCAL_TEXT(DataTypeRecord, L"record", nullptr)
R6600_LOCAL_TEXT(DataTypeUltrasound, L"ultrasound", nullptr)
R6600_LOCAL_TEXT(DataTypeIRCamera, L"IR camera", nullptr)
R6600_LOCAL_TEXT(DataTypeImage, L"image", nullptr)
R6600_LOCAL_TEXT(DataTypeDensity, L"density", nullptr)
R6600_LOCAL_TEXT(DataTypeMinMax, L"min/max", L"min/max spectrum, min/max orders etc.")
R6600_LOCAL_TEXT(DataTypeUlmexPoint, L"Ulmex point", nullptr)
R6600_LOCAL_TEXT(ManualEntry, L"Manual Entry", nullptr)
R6600_LOCAL_TEXT(FullSpectrum, L"Full Spectrum", nullptr)
R6600_LOCAL_TEXT(Detect, L"Detect Type", nullptr)
R6600_LOCAL_TEXT(DetectRMS, L"RMS", nullptr)
R6600_LOCAL_TEXT(DetectPEAK, L"PEAK", nullptr)
R6600_LOCAL_TEXT(Detect0P, L"0-P", nullptr)
R6600_LOCAL_TEXT(DetectPP, L"P-P", nullptr)
R6600_LOCAL_TEXT(DetectScaled0P, L"Scaled 0-P", nullptr)
R6600_LOCAL_TEXT(DetectScaledPP, L"Scaled P-P", nullptr)
R6600_LOCAL_TEXT(DetectTrue0P, L"True 0-P", nullptr)
R6600_LOCAL_TEXT(DetectTruePP, L"True P-P", nullptr)
R6600_LOCAL_TEXT(DetectCrest, L"Crest", nullptr)
R6600_LOCAL_TEXT(DetectKurtosis, L"Kurtosis", nullptr)
R6600_LOCAL_TEXT(DetectAvg, L"AVG", nullptr)
R6600_LOCAL_TEXT(Channel, L"Channel", nullptr)
R6600_LOCAL_TEXT(ChannelA, L"Channel A", nullptr)
R6600_LOCAL_TEXT(ChannelB, L"Channel B", nullptr)
R6600_LOCAL_TEXT(AllChannels, L"All Channels", nullptr)
R6600_LOCAL_TEXT(AllChannelsYes, L"yes", nullptr)
R6600_LOCAL_TEXT(AllChannelsNo, L"no", nullptr)
R6600_LOCAL_TEXT(ZoomSpec, L"Zoom Spectrum", nullptr)
R6600_LOCAL_TEXT(CenterFreq, L"Center Freq", nullptr)
R6600_LOCAL_TEXT(Fmin, L"Band fmin", nullptr)
R6600_LOCAL_TEXT(FminNone, L"none", nullptr)
R6600_LOCAL_TEXT(Fmax, L"Band fmax", nullptr)
R6600_LOCAL_TEXT(lospeed, L"low speed", L"low speed = ... : Note under the Fmax value in order spectrum, where the Fmax value determines the lowest possible speed.")
R6600_LOCAL_TEXT(SamplingFreq, L"Sampling Freq", nullptr)
R6600_LOCAL_TEXT(byfmax, L"by fmax", nullptr)
R6600_LOCAL_TEXT(oversampling, L"oversampling", nullptr)
R6600_LOCAL_TEXT(Range, L"Range", nullptr)
R6600_LOCAL_TEXT(DemodFmin, L"DEMOD fmin", nullptr)
R6600_LOCAL_TEXT(DemodFmax, L"DEMOD fmax", nullptr)
R6600_LOCAL_TEXT(TriggerControled, L"Trigger Control", nullptr)
R6600_LOCAL_TEXT(Triggers, L"Number of Triggers", nullptr)
R6600_LOCAL_TEXT(Samples, L"Samples", nullptr)
R6600_LOCAL_TEXT(Avg, L"Avg", nullptr)
R6600_LOCAL_TEXT(Unit, L"Unit", nullptr)
R6600_LOCAL_TEXT(Lines, L"Lines", nullptr)
R6600_LOCAL_TEXT(Overlap, L"Overlap", nullptr)
R6600_LOCAL_TEXT(QvmxSampling, L"QVMX Sampling", nullptr)
R6600_LOCAL_TEXT(Order, L"Order", nullptr)
R6600_LOCAL_TEXT(nearestpossible, L"nearest possible", L"Sometimes the user enters an order value which is not availiable for current settings. Then this note appears with the nearest possible value of order parameter")
R6600_LOCAL_TEXT(Orders, L"Orders", nullptr)
R6600_LOCAL_TEXT(FrespInput, L"Input", nullptr)
R6600_LOCAL_TEXT(FrespOutput, L"Output", nullptr)
R6600_LOCAL_TEXT(FrespResultType, L"Result Type", nullptr)
R6600_LOCAL_TEXT(FrespResultTypeH1, L"H1", nullptr)
R6600_LOCAL_TEXT(FrespResultTypeH2, L"H2", nullptr)
R6600_LOCAL_TEXT(FrespResultTypeH3, L"H3", nullptr)
R6600_LOCAL_TEXT(FrespResultTypePAS, L"PAS", L"Phase Assigned Spectrum")
R6600_LOCAL_TEXT(AvgType, L"Averaging", nullptr)
R6600_LOCAL_TEXT(AvgTypeLinear, L"linear", nullptr)
R6600_LOCAL_TEXT(AvgTypePeakHold, L"peak hold", nullptr)
R6600_LOCAL_TEXT(AvgTypeTimeSynchro, L"time synchro", nullptr)
R6600_LOCAL_TEXT(AvgTypeExponential, L"exponential", nullptr)
R6600_LOCAL_TEXT(AvgTypeMaximum, L"maximum", nullptr)
R6600_LOCAL_TEXT(AvgTypeMinimum, L"minimum", nullptr)
R6600_LOCAL_TEXT(AvgTypeMedian, L"median", nullptr)
R6600_LOCAL_TEXT(Win, L"Window", nullptr)
R6600_LOCAL_TEXT(WinRectangular, L"rectangular", nullptr)
R6600_LOCAL_TEXT(WinHanning, L"hanning", nullptr)
R6600_LOCAL_TEXT(WinTransient, L"transient", nullptr)
R6600_LOCAL_TEXT(WinExponential, L"exponential", nullptr)
R6600_LOCAL_TEXT(WinFlatTop, L"flat top", nullptr)
R6600_LOCAL_TEXT(WinShift, L"Shift", nullptr)
R6600_LOCAL_TEXT(WinLength, L"Length", nullptr)
R6600_LOCAL_TEXT(Resolution, L"Resolution", nullptr)
R6600_LOCAL_TEXT(ResolutionFrequency, L"frequency", nullptr)
R6600_LOCAL_TEXT(ResolutionSpeed, L"speed", nullptr)
R6600_LOCAL_TEXT(OctResolution, L"Resolution", nullptr)
R6600_LOCAL_TEXT(OctFreqRange, L"Frequency Range", nullptr)
R6600_LOCAL_TEXT(OctFrequencyWeighting, L"Frequency Weighting", nullptr)
R6600_LOCAL_TEXT(OctFrequencyWeightingNone, L"none", nullptr)
R6600_LOCAL_TEXT(EqLevelTime, L"Time", nullptr)
R6600_LOCAL_TEXT(Frequency, L"Frequency", nullptr)
R6600_LOCAL_TEXT(Sampling, L"Sampling", nullptr)
R6600_LOCAL_TEXT(SamplingFast, L"fast", nullptr)
R6600_LOCAL_TEXT(SamplingStandard, L"standard", nullptr)
R6600_LOCAL_TEXT(Warning, L"Warning", nullptr)
R6600_LOCAL_TEXT(Danger, L"Danger", nullptr)
R6600_LOCAL_TEXT(Ref100, L"Ref100", nullptr)
R6600_LOCAL_TEXT(Multiplier, L"Multiplier", nullptr)
R6600_LOCAL_TEXT(SourceID, L"Source ID", nullptr)
R6600_LOCAL_TEXT(PointDirection, L"Point Direction", nullptr)
R6600_LOCAL_TEXT(PointDirectionRadial, L"radial", nullptr)
R6600_LOCAL_TEXT(PointDirectionAxial, L"axial", nullptr)
R6600_LOCAL_TEXT(MachineId, L"Machine Id", nullptr)
R6600_LOCAL_TEXT(MachinePartId, L"Machine Part Id", nullptr)
R6600_LOCAL_TEXT(MinimumSpeed, L"Minimum Speed", nullptr)
R6600_LOCAL_TEXT(MaximumSpeed, L"Maximum Speed", nullptr)
R6600_LOCAL_TEXT(Threshold, L"Threshold", nullptr)
R6600_LOCAL_TEXT(user, L"user", nullptr)
R6600_LOCAL_TEXT(undef, L"undef", nullptr)
// clang-format on
}  // namespace MeasDlg

namespace GraphPropertiesDlg {
// clang-format off
R6600_LOCAL_TEXT(GraphLines, L"Graph Lines", nullptr)
R6600_LOCAL_TEXT(GraphLinesContinuous, L"continuous", nullptr)
R6600_LOCAL_TEXT(GraphLinesDiscrete, L"discrete", nullptr)
R6600_LOCAL_TEXT(GraphLinesBoth, L"both", nullptr)
R6600_LOCAL_TEXT(AxeX, L"Axe X", nullptr)
R6600_LOCAL_TEXT(AxeY, L"Axe Y", nullptr)
R6600_LOCAL_TEXT(AxeLinear, L"lin", nullptr)
R6600_LOCAL_TEXT(AxeLogaritmic, L"log", nullptr)
R6600_LOCAL_TEXT(AxeDb, L"dB", nullptr)
R6600_LOCAL_TEXT(HarmonicLines, L"Harmonic Lines", nullptr)
R6600_LOCAL_TEXT(SidebandLines, L"Sideband Lines", nullptr)
R6600_LOCAL_TEXT(PeriodicLines, L"Periodic Lines", nullptr)
// clang-format on
}  // namespace GraphPropertiesDlg

namespace Messages {
// clang-format off
R6600_LOCAL_TEXT(RecordAllChannelsOff, L"All Channels Off", nullptr)
R6600_LOCAL_TEXT(UnknownConstrain, L"unknown constrain", nullptr)
R6600_LOCAL_TEXT(IncompatibleValue, L"incompatible value", nullptr)
R6600_LOCAL_TEXT(InvalidValue, L"invalid value", nullptr)
R6600_LOCAL_TEXT(InvalidText, L"invalid text", nullptr)
R6600_LOCAL_TEXT(MustBeGreater, L"must be greater than", nullptr)
R6600_LOCAL_TEXT(MustBeLess, L"must be less than", nullptr)
R6600_LOCAL_TEXT(MustBeGreaterOrEq, L"must be greater or equal to", nullptr)
R6600_LOCAL_TEXT(MustBeLessOrEq, L"must be less or equal to", nullptr)
R6600_LOCAL_TEXT(MustBeNotEq, L"must not be equal to", nullptr)
// clang-format on
}  // namespace Messages

namespace Common {
// clang-format off
R6600_LOCAL_TEXT(Speed, L"Speed", nullptr)
R6600_LOCAL_TEXT(on, L"on", nullptr)
R6600_LOCAL_TEXT(off, L"off", nullptr)
R6600_LOCAL_TEXT(yes, L"yes", nullptr)
R6600_LOCAL_TEXT(no, L"no", nullptr)
R6600_LOCAL_TEXT(hourShortcut, L"h", nullptr)
R6600_LOCAL_TEXT(minuteShortcut, L"m", nullptr)
R6600_LOCAL_TEXT(secondShortcut, L"s", nullptr)
R6600_LOCAL_TEXT(revs, L"revs", nullptr)
// clang-format on
}  // namespace Common

namespace RecordDlg {
// clang-format off
R6600_LOCAL_TEXT(Length, L"Length", nullptr)
R6600_LOCAL_TEXT(FrequencyRange, L"Frequency Range", nullptr)
R6600_LOCAL_TEXT(Group, L"Group", nullptr)
R6600_LOCAL_TEXT(Pretrig, L"Pretrig[minutes]", nullptr)
R6600_LOCAL_TEXT(RecTrigger, L"Start of Rec", nullptr)
R6600_LOCAL_TEXT(RecTriggerFreerun, L"freerun", nullptr)
R6600_LOCAL_TEXT(RecTriggerExternal, L"external", nullptr)
R6600_LOCAL_TEXT(RecTriggerAmplitude, L"amplitude", nullptr)
R6600_LOCAL_TEXT(RequiredTimeManuallyStopped, L"manually stopped", nullptr)
// clang-format on
}  // namespace RecordDlg

namespace TevraDlg {
// clang-format off
R6600_LOCAL_TEXT(Velfmin, L"Vel fmin", nullptr)
R6600_LOCAL_TEXT(VelLimitsMultiplier, L"Vel Limits Multiplier", nullptr)
R6600_LOCAL_TEXT(Accfmin, L"Acc fmin", nullptr)
R6600_LOCAL_TEXT(AccLimitsMultiplier, L"Acc Limits Multiplier", nullptr)
// clang-format on
}  // namespace TevraDlg

namespace MenuSensors {
// clang-format off
R6600_LOCAL_TEXT(Ac, L"AC", nullptr)
R6600_LOCAL_TEXT(Dc, L"DC", nullptr)
R6600_LOCAL_TEXT(TachoExternal, L"Tacho / External", nullptr)
// clang-format on
}  // namespace MenuSensors

namespace RunupGlobalsTimeUnits {
// clang-format off
R6600_LOCAL_TEXT(minutes, L"minutes", nullptr)
R6600_LOCAL_TEXT(seconds, L"seconds", nullptr)
// clang-format on
}  // namespace RunupGlobalsTimeUnits

namespace TrigDlg {
// clang-format off
R6600_LOCAL_TEXT(TresholdLevel, L"Ampl Trig Level", nullptr)
R6600_LOCAL_TEXT(TresholdChannel, L"Ampl Trig Channel", nullptr)
// clang-format on
}  // namespace TrigDlg

namespace GlobalDlg {
// clang-format off
R6600_LOCAL_TEXT(PeakList, L"Peaks List", nullptr)
// clang-format on
}  // namespace GlobalDlg

namespace SignalSource {
// clang-format off
R6600_LOCAL_TEXT(Live, L"Live", nullptr)
// clang-format on
}  // namespace SignalSource

}  // namespace r6600::param_text
