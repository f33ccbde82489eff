#include "texts/about_texts.h"

namespace texts {

AboutDlgSection::AboutDlgSection() : TextSection(L"AboutDlg") {
    R6600_TEXTS_ABOUT_DLG(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

AboutDlgSection& AboutDlg() {
    static AboutDlgSection section;
    return section;
}

AlphabetSection::AlphabetSection() : TextSection(L"Alphabet") {
    R6600_TEXTS_ALPHABET(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

AlphabetSection& Alphabet() {
    static AlphabetSection section;
    return section;
}

}  // namespace texts
