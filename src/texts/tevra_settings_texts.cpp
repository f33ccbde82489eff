/*
 * Builds the one shared settings section, whose LOCAL entries take their defaults from the core
 * parameter texts.
 */
#include "texts/tevra_settings_texts.h"

#include "core/param_texts.h"

namespace texts {

TevraDlgSection::TevraDlgSection() : TextSection(L"TevraDlg") {
    R6600_TEXTS_TEVRA_DLG(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

TevraDlgSection& TevraDlg() {
    static TevraDlgSection section;
    return section;
}

}  // namespace texts
