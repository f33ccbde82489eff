#pragma once
// Texts of the fault-source expert module.
//
// Each section lists its entries once, in registration order, in the table macro above its
// type (see texts/text_section.h); a language file replaces the texts under their keys.

#include <string>

#include "texts/text_section.h"

namespace texts {

// Entries of "Tevra": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_TEVRA(TEXT, LOCAL) \
    TEXT(Settings, L"Settings", L"TEVRA Settings", nullptr) \
    TEXT(PercentDistribution, L"PercentDistribution", L"% Distribution", nullptr) \
    TEXT(ConditionOk, L"ConditionOk", L"Machine is in good condition, no defect is found. Machine can be operated for unlimited period.", nullptr) \
    TEXT(ConditionWarning, L"ConditionWarning", L"The beginning of defect is found on the machine. Machine is not acceptable for a long period operation, it could be operated till the repair time only.", nullptr) \
    TEXT(ConditionDanger, L"ConditionDanger", L"There is a dangerous defect found on the machine,which can cause a damage of the machine. Machine shouldn’t be in operation.", nullptr) \
    TEXT(Unbalance, L"Unbalance", L"Unbalance found.", nullptr) \
    TEXT(Misalignment, L"Misalignment", L"Misalignment found.", nullptr) \
    TEXT(Looseness, L"Looseness", L"Looseness found.", nullptr) \
    TEXT(Other, L"Other", L"Other vibration problem sources found (not the unbalance, misalignment, looseness).", nullptr) \
    TEXT(BearingFailure, L"BearingFailure", L"Bearing failure found.", nullptr)
// clang-format on

// Section "Tevra": Texts and verdict sentences of the fault-source expert module.
class TevraSection : public TextSection {
  public:
    TevraSection();

    R6600_TEXTS_TEVRA(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
TevraSection& Tevra();

}  // namespace texts
