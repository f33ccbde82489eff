#include "dialogs/display_dlg.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "system/power_management.h"
#include "texts/common_texts.h"
#include "texts/global_settings_texts.h"
#include "texts/menu_texts.h"
#include "texts/setting_texts.h"
#include "widgets/layout_record.h"
#include "widgets/my_dialog.h"

void DisplayDlg::Load(const InstrumentGlobals& globals, bool powerManagement) {
    globals_ = globals;
    powerManagement_ = powerManagement;
    brightness_ = 100;
    if (powerManagement_)
        system_power_management().GetBrightness(brightness_);
}

void DisplayDlg::BuildRows() {
    if (powerManagement_)
        AddPlainRow(fmt::sprintf(L"%s [%%]", texts::MenuGlobals().Brightness),
                    fmt::sprintf(L"%d", brightness_), kBrightness);
    if (layout_record().IsSoftKeyLayout() && !globals_.virtualUseWindow)
        AddFieldRow(texts::GlobalDlg().EnableTouchscreen, yes_no_text(&globals_.enableTouchscreen),
                    kTouchscreen, globals_.enableTouchscreen);
}

void DisplayDlg::FillOptions(int rowId) {
    if (rowId != kTouchscreen)
        return;
    AddOption(texts::Common().yes, true);
    AddOption(texts::Common().no, false);
}

bool DisplayDlg::CanOpenRow(int rowId) {
    if (rowId != kBrightness)
        return true;
    // The brightness dialog sets the brightness; this dialog only shows what it reports.
    widgets::MyDialogBrightness brightness;
    brightness.DoModal();
    brightness_ = brightness.GetBrightness();
    return false;
}
