/*
 * Fills three text sections by expanding their table macros in the constructors, and gives access
 * to each through a function-local static, which C++ builds once, on the first call, even when
 * several threads arrive together.
 */
#include "texts/keyboard_texts.h"

namespace texts {

KeyboardSection::KeyboardSection() : TextSection(L"Keyboard") {
    R6600_TEXTS_KEYBOARD(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

KeyboardSection& Keyboard() {
    static KeyboardSection section;
    return section;
}

LauncherSection::LauncherSection() : TextSection(L"Launcher") {
    R6600_TEXTS_LAUNCHER(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

LauncherSection& Launcher() {
    static LauncherSection section;
    return section;
}

LocalizationSection::LocalizationSection() : TextSection(L"Localization") {
    R6600_TEXTS_LOCALIZATION(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

LocalizationSection& Localization() {
    static LocalizationSection section;
    return section;
}

}  // namespace texts
