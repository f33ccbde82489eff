#include "dialogs/keyboard_dlg.h"

#include "texts/common_texts.h"
#include "texts/global_settings_texts.h"
#include "texts/setting_texts.h"

void KeyboardDlg::BuildRows() {
    AddFieldRow(texts::GlobalDlg().KeyboardBacklight, on_off_text(&globals_.keyboardBacklight),
                kBacklight, globals_.keyboardBacklight);
}

void KeyboardDlg::FillOptions(int rowId) {
    if (rowId != kBacklight)
        return;
    AddOption(texts::Common().on, true);
    AddOption(texts::Common().off, false);
}
