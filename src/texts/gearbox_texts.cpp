#include "texts/gearbox_texts.h"

namespace texts {

GearboxCalculatorSection::GearboxCalculatorSection() : TextSection(L"GearboxCalculator") {
    R6600_TEXTS_GEARBOX_CALCULATOR(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

GearboxCalculatorSection& GearboxCalculator() {
    static GearboxCalculatorSection section;
    return section;
}

}  // namespace texts
