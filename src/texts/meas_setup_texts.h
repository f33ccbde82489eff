/*
 * Builds the string members of the measurement-parameter section and their registration from one
 * table, so the two cannot drift apart. The class body expands the table to declare a member for
 * each row, and the constructor expands it again to register the rows under their keys. Apart from
 * EditMeasurement and OK, which spell out their English text, the rows use LOCAL and take the
 * default from a constant of the same name in r6600::param_text::MeasDlg, so the wording is kept
 * there and not here. MeasDlg() hands out one shared object, so its callers see the same texts.
 */
#pragma once
// Labels of the measurement parameters and the names of their values.
//
// Each section lists its entries once, in registration order, in the table macro above its
// type (see texts/text_section.h); a language file replaces the texts under their keys.

#include <string>

#include "texts/text_section.h"

namespace texts {

// Entries of "MeasDlg": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_MEAS_DLG(TEXT, LOCAL) \
    TEXT(EditMeasurement, L"EditMeasurement", L"Edit Measurement", nullptr) \
    LOCAL(DataType, L"DataType", ::r6600::param_text::MeasDlg::DataType) \
    LOCAL(Duration, L"Duration", ::r6600::param_text::MeasDlg::Duration) \
    LOCAL(Interval, L"Interval", ::r6600::param_text::MeasDlg::Interval) \
    LOCAL(octave, L"octave", ::r6600::param_text::MeasDlg::octave) \
    LOCAL(decade, L"decade", ::r6600::param_text::MeasDlg::decade) \
    LOCAL(BandsPerInterval, L"BandsPerInterval", ::r6600::param_text::MeasDlg::BandsPerInterval) \
    LOCAL(BandsPerOctave, L"BandsPerOctave", ::r6600::param_text::MeasDlg::BandsPerOctave) \
    LOCAL(BandsPerDecade, L"BandsPerDecade", ::r6600::param_text::MeasDlg::BandsPerDecade) \
    LOCAL(DataSubtype, L"DataSubtype", ::r6600::param_text::MeasDlg::DataSubtype) \
    LOCAL(DataTypeWideband, L"DataTypeWideband", ::r6600::param_text::MeasDlg::DataTypeWideband) \
    LOCAL(DataTypeDemodWideband, L"DataTypeDemodWideband", ::r6600::param_text::MeasDlg::DataTypeDemodWideband) \
    LOCAL(DataTypeTime, L"DataTypeTime", ::r6600::param_text::MeasDlg::DataTypeTime) \
    LOCAL(DataTypeDemodTime, L"DataTypeDemodTime", ::r6600::param_text::MeasDlg::DataTypeDemodTime) \
    LOCAL(DataTypeOrbit, L"DataTypeOrbit", ::r6600::param_text::MeasDlg::DataTypeOrbit) \
    LOCAL(DataTypeSmax, L"DataTypeSmax", ::r6600::param_text::MeasDlg::DataTypeSmax) \
    LOCAL(DataTypeComplexSmax, L"DataTypeComplexSmax", ::r6600::param_text::MeasDlg::DataTypeComplexSmax) \
    LOCAL(DataTypeSpec, L"DataTypeSpec", ::r6600::param_text::MeasDlg::DataTypeSpec) \
    LOCAL(DataTypeCepstrum, L"DataTypeCepstrum", ::r6600::param_text::MeasDlg::DataTypeCepstrum) \
    LOCAL(DataTypeDemodSpec, L"DataTypeDemodSpec", ::r6600::param_text::MeasDlg::DataTypeDemodSpec) \
    LOCAL(DataTypeSpeed, L"DataTypeSpeed", ::r6600::param_text::MeasDlg::DataTypeSpeed) \
    LOCAL(DataTypeQvmxTime, L"DataTypeQvmxTime", ::r6600::param_text::MeasDlg::DataTypeQvmxTime) \
    LOCAL(DataTypeQvmxDemodTime, L"DataTypeQvmxDemodTime", ::r6600::param_text::MeasDlg::DataTypeQvmxDemodTime) \
    LOCAL(DataTypeQvmxDemodSpec, L"DataTypeQvmxDemodSpec", ::r6600::param_text::MeasDlg::DataTypeQvmxDemodSpec) \
    LOCAL(DataTypeOrders, L"DataTypeOrders", ::r6600::param_text::MeasDlg::DataTypeOrders) \
    LOCAL(DataTypeOrderSpectrum, L"DataTypeOrderSpectrum", ::r6600::param_text::MeasDlg::DataTypeOrderSpectrum) \
    LOCAL(DataTypeFilteredOrbit, L"DataTypeFilteredOrbit", ::r6600::param_text::MeasDlg::DataTypeFilteredOrbit) \
    LOCAL(DataTypeAps, L"DataTypeAps", ::r6600::param_text::MeasDlg::DataTypeAps) \
    LOCAL(DataTypeFresp, L"DataTypeFresp", ::r6600::param_text::MeasDlg::DataTypeFresp) \
    LOCAL(DataTypeDc, L"DataTypeDc", ::r6600::param_text::MeasDlg::DataTypeDc) \
    LOCAL(DataTypeCenterLine, L"DataTypeCenterLine", ::r6600::param_text::MeasDlg::DataTypeCenterLine) \
    LOCAL(DataTypeBinaryInput, L"DataTypeBinaryInput", ::r6600::param_text::MeasDlg::DataTypeBinaryInput) \
    LOCAL(DataTypeOctaveSpectrum, L"DataTypeOctaveSpectrum", ::r6600::param_text::MeasDlg::DataTypeOctaveSpectrum) \
    LOCAL(DataTypeSoundLevel, L"DataTypeSoundLevel", ::r6600::param_text::MeasDlg::DataTypeSoundLevel) \
    LOCAL(DataTypeEqSoundLevel, L"DataTypeEqSoundLevel", ::r6600::param_text::MeasDlg::DataTypeEqSoundLevel) \
    LOCAL(DataTypeTevra, L"DataTypeTevra", ::r6600::param_text::MeasDlg::DataTypeTevra) \
    LOCAL(DataTypeMcsa, L"DataTypeMcsa", ::r6600::param_text::MeasDlg::DataTypeMcsa) \
    LOCAL(DataTypePhaseShift, L"DataTypePhaseShift", ::r6600::param_text::MeasDlg::DataTypePhaseShift) \
    LOCAL(DataTypeRecord, L"DataTypeRecord", ::r6600::param_text::MeasDlg::DataTypeRecord) \
    LOCAL(DataTypeUltrasound, L"DataTypeUltrasound", ::r6600::param_text::MeasDlg::DataTypeUltrasound) \
    LOCAL(DataTypeIRCamera, L"DataTypeIRCamera", ::r6600::param_text::MeasDlg::DataTypeIRCamera) \
    LOCAL(DataTypeImage, L"DataTypeImage", ::r6600::param_text::MeasDlg::DataTypeImage) \
    LOCAL(DataTypeDensity, L"DataTypeDensity", ::r6600::param_text::MeasDlg::DataTypeDensity) \
    LOCAL(DataTypeMinMax, L"DataTypeMinMax", ::r6600::param_text::MeasDlg::DataTypeMinMax) \
    LOCAL(DataTypeUlmexPoint, L"DataTypeUlmexPoint", ::r6600::param_text::MeasDlg::DataTypeUlmexPoint) \
    LOCAL(ManualEntry, L"ManualEntry", ::r6600::param_text::MeasDlg::ManualEntry) \
    LOCAL(FullSpectrum, L"FullSpectrum", ::r6600::param_text::MeasDlg::FullSpectrum) \
    LOCAL(Detect, L"Detect", ::r6600::param_text::MeasDlg::Detect) \
    LOCAL(DetectRMS, L"DetectRMS", ::r6600::param_text::MeasDlg::DetectRMS) \
    LOCAL(DetectPEAK, L"DetectPEAK", ::r6600::param_text::MeasDlg::DetectPEAK) \
    LOCAL(Detect0P, L"Detect0P", ::r6600::param_text::MeasDlg::Detect0P) \
    LOCAL(DetectPP, L"DetectPP", ::r6600::param_text::MeasDlg::DetectPP) \
    LOCAL(DetectScaled0P, L"DetectScaled0P", ::r6600::param_text::MeasDlg::DetectScaled0P) \
    LOCAL(DetectScaledPP, L"DetectScaledPP", ::r6600::param_text::MeasDlg::DetectScaledPP) \
    LOCAL(DetectTrue0P, L"DetectTrue0P", ::r6600::param_text::MeasDlg::DetectTrue0P) \
    LOCAL(DetectTruePP, L"DetectTruePP", ::r6600::param_text::MeasDlg::DetectTruePP) \
    LOCAL(DetectCrest, L"DetectCrest", ::r6600::param_text::MeasDlg::DetectCrest) \
    LOCAL(DetectKurtosis, L"DetectKurtosis", ::r6600::param_text::MeasDlg::DetectKurtosis) \
    LOCAL(DetectAvg, L"DetectAvg", ::r6600::param_text::MeasDlg::DetectAvg) \
    LOCAL(Channel, L"Channel", ::r6600::param_text::MeasDlg::Channel) \
    LOCAL(ChannelA, L"ChannelA", ::r6600::param_text::MeasDlg::ChannelA) \
    LOCAL(ChannelB, L"ChannelB", ::r6600::param_text::MeasDlg::ChannelB) \
    LOCAL(AllChannels, L"AllChannels", ::r6600::param_text::MeasDlg::AllChannels) \
    LOCAL(AllChannelsYes, L"AllChannelsYes", ::r6600::param_text::MeasDlg::AllChannelsYes) \
    LOCAL(AllChannelsNo, L"AllChannelsNo", ::r6600::param_text::MeasDlg::AllChannelsNo) \
    LOCAL(ZoomSpec, L"ZoomSpec", ::r6600::param_text::MeasDlg::ZoomSpec) \
    LOCAL(CenterFreq, L"CenterFreq", ::r6600::param_text::MeasDlg::CenterFreq) \
    LOCAL(Fmin, L"Fmin", ::r6600::param_text::MeasDlg::Fmin) \
    LOCAL(FminNone, L"FminNone", ::r6600::param_text::MeasDlg::FminNone) \
    LOCAL(Fmax, L"Fmax", ::r6600::param_text::MeasDlg::Fmax) \
    LOCAL(lospeed, L"lospeed", ::r6600::param_text::MeasDlg::lospeed) \
    LOCAL(SamplingFreq, L"SamplingFreq", ::r6600::param_text::MeasDlg::SamplingFreq) \
    LOCAL(byfmax, L"byfmax", ::r6600::param_text::MeasDlg::byfmax) \
    LOCAL(oversampling, L"oversampling", ::r6600::param_text::MeasDlg::oversampling) \
    LOCAL(Range, L"Range", ::r6600::param_text::MeasDlg::Range) \
    LOCAL(DemodFmin, L"DemodFmin", ::r6600::param_text::MeasDlg::DemodFmin) \
    LOCAL(DemodFmax, L"DemodFmax", ::r6600::param_text::MeasDlg::DemodFmax) \
    LOCAL(TriggerControled, L"TriggerControled", ::r6600::param_text::MeasDlg::TriggerControled) \
    LOCAL(Triggers, L"Triggers", ::r6600::param_text::MeasDlg::Triggers) \
    LOCAL(Samples, L"Samples", ::r6600::param_text::MeasDlg::Samples) \
    LOCAL(Avg, L"Avg", ::r6600::param_text::MeasDlg::Avg) \
    LOCAL(Unit, L"Unit", ::r6600::param_text::MeasDlg::Unit) \
    LOCAL(Lines, L"Lines", ::r6600::param_text::MeasDlg::Lines) \
    LOCAL(Overlap, L"Overlap", ::r6600::param_text::MeasDlg::Overlap) \
    LOCAL(QvmxSampling, L"QvmxSampling", ::r6600::param_text::MeasDlg::QvmxSampling) \
    LOCAL(Order, L"Order", ::r6600::param_text::MeasDlg::Order) \
    LOCAL(nearestpossible, L"nearestpossible", ::r6600::param_text::MeasDlg::nearestpossible) \
    LOCAL(Orders, L"Orders", ::r6600::param_text::MeasDlg::Orders) \
    LOCAL(FrespInput, L"FrespInput", ::r6600::param_text::MeasDlg::FrespInput) \
    LOCAL(FrespOutput, L"FrespOutput", ::r6600::param_text::MeasDlg::FrespOutput) \
    LOCAL(FrespResultType, L"FrespResultType", ::r6600::param_text::MeasDlg::FrespResultType) \
    LOCAL(FrespResultTypeH1, L"FrespResultTypeH1", ::r6600::param_text::MeasDlg::FrespResultTypeH1) \
    LOCAL(FrespResultTypeH2, L"FrespResultTypeH2", ::r6600::param_text::MeasDlg::FrespResultTypeH2) \
    LOCAL(FrespResultTypeH3, L"FrespResultTypeH3", ::r6600::param_text::MeasDlg::FrespResultTypeH3) \
    LOCAL(FrespResultTypePAS, L"FrespResultTypePAS", ::r6600::param_text::MeasDlg::FrespResultTypePAS) \
    LOCAL(AvgType, L"AvgType", ::r6600::param_text::MeasDlg::AvgType) \
    LOCAL(AvgTypeLinear, L"AvgTypeLinear", ::r6600::param_text::MeasDlg::AvgTypeLinear) \
    LOCAL(AvgTypePeakHold, L"AvgTypePeakHold", ::r6600::param_text::MeasDlg::AvgTypePeakHold) \
    LOCAL(AvgTypeTimeSynchro, L"AvgTypeTimeSynchro", ::r6600::param_text::MeasDlg::AvgTypeTimeSynchro) \
    LOCAL(AvgTypeExponential, L"AvgTypeExponential", ::r6600::param_text::MeasDlg::AvgTypeExponential) \
    LOCAL(AvgTypeMaximum, L"AvgTypeMaximum", ::r6600::param_text::MeasDlg::AvgTypeMaximum) \
    LOCAL(AvgTypeMinimum, L"AvgTypeMinimum", ::r6600::param_text::MeasDlg::AvgTypeMinimum) \
    LOCAL(AvgTypeMedian, L"AvgTypeMedian", ::r6600::param_text::MeasDlg::AvgTypeMedian) \
    LOCAL(Win, L"Win", ::r6600::param_text::MeasDlg::Win) \
    LOCAL(WinRectangular, L"WinRectangular", ::r6600::param_text::MeasDlg::WinRectangular) \
    LOCAL(WinHanning, L"WinHanning", ::r6600::param_text::MeasDlg::WinHanning) \
    LOCAL(WinTransient, L"WinTransient", ::r6600::param_text::MeasDlg::WinTransient) \
    LOCAL(WinExponential, L"WinExponential", ::r6600::param_text::MeasDlg::WinExponential) \
    LOCAL(WinFlatTop, L"WinFlatTop", ::r6600::param_text::MeasDlg::WinFlatTop) \
    LOCAL(WinShift, L"WinShift", ::r6600::param_text::MeasDlg::WinShift) \
    LOCAL(WinLength, L"WinLength", ::r6600::param_text::MeasDlg::WinLength) \
    LOCAL(Resolution, L"Resolution", ::r6600::param_text::MeasDlg::Resolution) \
    LOCAL(ResolutionFrequency, L"ResolutionFrequency", ::r6600::param_text::MeasDlg::ResolutionFrequency) \
    LOCAL(ResolutionSpeed, L"ResolutionSpeed", ::r6600::param_text::MeasDlg::ResolutionSpeed) \
    LOCAL(OctResolution, L"OctResolution", ::r6600::param_text::MeasDlg::OctResolution) \
    LOCAL(OctFreqRange, L"OctFreqRange", ::r6600::param_text::MeasDlg::OctFreqRange) \
    LOCAL(OctFrequencyWeighting, L"OctFrequencyWeighting", ::r6600::param_text::MeasDlg::OctFrequencyWeighting) \
    LOCAL(OctFrequencyWeightingNone, L"OctFrequencyWeightingNone", ::r6600::param_text::MeasDlg::OctFrequencyWeightingNone) \
    LOCAL(EqLevelTime, L"EqLevelTime", ::r6600::param_text::MeasDlg::EqLevelTime) \
    LOCAL(Frequency, L"Frequency", ::r6600::param_text::MeasDlg::Frequency) \
    LOCAL(Sampling, L"Sampling", ::r6600::param_text::MeasDlg::Sampling) \
    LOCAL(SamplingFast, L"SamplingFast", ::r6600::param_text::MeasDlg::SamplingFast) \
    LOCAL(SamplingStandard, L"SamplingStandard", ::r6600::param_text::MeasDlg::SamplingStandard) \
    LOCAL(Warning, L"Warning", ::r6600::param_text::MeasDlg::Warning) \
    LOCAL(Danger, L"Danger", ::r6600::param_text::MeasDlg::Danger) \
    LOCAL(Ref100, L"Ref100", ::r6600::param_text::MeasDlg::Ref100) \
    LOCAL(Multiplier, L"Multiplier", ::r6600::param_text::MeasDlg::Multiplier) \
    LOCAL(SourceID, L"SourceID", ::r6600::param_text::MeasDlg::SourceID) \
    LOCAL(PointDirection, L"PointDirection", ::r6600::param_text::MeasDlg::PointDirection) \
    LOCAL(PointDirectionRadial, L"PointDirectionRadial", ::r6600::param_text::MeasDlg::PointDirectionRadial) \
    LOCAL(PointDirectionAxial, L"PointDirectionAxial", ::r6600::param_text::MeasDlg::PointDirectionAxial) \
    LOCAL(MachineId, L"MachineId", ::r6600::param_text::MeasDlg::MachineId) \
    LOCAL(MachinePartId, L"MachinePartId", ::r6600::param_text::MeasDlg::MachinePartId) \
    LOCAL(MinimumSpeed, L"MinimumSpeed", ::r6600::param_text::MeasDlg::MinimumSpeed) \
    LOCAL(MaximumSpeed, L"MaximumSpeed", ::r6600::param_text::MeasDlg::MaximumSpeed) \
    LOCAL(Threshold, L"Threshold", ::r6600::param_text::MeasDlg::Threshold) \
    TEXT(OK, L"OK", L"OK", nullptr) \
    LOCAL(user, L"user", ::r6600::param_text::MeasDlg::user) \
    LOCAL(undef, L"undef", ::r6600::param_text::MeasDlg::undef)
// clang-format on

// Section "MeasDlg": Labels of the measurement parameters and the names of their values.
class MeasDlgSection : public TextSection {
  public:
    // Defined in the .cpp because expanding the LOCAL rows for registration needs the
    // r6600::param_text constants, and core/param_texts.h is included there and not by this
    // header. The base class and the string members are constructed before the constructor body
    // runs, so the rows register members that already exist. A new LOCAL row therefore needs its
    // constant in r6600::param_text::MeasDlg first, or the .cpp does not compile; a new TEXT row
    // carries its own default and needs nothing else. The constructor is public, but an object
    // made directly has its own strings, separate from those that MeasDlg() returns.
    MeasDlgSection();

    // Both slots get the same macro because a declaration needs just the member name, whether the
    // row is TEXT with four arguments or LOCAL with three. For example, the Fmax row declares the
    // string member Fmax here, and in the constructor the same row registers it under L"Fmax" with
    // the param_text constant as its default. Member and key are separate arguments, so renaming a
    // member leaves the key used by language files unchanged. Two rows with the same member name
    // fail to compile, since a class cannot declare a member twice. Rows are joined by trailing
    // backslashes, so a row added after undef needs one on the undef line.
    R6600_TEXTS_MEAS_DLG(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
MeasDlgSection& MeasDlg();

}  // namespace texts
