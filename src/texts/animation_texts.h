#pragma once
// Texts of the deflection-shape animation module and of the 3-D model views.
//
// Each section lists its entries once, in registration order, in the table macro above its
// type (see texts/text_section.h); a language file replaces the texts under their keys.

#include <string>

#include "texts/text_section.h"

namespace texts {

// Entries of "ZEP": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_ZEP(TEXT, LOCAL) \
    TEXT(ButtonView, L"ButtonView", L"View", nullptr) \
    TEXT(ButtonFit, L"ButtonFit", L"Fit", nullptr) \
    TEXT(ButtonSave, L"ButtonSave", L"Save", nullptr) \
    TEXT(ButtonSave180, L"ButtonSave180", L"Save\n180°", L"180° means phase shift 180° before save") \
    TEXT(Button180On, L"Button180On", L"180°\nOn", L"Button turns ON the functionality 180°") \
    TEXT(Button180Off, L"Button180Off", L"180°\nOff", L"Button turns OFF the functionality 180°") \
    TEXT(ButtonStartAnimation, L"ButtonStartAnimation", L"Start\nAnimation", nullptr) \
    TEXT(ButtonStopAnimation, L"ButtonStopAnimation", L"Stop\nAnimation", nullptr) \
    TEXT(ButtonEnterDirection, L"ButtonEnterDirection", L"Enter\nDirection", nullptr) \
    TEXT(ButtonBlinkOn, L"ButtonBlinkOn", L"Blink\nOn", L"Button turns ON the functionality Blink") \
    TEXT(ButtonBlinkOff, L"ButtonBlinkOff", L"Blink\nOff", L"Button turns OFF the functionality Blink") \
    TEXT(ButtonHideOn, L"ButtonHideOn", L"Hide\nOn", L"Button turns ON the functionality Hide") \
    TEXT(ButtonHideOff, L"ButtonHideOff", L"Hide\nOff", L"Button turns OFF the functionality Hide") \
    TEXT(DirectionNumber, L"DirectionNumber", L"Direction number", nullptr) \
    TEXT(Direction, L"Direction", L"Direction", nullptr) \
    TEXT(Point, L"Point", L"Point", nullptr) \
    TEXT(Zoom, L"Zoom", L"Zoom", nullptr) \
    TEXT(Move, L"Move", L"Move", nullptr) \
    TEXT(Rotate, L"Rotate", L"Rotate", nullptr) \
    TEXT(ZEPSettings, L"ZEPSettings", L"ZEP\nSettings", nullptr) \
    TEXT(Reference, L"Reference", L"Reference Direction", nullptr) \
    TEXT(Freq, L"Freq", L"Frequency for Animation", nullptr) \
    TEXT(VibrationScale, L"VibrationScale", L"Vibration Scale", nullptr) \
    TEXT(PlaybackSpeed, L"PlaybackSpeed", L"Playback Speed", nullptr) \
    TEXT(Scale, L"Scale", L"Scale", nullptr) \
    TEXT(Speed, L"Speed", L"Speed", nullptr) \
    TEXT(ParamChanged, L"ParamChanged", L"Parameters was changed. All measurements will be deleted.", nullptr) \
    TEXT(RefDirNtf, L"RefDirNtf", L"Reference direction selected.\nMeasurement is not possible.", nullptr) \
    TEXT(DirsHidden, L"DirsHidden", L"Measured directions are hidden.", nullptr) \
    TEXT(DirsBlinking, L"DirsBlinking", L"Unmeasured directions are blinking.", nullptr) \
    TEXT(PhaseShift180, L"PhaseShift180", L"Phase shift 180°", nullptr) \
    TEXT(NoModel, L"NoModel", L"No model: copy %s.zep to KT7_DISC and open the module again.", L"%s will be replaced with name of project") \
    TEXT(ProjectExists, L"ProjectExists", L"Project %s exists.", L"%s will be replaced with name of project") \
    TEXT(RewriteGeometryQuestion, L"RewriteGeometryQuestion", L"Rewrite the geometry?", nullptr)
// clang-format on

// Section "ZEP": Texts of the deflection-shape animation module and of the animated model views.
class ZEPSection : public TextSection {
  public:
    ZEPSection();

    R6600_TEXTS_ZEP(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
ZEPSection& ZEP();

}  // namespace texts
