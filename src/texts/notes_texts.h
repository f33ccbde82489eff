#pragma once
// Notes dialog captions, the factory notes and the settings-profile texts.
//
// Each section lists its entries once, in registration order, in the table macro above its
// type (see texts/text_section.h); a language file replaces the texts under their keys.

#include <array>
#include <string>

#include "texts/text_section.h"

namespace texts {

// Entries of "NotesDlg": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_NOTES_DLG(TEXT, LOCAL) \
    TEXT(Select, L"Select", L"Select", nullptr) \
    TEXT(NewLine, L"NewLine", L"New\nLine", nullptr) \
    TEXT(Add, L"Add", L"Add", nullptr) \
    TEXT(Edit, L"Edit", L"Edit", nullptr) \
    TEXT(EditText, L"EditText", L"Edit\nText", nullptr) \
    TEXT(NotesList, L"NotesList", L"Notes\nList", nullptr) \
    TEXT(Delete, L"Delete", L"Delete", nullptr) \
    TEXT(EditNote, L"EditNote", L"Edit Note", nullptr) \
    TEXT(UserFactory, L"UserFactory", L"User/\nFactory", nullptr) \
    TEXT(FactoryNotesList, L"FactoryNotesList", L"Factory Notes list", nullptr) \
    TEXT(UserNotesList, L"UserNotesList", L"User Notes list", nullptr)
// clang-format on

// Section "NotesDlg": Captions of the notes dialog.
class NotesDlgSection : public TextSection {
  public:
    NotesDlgSection();

    R6600_TEXTS_NOTES_DLG(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
NotesDlgSection& NotesDlg();

// Entries of "PredefNotes": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_PREDEF_NOTES(TEXT, LOCAL) \
    TEXT(N0, L"N0", L"Machine is not running", nullptr) \
    TEXT(N1, L"N1", L"New bearing", nullptr) \
    TEXT(N2, L"N2", L"New motor", nullptr) \
    TEXT(N3, L"N3", L"New coupling", nullptr) \
    TEXT(N4, L"N4", L"New belt", nullptr) \
    TEXT(N5, L"N5", L"Unsteady operation", nullptr) \
    TEXT(N6, L"N6", L"Dirty machine", nullptr) \
    TEXT(N7, L"N7", L"Oil under machine", nullptr) \
    TEXT(N8, L"N8", L"High noise", nullptr) \
    TEXT(N9, L"N9", L"Suspicious noise", nullptr) \
    TEXT(N10, L"N10", L"High temperature", nullptr) \
    TEXT(N11, L"N11", L"Gauge does not work correctly", nullptr) \
    TEXT(N12, L"N12", L"Machine under service", nullptr) \
    TEXT(N13, L"N13", L"Mounting bolt missing", nullptr) \
    TEXT(N14, L"N14", L"Mounting bolt broken", nullptr) \
    TEXT(N15, L"N15", L"Welds broken", nullptr) \
    TEXT(N16, L"N16", L"Structural cracks", nullptr) \
    TEXT(N17, L"N17", L"Floor cracks", nullptr) \
    TEXT(N18, L"N18", L"Foundation crack", nullptr) \
    TEXT(N19, L"N19", L"Corrosion", nullptr) \
    TEXT(N20, L"N20", L"Missing component", nullptr) \
    TEXT(N21, L"N21", L"Dust around machine", nullptr) \
    TEXT(N22, L"N22", L"Soft foot", nullptr) \
    TEXT(N23, L"N23", L"No lubrication", nullptr) \
    TEXT(N24, L"N24", L"Weak lubrication", nullptr) \
    TEXT(N25, L"N25", L"Oil/Grease flows from bearing", nullptr)
// clang-format on

// Section "PredefNotes": The factory list of notes, N0 to N25 in list order (kPredefNotes).
class PredefNotesSection : public TextSection {
  public:
    PredefNotesSection();

    R6600_TEXTS_PREDEF_NOTES(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The factory notes in list order.
inline constexpr std::array<std::wstring PredefNotesSection::*, 26> kPredefNotes = {
    &PredefNotesSection::N0,  &PredefNotesSection::N1,  &PredefNotesSection::N2,
    &PredefNotesSection::N3,  &PredefNotesSection::N4,  &PredefNotesSection::N5,
    &PredefNotesSection::N6,  &PredefNotesSection::N7,  &PredefNotesSection::N8,
    &PredefNotesSection::N9,  &PredefNotesSection::N10, &PredefNotesSection::N11,
    &PredefNotesSection::N12, &PredefNotesSection::N13, &PredefNotesSection::N14,
    &PredefNotesSection::N15, &PredefNotesSection::N16, &PredefNotesSection::N17,
    &PredefNotesSection::N18, &PredefNotesSection::N19, &PredefNotesSection::N20,
    &PredefNotesSection::N21, &PredefNotesSection::N22, &PredefNotesSection::N23,
    &PredefNotesSection::N24, &PredefNotesSection::N25,
};

// The section object, built with its English defaults on first use.
PredefNotesSection& PredefNotes();

// Entries of "Profiles": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_PROFILES(TEXT, LOCAL) \
    TEXT(SelectProfile, L"SelectProfile", L"Select profile", nullptr) \
    TEXT(SaveSettingsQuestion, L"SaveSettingsQuestion", L"Do you want to save current settings?", nullptr) \
    TEXT(SaveSettingsTo, L"SaveSettingsTo", L"Save settings to %s", L"%s will be replaced with name of actual profile") \
    TEXT(SaveSettingsAsNew, L"SaveSettingsAsNew", L"Save settings as new profile", nullptr) \
    TEXT(Factory, L"Factory", L"Factory", nullptr) \
    TEXT(EnterProfileName, L"EnterProfileName", L"Enter the profile name", nullptr) \
    TEXT(ProfileCouldNotBeCreated, L"ProfileCouldNotBeCreated", L"Profile could not be created", nullptr) \
    TEXT(ProfileDirectoryCouldNotBeCreated, L"ProfileDirectoryCouldNotBeCreated", L"Profile directory could not be created", nullptr) \
    TEXT(ProfileAlreadyExists, L"ProfileAlreadyExists", L"Profile already exists", nullptr) \
    TEXT(SettingsSaved, L"SettingsSaved", L"Settings saved", nullptr) \
    TEXT(SettingsNotSaved, L"SettingsNotSaved", L"Settings not saved", nullptr) \
    TEXT(SettingsLoaded, L"SettingsLoaded", L"Settings loaded", nullptr)
// clang-format on

// Section "Profiles": Texts of the settings profiles.
class ProfilesSection : public TextSection {
  public:
    ProfilesSection();

    R6600_TEXTS_PROFILES(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
ProfilesSection& Profiles();

}  // namespace texts
