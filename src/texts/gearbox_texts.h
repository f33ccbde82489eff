#pragma once
// Captions of the gearbox page of the calculator.
//
// Each section lists its entries once, in registration order, in the table macro above its
// type (see texts/text_section.h); a language file replaces the texts under their keys.

#include <string>

#include "texts/text_section.h"

namespace texts {

// Entries of "GearboxCalculator": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_GEARBOX_CALCULATOR(TEXT, LOCAL) \
    TEXT(NmbOfTeeth, L"NmbOfTeeth", L"Number of teeth", nullptr) \
    TEXT(GearmeshFreq, L"GearmeshFreq", L"Gearmesh frequency", nullptr) \
    TEXT(OutputSpeed, L"OutputSpeed", L"Output speed", nullptr) \
    TEXT(Stage, L"Stage", L"Stage", nullptr)
// clang-format on

// Section "GearboxCalculator": Captions of the calculator's gearbox page.
class GearboxCalculatorSection : public TextSection {
  public:
    GearboxCalculatorSection();

    R6600_TEXTS_GEARBOX_CALCULATOR(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
GearboxCalculatorSection& GearboxCalculator();

}  // namespace texts
