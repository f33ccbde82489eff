#pragma once
// Row captions and value words of the instrument-wide settings.
//
// Each section lists its entries once, in registration order, in the table macro above its
// type (see texts/text_section.h); a language file replaces the texts under their keys.

#include <string>

#include "texts/text_section.h"

namespace texts {

// Entries of "GlobalDlg": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_GLOBAL_DLG(TEXT, LOCAL) \
    TEXT(RecPlaySpeed, L"RecPlaySpeed", L"Record Analysis Speed", nullptr) \
    TEXT(RecPlaySpeedFast, L"RecPlaySpeedFast", L"fast", nullptr) \
    TEXT(RecPlaySpeedRealTime, L"RecPlaySpeedRealTime", L"real time", nullptr) \
    TEXT(RecAnalysisStart, L"RecAnalysisStart", L"Record Analysis Start", nullptr) \
    TEXT(RecAnalysisStartContinue, L"RecAnalysisStartContinue", L"continue", nullptr) \
    TEXT(RecAnalysisStartBegin, L"RecAnalysisStartBegin", L"begin", nullptr) \
    TEXT(RecAnalysisStartAgain, L"RecAnalysisStartAgain", L"again", nullptr) \
    TEXT(RecAnalysisStartAsk, L"RecAnalysisStartAsk", L"ask", nullptr) \
    TEXT(WavEncoding, L"WavEncoding", L"Wav Encoding", nullptr) \
    TEXT(PCM16b, L"PCM16b", L"PCM, 16 bit", nullptr) \
    TEXT(PCM24b, L"PCM24b", L"PCM, 24 bit", nullptr) \
    TEXT(CursorType, L"CursorType", L"Cursor Type", nullptr) \
    TEXT(CursorTypeLinear, L"CursorTypeLinear", L"linear", nullptr) \
    TEXT(CursorTypeMaxs, L"CursorTypeMaxs", L"maxs", nullptr) \
    TEXT(ColorScheme, L"ColorScheme", L"Background Color", nullptr) \
    TEXT(ColorSchemeBlack, L"ColorSchemeBlack", L"black", nullptr) \
    TEXT(ColorSchemeWhite, L"ColorSchemeWhite", L"white", nullptr) \
    TEXT(ColorSchemeCreate, L"ColorSchemeCreate", L"create", nullptr) \
    TEXT(ButtonTextColor, L"ButtonTextColor", L"Button Text Color", nullptr) \
    TEXT(ButtonTextColorBlack, L"ButtonTextColorBlack", L"black", nullptr) \
    TEXT(ButtonTextColorWhite, L"ButtonTextColorWhite", L"white", nullptr) \
    TEXT(Grid, L"Grid", L"Graph Grid", nullptr) \
    TEXT(AlignGraphs, L"AlignGraphs", L"Align Graphs", nullptr) \
    LOCAL(PeakList, L"PeakList", ::r6600::param_text::GlobalDlg::PeakList) \
    TEXT(FreqUnit, L"FreqUnit", L"Frequency Unit", nullptr) \
    TEXT(SpeedUnit, L"SpeedUnit", L"Speed Unit", nullptr) \
    TEXT(PowerFrequency, L"PowerFrequency", L"Power/Line Frequency", nullptr) \
    TEXT(PowerFrequencyUndef, L"PowerFrequencyUndef", L"undef", nullptr) \
    TEXT(PhaseRange, L"PhaseRange", L"Phase Range", nullptr) \
    TEXT(DateFormat, L"DateFormat", L"Date Format", nullptr) \
    TEXT(DisplayRouteValues, L"DisplayRouteValues", L"Display Route Values", nullptr) \
    TEXT(RouteAutosave, L"RouteAutosave", L"Route Auto Save", nullptr) \
    TEXT(RouteAutoforward, L"RouteAutoforward", L"Route Auto Forward", nullptr) \
    TEXT(RouteSTARTButton, L"RouteSTARTButton", L"Route START Button", nullptr) \
    TEXT(RouteSTARTButtonStart, L"RouteSTARTButtonStart", L"start", nullptr) \
    TEXT(RouteSTARTButtonStartNext, L"RouteSTARTButtonStartNext", L"start next", nullptr) \
    TEXT(CheckRouteSensors, L"CheckRouteSensors", L"Check Route Sensors", nullptr) \
    TEXT(DisplaySmallValues, L"DisplaySmallValues", L"Display Small Values", nullptr) \
    TEXT(IcpDelay, L"IcpDelay", L"ICP Initialisation Delay[s]", nullptr) \
    TEXT(StopIfIcpError, L"StopIfIcpError", L"Stop if ICP Error", nullptr) \
    TEXT(Units, L"Units", L"Units", nullptr) \
    TEXT(UnitsMetric, L"UnitsMetric", L"metric", nullptr) \
    TEXT(UnitsImperial, L"UnitsImperial", L"imperial", nullptr) \
    TEXT(UnitsBoth, L"UnitsBoth", L"both", nullptr) \
    TEXT(SpectraInCascade, L"SpectraInCascade", L"Displayed Spectra in Cascade", nullptr) \
    TEXT(Language, L"Language", L"Language", nullptr) \
    TEXT(EnableTouchscreen, L"EnableTouchscreen", L"Enable Touchscreen", nullptr) \
    TEXT(KeyboardBacklight, L"KeyboardBacklight", L"Keyboard Backlight", nullptr) \
    TEXT(InterfaceStyle, L"InterfaceStyle", L"Interface Style", nullptr) \
    TEXT(InterfaceStyleOld, L"InterfaceStyleOld", L"Old", nullptr) \
    TEXT(InterfaceStyleNew, L"InterfaceStyleNew", L"New", nullptr) \
    TEXT(UseRightButtons, L"UseRightButtons", L"Use Right Buttons", nullptr) \
    TEXT(AnglesCounting, L"AnglesCounting", L"Angles Counting", nullptr) \
    TEXT(withrotation, L"withrotation", L"with rotation", nullptr) \
    TEXT(againstrotation, L"againstrotation", L"against rotation", nullptr) \
    TEXT(AnglesWithRotation, L"AnglesWithRotation", L"Angles with rotation", nullptr) \
    TEXT(AnglesAgainstRotation, L"AnglesAgainstRotation", L"Angles against rotation", nullptr) \
    TEXT(AnglesCountingError, L"AnglesCountingError", L"Angles counting in project is different from settings in instrument.\nChange the value in menu %s / %s or create new project.", nullptr) \
    TEXT(DisplayTurnoff, L"DisplayTurnoff", L"Display Turn Off", nullptr) \
    TEXT(DisplayTurnoffNever, L"DisplayTurnoffNever", L"never", nullptr)
// clang-format on

// Section "GlobalDlg": Row captions and value words of the instrument-wide settings.
class GlobalDlgSection : public TextSection {
  public:
    GlobalDlgSection();

    R6600_TEXTS_GLOBAL_DLG(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
GlobalDlgSection& GlobalDlg();

}  // namespace texts
