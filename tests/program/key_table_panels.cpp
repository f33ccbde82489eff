// The panel modules: motor current, fault source, lubrication and calibration: the key table's walks and rows.

#include "program/key_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/ini_file.h"
#include "shell/screen_modul.h"
#include "shell/screen.h"
#include "support/test_support.h"

namespace key_table {
namespace {

std::vector<Walk> walks() {
    return {
        {"Mca", L"mcsa", {}, kBoth,
         run_steps(
             [](ProgramWalker& w) {
                 ASSERT_TRUE(w.WaitForDialog("widgets::CMsgDlg"));  // the sensors in use
                 ASSERT_TRUE(w.Key(ui::VK_RETURN));
                 ASSERT_TRUE(w.WaitForDialog("CGraphDialog"));  // the settings, as they are
                 ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
                 ASSERT_NO_FATAL_FAILURE(wait_idle_with(w, L"START"));
             },
             [](ProgramWalker& w) {
                 // Busy once the run proper measures (the speed step before it is a run
                 // too). Its one reading ends by itself about a second later, so the run is
                 // paused (SPACE) to hold the state while its keys are read; STOP ends it.
                 test::answer_mca_speed_step(
                     w,
                     [](const ProgramView&) {
                         auto* module = dynamic_cast<ScreenModul*>(ProgramWalker::TopScreen());
                         return module != nullptr && module->IsBusy() &&
                                !module->IsAcquiringSpeed();
                     },
                     "the run proper");
                 ASSERT_TRUE(w.Key(ui::VK_SPACE));
             })},
        {"Tevra", L"tevra", {}, kBoth,
         run_steps(
             [](ProgramWalker& w) {
                 ASSERT_TRUE(w.WaitForDialog("MeasParamsDlg"));
                 ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
                 ASSERT_NO_FATAL_FAILURE(wait_idle_with(w, L"START"));
             },
             [](ProgramWalker& w) {
                 ASSERT_TRUE(w.WaitForDialog("widgets::DlgSelectSpeed"));
                 ASSERT_TRUE(w.Key(ui::VK_RETURN));  // the speed found
             })},
        // The fault-source expert opened with a record as the signal source: its record strip
        // beside the panel.
        {"TevraRecord", L"", with_a_record, kBoth,
         {{"idle",
           [](ProgramWalker& w) {
               ASSERT_TRUE(w.WaitForScreen("ScreenLauncher"));
               ASSERT_NO_FATAL_FAILURE(choose_tool(w, L"Signal Source", L"rec1"));
               ASSERT_NO_FATAL_FAILURE(open_module(w, 8, "ScreenModulTevra"));
               ASSERT_TRUE(w.WaitForDialog("MeasParamsDlg"));
               ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
               ASSERT_NE(test::wait_shown_key(w, L"Record"), 0u);
           }},
          {"strip",
           [](ProgramWalker& w) {
               ASSERT_TRUE(test::press_shown(w, L"Record"));
               ASSERT_TRUE(w.Settle());
           }}}},
        {"Pomur", L"pomur", {}, kBoth,
         [] {
             std::vector<Step> steps = run_steps([](ProgramWalker& w) {
                 ASSERT_TRUE(w.WaitForScreen("ScreenModulPomur"));
                 ASSERT_NO_FATAL_FAILURE(escape_dialogs(w, 3));
                 ASSERT_NO_FATAL_FAILURE(wait_idle_with(w, L"START"));
             });
             // The sensors' menu over the panel (the classic layout's F6).
             steps.push_back({"sensors menu",
                              [](ProgramWalker& w) {
                                  ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Sensors"));
                              },
                              {kSide}});
             return steps;
         }()},
        {"Calibration", L"calib", {}, kBoth,
         run_steps([](ProgramWalker& w) {
             ASSERT_TRUE(w.WaitForDialog("CalibDialog"));
             ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
             ASSERT_TRUE(w.WaitForScreen("ScreenModulCalib"));
             ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty(); },
                                   "the settings closed"));
             ASSERT_TRUE(w.Settle());
         },
                   {}, ui::VK_RETURN, ui::VK_ESCAPE)},
    };
}

std::vector<KeyRow> rows() {
    std::vector<KeyRow> all{

        // The motor-current analysis: START on F2 and ENTER, the views on F3, F4 and F5, the
        // cursor on F7, its settings on F10 (F7 of the classic layout).
        {"Mca", "idle", kSoft,
         join({on(F2, L"START"), on(F4, L"Power Quality", Act::Moves), on(F3, L"Rotor", Act::Moves),
               either(F5, L"Ecc."), off(F6), on(F7, L"Cursor"), on(ENTER, nullptr), off(UP),
               off(DOWN), on(ESC, nullptr)},
              panel_bottom(L"MCSA\nSettings", true, L"MCSA Settings"))},
        {"Mca", "idle", kSide,
         {on(ENTER, L"START"), on(ESC, L"Main\nScreen"), off(F5), on(F6, L"Sensors", Act::Menu),
          on(F7, L"MCSA\nSettings", Act::Dialog), on(F8, L"Global", Act::Menu),
          on(F9, L"Main\nScreen"), on(TAB, L"Power Quality", Act::Moves),
          on(F10, L"Rotor", Act::Moves), either(F2, L"Ecc."), off(F3), off(RIGHT),
          off(LEFT), off(DOWN), off(UP)}},
        {"Mca", "busy", kSoft, join({on(F2, L"STOP"), off(ENTER)}, panel_bottom(nullptr, false))},
        {"Mca", "busy", kSide,
         {on(ESC, L"STOP"), off(ENTER), off(F5), off(F6), off(F7), off(F8), off(F9)}},
        {"Mca", "stopped", kSoft, join({on(F2, L"START"), on(ENTER, nullptr)}, panel_bottom(L"MCSA\nSettings", true, L"MCSA Settings"))},
        {"Mca", "stopped", kSide, {on(ENTER, L"START"), on(ESC, L"Main\nScreen"), on(F9, L"Main\nScreen")}},

        // The fault-source expert: START on F2 and ENTER, F3 to F7 and the arrows off, its
        // settings on F10 (F7).
        {"Tevra", "idle", kSoft,
         join({on(F2, L"START"), off(F3), off(F4), off(F5), off(F6), off(F7), on(ENTER, nullptr),
               off(UP), off(DOWN), off(LEFT), off(RIGHT), on(ESC, nullptr)},
              panel_bottom(L"TEVRA\nSettings", true, L"TEVRA Settings"))},
        {"Tevra", "idle", kSide,
         {on(ENTER, L"START"), on(ESC, L"Main\nScreen"), off(F5), on(F6, L"Sensors", Act::Menu),
          on(F7, L"TEVRA\nSettings", Act::Dialog), on(F8, L"Global", Act::Menu),
          on(F9, L"Main\nScreen"), off(F10), off(TAB), off(F2)}},
        {"Tevra", "busy", kSoft, join({on(F2, L"STOP"), off(ENTER)}, panel_bottom(nullptr, false))},
        {"Tevra", "busy", kSide,
         {on(ESC, L"STOP"), off(ENTER), off(F5), off(F6), off(F7), off(F8), off(F9)}},
        {"Tevra", "stopped", kSoft, join({on(F2, L"START")}, panel_bottom(L"TEVRA\nSettings", true, L"TEVRA Settings"))},
        {"Tevra", "stopped", kSide, {on(ENTER, L"START"), on(ESC, L"Main\nScreen")}},

        // Playing a record: "Record" (F2; F3 of the classic layout) takes the keys to the
        // record strip; START stays on ENTER.
        {"TevraRecord", "idle", kSoft,
         join({on(F2, L"Record"), on(ENTER, nullptr), on(ESC, nullptr)},
              panel_bottom(L"TEVRA\nSettings", true, L"TEVRA Settings"))},
        {"TevraRecord", "idle", kSide,
         {on(F3, L"Record"), on(ENTER, L"START"), on(ESC, L"Main\nScreen"), on(F9, L"Main\nScreen")}},
        // The record strip selected (F3): the strip's arrows, the module's keys beside them.
        {"TevraRecord", "strip", kSide,
         {on(F3, L"Record"), on(ENTER, L"START"), on(ESC, L"Main\nScreen"), off(F10), off(TAB),
          off(F2), on(F6, L"Sensors"), on(F7, L"TEVRA\nSettings"), on(F9, L"Main\nScreen")}},

        // The lubrication module: as the fault-source expert with its own settings key.
        {"Pomur", "idle", kSoft,
         join({on(F2, L"START"), off(F3), off(F4), off(F5), off(F6), off(F7), on(ENTER, nullptr),
               off(UP), off(DOWN), off(LEFT), off(RIGHT), on(ESC, nullptr)},
              panel_bottom(L"Pomur\nSettings", true, L"Pomur Settings"))},
        {"Pomur", "idle", kSide,
         {on(ENTER, L"START"), on(ESC, L"Main\nScreen"), off(F5), on(F6, L"Sensors", Act::Menu),
          on(F7, L"Pomur\nSettings", Act::Dialog), on(F8, L"Global", Act::Menu),
          on(F9, L"Main\nScreen"), off(F10), off(TAB), off(F2)}},
        {"Pomur", "busy", kSoft, join({on(F2, L"STOP"), off(ENTER)}, panel_bottom(nullptr, false))},
        {"Pomur", "busy", kSide,
         {on(ESC, L"STOP"), off(ENTER), off(F5), off(F6), off(F7), off(F8), off(F9)}},
        {"Pomur", "stopped", kSoft, join({on(F2, L"START")}, panel_bottom(L"Pomur\nSettings", true, L"Pomur Settings"))},
        {"Pomur", "stopped", kSide, {on(ENTER, L"START"), on(ESC, L"Main\nScreen")}},
        // A menu over the panel: the menu's buttons, the module's bottom row beside them (F5
        // off: the module has no menu there).
        {"Pomur", "sensors menu", kSide,
         join(side_menu(), {off(F5), on(F6, L"Sensors"), on(F7, L"Pomur\nSettings"),
                            on(F8, L"Global"), on(F9, L"Main\nScreen")})},

        // The calibration: ENTER starts, ESC stops (off while idle), the connection on F2 (F10
        // of the classic layout), its settings on F10 (F7); "Sensors" off.
        {"Calibration", "idle", kSoft,
         join({on(F2, L"Connect"), off(F4), off(F5), off(F6), off(F7), on(ENTER, nullptr),
               off(ESC), off(UP), off(DOWN), off(LEFT), off(RIGHT)},
              panel_bottom(L"Calibration\nSettings", true, L"Calibration Settings"))},
        {"Calibration", "idle", kSide,
         {on(ENTER, L"START"), on(F10, L"Connect"), off(ESC), off(F2), off(F3), off(RIGHT),
          off(LEFT), off(DOWN), off(UP), off(F5), off(F6),
          on(F7, L"Calibration\nSettings", Act::Dialog), on(F8, L"Global", Act::Menu),
          on(F9, L"Main\nScreen")}},
        // ENTER stays on while it runs: it stops the run too.
        {"Calibration", "busy", kSoft,
         join({on(F2, L"Connect"), off(F3), on(ENTER, nullptr), on(ESC, nullptr)},
              panel_bottom(nullptr, false))},
        {"Calibration", "busy", kSide,
         {on(ENTER, L"STOP"), on(F10, L"Connect"), off(TAB), off(ESC), off(F5), off(F6),
          off(F7), off(F8), off(F9)}},
        {"Calibration", "stopped", kSoft, {on(ENTER, nullptr), off(ESC), on(F11, L"MENU")}},
        {"Calibration", "stopped", kSide, {on(ENTER, L"START"), on(F9, L"Main\nScreen")}},
        // The record strip of the fault-source expert selected: the strip's keys (the cursor
        // pair browses it; the arrows have no graph to act on), the module's bottom keys
        // cleared, BACK the way back.
        {"TevraRecord", "strip", kSoft,
         {off(F10), off(F11), off(LEFT), off(RIGHT), on(F8, L"Mute", Act::Toggles, L"Unmute"),
          on(BACK, nullptr)}},
    };
    return all;
}

KEY_TABLE_GROUP(walks, rows);

}  // namespace
}  // namespace key_table
