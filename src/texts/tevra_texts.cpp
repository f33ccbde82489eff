/*
 * Registers the section's entries in its constructor and shares one static object.
 */
#include "texts/tevra_texts.h"

namespace texts {

TevraSection::TevraSection() : TextSection(L"Tevra") {
    R6600_TEXTS_TEVRA(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

TevraSection& Tevra() {
    static TevraSection section;
    return section;
}

}  // namespace texts
