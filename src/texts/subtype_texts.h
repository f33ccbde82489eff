#pragma once
// Measurement-subtype names and the rows of the synchronous-energy table.
//
// Each section lists its entries once, in registration order, in the table macro above its
// type (see texts/text_section.h); a language file replaces the texts under their keys.

#include <array>
#include <string>

#include "texts/text_section.h"

namespace texts {

// Entries of "Subtypes": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_SUBTYPES(TEXT, LOCAL) \
    TEXT(SelectRequiredMeasurement, L"SelectRequiredMeasurement", L"Select required measurement", nullptr) \
    TEXT(GENERAL, L"GENERAL", L"GENERAL", nullptr) \
    TEXT(SPEED, L"SPEED", L"SPEED", nullptr) \
    TEXT(ISO_RMS, L"ISO_RMS", L"ISO RMS", nullptr) \
    TEXT(BEARING_RMS, L"BEARING_RMS", L"BEARING RMS", nullptr) \
    TEXT(LBEARING_RMS, L"LBEARING_RMS", L"LBEARING RMS", nullptr) \
    TEXT(OVERALL_RMS, L"OVERALL_RMS", L"OVERALL RMS", nullptr) \
    TEXT(ISO_0P, L"ISO_0P", L"ISO 0-P", nullptr) \
    TEXT(BEARING_0P, L"BEARING_0P", L"BEARING 0-P", nullptr) \
    TEXT(LBEARING_0P, L"LBEARING_0P", L"LBEARING 0-P", nullptr) \
    TEXT(OVERALL_0P, L"OVERALL_0P", L"OVERALL 0-P", nullptr) \
    TEXT(ISO_TIME, L"ISO_TIME", L"ISO TIME", nullptr) \
    TEXT(BEARING_TIME, L"BEARING_TIME", L"BEARING TIME", nullptr) \
    TEXT(LBEARING_TIME, L"LBEARING_TIME", L"LBEARING TIME", nullptr) \
    TEXT(OVERALL_TIME, L"OVERALL_TIME", L"OVERALL TIME", nullptr) \
    TEXT(ISO_SPEC, L"ISO_SPEC", L"ISO SPECTRUM", nullptr) \
    TEXT(OVERALL_SPEC, L"OVERALL_SPEC", L"OVERALL SPECTRUM", nullptr)
// clang-format on

// Section "Subtypes": The title of the required-measurement list and the 16 subtype names in code
// order (kSubtypeNames).
class SubtypesSection : public TextSection {
  public:
    SubtypesSection();

    R6600_TEXTS_SUBTYPES(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The subtype names by subtype code 0 to 15.
inline constexpr std::array<std::wstring SubtypesSection::*, 16> kSubtypeNames = {
    &SubtypesSection::GENERAL,       &SubtypesSection::SPEED,        &SubtypesSection::ISO_RMS,
    &SubtypesSection::BEARING_RMS,   &SubtypesSection::LBEARING_RMS, &SubtypesSection::OVERALL_RMS,
    &SubtypesSection::ISO_0P,        &SubtypesSection::BEARING_0P,   &SubtypesSection::LBEARING_0P,
    &SubtypesSection::OVERALL_0P,    &SubtypesSection::ISO_TIME,     &SubtypesSection::BEARING_TIME,
    &SubtypesSection::LBEARING_TIME, &SubtypesSection::OVERALL_TIME, &SubtypesSection::ISO_SPEC,
    &SubtypesSection::OVERALL_SPEC,
};

// The section object, built with its English defaults on first use.
SubtypesSection& Subtypes();

// Entries of "SynchTable": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_SYNCH_TABLE(TEXT, LOCAL) \
    TEXT(SubSynch, L"SubSynch", L"SubSynch", L"sum energy bellow speed frequency (text should be as short as possible)") \
    TEXT(Synch, L"Synch", L"Synch", L"sum energy on speed frequencies (text should be as short as possible)") \
    TEXT(NonSynch, L"NonSynch", L"NonSynch", L"total - synch - subsynch (text should be as short as possible)") \
    TEXT(Elect, L"Elect", L"Elect", L"sum energy on power frequencies (text should be as short as possible)")
// clang-format on

// Section "SynchTable": Row labels of the synchronous-energy table of the spectrum graph.
class SynchTableSection : public TextSection {
  public:
    SynchTableSection();

    R6600_TEXTS_SYNCH_TABLE(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
SynchTableSection& SynchTable();

}  // namespace texts
