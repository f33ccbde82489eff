#pragma once
// Texts of the motor-current analysis module.
//
// Each section lists its entries once, in registration order, in the table macro above its
// type (see texts/text_section.h); a language file replaces the texts under their keys.

#include <string>

#include "texts/text_section.h"

namespace texts {

// Entries of "MCA": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_MCA(TEXT, LOCAL) \
    TEXT(Rotor, L"Rotor", L"Rotor", nullptr) \
    TEXT(Stator, L"Stator", L"Stator", nullptr) \
    TEXT(Eccentricity, L"Eccentricity", L"Eccentricity", nullptr) \
    TEXT(Ecc, L"Ecc", L"Ecc.", L"Shortcut for eccentricity") \
    TEXT(PowerQuality, L"PowerQuality", L"Power Quality", nullptr) \
    TEXT(MotorOk, L"MotorOk", L"Motor is in good condition, no defect is found.", nullptr) \
    TEXT(RotorWarning, L"RotorWarning", L"Warning! There is probably a resistance change in the rotor winding. Rotor bars or rings could be broken.", nullptr) \
    TEXT(RotorDanger, L"RotorDanger", L"Danger! Rotor bars are broken.", nullptr) \
    TEXT(StatorWarning, L"StatorWarning", L"Warning! A stator winding has probably current imbalance. This fault could be caused by change of winding resistance.", nullptr) \
    TEXT(StatorDanger, L"StatorDanger", L"Danger! In the stator winding are probably shorted turns. Another short circuit is possible.", nullptr) \
    TEXT(EccentricityWarning, L"EccentricityWarning", L"Warning! A motor air gap could be variable. It is caused by eccentric rotor.", nullptr) \
    TEXT(EccentricityDanger, L"EccentricityDanger", L"Danger! A motor air gap is variable. It is caused by eccentric rotor.", nullptr) \
    TEXT(PowerQualityWarning, L"PowerQualityWarning", L"Warning! Phase currents include harmonics. They are probably caused by drive influencing or electromagnetic asymmetry in motor.", nullptr) \
    TEXT(PowerQualityDanger, L"PowerQualityDanger", L"Danger! Phase currents include harmonics. They are probably caused by drive influencing or electromagnetic asymmetry in motor.", nullptr)
// clang-format on

// Section "MCA": Fault categories and verdicts of the motor-current analysis.
class MCASection : public TextSection {
  public:
    MCASection();

    R6600_TEXTS_MCA(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
MCASection& MCA();

// Entries of "MCADlg": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_MCADLG(TEXT, LOCAL) \
    TEXT(_3Phases, L"_3Phases", L"3 Phases", nullptr) \
    TEXT(Phase, L"Phase", L"Phase", nullptr) \
    TEXT(Poles, L"Poles", L"Poles", nullptr) \
    TEXT(RotorBars, L"RotorBars", L"Rotor Bars", nullptr) \
    TEXT(LineFreq, L"LineFreq", L"Line Frequency", nullptr) \
    TEXT(SpeedFreq, L"SpeedFreq", L"Speed Frequency", nullptr) \
    TEXT(detect, L"detect", L"detect", nullptr) \
    TEXT(tacho, L"tacho", L"tacho", nullptr) \
    TEXT(from, L"from", L"from", L"meaning: detect from AC1")
// clang-format on

// Section "MCADlg": Settings of the motor-current analysis.
class MCADlgSection : public TextSection {
  public:
    MCADlgSection();

    R6600_TEXTS_MCADLG(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
MCADlgSection& MCADlg();

}  // namespace texts
