#include "texts/global_settings_texts.h"

#include "core/param_texts.h"

namespace texts {

GlobalDlgSection::GlobalDlgSection() : TextSection(L"GlobalDlg") {
    R6600_TEXTS_GLOBAL_DLG(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

GlobalDlgSection& GlobalDlg() {
    static GlobalDlgSection section;
    return section;
}

}  // namespace texts
