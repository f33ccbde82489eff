#pragma once
// Texts of the lubrication module.
//
// Each section lists its entries once, in registration order, in the table macro above its
// type (see texts/text_section.h); a language file replaces the texts under their keys.

#include <string>

#include "texts/text_section.h"

namespace texts {

// Entries of "Pomur": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_POMUR(TEXT, LOCAL) \
    TEXT(Settings, L"Settings", L"Pomur Settings", nullptr) \
    TEXT(Grease, L"Grease", L"Grease", nullptr) \
    TEXT(Greased, L"Greased", L"Greased", nullptr) \
    TEXT(Of, L"Of", L"of", nullptr)
// clang-format on

// Section "Pomur": Texts of the lubrication module.
class PomurSection : public TextSection {
  public:
    PomurSection();

    R6600_TEXTS_POMUR(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
PomurSection& Pomur();

// Entries of "PomurDlg": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_POMUR_DLG(TEXT, LOCAL) \
    TEXT(Channel, L"Channel", L"Channel", nullptr)
// clang-format on

// Section "PomurDlg": Channel row of the lubrication settings.
class PomurDlgSection : public TextSection {
  public:
    PomurDlgSection();

    R6600_TEXTS_POMUR_DLG(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
PomurDlgSection& PomurDlg();

}  // namespace texts
