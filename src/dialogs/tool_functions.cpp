/*
 * Runs the settings dialogs of the tools menu and carries their results into the running program.
 * A run function loads a dialog from the live settings, stops with false on cancel, and otherwise
 * replaces the live settings, saves them and tells whoever shows them. The order matters: saving
 * and refreshing work on the live settings, so the new values must be in place first. What has to
 * be compared afterwards is copied before the dialog opens. install_tool_functions ties these
 * functions to their menu numbers.
 */
#include "dialogs/tool_functions.h"

#include <string>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "instrument/speed_check_settings.h"
#include "core/meas_param_limits.h"
#include "dialogs/appearance_dlg.h"
#include "dialogs/date_time_dialog.h"
#include "dialogs/display_dlg.h"
#include "dialogs/global_settings_dialog.h"
#include "dialogs/keyboard_dlg.h"
#include "dialogs/language_dlg.h"
#include "dialogs/meas_settings_dialog.h"
#include "dialogs/params_new_dlg_template.h"
#include "dialogs/runup_globals_dlg.h"
#include "dialogs/speed_check_param_dlg.h"
#include "platform/ui/message.h"
#include "shell/main_dialog.h"
#include "shell/screen.h"
#include "shell/tools_menu.h"
#include "start/display_settings_fill.h"
#include "start/program_start.h"
#include "system/power_management.h"
#include "system/runup_global_settings.h"
#include "system/settings_records.h"
#include "system/settings_store.h"
#include "texts/common_texts.h"
#include "texts/unit_factors.h"
#include "widgets/clock_bar.h"
#include "widgets/drawing_style.h"
#include "widgets/layout_record.h"
#include "widgets/main_window_link.h"
#include "widgets/msg_dlg.h"

namespace {

// The colour scheme and the texts that a settings dialog may change, as they were before.
struct KeptLook {
    int32_t colorScheme;
    std::wstring colorSchemeName;
    int32_t buttonTextColor;
    std::wstring language;
    bool keyboardBacklight;

    // Copies the values, so it has to be built before adopt_globals overwrites them; built later,
    // it would find no difference.
    explicit KeptLook(const InstrumentGlobals& g)
        : colorScheme(g.colorScheme),
          colorSchemeName(g.colorSchemeName),
          buttonTextColor(g.buttonTextColor),
          language(g.language),
          keyboardBacklight(g.keyboardBacklight) {}

    // Compares with the live settings at the moment of the call. After adopt_globals that shows
    // what the user accepted; after a cancel, what changed while the dialog was open.
    bool SchemeChanged() const {
        return instrument_globals().ColorSchemeDiffers(colorScheme, colorSchemeName);
    }
};

bool soft_keys() {
    return layout_record().IsSoftKeyLayout();
}

void post_to_main(uint32_t message) {
    // Without a main window the message is dropped.
    if (ui::Window* main = main_window())
        main->PostMessage(message);
}

void refresh_clock_strip() {
    // The cast gives null for a missing window as well as for one of another type, so both cases
    // simply skip the refresh.
    if (auto* dialog = dynamic_cast<CKT7Dlg*>(main_window())) {
        if (ClockBar* clock = dialog->Clock())
            clock->Refresh();
    }
}

// The screen re-reads its texts and settings after a change of language or settings.
void tell_language_changed(Screen& screen) {
    screen.OnSettingsChanged();
    screen.OnLanguageChanged();
}

// The instrument controller's keyboard backlight, through the USB manager (none: nothing).
void send_keyboard_backlight(bool on) {
    if (UsbManager* usb = main_dialog_services().usb)
        usb->SetOption(on);
}

// After a cancelled dialog that may still have changed the colour scheme (a scheme
// deleted while it was open).
void reapply_changed_scheme(const KeptLook& kept, Screen& screen) {
    if (!kept.SchemeChanged())
        return;
    // The live settings already hold the changed scheme, so nothing is adopted here; it is applied
    // first, then saved, and the screen is told last.
    apply_graph_color_scheme();
    settings_store().SaveGlobals();
    tell_language_changed(screen);
}

// The settings a dialog accepted become the program's, the widgets' display record with them.
void adopt_globals(const InstrumentGlobals& accepted) {
    // The assignment comes first, because the display record is meant to follow the new settings.
    // The object itself stays in place, so references to it remain valid and show the new values.
    instrument_globals() = accepted;
    fill_display_settings();
}

}  // namespace

bool run_global_settings_tool(Screen& screen) {
    const KeptLook kept(instrument_globals());
    CGlobalSettingsDialog dialog;
    dialog.Load(instrument_globals());
    if (!dialog.DoModal(false)) {
        reapply_changed_scheme(kept, screen);
        return false;
    }
    adopt_globals(dialog.GetGlobals());
    // From here g holds the accepted values and kept the former ones; the comparisons below rely
    // on that.
    const InstrumentGlobals& g = instrument_globals();
    if (kept.SchemeChanged())
        apply_graph_color_scheme();
    // The screen's appearance is refreshed just for a new language or button text colour; a new
    // scheme alone is handled by the call above.
    if (g.language != kept.language || g.buttonTextColor != kept.buttonTextColor)
        screen.RefreshAppearance();
    settings_store().SaveGlobals();
    refresh_clock_strip();
    // The units may have changed with the settings. They are refreshed before the screen is told,
    // so that it does not read texts and values in the old unit.
    RefreshFreqUnit();
    RefreshSpeedUnit();
    // The layout message and the keyboard backlight concern the soft-key layout alone, and the
    // backlight is sent only when its setting differs from before.
    if (soft_keys()) {
        post_to_main(kLayoutRefreshMessage);
        if (g.keyboardBacklight != kept.keyboardBacklight)
            send_keyboard_backlight(g.keyboardBacklight);
    }
    tell_language_changed(screen);
    return true;
}

bool run_display_tool(Screen& screen) {
    DisplayDlg dialog;
    dialog.Load(instrument_globals(), system_power_management().IsAvailable());
    if (!dialog.DoModal(false))
        return false;
    adopt_globals(dialog.GetGlobals());
    settings_store().SaveGlobals();
    // Sent for either layout, unlike in run_global_settings_tool, which sends it for soft keys
    // alone.
    post_to_main(kLayoutRefreshMessage);
    tell_language_changed(screen);
    return true;
}

bool run_keyboard_tool(Screen& screen) {
    (void)screen;
    // A copy, since adopt_globals replaces the setting it is compared with.
    const bool before = instrument_globals().keyboardBacklight;
    KeyboardDlg dialog;
    dialog.Load(instrument_globals());
    if (!dialog.DoModal(false))
        return false;
    adopt_globals(dialog.GetGlobals());
    const bool after = instrument_globals().keyboardBacklight;
    // Accepting the dialog with the backlight unchanged still returns true, but neither saves nor
    // sends anything.
    if (after != before) {
        settings_store().SaveGlobals();
        send_keyboard_backlight(after);
    }
    return true;
}

bool run_language_tool(Screen& screen) {
    const std::wstring before = instrument_globals().language;
    LanguageDlg dialog;
    dialog.Load(instrument_globals());
    if (!dialog.DoModal(false))
        return false;
    adopt_globals(dialog.GetGlobals());
    // The same language picked again costs nothing: no refresh, no save. For a new one the
    // appearance is refreshed before the screen re-reads its texts.
    if (instrument_globals().language != before) {
        screen.RefreshAppearance();
        settings_store().SaveGlobals();
        tell_language_changed(screen);
    }
    return true;
}

bool run_appearance_tool(Screen& screen) {
    const KeptLook kept(instrument_globals());
    // A reference to the live layout, not a copy: the answers are compared with it further down,
    // before they are saved.
    const LayoutSettings& layout = layout_settings();
    CAppearanceDlg dialog;
    dialog.Load(instrument_globals(), layout.facelift, layout.useRightButtons);
    if (!dialog.DoModal(false)) {
        reapply_changed_scheme(kept, screen);
        return false;
    }
    adopt_globals(dialog.GetGlobals());
    if (kept.SchemeChanged())
        apply_graph_color_scheme();
    // Only the button text colour is compared here, while run_global_settings_tool also looks at
    // the language.
    if (instrument_globals().buttonTextColor != kept.buttonTextColor)
        screen.RefreshAppearance();
    settings_store().SaveGlobals();
    const int32_t style = dialog.GetInterfaceStyle();
    const bool rightButtons = dialog.GetUseRightButtons();
    if (style != layout.facelift || rightButtons != layout.useRightButtons) {
        // The running program keeps its layout; the next start takes the new one.
        settings_store().SaveFacelift(style, rightButtons);
        // The new layout is already saved when the question comes, so No merely puts it off until
        // the next start.
        if (widgets::ask_yes_no(texts::Common().RestartNow, L"") == widgets::kMsgYes) {
            // Set before the close message is posted, so that the request is in place when the
            // window closes.
            restart_requested() = true;
            post_to_main(ui::WM_CLOSE);
        }
    }
    // Runs even after a restart was requested: the close message is only posted, and the screen is
    // still there.
    tell_language_changed(screen);
    return true;
}

bool run_date_time_tool(Screen& screen) {
    (void)screen;
    CDateTimeDialog dialog;
    dialog.Load(instrument_globals());
    if (!dialog.DoModal(false))
        return false;
    // The clock is set before the strip is refreshed; the other way round, the strip would show
    // the old time.
    dialog.SetTime();
    refresh_clock_strip();
    settings_store().SaveGlobals();
    return true;
}

bool run_runup_tool(Screen& screen) {
    RunupGlobalsDlg dialog;
    dialog.Load(runup_global_settings());
    if (!dialog.DoModal(false))
        return false;
    // The settings are replaced before SaveRunupGlobals, which gets no argument and so cannot know
    // the dialog's copy.
    runup_global_settings() = dialog.GetSettings();
    settings_store().SaveRunupGlobals();
    tell_language_changed(screen);
    return true;
}

bool run_speed_check_tool(Screen& screen) {
    (void)screen;
    SpeedCheckParamDlg dialog;
    dialog.Load(speed_check_settings());
    if (!dialog.DoModal(false))
        return false;
    // Again the live record first, then the save; the screen is not told.
    speed_check_settings() = dialog.GetSettings();
    settings_store().SaveSpeedCheck();
    return true;
}

bool edit_shortcuts(std::vector<int32_t>& table, const std::vector<ShortcutChoice>& choices,
                    int slot) {
    // The dialog works on its own copy, so a cancel leaves the table alone. SaveKeyShortcuts is
    // given no table: the caller must pass the program's own, as edit_user_shortcuts does, or the
    // change would not be saved.
    ShortcutsDlg dialog(table, choices, slot);
    if (!dialog.DoModal(false))
        return false;
    table = dialog.GetTable();
    settings_store().SaveKeyShortcuts();
    return true;
}

bool run_trigger_settings_tool() {
    Instrument& inst = instrument();
    // Module 0 stands for all modules, as they share one trigger. Without its setup there is
    // nothing to show, and the function returns false before a dialog opens.
    const r6600::SensorSetupBlock* first = inst.GetModuleSetup(0);
    if (first == nullptr)
        return false;
    CMeasSettingsDialog dialog;
    dialog.Load(first->trigger, r6600::meas_param_limits(), *first);
    if (!dialog.DoModal(false))
        return false;
    // Every module measures with the same trigger: the module count covers the multiplexed
    // modules and the group alike.
    for (uint32_t n = 0; n < inst.moduleCount; ++n) {
        // A module without a setup block is skipped. Module 0 is written here too, as the dialog
        // did not get its block to change.
        if (r6600::SensorSetupBlock* setup = inst.GetModuleSetup(n))
            setup->trigger = dialog.GetSettings();
    }
    settings_store().SaveModuleSettings();
    return true;
}

bool run_graph_properties_tool() {
    ParamsNewDlgTemplate<DefaultGraphRecord> dialog(default_graph_record());
    if (!dialog.DoModal(false))
        return false;
    default_graph_record() = dialog.GetRecord();
    settings_store().SaveSpecSettings();
    // This function is given no screen, so it asks for the current one. With none open, the new
    // default record is still saved.
    if (Screen* screen = current_screen())
        screen->OnGraphSettingsChanged();
    return true;
}

void install_tool_functions() {
    // The first argument is the number under which the menu finds the function. The lambdas drop
    // the bool result, so a cancelled dialog and an accepted one look the same to the menu.
    set_tool_function_action(1, [](Screen& s) { run_global_settings_tool(s); });
    set_tool_function_action(2, [](Screen& s) { run_display_tool(s); });
    set_tool_function_action(3, [](Screen& s) { run_keyboard_tool(s); });
    set_tool_function_action(4, [](Screen& s) { run_language_tool(s); });
    set_tool_function_action(6, [](Screen& s) { run_appearance_tool(s); });
    set_tool_function_action(9, [](Screen& s) { run_date_time_tool(s); });
    // The trigger and graph property functions take no screen, so their lambdas leave the argument
    // unnamed.
    set_tool_function_action(12, [](Screen&) { run_trigger_settings_tool(); });
    set_tool_function_action(13, [](Screen& s) { run_runup_tool(s); });
    set_tool_function_action(14, [](Screen&) { run_graph_properties_tool(); });
    set_tool_function_action(15, [](Screen& s) { run_speed_check_tool(s); });
}
