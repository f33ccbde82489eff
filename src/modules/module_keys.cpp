#include "modules/module_keys.h"

#include "engine/meas_engine.h"
#include "shell/screen_modul.h"
#include "texts/button_texts.h"
#include "texts/menu_texts.h"
#include "widgets/btn_bar.h"
#include "widgets/soft_key_manager.h"

namespace {

constexpr int kSoftEsc = 10;
constexpr int kSoftEnter = 15;

}  // namespace

void fill_panel_module_bottom_soft_keys(ScreenModul& s, const std::wstring& settingsCaption) {
    SoftKeyManager& keys = soft_key_manager();
    const bool idle = !s.IsBusy();
    if (s.PopupList() == nullptr && s.SecondList() == nullptr)
        keys.DisableKey(6);
    keys.SetKeyText(7, s.GetShortcutText(6), s.IsShortcutUsable(6) && idle, nullptr,
                    &s.shortcut7Action);
    keys.SetKeyText(8, settingsCaption, idle, nullptr, &s.f7Action);
    keys.SetKeyText(9, texts::MenuGlobals().MENU, idle, nullptr, &s.f8Action);
}

bool fill_panel_module_soft_keys(ScreenModul& s, const PanelModuleKeys& k) {
    SoftKeyManager& keys = soft_key_manager();
    if (s.SetCoveredSoftKeys([&] { fill_panel_module_bottom_soft_keys(s, k.settingsCaption); }))
        return false;
    keys.SetKeyText(kSoftEnter, L"", !s.IsBusy(), nullptr, &s.enterAction);
    for (int n = 11; n <= 14; ++n)
        keys.DisableKey(n);
    keys.SetKeyText(kSoftEsc, L"", true, nullptr, &s.escAction);
    if (s.IsLayerSelected()) {
        s.SetSelectedLayerSoftKeys();
        return false;
    }
    if (!k.hasPanel) {
        keys.ClearLayout();
        keys.SetKeyText(kSoftEsc, L"", true, nullptr, &s.escAction);
        return false;
    }
    fill_panel_module_bottom_soft_keys(s, k.settingsCaption);
    if (s.GetLayer() && k.recordAction != nullptr)
        keys.SetKeyText(0, texts::Menu().Record, true, nullptr, k.recordAction);
    else if (s.IsBusy())
        keys.SetKeyText(0, texts::Buttons().Stop, true, nullptr, &s.escAction);
    else
        keys.SetKeyText(0, texts::Buttons().Start, true, nullptr, &s.enterAction);
    for (int n = 1; n <= 5; ++n)
        keys.DisableKey(n);
    return true;
}

bool fill_panel_module_side_buttons(ScreenModul& s, const PanelModuleKeys& k) {
    if (s.SetNoticeKeys())
        return false;
    BtnBar& bar = screen_button_bar();
    const texts::MenuSection& m = texts::Menu();
    if (s.IsBusy()) {
        for (int i = 5; i <= 9; ++i)
            bar.EnableButton(i, false);
    } else {
        if (k.clearButton5Caption)
            bar.SetButtonText(5, nullptr, L"", false);
        else
            bar.EnableButton(5, false);
        bar.SetButtonText(6, nullptr, m.Sensors, true);
        bar.SetButtonText(7, nullptr, k.settingsCaption, true);
        bar.SetButtonText(8, nullptr, m.Global, true);
        bar.SetButtonText(9, nullptr, m.MainScreen, true);
    }
    if (s.MainList() != nullptr) {
        s.SetListButtons();
        return false;
    }
    if (s.PopupList() != nullptr || s.SecondList() != nullptr) {
        s.SetListNavigationButtons();
        return false;
    }
    if (!k.hasPanel) {
        set_hint_labels_visible(false);
        for (int i : {0, 1, 2, 3, 4, 10, 11, 12, 13, 14})
            bar.EnableButton(i, false);
        return false;
    }
    bar.SetButtonText(12, nullptr, texts::Buttons().Start, !s.IsBusy());
    bar.SetButtonText(2, nullptr, s.IsBusy() ? texts::Buttons().Stop : m.MainScreen, true);
    if (s.GetLayer() && s.GetLayer()->IsSelected()) {
        s.GetLayer()->UpdateKeys();
    } else {
        set_hint_labels_visible(false);
        for (int i : {10, 11, 13, 14})
            bar.EnableButton(i, false);
    }
    bar.SetButtonText(4, nullptr, s.GetLayer() ? m.Record : std::wstring(),
                      s.GetLayer() != nullptr);
    for (int i : {0, 1, 3})
        bar.EnableButton(i, false);
    return true;
}
