#pragma once
// Information page rows and the ten-key keypad layout.
//
// Each section lists its entries once, in registration order, in the table macro above its
// type (see texts/text_section.h); a language file replaces the texts under their keys.

#include <array>
#include <string>

#include "texts/text_section.h"

namespace texts {

// Entries of "AboutDlg": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_ABOUT_DLG(TEXT, LOCAL) \
    TEXT(UptimeHours, L"UptimeHours", L"Hours:", nullptr) \
    TEXT(Capacity, L"Capacity", L"Disc Capacity:", nullptr) \
    TEXT(UsedSpace, L"UsedSpace", L"Used Space:", nullptr) \
    TEXT(FreeSpace, L"FreeSpace", L"Free Space:", nullptr) \
    TEXT(FlashCapacity, L"FlashCapacity", L"KT7_DISC Capacity:", nullptr) \
    TEXT(FlashUsedSpace, L"FlashUsedSpace", L"KT7_DISC Used Space:", nullptr) \
    TEXT(FlashFreeSpace, L"FlashFreeSpace", L"KT7_DISC Free Space:", nullptr) \
    TEXT(Built, L"Built", L"Built:", nullptr) \
    TEXT(Version, L"Version", L"Version:", nullptr) \
    TEXT(Install, L"Install", L"Installed:", nullptr) \
    TEXT(CalibrationDate, L"CalibrationDate", L"Calibration Date:", nullptr) \
    TEXT(CalibrationExp, L"CalibrationExp", L"Calibration Exp.:", L"Exp. = expiration") \
    TEXT(Battery, L"Battery", L"Battery:", nullptr) \
    TEXT(CPU, L"CPU", L"CPU", nullptr) \
    TEXT(Computer, L"Computer", L"Computer", nullptr) \
    TEXT(HwVersion, L"HwVersion", L"Hw Version", nullptr) \
    TEXT(Charger, L"Charger", L"Charger", nullptr)
// clang-format on

// Section "AboutDlg": Rows of the information page.
class AboutDlgSection : public TextSection {
  public:
    AboutDlgSection();

    R6600_TEXTS_ABOUT_DLG(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
AboutDlgSection& AboutDlg();

// Entries of "Alphabet": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_ALPHABET(TEXT, LOCAL) \
    TEXT(Digit0, L"0", L"0@0.,;-+_/?!:<>%@.,;", nullptr) \
    TEXT(Digit1, L"1", L"1@ 1@space", nullptr) \
    TEXT(Digit2, L"2", L"2@abc2@abc", nullptr) \
    TEXT(Digit3, L"3", L"3@def3@def", nullptr) \
    TEXT(Digit4, L"4", L"4@ghi4@ghi", nullptr) \
    TEXT(Digit5, L"5", L"5@jkl5@jkl", nullptr) \
    TEXT(Digit6, L"6", L"6@mno6@mno", nullptr) \
    TEXT(Digit7, L"7", L"7@pqrs7@pqrs", nullptr) \
    TEXT(Digit8, L"8", L"8@tuv8@tuv", nullptr) \
    TEXT(Digit9, L"9", L"9@wxyz9@wxyz", nullptr)
// clang-format on

// Section "Alphabet": The ten-key keypad: for digit n, "digit@characters@caption" (kAlphabetKeys).
class AlphabetSection : public TextSection {
  public:
    AlphabetSection();

    R6600_TEXTS_ALPHABET(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The keypad keys by digit.
inline constexpr std::array<std::wstring AlphabetSection::*, 10> kAlphabetKeys = {
    &AlphabetSection::Digit0, &AlphabetSection::Digit1, &AlphabetSection::Digit2,
    &AlphabetSection::Digit3, &AlphabetSection::Digit4, &AlphabetSection::Digit5,
    &AlphabetSection::Digit6, &AlphabetSection::Digit7, &AlphabetSection::Digit8,
    &AlphabetSection::Digit9,
};

// The section object, built with its English defaults on first use.
AlphabetSection& Alphabet();

}  // namespace texts
