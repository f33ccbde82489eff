/*
 * Builds the shared button captions from their table and exposes them as one object.
 */
#include "texts/button_texts.h"

namespace texts {

ButtonsSection::ButtonsSection() : TextSection(L"Buttons") {
    R6600_TEXTS_BUTTONS(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

ButtonsSection& Buttons() {
    static ButtonsSection section;
    return section;
}

}  // namespace texts
