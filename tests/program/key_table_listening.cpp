// The launcher, the stethoscope, the ultrasound and the self test: the key table's walks and rows.

#include "program/key_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/ini_file.h"
#include "support/test_support.h"

namespace key_table {
namespace {

std::vector<Walk> walks() {
    return {
        {"Launcher", L"", {}, kBoth,
         {{"idle", [](ProgramWalker& w) { ASSERT_TRUE(w.WaitForScreen("ScreenLauncher")); }},
          {"sensors menu",
           [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Sensors")); },
           {kSide}}}},
        {"Stethoscope", L"stethoscope", {}, kBoth,
         [] {
             std::vector<Step> steps = run_steps([](ProgramWalker& w) {
                 ASSERT_TRUE(w.WaitForScreen("ScreenModulStethoscope"));
                 ASSERT_NO_FATAL_FAILURE(wait_idle_with(w, L"START"));
             });
             steps.push_back({"volume page",
                              [](ProgramWalker& w) {
                                  ASSERT_TRUE(test::press_shown(w, L"Volume"));
                                  ASSERT_NE(test::wait_shown_key(w, L"Mute"), 0u);
                              },
                              {kSoft}});
             steps.push_back({"volume page left",
                              [](ProgramWalker& w) {
                                  ASSERT_TRUE(w.Key(ui::VK_BACK));
                                  ASSERT_NE(test::wait_shown_key(w, L"Volume"), 0u);
                              },
                              {kSoft}});
             return steps;
         }()},
        // In stereo the side key is on, also while listening, and under the Global menu.
        {"StethoscopeStereo", L"stethoscope",
         [](const std::filesystem::path& work) {
             platform::write_ini_string(L"STETHOSCOPE", L"stereo", L"1",
                                        test::wide(work / "data/KT7.cfg"));
         },
         kBoth,
         [] {
             std::vector<Step> steps = run_steps([](ProgramWalker& w) {
                 ASSERT_TRUE(w.WaitForScreen("ScreenModulStethoscope"));
                 ASSERT_NO_FATAL_FAILURE(wait_idle_with(w, L"START"));
             });
             steps.push_back({"menu",
                              [](ProgramWalker& w) {
                                  ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Global"));
                              },
                              {kSide}});
             return steps;
         }()},
        {"Ultrasound", L"ultrasound", {}, kBoth,
         run_steps([](ProgramWalker& w) {
             ASSERT_TRUE(w.WaitForDialog("widgets::CMsgDlg"));  // the sensor in use
             ASSERT_TRUE(w.Key(ui::VK_RETURN));
             ASSERT_TRUE(w.WaitForScreen("ScreenModulUltrasound"));
             ASSERT_NO_FATAL_FAILURE(wait_idle_with(w, L"START"));
         })},
        {"SelfTest", L"tests", {}, kBoth,
         {{"idle",
           [](ProgramWalker& w) {
               ASSERT_TRUE(w.WaitForScreen("ScreenModulTests"));
               ASSERT_NO_FATAL_FAILURE(wait_idle_with(w, L"START"));
           }},
          {"running", start_run},
          {"second page",
           [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(stop_run(w));
               ASSERT_TRUE(test::press_shown(w, L"NEXT"));
               ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.StatusHas(L"Test 2 / "); },
                                     "the second page"));
           }}}},
    };
}

std::vector<KeyRow> rows() {
    std::vector<KeyRow> all{
        // The launcher: the arrows move the focus between the icons, ENTER opens one;
        // soft keys: MENU on F11, ESC off; side buttons: ENTER "OK", ESC off, "Sensors",
        // "Global", "Exit", F7 and F2 off.
        {"Launcher", "idle", kSoft,
         {on(ENTER, nullptr), on(RIGHT, nullptr, Act::Moves), on(LEFT, nullptr, Act::Moves),
          off(ESC), on(F11, L"MENU", Act::Dialog)}},
        {"Launcher", "idle", kSide,
         {on(ENTER, L"OK"), on(RIGHT, kPicture, Act::Moves), on(LEFT, kPicture, Act::Moves),
          on(DOWN, kPicture, Act::Moves), on(UP, kPicture, Act::Moves), off(F10), off(TAB),
          on(F5, L""),
          off(ESC), off(F2), off(F7), on(F6, L"Sensors", Act::Menu),
          on(F8, L"Global", Act::Menu), on(F9, L"Exit")}},
        // The sensors menu open over it: its rows take the arrows, ENTER "OK" and ESC
        // "Cancel"; the launcher's own paging and remote keys are off.
        {"Launcher", "sensors menu", kSide,
         {on(ENTER, L"OK"), on(ESC, L"Cancel"), on(UP, kPicture), on(DOWN, kPicture),
          off(LEFT), off(RIGHT), off(F10), off(TAB), off(F2), off(F3), on(F6, L"Sensors"),
          on(F9, L"Exit")}},

        // The stethoscope: START on F2 and ENTER, the loudness on UP and DOWN (LEFT and RIGHT
        // in the classic layout, UP its mute), the channels on F3 to F6 (F10, TAB, ESC, F2),
        // the side of the stereo output on F8 (F5), its settings on F10 (F7).
        {"Stethoscope", "idle", kSoft,
         {on(F2, L"START"), on(F3, L"AC 1"), on(F7, L"Volume"), on(ENTER, nullptr),
          on(UP, nullptr), on(DOWN, nullptr), off(LEFT), off(RIGHT), on(ESC, nullptr),
          titled_dialog(F10, L"Playback\nSettings", L"Playback Settings"),
          on(F11, L"MENU", Act::Dialog)}},
        {"Stethoscope", "idle", kSide,
         {on(ENTER, L"START"), on(F10, L"AC 1"), on(F6, L"L2"),
          on(F7, L"Playback\nSettings", Act::Dialog, L"Playback Settings"),
          on(F8, L"Global", Act::Menu), on(F9, L"Main\nScreen"), on(LEFT, nullptr),
          on(RIGHT, nullptr), off(DOWN), on(UP, L"Mute", Act::Toggles, L"Unmute"), off(F3)}},
        {"Stethoscope", "busy", kSoft,
         {on(F2, L"STOP"), off(ENTER), on(ESC, nullptr),
          titled_dialog(F10, L"Playback\nSettings", L"Playback Settings"), off(F11),
          off(F9)}},
        {"Stethoscope", "busy", kSide,
         {on(ENTER, L"STOP"), off(F6),
          on(F7, L"Playback\nSettings", Act::Dialog, L"Playback Settings"), off(F8), off(F9)}},
        // Its volume page: the mute on F8, F10 and F11 empty, BACK to the first page.
        {"Stethoscope", "volume page", kSoft,
         {on(F8, L"Mute", Act::Toggles, L"Unmute"), off(F10), off(F11), on(BACK, nullptr), on(ENTER, nullptr)}},
        {"Stethoscope", "volume page left", kSoft,
         {on(F2, L"START"), on(F7, L"Volume"), on(F10, L"Playback\nSettings"), off(BACK)}},
        {"Stethoscope", "stopped", kSoft, {on(F2, L"START"), on(ENTER, nullptr), on(F11, L"MENU")}},
        {"Stethoscope", "stopped", kSide, {on(ENTER, L"START"), on(F9, L"Main\nScreen")}},

        {"StethoscopeStereo", "idle", kSoft,
         {on(F8, L"Left /\nRight", Act::Moves), on(F10, L"Playback\nSettings")}},
        {"StethoscopeStereo", "idle", kSide,
         {on(F5, L"Left /\nRight", Act::Moves), on(F7, L"Playback\nSettings")}},
        {"StethoscopeStereo", "busy", kSoft,
         {on(F2, L"STOP"), on(F8, L"Left /\nRight"), on(F10, L"Playback\nSettings")}},
        {"StethoscopeStereo", "busy", kSide,
         {on(ENTER, L"STOP"), on(F5, L"Left /\nRight"), off(F6),
          on(F7, L"Playback\nSettings"), off(F8), off(F9)}},
        {"StethoscopeStereo", "menu", kSide,
         join(side_menu(), {on(F5, L"Left /\nRight"), on(F6, L"L2"),
                            on(F7, L"Playback\nSettings"), on(F8, L"Global")})},

        // The ultrasound: START on F2 and ENTER, its settings on F10 (F7), the mute on F8 (UP).
        {"Ultrasound", "idle", kSoft,
         {on(F2, L"START"), on(ENTER, nullptr), off(UP), off(DOWN), off(LEFT), off(RIGHT),
          on(ESC, nullptr), on(F8, L"Mute", Act::Toggles, L"Unmute"),
          titled_dialog(F10, L"Ultrasound\nSettings", L"Ultrasound Settings"),
          on(F11, L"MENU", Act::Dialog)}},
        {"Ultrasound", "idle", kSide,
         {on(ENTER, L"START"), on(ESC, L"Main\nScreen"), off(F5), on(F6, L"L2"),
          on(F7, L"Ultrasound\nSettings", Act::Dialog, L"Ultrasound Settings"),
          on(F8, L"Global", Act::Menu), on(F9, L"Main\nScreen"), off(TAB), off(DOWN),
          on(UP, L"Mute", Act::Toggles, L"Unmute"), off(F3)}},
        {"Ultrasound", "busy", kSoft,
         {on(F2, L"STOP"), on(F3, L"Auto\nScale"), off(ENTER), off(F10), off(F11)}},
        {"Ultrasound", "busy", kSide,
         {on(ENTER, L"STOP"), on(F2, L"Auto\nScale"), off(ESC), off(F5), off(F6), off(F7),
          off(F8), off(F9)}},
        {"Ultrasound", "stopped", kSoft, {on(F2, L"START"), either(F3, L"Auto\nScale"), on(ENTER, nullptr)}},
        {"Ultrasound", "stopped", kSide, {on(ENTER, L"START"), on(ESC, L"Main\nScreen")}},

        // The self test's first page (the ICP supply of each input, and of all): its page
        // keys, START (ENTER), NEXT to the next page, PREV off on the first.
        {"SelfTest", "idle", kSoft,
         {on(F2, L"AC 1"), on(F3, L"AC 2"), on(F4, L"AC 3"), on(F5, L"AC 4"), on(F6, L"ALL"),
          on(F7, L"START"), off(F8), on(F9, L"NEXT"), on(F11, L"Main\nScreen"),
          on(ENTER, nullptr), off(ESC)}},
        {"SelfTest", "idle", kSide,
         {on(F10, L"AC 1"), on(TAB, L"AC 2"), on(ESC, L"AC 3"), on(F2, L"AC 4"), on(F3, L"ALL"),
          on(ENTER, L"START"), off(F5), on(F6, L"NEXT"), off(F7), off(F8),
          on(F9, L"Main\nScreen"), off(RIGHT), off(LEFT), off(DOWN), off(UP)}},
        {"SelfTest", "second page", kSoft,
         {on(F8, L"PREV"), on(F9, L"NEXT"), on(F7, L"START"), on(ENTER, nullptr)}},
        {"SelfTest", "second page", kSide,
         {on(F5, L"PREV"), on(F6, L"NEXT"), on(ENTER, L"START"), on(F9, L"Main\nScreen")}},
        // While a page runs: STOP (ENTER, and ESC of the soft keys); the pages and the way
        // out are off.
        {"SelfTest", "running", kSoft,
         {on(F7, L"STOP"), on(ENTER, nullptr), on(ESC, nullptr), off(F8, L"PREV"),
          off(F9, L"NEXT"), off(F10), off(F11)}},
        {"SelfTest", "running", kSide,
         {on(ENTER, L"STOP"), off(F5), off(F6), off(F7), off(F8), off(F9)}},
    };
    return all;
}

KEY_TABLE_GROUP(walks, rows);

}  // namespace
}  // namespace key_table
