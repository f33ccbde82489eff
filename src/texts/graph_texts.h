#pragma once
// Graph page keys and the graph properties dialog.
//
// Each section lists its entries once, in registration order, in the table macro above its
// type (see texts/text_section.h); a language file replaces the texts under their keys.

#include <string>

#include "texts/text_section.h"

namespace texts {

// Entries of "Graph": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_GRAPH(TEXT, LOCAL) \
    TEXT(Zoom, L"Zoom", L"Zoom", nullptr) \
    TEXT(Record, L"Record", L"Record", nullptr) \
    TEXT(Control, L"Control", L"Control", nullptr) \
    TEXT(SpectralWindow, L"SpectralWindow", L"Spectral\nWindow", nullptr) \
    TEXT(Channel, L"Channel", L"Channel", nullptr) \
    TEXT(Select, L"Select", L"Select", nullptr) \
    TEXT(SelectChannel, L"SelectChannel", L"Select Ch.", L"Ch. must be shortcut") \
    TEXT(Position, L"Position", L"Position", nullptr) \
    TEXT(Trend, L"Trend", L"Trend", nullptr) \
    TEXT(ZoomX, L"ZoomX", L"Zoom X", nullptr) \
    TEXT(ZoomY, L"ZoomY", L"Zoom Y", nullptr) \
    TEXT(ZoomZ, L"ZoomZ", L"Zoom Z", nullptr) \
    TEXT(MoveX, L"MoveX", L"Move X", nullptr) \
    TEXT(MoveY, L"MoveY", L"Move Y", nullptr) \
    TEXT(MoveZ, L"MoveZ", L"Move Z", nullptr) \
    TEXT(Shift1, L"Shift1", L"Shift1", nullptr) \
    TEXT(Length1, L"Length1", L"Length1", nullptr) \
    TEXT(Shift2, L"Shift2", L"Shift2", nullptr) \
    TEXT(Length2, L"Length2", L"Length2", nullptr) \
    TEXT(Shift12, L"Shift12", L"Shift12", nullptr) \
    TEXT(Length12, L"Length12", L"Length12", nullptr) \
    TEXT(Cursor, L"Cursor", L"Cursor", nullptr) \
    TEXT(DeltaX, L"DeltaX", L"Delta X", nullptr) \
    TEXT(Length, L"Length", L"Length", nullptr) \
    TEXT(Of, L"Of", L"of", nullptr)
// clang-format on

// Section "Graph": Keys of a graph page and of a graph's control panel.
class GraphSection : public TextSection {
  public:
    GraphSection();

    R6600_TEXTS_GRAPH(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
GraphSection& Graph();

// Entries of "GraphPropertiesDlg": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_GRAPH_PROPERTIES_DLG(TEXT, LOCAL) \
    TEXT(StatisticsTable, L"StatisticsTable", L"Statistics Table", nullptr) \
    TEXT(CursorPosition, L"CursorPosition", L"Cursor Position", nullptr) \
    TEXT(CursorType, L"CursorType", L"Cursor", nullptr) \
    TEXT(CursorTypeSingle, L"CursorTypeSingle", L"single", nullptr) \
    TEXT(CursorTypeHarm, L"CursorTypeHarm", L"harmonic", nullptr) \
    TEXT(CursorTypeSideband, L"CursorTypeSideband", L"sideband", nullptr) \
    TEXT(CursorTypeDelta, L"CursorTypeDelta", L"delta", nullptr) \
    TEXT(CursorTypePeriodic, L"CursorTypePeriodic", L"periodic", nullptr) \
    TEXT(PrimaryCursor, L"PrimaryCursor", L"Primary Cursor", nullptr) \
    TEXT(PrimaryCursorAmpl, L"PrimaryCursorAmpl", L"amplitude", nullptr) \
    TEXT(PrimaryCursorPhase, L"PrimaryCursorPhase", L"phase", nullptr) \
    TEXT(PrimaryCursorCoh, L"PrimaryCursorCoh", L"coherence", nullptr) \
    TEXT(PrimaryCursorReal, L"PrimaryCursorReal", L"real", nullptr) \
    TEXT(PrimaryCursorImag, L"PrimaryCursorImag", L"imag", nullptr) \
    TEXT(PrimaryCursorA, L"PrimaryCursorA", L"A", nullptr) \
    TEXT(PrimaryCursorB, L"PrimaryCursorB", L"B", nullptr) \
    TEXT(PrimaryCursorX, L"PrimaryCursorX", L"X", nullptr) \
    TEXT(PrimaryCursorY, L"PrimaryCursorY", L"Y", nullptr) \
    TEXT(AxeZ, L"AxeZ", L"Axe Z", nullptr) \
    TEXT(AxeZTime, L"AxeZTime", L"time", nullptr) \
    TEXT(AxeZSpeed, L"AxeZSpeed", L"speed", nullptr) \
    TEXT(AxeZRegular, L"AxeZRegular", L"regular", nullptr) \
    TEXT(OrderZ, L"OrderZ", L"Order Z", nullptr) \
    TEXT(OrderZFirstInFront, L"OrderZFirstInFront", L"first in front", nullptr) \
    TEXT(OrderZLastInFront, L"OrderZLastInFront", L"last in front", nullptr) \
    TEXT(View, L"View", L"View", nullptr) \
    TEXT(TimeViewLinear, L"TimeViewLinear", L"linear", nullptr) \
    TEXT(TimeViewCircular, L"TimeViewCircular", L"circular", nullptr) \
    TEXT(SpecViewAmplitude, L"SpecViewAmplitude", L"amplitude", nullptr) \
    TEXT(SpecViewWaterfall, L"SpecViewWaterfall", L"cascade", nullptr) \
    TEXT(SpecViewFlat, L"SpecViewFlat", L"spectrograph", nullptr) \
    TEXT(SpecViewPhase, L"SpecViewPhase", L"phase", nullptr) \
    TEXT(SpecViewTime, L"SpecViewTime", L"time", nullptr) \
    TEXT(OrbitViewOrbit, L"OrbitViewOrbit", L"orbit", nullptr) \
    TEXT(CenterLineViewCenterline, L"CenterLineViewCenterline", L"center line", nullptr) \
    TEXT(OrbitViewAB, L"OrbitViewAB", L"AB", nullptr) \
    TEXT(OrbitViewXY, L"OrbitViewXY", L"XY", nullptr) \
    TEXT(ApsViewSingle, L"ApsViewSingle", L"single", nullptr) \
    TEXT(ApsViewAps_t, L"ApsViewAps_t", L"aps_t", nullptr) \
    TEXT(ApsViewAp_s, L"ApsViewAp_s", L"ap_s", nullptr) \
    TEXT(ApsViewAd_s, L"ApsViewAd_s", L"ad_s", nullptr) \
    TEXT(ApsViewPolar, L"ApsViewPolar", L"polar", nullptr) \
    TEXT(ApsView3D, L"ApsView3D", L"trend3D_t", nullptr) \
    TEXT(PhaseShiftViewLinear, L"PhaseShiftViewLinear", L"linear", nullptr) \
    TEXT(PhaseShiftViewPolar, L"PhaseShiftViewPolar", L"polar", nullptr) \
    LOCAL(GraphLines, L"GraphLines", ::r6600::param_text::GraphPropertiesDlg::GraphLines) \
    LOCAL(GraphLinesContinuous, L"GraphLinesContinuous", ::r6600::param_text::GraphPropertiesDlg::GraphLinesContinuous) \
    LOCAL(GraphLinesDiscrete, L"GraphLinesDiscrete", ::r6600::param_text::GraphPropertiesDlg::GraphLinesDiscrete) \
    LOCAL(GraphLinesBoth, L"GraphLinesBoth", ::r6600::param_text::GraphPropertiesDlg::GraphLinesBoth) \
    TEXT(OrdaTable, L"OrdaTable", L"Orders Table", nullptr) \
    TEXT(RangeDb, L"RangeDb", L"Range [dB]", nullptr) \
    TEXT(FrespViewAmplPhase, L"FrespViewAmplPhase", L"ampl,phase", nullptr) \
    TEXT(FrespViewRealImag, L"FrespViewRealImag", L"real,imag", nullptr) \
    TEXT(FrespViewNyquist, L"FrespViewNyquist", L"nyquist", nullptr) \
    TEXT(FrespViewAmpl, L"FrespViewAmpl", L"amplitude", nullptr) \
    TEXT(FrespViewPhase, L"FrespViewPhase", L"phase", nullptr) \
    TEXT(FrespViewCoh, L"FrespViewCoh", L"coherence", nullptr) \
    TEXT(FrespViewTime, L"FrespViewTime", L"time", nullptr) \
    TEXT(FrespViewAmplitudes, L"FrespViewAmplitudes", L"amplitudes", nullptr) \
    TEXT(Display, L"Display", L"Display", L"verb, used in menu as Display value or Display trend") \
    TEXT(DisplayValue, L"DisplayValue", L"value", nullptr) \
    TEXT(DisplayTrend, L"DisplayTrend", L"trend", nullptr) \
    LOCAL(AxeX, L"AxeX", ::r6600::param_text::GraphPropertiesDlg::AxeX) \
    LOCAL(AxeY, L"AxeY", ::r6600::param_text::GraphPropertiesDlg::AxeY) \
    LOCAL(AxeLinear, L"AxeLinear", ::r6600::param_text::GraphPropertiesDlg::AxeLinear) \
    LOCAL(AxeLogaritmic, L"AxeLogaritmic", ::r6600::param_text::GraphPropertiesDlg::AxeLogaritmic) \
    LOCAL(AxeDb, L"AxeDb", ::r6600::param_text::GraphPropertiesDlg::AxeDb) \
    TEXT(Scale, L"Scale", L"Scale", nullptr) \
    TEXT(XScaleMinimum, L"XScaleMinimum", L"X Scale - minimum", nullptr) \
    TEXT(XScaleMaximum, L"XScaleMaximum", L"X Scale - maximum", nullptr) \
    TEXT(ScaleMax, L"ScaleMax", L"max", nullptr) \
    TEXT(ScaleAuto, L"ScaleAuto", L"auto", nullptr) \
    TEXT(ScaleFix, L"ScaleFix", L"user", nullptr) \
    TEXT(SpeedPeriod, L"SpeedPeriod", L"Speed Period", nullptr) \
    TEXT(FTFPeriod, L"FTFPeriod", L"FTF Period", nullptr) \
    TEXT(BSF2Period, L"BSF2Period", L"BSF2 Period", nullptr) \
    TEXT(BPFOPeriod, L"BPFOPeriod", L"BPFO Period", nullptr) \
    TEXT(BPFIPeriod, L"BPFIPeriod", L"BPFI Period", nullptr) \
    TEXT(SynchTable, L"SynchTable", L"Synch Table", nullptr) \
    TEXT(FftOutput, L"FftOutput", L"FFT Output", nullptr) \
    TEXT(AmplitudeSpectrum, L"AmplitudeSpectrum", L"amplitude spectrum", nullptr) \
    TEXT(PowerSpectrum, L"PowerSpectrum", L"power spectrum", nullptr) \
    TEXT(AmplitudeSpectralDensity, L"AmplitudeSpectralDensity", L"amplitude spectral density", nullptr) \
    TEXT(PowerSpectralDensity, L"PowerSpectralDensity", L"power spectral density", nullptr) \
    TEXT(EnergySpectralDensity, L"EnergySpectralDensity", L"energy spectral density", nullptr) \
    TEXT(Order, L"Order", L"Order", nullptr) \
    TEXT(GraphUnit, L"GraphUnit", L"Graph Unit", nullptr) \
    TEXT(sameAsMeas, L"sameAsMeas", L"same as meas", nullptr) \
    TEXT(FrfFormat, L"FrfFormat", L"Frf Format", nullptr) \
    TEXT(default_, L"default", L"default", nullptr) \
    TEXT(accelerance, L"accelerance", L"accelerance", nullptr) \
    TEXT(mobility, L"mobility", L"mobility", nullptr) \
    TEXT(compliance, L"compliance", L"compliance", nullptr) \
    TEXT(dynamicmass, L"dynamicmass", L"dynamic mass", nullptr) \
    TEXT(mechanicalimpedance, L"mechanicalimpedance", L"mechanical impedance", nullptr) \
    TEXT(dynamicstiffness, L"dynamicstiffness", L"dynamic stiffness", nullptr) \
    TEXT(TimeAxeUnit, L"TimeAxeUnit", L"Time Axe Unit", nullptr) \
    TEXT(timeunit, L"timeunit", L"time unit", L"time axe unit can be time unit or degrees") \
    TEXT(degrees, L"degrees", L"degrees", L"time axe unit can be time unit or degrees") \
    LOCAL(HarmonicLines, L"HarmonicLines", ::r6600::param_text::GraphPropertiesDlg::HarmonicLines) \
    LOCAL(SidebandLines, L"SidebandLines", ::r6600::param_text::GraphPropertiesDlg::SidebandLines) \
    LOCAL(PeriodicLines, L"PeriodicLines", ::r6600::param_text::GraphPropertiesDlg::PeriodicLines)
// clang-format on

// Section "GraphPropertiesDlg": Row captions and value words of the graph properties dialog;
// default to dynamicstiffness name the FRF formats 0 to 6.
class GraphPropertiesDlgSection : public TextSection {
  public:
    GraphPropertiesDlgSection();

    R6600_TEXTS_GRAPH_PROPERTIES_DLG(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
GraphPropertiesDlgSection& GraphPropertiesDlg();

}  // namespace texts
