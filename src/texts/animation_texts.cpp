#include "texts/animation_texts.h"

namespace texts {

ZEPSection::ZEPSection() : TextSection(L"ZEP") {
    R6600_TEXTS_ZEP(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

ZEPSection& ZEP() {
    static ZEPSection section;
    return section;
}

}  // namespace texts
