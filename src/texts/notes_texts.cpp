/*
 * Expands each section's table into registrations and hands out one lazily built object per
 * section.
 */
#include "texts/notes_texts.h"

namespace texts {

NotesDlgSection::NotesDlgSection() : TextSection(L"NotesDlg") {
    R6600_TEXTS_NOTES_DLG(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

NotesDlgSection& NotesDlg() {
    static NotesDlgSection section;
    return section;
}

PredefNotesSection::PredefNotesSection() : TextSection(L"PredefNotes") {
    // kPredefNotes names these members by hand: a note added to the table also needs an entry and
    // a larger size there.
    R6600_TEXTS_PREDEF_NOTES(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

PredefNotesSection& PredefNotes() {
    static PredefNotesSection section;
    return section;
}

ProfilesSection::ProfilesSection() : TextSection(L"Profiles") {
    R6600_TEXTS_PROFILES(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

ProfilesSection& Profiles() {
    static ProfilesSection section;
    return section;
}

}  // namespace texts
