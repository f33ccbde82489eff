#pragma once
// Bearing database errors, bearing settings and the calculator texts.
//
// Each section lists its entries once, in registration order, in the table macro above its
// type (see texts/text_section.h); a language file replaces the texts under their keys.

#include <array>
#include <string>

#include "texts/text_section.h"

namespace texts {

// Entries of "BearingDatabaseError": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_BEARING_DATABASE_ERROR(TEXT, LOCAL) \
    TEXT(E1, L"E1", L"Unknown error in bearing database", nullptr) \
    TEXT(E2, L"E2", L"Bearing database could not be found", nullptr) \
    TEXT(E3, L"E3", L"Could not read from bearing database", nullptr) \
    TEXT(E4, L"E4", L"Could not write to bearing database", nullptr) \
    TEXT(E5, L"E5", L"Unvalid bearing database file", nullptr) \
    TEXT(E6, L"E6", L"Uncompatible bearing database file", nullptr) \
    TEXT(E7, L"E7", L"Damaged bearing database file", nullptr) \
    TEXT(E8, L"E8", L"Verification error", nullptr) \
    TEXT(E9, L"E9", L"Verification error (reading)", nullptr)
// clang-format on

// Section "BearingDatabaseError": Texts of the bearing database result codes: code n is E(n + 1)
// (kBearingDatabaseErrors).
class BearingDatabaseErrorSection : public TextSection {
  public:
    BearingDatabaseErrorSection();

    R6600_TEXTS_BEARING_DATABASE_ERROR(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The texts of bearing database result codes 0 to 8.
inline constexpr std::array<std::wstring BearingDatabaseErrorSection::*, 9> kBearingDatabaseErrors =
    {
        &BearingDatabaseErrorSection::E1, &BearingDatabaseErrorSection::E2,
        &BearingDatabaseErrorSection::E3, &BearingDatabaseErrorSection::E4,
        &BearingDatabaseErrorSection::E5, &BearingDatabaseErrorSection::E6,
        &BearingDatabaseErrorSection::E7, &BearingDatabaseErrorSection::E8,
        &BearingDatabaseErrorSection::E9,
};

// The section object, built with its English defaults on first use.
BearingDatabaseErrorSection& BearingDatabaseError();

// Entries of "BearingSettingsDlg": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_BEARING_SETTINGS_DLG(TEXT, LOCAL) \
    TEXT(Bearing, L"Bearing", L"Bearing", nullptr) \
    TEXT(BearingDesignation, L"BearingDesignation", L"Bearing Designation", nullptr) \
    TEXT(Reading, L"Reading", L"Reading Bearing Database", nullptr) \
    TEXT(Import, L"Import", L"Importing Bearing Database", nullptr) \
    TEXT(Error, L"Error", L"Bearing database error", nullptr) \
    TEXT(BearingFaults, L"BearingFaults", L"Bearing Faults", nullptr) \
    TEXT(BearingTypeDatabase, L"BearingTypeDatabase", L"database", nullptr) \
    TEXT(BearingRotationRace, L"BearingRotationRace", L"Rotating Race", L"Rotating Race: It is not speed. It defines, whether inner or outer race rotates. We suppose mechanically, that always one race is fixed and one race rotates.") \
    TEXT(RotationRaceIn, L"RotationRaceIn", L"inner", nullptr) \
    TEXT(RotationRaceOut, L"RotationRaceOut", L"outer", nullptr) \
    TEXT(NB, L"NB", L"Number of Balls", nullptr) \
    TEXT(BD, L"BD", L"Ball Diameter", nullptr) \
    TEXT(PD, L"PD", L"Bearing Pitch Diameter", nullptr) \
    TEXT(FI, L"FI", L"Contact Angle", nullptr) \
    TEXT(FTF, L"FTF", L"FTF", nullptr) \
    TEXT(BSF, L"BSF", L"BSF", nullptr) \
    TEXT(BSF2, L"BSF2", L"BSF2", nullptr) \
    TEXT(BPFO, L"BPFO", L"BPFO", nullptr) \
    TEXT(BPFI, L"BPFI", L"BPFI", nullptr)
// clang-format on

// Section "BearingSettingsDlg": Bearing rows, the bearing find dialog and the bearing fault
// frequencies.
class BearingSettingsDlgSection : public TextSection {
  public:
    BearingSettingsDlgSection();

    R6600_TEXTS_BEARING_SETTINGS_DLG(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
BearingSettingsDlgSection& BearingSettingsDlg();

// Entries of "BearingsCalculator": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_BEARINGS_CALCULATOR(TEXT, LOCAL) \
    TEXT(Designation, L"Designation", L"Designation (if is available)", nullptr) \
    TEXT(NmbBalls, L"NmbBalls", L"Number of balls", L"Nb") \
    TEXT(BallDiam, L"BallDiam", L"Ball diameter", L"Bd") \
    TEXT(PitchDiam, L"PitchDiam", L"Pitch diameter", L"Pd") \
    TEXT(ContactAngle, L"ContactAngle", L"Contact angle", L"φ")
// clang-format on

// Section "BearingsCalculator": Input rows of the calculator's bearing layer.
class BearingsCalculatorSection : public TextSection {
  public:
    BearingsCalculatorSection();

    R6600_TEXTS_BEARINGS_CALCULATOR(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
BearingsCalculatorSection& BearingsCalculator();

// Entries of "BeltFreqCalculator": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_BELT_FREQ_CALCULATOR(TEXT, LOCAL) \
    TEXT(DrivingSheaveSpeed, L"DrivingSheaveSpeed", L"Driving sheave speed", nullptr) \
    TEXT(DrivenSheaveSpeed, L"DrivenSheaveSpeed", L"Driven sheave speed", nullptr) \
    TEXT(DrivingSheaveDiameter, L"DrivingSheaveDiameter", L"Driving sheave diameter", nullptr) \
    TEXT(DrivenSheaveDiameter, L"DrivenSheaveDiameter", L"Driven sheave diameter", nullptr) \
    TEXT(BeltLength, L"BeltLength", L"Belt length", nullptr) \
    TEXT(SheaveCentersDistance, L"SheaveCentersDistance", L"Sheave centers distance", nullptr) \
    TEXT(BeltFreq, L"BeltFreq", L"Belt frequency", nullptr)
// clang-format on

// Section "BeltFreqCalculator": Rows of the calculator's belt layer.
class BeltFreqCalculatorSection : public TextSection {
  public:
    BeltFreqCalculatorSection();

    R6600_TEXTS_BELT_FREQ_CALCULATOR(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
BeltFreqCalculatorSection& BeltFreqCalculator();

// Entries of "Calculator": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_CALCULATOR(TEXT, LOCAL) \
    TEXT(CALCULATOR, L"CALCULATOR", L"CALCULATOR", nullptr) \
    TEXT(StandardCalculator, L"StandardCalculator", L"Standard Calculator", nullptr) \
    TEXT(ScientificCalculator, L"ScientificCalculator", L"Scientific Calculator", nullptr) \
    TEXT(UnitsConverter, L"UnitsConverter", L"Units Converter", nullptr) \
    TEXT(From, L"From", L"From", nullptr) \
    TEXT(To, L"To", L"To", nullptr) \
    TEXT(VIBRATIONCALCULATOR, L"VIBRATIONCALCULATOR", L"VIBRATION CALCULATOR", nullptr) \
    TEXT(VibrationUnitsConverter, L"VibrationUnitsConverter", L"Vibration Units Converter", nullptr) \
    TEXT(BearingsCalculator, L"BearingsCalculator", L"Bearings Calculator", nullptr) \
    TEXT(BeltFrequencyCalculator, L"BeltFrequencyCalculator", L"Belt Frequency Calculator", nullptr) \
    TEXT(GearboxCalculator, L"GearboxCalculator", L"Gearbox Calculator", nullptr)
// clang-format on

// Section "Calculator": Menu and layer titles of the calculator.
class CalculatorSection : public TextSection {
  public:
    CalculatorSection();

    R6600_TEXTS_CALCULATOR(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
CalculatorSection& Calculator();

}  // namespace texts
