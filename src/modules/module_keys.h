#pragma once
// The key table (screen_keys.h) of the measuring modules that show one result panel (fault
// source, lubrication, motor current, which adds the keys of its views) and of the
// calibration, which shares their frame: START / STOP or "Record" on the first key, the
// module's settings, the shortcut and the menu at the bottom, the record-preview strip's
// keys while it is selected, and only ESC without a panel. UI thread only.

#include <functional>
#include <string>

class Ftion;
class ScreenKeys;
class ScreenModul;

struct PanelModuleKeys {
    bool hasPanel = false;
    std::wstring settingsCaption;      // soft key 8 and side button F7
    Ftion* recordAction = nullptr;     // gives the strip the key focus
    bool clearButton5Caption = false;  // idle side button F5 also loses its caption
    bool sensorsEnabled = true;        // side button F6 "Sensors"
    // The module's own keys beside a shown panel (its views); while the record strip is
    // selected the strip's soft keys are drawn over them.
    std::function<void(ScreenKeys&)> panelKeys;
};

// The keys of a notice or a shown list, and the module's bottom frame. True when neither a
// notice nor a list covers the module, whose own keys then follow.
bool add_panel_module_frame_keys(ScreenModul& screen, ScreenKeys& keys,
                                 const PanelModuleKeys& panel);
// The whole table of a panel module.
void add_panel_module_keys(ScreenModul& screen, ScreenKeys& keys, const PanelModuleKeys& panel);
