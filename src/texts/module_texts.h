#pragma once
// Module names, signal-source texts and the shortcut word.
//
// Each section lists its entries once, in registration order, in the table macro above its
// type (see texts/text_section.h); a language file replaces the texts under their keys.

#include <string>

#include "texts/text_section.h"

namespace texts {

// Entries of "Moduls": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_MODULS(TEXT, LOCAL) \
    TEXT(Analyzer, L"Analyzer", L"Analyzer", nullptr) \
    TEXT(Route, L"Route", L"Route", nullptr) \
    TEXT(Runup, L"Runup", L"Runup", nullptr) \
    TEXT(Balancer, L"Balancer", L"Balancer", nullptr) \
    TEXT(AdvBalancer, L"AdvBalancer", L"Advanced Balancer", nullptr) \
    TEXT(Recorder, L"Recorder", L"Recorder", nullptr) \
    TEXT(Stethoscope, L"Stethoscope", L"Stethoscope", nullptr) \
    TEXT(TEVRA, L"TEVRA", L"TEVRA", nullptr) \
    TEXT(Pomur, L"Pomur", L"Pomur", nullptr) \
    TEXT(Octave, L"Octave", L"Octave Analysis", nullptr) \
    TEXT(Calibration, L"Calibration", L"Calibration", nullptr) \
    TEXT(BumpTest, L"BumpTest", L"Bump Test", nullptr) \
    TEXT(Zep, L"Zep", L"ZEP", nullptr) \
    TEXT(Tests, L"Tests", L"Tests", nullptr) \
    TEXT(Ultrasound, L"Ultrasound", L"Ultrasound", nullptr) \
    TEXT(IRCamera, L"IRCamera", L"IR Camera", nullptr) \
    TEXT(Camera, L"Camera", L"Camera", nullptr) \
    TEXT(Gallery, L"Gallery", L"Gallery", nullptr) \
    TEXT(MCSA, L"MCSA", L"MCSA", L"Motor Current Sig... Analysis")
// clang-format on

// Section "Moduls": Names of the measurement modules (launcher buttons, titles). WaveformAnimation,
// the name of module 20, has no entry and stays empty.
class ModulsSection : public TextSection {
  public:
    ModulsSection();

    R6600_TEXTS_MODULS(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
    // Name of module 20 (the waveform animation): no entry, stays empty.
    std::wstring WaveformAnimation;
};

// The section object, built with its English defaults on first use.
ModulsSection& Moduls();

// Entries of "SignalSource": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_SIGNAL_SOURCE(TEXT, LOCAL) \
    TEXT(SignalSource, L"SignalSource", L"Signal Source", nullptr) \
    TEXT(SelectSignalSource, L"SelectSignalSource", L"Select signal source", nullptr) \
    LOCAL(Live, L"Live", ::r6600::param_text::SignalSource::Live) \
    TEXT(Demo, L"Demo", L"Demo", nullptr) \
    TEXT(Record, L"Record", L"Record", nullptr) \
    TEXT(AllRecords, L"AllRecords", L"All records", L"The records replayed one after the other")
// clang-format on

// Section "SignalSource": The signal-source setting and the names of the three sources.
class SignalSourceSection : public TextSection {
  public:
    SignalSourceSection();

    R6600_TEXTS_SIGNAL_SOURCE(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
SignalSourceSection& SignalSource();

// Entries of "ShortcutsDlg": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_SHORTCUTS_DLG(TEXT, LOCAL) \
    TEXT(NotUsed, L"NotUsed", L"not used", nullptr)
// clang-format on

// Section "ShortcutsDlg": The word shown for a function key without a function.
class ShortcutsDlgSection : public TextSection {
  public:
    ShortcutsDlgSection();

    R6600_TEXTS_SHORTCUTS_DLG(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
ShortcutsDlgSection& ShortcutsDlg();

}  // namespace texts
