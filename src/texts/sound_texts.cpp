/*
 * Fills four text sections with their entries and hands out one shared object of each. The
 * constructors expand the same table macros that declare the members in the header, so a new table
 * entry gets both its member and its registration.
 */
#include "texts/sound_texts.h"

namespace texts {

StethoscopeSection::StethoscopeSection() : TextSection(L"Stethoscope") {
    R6600_TEXTS_STETHOSCOPE(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

StethoscopeSection& Stethoscope() {
    // Built on the first call, even when several threads arrive together; later calls return the
    // same object.
    static StethoscopeSection section;
    return section;
}

StethoscopeDialogSection::StethoscopeDialogSection() : TextSection(L"StethoscopeDialog") {
    R6600_TEXTS_STETHOSCOPE_DIALOG(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

StethoscopeDialogSection& StethoscopeDialog() {
    static StethoscopeDialogSection section;
    return section;
}

UltrasoundSection::UltrasoundSection() : TextSection(L"Ultrasound") {
    R6600_TEXTS_ULTRASOUND(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

UltrasoundSection& Ultrasound() {
    static UltrasoundSection section;
    return section;
}

WavAnimationSection::WavAnimationSection() : TextSection(L"WavAnimation") {
    R6600_TEXTS_WAV_ANIMATION(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

WavAnimationSection& WavAnimation() {
    static WavAnimationSection section;
    return section;
}

}  // namespace texts
