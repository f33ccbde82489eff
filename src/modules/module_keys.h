#pragma once
// The soft keys (facelift layout) and side buttons (classic layout) of the measuring modules
// that show one result panel (fault source, lubrication, motor current, which adds the keys
// of its views): START / STOP or "Record" on the first key, the module's settings, the
// shortcut and the menu at the bottom, the record-preview strip's keys while it is
// selected, and only ESC without a panel. UI thread only.

#include <string>

class Ftion;
class ScreenModul;

struct PanelModuleKeys {
    bool hasPanel = false;
    std::wstring settingsCaption;      // soft key 8 and side button 7
    Ftion* recordAction = nullptr;     // gives the strip the key focus
    bool clearButton5Caption = false;  // idle side button 5 also loses its caption
};

// Soft keys 6 to 9: the dialog key 6 disabled unless a list is open, the shortcut, the
// module's settings and the menu, all but key 6 only when idle.
void fill_panel_module_bottom_soft_keys(ScreenModul& screen, const std::wstring& settingsCaption);
// Each answers true when it filled the keys of a shown panel (no notice, list or selected
// strip), where a module with views adds its own.
bool fill_panel_module_soft_keys(ScreenModul& screen, const PanelModuleKeys& keys);
bool fill_panel_module_side_buttons(ScreenModul& screen, const PanelModuleKeys& keys);
