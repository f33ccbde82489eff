#include "modules/module_keys.h"

#include "platform/ui/virtual_keys.h"
#include "shell/screen_keys.h"
#include "shell/screen_modul.h"
#include "texts/button_texts.h"
#include "texts/menu_texts.h"
#include "widgets/btn_bar.h"
#include "widgets/soft_key_manager.h"

bool add_panel_module_frame_keys(ScreenModul& s, ScreenKeys& k, const PanelModuleKeys& p) {
    if (s.AddNoticeKeys(k))
        return false;
    const bool popup = s.PopupList() != nullptr;
    const bool main = s.MainList() != nullptr;
    const bool second = s.SecondList() != nullptr;
    if (popup)
        k.SoftStep([&s] { s.SetPopupListSoftKeys(); });
    else if (main || second)
        k.SoftStep([&s] { s.SetListSoftKeys(false); });

    ModuleFrameKeys frame;
    frame.f6 = texts::Menu().Sensors;
    frame.f6Enabled = p.sensorsEnabled;
    frame.settings = p.settingsCaption;
    frame.exit = texts::Menu().MainScreen;
    s.AddFrameKeys(k, frame);
    // Soft key 6 is a list's only while a pop-up or second list is open: the main list
    // leaves it off.
    if (main && !popup && !second)
        k.SoftOff({6});
    // F5 is taken by the module and offers no menu, not even a shown list's.
    if (!s.IsBusy()) {
        if (p.clearButton5Caption)
            k.Side(ui::vk_f(5), L"", false);
        else
            k.SideState({ui::vk_f(5)}, false);
    }

    if (main) {
        k.SideStep([&s] { s.SetListButtons(); });
        return false;
    }
    if (popup || second) {
        k.SideStep([&s] { s.SetListNavigationButtons(); });
        return false;
    }
    return true;
}

void add_panel_module_keys(ScreenModul& s, ScreenKeys& k, const PanelModuleKeys& p) {
    using namespace soft_keys;
    if (!add_panel_module_frame_keys(s, k, p))
        return;
    if (!p.hasPanel) {
        // Only ESC is left; the record strip stands only beside a panel.
        k.SoftStep([] { soft_key_manager().ClearLayout(); });
        k.Soft(kEsc, L"", true, &s.escAction);
        k.SideStep([] { set_hint_labels_visible(false); });
        k.SideState({ui::VK_F10, ui::VK_TAB, ui::VK_ESCAPE, ui::VK_F2, ui::vk_f(3), ui::VK_RIGHT,
                     ui::VK_LEFT, ui::VK_RETURN, ui::VK_DOWN, ui::VK_UP},
                    false);
        return;
    }
    const texts::ButtonsSection& b = texts::Buttons();
    const texts::MenuSection& m = texts::Menu();
    const bool idle = !s.IsBusy();
    LayerWndRecPreview* strip = s.GetLayer();
    const bool stripSelected = s.IsLayerSelected();

    k.Key(kEnter, ui::VK_RETURN, L"", b.Start, idle);
    k.Key(kEsc, ui::VK_ESCAPE, L"", idle ? m.MainScreen : b.Stop, true);
    k.SoftOff({kUp, kLeft, kRight, kDown});
    if (stripSelected) {
        k.SideStep([strip] { strip->UpdateKeys(); });
    } else {
        k.SideStep([] { set_hint_labels_visible(false); });
        k.SideState({ui::VK_RIGHT, ui::VK_LEFT, ui::VK_DOWN, ui::VK_UP}, false);
    }
    // "Record" on F2 gives the strip the keys; F3 of the classic layout toggles its selection.
    if (strip != nullptr && p.recordAction != nullptr)
        k.Soft(0, m.Record, true, p.recordAction);
    else if (!idle)
        k.Soft(0, b.Stop, true, &s.escAction);
    else
        k.Soft(0, b.Start, true, &s.enterAction);
    k.Side(ui::vk_f(3), strip != nullptr ? m.Record : std::wstring(), strip != nullptr);
    k.SoftOff({1, 2, 3, 4, 5});
    k.SideState({ui::VK_F10, ui::VK_TAB, ui::VK_F2}, false);
    if (p.panelKeys)
        p.panelKeys(k);
    // The selected strip holds the soft keys: its own are drawn over the panel's.
    if (stripSelected)
        k.SoftStep([&s] { s.SetSelectedLayerSoftKeys(); });
}
