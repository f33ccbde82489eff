#pragma once
// Stethoscope, ultrasound and waveform-animation texts.
//
// Each section lists its entries once, in registration order, in the table macro above its
// type (see texts/text_section.h); a language file replaces the texts under their keys.

#include <string>

#include "texts/text_section.h"

namespace texts {

// Entries of "Stethoscope": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_STETHOSCOPE(TEXT, LOCAL) \
    TEXT(PeakLevel, L"PeakLevel", L"Peak Level", nullptr) \
    TEXT(Buffering, L"Buffering", L"Buffering", nullptr) \
    TEXT(Volume, L"Volume", L"Volume", nullptr) \
    TEXT(PlaybackSettings, L"PlaybackSettings", L"Playback Settings", nullptr) \
    TEXT(Mute, L"Mute", L"Mute", nullptr) \
    TEXT(Unmute, L"Unmute", L"Unmute", nullptr) \
    TEXT(Left, L"Left", L"Left", L"means Left channel") \
    TEXT(Right, L"Right", L"Right", L"means Right channel")
// clang-format on

// Section "Stethoscope": Captions of the stethoscope module (also used by the ultrasound module).
class StethoscopeSection : public TextSection {
  public:
    StethoscopeSection();

    R6600_TEXTS_STETHOSCOPE(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
StethoscopeSection& Stethoscope();

// Entries of "StethoscopeDialog": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_STETHOSCOPE_DIALOG(TEXT, LOCAL) \
    TEXT(PlaybackSpeed, L"PlaybackSpeed", L"Playback speed", nullptr) \
    TEXT(Stereo, L"Stereo", L"Stereo", nullptr)
// clang-format on

// Section "StethoscopeDialog": Settings of the playback dialog.
class StethoscopeDialogSection : public TextSection {
  public:
    StethoscopeDialogSection();

    R6600_TEXTS_STETHOSCOPE_DIALOG(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
StethoscopeDialogSection& StethoscopeDialog();

// Entries of "Ultrasound": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_ULTRASOUND(TEXT, LOCAL) \
    TEXT(UltrasoundSettings, L"UltrasoundSettings", L"Ultrasound\nSettings", nullptr) \
    TEXT(ScaleMin, L"ScaleMin", L"Scale - minimum", nullptr) \
    TEXT(ScaleMax, L"ScaleMax", L"Scale - maximum", nullptr) \
    TEXT(Level, L"Level", L"Level", nullptr) \
    TEXT(ShockFactor, L"ShockFactor", L"Shock Factor", nullptr) \
    TEXT(Warning, L"Warning", L"Warning! Signal in headphones is about 1 second delayed.", nullptr) \
    TEXT(AutoScaleBtn, L"AutoScaleBtn", L"Auto\nScale", nullptr)
// clang-format on

// Section "Ultrasound": Texts of the ultrasound module.
class UltrasoundSection : public TextSection {
  public:
    UltrasoundSection();

    R6600_TEXTS_ULTRASOUND(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
UltrasoundSection& Ultrasound();

// Entries of "WavAnimation": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_WAV_ANIMATION(TEXT, LOCAL) \
    TEXT(Control, L"Control", L"Control", nullptr) \
    TEXT(View, L"View", L"View", nullptr) \
    TEXT(Model, L"Model", L"Model", nullptr) \
    TEXT(ChannelForDirection, L"ChannelForDirection", L"Channel for direction %d", L"%d will be replaced by direction number") \
    TEXT(ErrLoadingModel, L"ErrLoadingModel", L"Error while loading model", nullptr)
// clang-format on

// Section "WavAnimation": Texts of the waveform-animation module.
class WavAnimationSection : public TextSection {
  public:
    WavAnimationSection();

    R6600_TEXTS_WAV_ANIMATION(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
WavAnimationSection& WavAnimation();

}  // namespace texts
