/*
 * Registers the texts of the two lubrication sections in their constructors and keeps one object
 * of each.
 */
#include "texts/lubrication_texts.h"

namespace texts {

PomurSection::PomurSection() : TextSection(L"Pomur") {
    R6600_TEXTS_POMUR(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

PomurSection& Pomur() {
    // C++ makes this first-use initialisation thread-safe.
    static PomurSection section;
    return section;
}

PomurDlgSection::PomurDlgSection() : TextSection(L"PomurDlg") {
    R6600_TEXTS_POMUR_DLG(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

PomurDlgSection& PomurDlg() {
    static PomurDlgSection section;
    return section;
}

}  // namespace texts
