/*
 * Fills two text sections by expanding their entry tables in the constructors, and gives callers
 * one shared static object per section, built on the first call.
 */
#include "texts/subtype_texts.h"

namespace texts {

SubtypesSection::SubtypesSection() : TextSection(L"Subtypes") {
    R6600_TEXTS_SUBTYPES(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

SubtypesSection& Subtypes() {
    static SubtypesSection section;
    return section;
}

SynchTableSection::SynchTableSection() : TextSection(L"SynchTable") {
    R6600_TEXTS_SYNCH_TABLE(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

SynchTableSection& SynchTable() {
    static SynchTableSection section;
    return section;
}

}  // namespace texts
