#pragma once
// Settings of the fault-source expert module.
//
// Each section lists its entries once, in registration order, in the table macro above its
// type (see texts/text_section.h); a language file replaces the texts under their keys.

#include <string>

#include "texts/text_section.h"

namespace texts {

// Entries of "TevraDlg": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_TEVRA_DLG(TEXT, LOCAL) \
    TEXT(Channel, L"Channel", L"Channel", nullptr) \
    TEXT(UseTacho, L"UseTacho", L"Use tacho", nullptr) \
    TEXT(UseTachoYes, L"UseTachoYes", L"yes", nullptr) \
    TEXT(UseTachoNo, L"UseTachoNo", L"no", nullptr) \
    LOCAL(Velfmin, L"Velfmin", ::r6600::param_text::TevraDlg::Velfmin) \
    LOCAL(VelLimitsMultiplier, L"VelLimitsMultiplier", ::r6600::param_text::TevraDlg::VelLimitsMultiplier) \
    LOCAL(Accfmin, L"Accfmin", ::r6600::param_text::TevraDlg::Accfmin) \
    LOCAL(AccLimitsMultiplier, L"AccLimitsMultiplier", ::r6600::param_text::TevraDlg::AccLimitsMultiplier)
// clang-format on

// Section "TevraDlg": Settings of the fault-source expert module.
class TevraDlgSection : public TextSection {
  public:
    TevraDlgSection();

    R6600_TEXTS_TEVRA_DLG(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
TevraDlgSection& TevraDlg();

}  // namespace texts
