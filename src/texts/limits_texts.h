#pragma once
// ISO evaluation and alarm-limits texts.
//
// Each section lists its entries once, in registration order, in the table macro above its
// type (see texts/text_section.h); a language file replaces the texts under their keys.

#include <array>
#include <string>

#include "texts/text_section.h"

namespace texts {

// Entries of "IsoSettingsDlg": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_ISO_SETTINGS_DLG(TEXT, LOCAL) \
    TEXT(IsoMachineGroup, L"IsoMachineGroup", L"ISO Machine Group", nullptr) \
    TEXT(IsoMachineFoundation, L"IsoMachineFoundation", L"ISO Machine Foundation", nullptr) \
    TEXT(Group, L"Group", L"Group", nullptr) \
    TEXT(GroupUndef, L"GroupUndef", L"undef", nullptr) \
    TEXT(NotUsed, L"NotUsed", L"not used", nullptr) \
    TEXT(Foundation, L"Foundation", L"Foundation", nullptr) \
    TEXT(FoundationRigid, L"FoundationRigid", L"rigid", nullptr) \
    TEXT(FoundationFlexible, L"FoundationFlexible", L"flexible", nullptr) \
    TEXT(Group1, L"Group1", L"Large machines (rated power above 300kW) with a shaft height greater than 315 mm.", nullptr) \
    TEXT(Group2, L"Group2", L"Medium-sized machines (rated power from 15 kW to 300 kW) and electrical machines with a shaft height between 160 and 315 mm.", nullptr) \
    TEXT(Group3, L"Group3", L"Pumps with multivane impeller and with separate driver with rated power above 15 kW.", nullptr) \
    TEXT(Group4, L"Group4", L"Pumps with multivane impeller and with integrated driver with rated power above 15 kW.", nullptr)
// clang-format on

// Section "IsoSettingsDlg": ISO evaluation of a measuring point; Group1 to Group4 describe the
// machine groups (kIsoGroupDescriptions).
class IsoSettingsDlgSection : public TextSection {
  public:
    IsoSettingsDlgSection();

    R6600_TEXTS_ISO_SETTINGS_DLG(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The descriptions of machine groups 1 to 4.
inline constexpr std::array<std::wstring IsoSettingsDlgSection::*, 4> kIsoGroupDescriptions = {
    &IsoSettingsDlgSection::Group1,
    &IsoSettingsDlgSection::Group2,
    &IsoSettingsDlgSection::Group3,
    &IsoSettingsDlgSection::Group4,
};

// The section object, built with its English defaults on first use.
IsoSettingsDlgSection& IsoSettingsDlg();

// Entries of "Limits": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_LIMITS(TEXT, LOCAL) \
    TEXT(Limits, L"Limits", L"Limits", nullptr) \
    TEXT(LimitValue, L"LimitValue", L"Limit Value", nullptr) \
    TEXT(Type, L"Type", L"Type", nullptr) \
    TEXT(TypeVorla, L"TypeVorla", L"Vorla", nullptr) \
    TEXT(TypeIso20816, L"TypeIso20816", L"ISO 20816", nullptr) \
    TEXT(TypeUser, L"TypeUser", L"user", nullptr) \
    TEXT(TypeNone, L"TypeNone", L"none", nullptr) \
    TEXT(LimitsMultiplier, L"LimitsMultiplier", L"Limits Multiplier", nullptr) \
    TEXT(Alarm, L"Alarm", L"Alarm", nullptr) \
    TEXT(Ok, L"Ok", L"Ok", nullptr) \
    TEXT(Warning, L"Warning", L"Warning", nullptr) \
    TEXT(Alert, L"Alert", L"Alert", nullptr) \
    TEXT(Danger, L"Danger", L"Danger", nullptr) \
    TEXT(AddLimitValue, L"AddLimitValue", L"Add Limit Value", nullptr) \
    TEXT(edit, L"edit", L"edit", nullptr) \
    TEXT(delete_, L"delete", L"delete", nullptr) \
    TEXT(MsgNotSortLimits, L"MsgNotSortLimits", L"Limit value must be greater than previous and lower than following value.", nullptr) \
    TEXT(MsgIsoSelGrpWrn, L"MsgIsoSelGrpWrn", L"The Machine Group is not defined", nullptr)
// clang-format on

// Section "Limits": Words of the limits setup.
class LimitsSection : public TextSection {
  public:
    LimitsSection();

    R6600_TEXTS_LIMITS(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
LimitsSection& Limits();

}  // namespace texts
