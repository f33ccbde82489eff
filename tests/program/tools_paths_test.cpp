// The tools menu of the program (MENU): every tool that needs no hardware opens from it and
// closes again; the calculator computes a page.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "calculator/pages/vibrations_layer.h"
#include "dialogs/modal_param_dlg.h"
#include "platform/ini_file.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/window.h"
#include "program/main_paths.h"
#include "system/runup_global_settings.h"
#include "widgets/main_window_link.h"
#include "widgets/smart_num_entry.h"

namespace {

using test::MainPath;
using test::ProgramView;
using test::ProgramWalker;

// Opens the tools menu (MENU, F11) and moves its selection to the entry.
bool select_tool(ProgramWalker& w, const std::wstring& entry) {
    if (!w.Key(ui::vk_f(11)) || !w.WaitForDialog("widgets::MainMenuDialog"))
        return false;
    ProgramView v = w.View();
    for (size_t i = 0; i < 2 * v.menu.size() && v.menuSelected >= 0 &&
                       v.menu[size_t(v.menuSelected)] != entry;
         ++i) {
        if (!w.Key(ui::VK_DOWN))
            return false;
        v = w.View();
    }
    const bool found = v.menuSelected >= 0 && v.menu[size_t(v.menuSelected)] == entry;
    EXPECT_TRUE(found) << "no tool \"" << std::string(entry.begin(), entry.end()) << "\": "
                       << v.Describe();
    return found;
}

// What a tool opens: a dialog of a class, or the rows of a page's list.
struct Opens {
    std::string dialog;              // the dialog's class; empty: none
    std::wstring secondListRow{};    // a row of the screen's second list
    std::wstring popupRow{};         // a row of the screen's pop-up menu
};

bool opened(const ProgramView& v, const Opens& what) {
    auto has = [](const std::vector<std::wstring>& rows, const std::wstring& row) {
        return row.empty() || std::find(rows.begin(), rows.end(), row) != rows.end();
    };
    return v.dialog == what.dialog && has(v.secondList, what.secondListRow) &&
           has(v.popup, what.popupRow) &&
           (what.dialog.empty() ? v.screen == "ScreenLauncher" : true);
}

// ESC until the launcher shows with no dialog over it.
void close_to_launcher(ProgramWalker& w) {
    ProgramView v = w.View();
    for (int i = 0; i < 4 && !(v.screen == "ScreenLauncher" && v.dialog.empty()); ++i) {
        ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
        v = w.View();
    }
    EXPECT_EQ(v.screen, "ScreenLauncher") << v.Describe();
    EXPECT_EQ(v.dialog, "") << v.Describe();
}

// The row of a tool: from the launcher, MENU, the entry, ENTER; the tool opens; ESC closes
// it and the launcher shows again.
MainPath tool_row(const char* name, const wchar_t* entry, Opens what) {
    MainPath row;
    row.name = name;
    row.run = [entry, what](ProgramWalker& w) {
        ASSERT_TRUE(select_tool(w, entry));
        ASSERT_TRUE(w.Key(ui::VK_RETURN));
        ASSERT_TRUE(w.WaitFor([what](const ProgramView& v) { return opened(v, what); },
                              "the tool " + what.dialog));
        close_to_launcher(w);
    };
    return row;
}

// The vibration units page of the calculator, when it shows. UI thread.
VibrationsLayer* vibrations_page() {
    std::vector<ui::Window*> pending{main_window()};
    while (!pending.empty()) {
        ui::Window* w = pending.back();
        pending.pop_back();
        if (w == nullptr || !w->IsWindowVisible())
            continue;
        if (auto* page = dynamic_cast<VibrationsLayer*>(w))
            return page;
        pending.insert(pending.end(), w->Children().begin(), w->Children().end());
    }
    return nullptr;
}

// Types a number into a field of the vibration page: a tap opens its number entry.
void type_into(ProgramWalker& w, smart::NumEntry<double>& (*field)(VibrationsLayer&),
               const std::wstring& number) {
    gfx::Point centre;
    w.OnUi([&] {
        if (VibrationsLayer* page = vibrations_page()) {
            const gfx::Rect r = field(*page).GetWindowRect();
            centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        }
    });
    ASSERT_TRUE(w.Tap(centre));
    ASSERT_TRUE(w.WaitForDialog("widgets::CTextEditDlg"));
    ASSERT_TRUE(w.Type(number));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.WaitForDialog("CalculatorDialog"));
}

double number_of(smart::NumEntry<double>& (*field)(VibrationsLayer&), ProgramWalker& w) {
    double value = -1;
    w.OnUi([&] {
        if (VibrationsLayer* page = vibrations_page())
            value = smart::read_number_text(field(*page).Text()).value_or(-1);
    });
    return value;
}

smart::NumEntry<double>& hz_field(VibrationsLayer& p) { return p.HzRow().number; }
smart::NumEntry<double>& g_field(VibrationsLayer& p) { return p.AmplitudeRow(0).number; }
smart::NumEntry<double>& mm_s_field(VibrationsLayer& p) { return p.AmplitudeRow(3).number; }

// What the tools menu holds on the launcher, in each layout: the main menu dialog's cells
// (soft keys) or the F8 pop-up list (side buttons). Neither offers "Log Off" nor "Update".
void expect_tools_menu(ProgramWalker& w) {
    const bool softKeys = w.Layout() == test::KeyLayout::SoftKeys;
    ASSERT_TRUE(w.Key(ui::vk_f(softKeys ? 11 : 8)));
    ASSERT_TRUE(w.WaitFor(
        [softKeys](const ProgramView& v) {
            return softKeys ? v.dialog == "widgets::MainMenuDialog" : !v.popup.empty();
        },
        "the tools menu"));
    const ProgramView v = w.View();
    const std::vector<std::wstring> expected =
        softKeys ? std::vector<std::wstring>{L"SETTINGS", L"Global Settings", L"Language",
                                             L"Appearance", L"Profiles", L"User Notes list",
                                             L"Date/Time", L"Shortcuts", L"Signal Source",
                                             L"Trigger Settings", L"Runup", L"Graph Properties",
                                             L"Sensors", L"RUN", L"Stethoscope", L"Calculator",
                                             L"Help", L"Screenshot", L"Export All", L"About...",
                                             L"Exit"}
                 : std::vector<std::wstring>{L"Trigger Settings", L"Global Settings",
                                             L"Appearance", L"Runup", L"Graph Properties",
                                             L"Date/Time", L"User Notes list", L"Profiles",
                                             L"About...", L"Help", L"Screenshot",
                                             L"Signal Source = sine80.txt"};
    EXPECT_EQ(softKeys ? v.menu : v.popup, expected) << v.Describe();
    if (!softKeys) {
        // The launcher's own update key: no caption, off.
        for (size_t i = 0; i < v.buttons.size(); ++i)
            EXPECT_NE(v.buttons[i], L"Update") << v.Describe();
    }
    close_to_launcher(w);
}

const int kMenuRows = test::add_main_paths(test::in_both_layouts({
    {"ToolsMenuHoldsWhatItOffers", 0, L"", expect_tools_menu},
}));

const int kRows = test::add_main_paths({
    tool_row("ToolGlobalSettings", L"Global Settings", {"CGlobalSettingsDialog"}),
    tool_row("ToolLanguage", L"Language", {"LanguageDlg"}),
    tool_row("ToolAppearance", L"Appearance", {"CAppearanceDlg"}),
    tool_row("ToolProfiles", L"Profiles", {"", L"Factory"}),
    tool_row("ToolUserNotes", L"User Notes list", {"widgets::MyDialogNotices"}),
    tool_row("ToolDateTime", L"Date/Time", {"CDateTimeDialog"}),
    tool_row("ToolShortcuts", L"Shortcuts", {"ShortcutsDlg"}),
    tool_row("ToolSignalSource", L"Signal Source", {"", L"sine80.txt"}),
    tool_row("ToolTriggerSettings", L"Trigger Settings", {"CMeasSettingsDialog"}),
    tool_row("ToolRunup", L"Runup", {"RunupGlobalsDlg"}),
    tool_row("ToolGraphProperties", L"Graph Properties",
             {"ParamsNewDlgTemplate<DefaultGraphRecord>"}),
    tool_row("ToolSensors", L"Sensors", {"", L"", L"AC 1"}),
    // The stethoscope runs over the page as a screen of its own.
    tool_row("ToolStethoscope", L"Stethoscope", {"ScreenModulStethoscope"}),
    tool_row("ToolCalculator", L"Calculator", {"CalculatorMenuDialog"}),
    tool_row("ToolHelp", L"Help", {"widgets::HtmlDlg"}),
    // The screenshot asks for its file name.
    tool_row("ToolScreenshot", L"Screenshot", {"widgets::CTextEditDlg"}),
    tool_row("ToolAbout", L"About...", {"widgets::AboutDlg"}),
    // Export All copies the projects to the instrument disc under a progress dialog.
    {"ToolExportAll", 0, L"", [](ProgramWalker& w) {
         ASSERT_TRUE(select_tool(w, L"Export All"));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty(); },
                               "the end of the export"));
         EXPECT_TRUE(std::filesystem::exists(w.Work() / "KT9_DISC/KT7analyser/Demo/info"));
     }},
    // The run-up length is stored as typed, also below 0 (the run-up takes that as no
    // limit), and reaches the settings file.
    {"RunupLengthIsStoredAsTyped", 0, L"", [](ProgramWalker& w) {
         ASSERT_TRUE(select_tool(w, L"Runup"));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitForDialog("RunupGlobalsDlg"));
         const auto selected_label = [&w] {
             std::wstring label;
             w.OnUi([&label] {
                 ui::EventLoop* loop = ui::EventLoop::Current();
                 for (ui::WindowHandle h : loop->ModalStack())
                     if (auto* d = dynamic_cast<ModalParamDlg*>(loop->FromHandle(h)))
                         label = d->GetSelectedText();
             });
             return label;
         };
         for (int i = 0; selected_label().rfind(L"Length", 0) != 0; ++i) {
             ASSERT_LT(i, 5) << "no row Length";
             ASSERT_TRUE(w.Key(ui::VK_DOWN));
         }
         ASSERT_TRUE(w.Key(ui::VK_RETURN));  // the options: "undef", "user"
         ASSERT_TRUE(w.Key(ui::VK_DOWN));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitForDialog("widgets::CTextEditDlg"));
         ASSERT_TRUE(w.Type(L"-3"));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitForDialog("RunupGlobalsDlg"));
         ASSERT_TRUE(w.Key(ui::VK_LEFT));  // save
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty(); },
                               "the settings saved"));
         int32_t length = 0;
         w.OnUi([&length] { length = runup_global_settings().length; });
         EXPECT_EQ(length, -3);
         EXPECT_EQ(platform::read_ini_string(L"RUNUP GLOBALS", L"length", L"",
                                             (w.Work() / "data/KT7.cfg").wstring()),
                   L"-3");
     }},
    // The calculator computes its vibration page: 10 g at 80 Hz is 195 mm/s.
    {"CalculatorComputesTheVibrationPage", 0, L"", [](ProgramWalker& w) {
         ASSERT_TRUE(select_tool(w, L"Calculator"));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitForDialog("CalculatorMenuDialog"));
         ProgramView v = w.View();
         for (size_t i = 0; i < v.menu.size() && v.menu[size_t(v.menuSelected)] != L"Vibration Units Converter"; ++i) {
             ASSERT_TRUE(w.Key(ui::VK_DOWN));
             v = w.View();
         }
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitForDialog("CalculatorDialog"));
         type_into(w, hz_field, L"80");
         type_into(w, g_field, L"10");
         EXPECT_NEAR(number_of(hz_field, w), 80.0, 1e-9);
         EXPECT_NEAR(number_of(mm_s_field, w), 195.1, 0.1);
         close_to_launcher(w);
     }},
});

}  // namespace
