// The deflection shape and the waveform animation: the key table's walks and rows.

#include "program/key_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "animation/screens/screen_modul_zep.h"
#include "animation/zep_manager.h"
#include "support/test_support.h"

namespace key_table {
namespace {

// Project P of the deflection shape as the list's New makes it, the only project of its
// list: no model, and none on the disc to import.
void zep_project_without_model(const std::filesystem::path& work) {
    test::without_demo_disc(work);
    const std::filesystem::path root = work / "data" / "KT7zep";
    std::filesystem::create_directories(root);
    zep::Manager manager(test::wide(root), L"KT7zep");
    ASSERT_EQ(manager.Create(L"P"), r6600::NoError);
}

// The same project with a model of one direction and nothing measured.
void modelled_zep_project(const std::filesystem::path& work) {
    ASSERT_NO_FATAL_FAILURE(zep_project_without_model(work));
    test::write_bytes(work / "data" / "KT7zep" / "P" / "mesh", R"({"dirs": [{"id": 2}]})");
}

// The module opened, its one project opened from the list and its boxes closed.
void open_zep_project(ProgramWalker& w) {
    ASSERT_NO_FATAL_FAILURE(open_module(w, 12, "ScreenModulZEP"));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 1; },
                          "the project listed"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_NO_FATAL_FAILURE(escape_dialogs(w, 3));
}

// A list's first project made through its menu and opened: the waveform animation's set-up
// takes the model offered, the advanced balancer's its settings and units as they are.
void new_wav_project(ProgramWalker& w) {
    ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Project"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));  // "New"
    ASSERT_TRUE(w.WaitForDialog("widgets::CTextEditDlg"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 1; }, "the project listed"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.WaitForDialog("WavAnimationDialog"));
    ASSERT_TRUE(w.Keys({ui::VK_RETURN, ui::VK_RETURN}));
    ASSERT_TRUE(test::press_shown(w, L"Save"));
    ASSERT_NO_FATAL_FAILURE(wait_idle_with(w, L"START"));
}

std::vector<Walk> walks() {
    return {
        {"Zep", L"", test::without_demo_disc, kBoth,
         {{"list",
           [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(open_module(w, 12, "ScreenModulZEP")); }},
          {"list menu", [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Project")); }}}},
        {"ZepProject", L"", modelled_zep_project, kBoth,
         {{"idle",
           [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(open_zep_project(w));
               ASSERT_TRUE(w.WaitFor(
                   [](const ProgramView& v) { return v.title == L"P" && v.KeyEnabled(ui::VK_RETURN); },
                   "the project open"));
           }},
          // The classic layout's arrow modes, one TAB each: zoom, then (three more) the blink
          // and hide toggles on UP and DOWN.
          {"arrow mode zoom", [](ProgramWalker& w) { ASSERT_TRUE(test::press_shown(w, L"Arrow\nMode")); },
           {kSide}},
          {"arrow mode toggles",
           [](ProgramWalker& w) {
               for (int i = 0; i < 3; ++i)
                   ASSERT_TRUE(test::press_shown(w, L"Arrow\nMode"));
           },
           {kSide}},
          // One TAB more from the toggles: the points again, UP and DOWN with their arrows.
          {"arrow mode points again",
           [](ProgramWalker& w) { ASSERT_TRUE(test::press_shown(w, L"Arrow\nMode")); }, {kSide}},
          {"sensors menu", [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Sensors")); },
           {kSide}},
          // The soft keys' second page: the view's zoom, move and rotate pairs.
          {"view page", [](ProgramWalker& w) { ASSERT_TRUE(test::press_shown(w, L"Zoom")); }, {kSoft}},
          {"view page left",
           [](ProgramWalker& w) {
               ASSERT_TRUE(w.Key(ui::VK_BACK));
               ASSERT_NE(test::wait_shown_key(w, L"Zoom"), 0u);
           },
           {kSoft}},
          // The graph page taking the keys (the third layout: "View" twice), then a run
          // measured there.
          {"graph",
           [](ProgramWalker& w) {
               if (!w.View().popup.empty()) {  // the sensors menu of the classic layout
                   ASSERT_NO_FATAL_FAILURE(close_menu(w));
               }
               for (int i = 0; i < 2; ++i)
                   ASSERT_TRUE(test::press_shown(w, L"View"));
               ASSERT_TRUE(w.WaitFor(
                   [](const ProgramView&) {
                       auto* zep = dynamic_cast<ScreenModulZEP*>(ProgramWalker::TopScreen());
                       return zep != nullptr && zep->IsGraphActive();
                   },
                   "the graph page taking the keys"));
           }},
          {"graph measuring", [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(start_run(w)); }, {},
           busy}}},
        {"ZepNoModel", L"", zep_project_without_model, kBoth,
         {{"no model",
           [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(open_zep_project(w));
               ASSERT_TRUE(w.WaitFor(
                   [](const ProgramView& v) { return v.title == L"P" && v.StatusHas(L"No model"); },
                   "the project open without a model"));
           }}}},
        {"WavAnimation", L"wav animation", {}, kBoth,
         {{"list", [](ProgramWalker& w) { ASSERT_TRUE(w.WaitForScreen("ScreenModulWavAnimation")); }},
          {"list menu", [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Project")); }},
          {"project",
           [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(close_menu(w));
               ASSERT_NO_FATAL_FAILURE(new_wav_project(w));
           }},
          {"menu", [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Project")); }},
          {"busy",
           [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(close_menu(w));
               ASSERT_NO_FATAL_FAILURE(start_run(w));
           }},
          {"stopped", stop_run},
          // Its animation view: the view's keys, the animation started and stopped by its key.
          {"animation view",
           [](ProgramWalker& w) {
               ASSERT_TRUE(test::press_shown(w, L"View"));
               ASSERT_NE(test::wait_shown_key(w, L"Start\nAnimation"), 0u);
           },
           {kSoft}}}},
    };
}

std::vector<KeyRow> rows() {
    std::vector<KeyRow> all{
        // The deflection shape with a project open: ENTER measures, "View" on F8 (F5), its
        // settings on F10 (F7), ESC closes the project.
        {"ZepProject", "idle", kSoft,
         {on(F2, L"Fit"), on(F3, L"Start\nAnimation"),
          on(F4, L"Enter\nDirection"), on(F5, L"Blink\nOn", Act::Toggles, L"Blink\nOff"),
          on(F6, L"Hide\nOn", Act::Toggles, L"Hide\nOff"), on(F7, L"Zoom"), on(UP, nullptr),
          on(DOWN, nullptr), on(ENTER, nullptr), on(ESC, nullptr), on(F8, L"View"),
          titled_dialog(F10, L"ZEP\nSettings", L"ZEP Settings"), on(F11, L"MENU", Act::Dialog)}},
        {"ZepProject", "idle", kSide,
         {on(ENTER, L"START"), on(ESC, L"Close\nProject"), on(F10, L"Fit"),
          on(TAB, L"Arrow\nMode"), on(F2, L"Start\nAnimation"),
          on(F3, L"Enter\nDirection"),
          on(UP, kPicture), on(DOWN, kPicture), on(LEFT, kPicture), on(RIGHT, kPicture),
          on(F5, L"View"), on(F6, L"Sensors", Act::Menu), on(F7, L"ZEP\nSettings", Act::Dialog, L"ZEP Settings"),
          on(F8, L"Global", Act::Menu), on(F9, L"Close\nProject")}},

        {"ZepProject", "arrow mode zoom", kSide,
         {on(TAB, L"Arrow\nMode"), off(LEFT), off(RIGHT), on(UP, kPicture), on(DOWN, kPicture),
          on(ENTER, L"START")}},
        {"ZepProject", "arrow mode toggles", kSide,
         {on(TAB, L"Arrow\nMode"), off(LEFT), off(RIGHT),
          on(UP, L"Blink\nOn", Act::Toggles, L"Blink\nOff"),
          on(DOWN, L"Hide\nOn", Act::Toggles, L"Hide\nOff")}},
        {"ZepProject", "arrow mode points again", kSide,
         {on(UP, kPicture), on(DOWN, kPicture), on(LEFT, kPicture), on(RIGHT, kPicture)}},
        // A menu over the view: its standard buttons, the bottom row as on the view.
        {"ZepProject", "sensors menu", kSide,
         join(side_menu(), {on(F5, L"View"), on(F9, L"Close\nProject")})},
        {"ZepProject", "view page", kSoft,
         {pair_key(F2, L"Zoom", On::Yes), pair_key(F3, L"Zoom", On::Yes),
          pair_key(F4, L"Move", On::Yes), pair_key(F5, L"Move", On::Yes),
          pair_key(F6, L"Rotate", On::Yes), pair_key(F7, L"Rotate", On::Yes),
          pair_key(F8, L"Move", On::Yes), pair_key(F9, L"Move", On::Yes),
          pair_key(F10, L"Rotate", On::Yes), pair_key(F11, L"Rotate", On::Yes), on(BACK, nullptr)}},
        {"ZepProject", "view page left", kSoft, {on(F2, L"Fit"), on(F7, L"Zoom"), off(BACK)}},
        // The graph page holding the keys: its own (START on F2), the live result's 180° and
        // Save off while there is none (on ESC and F2 of the classic layout), the bottom row
        // as on the view.
        {"ZepProject", "graph", kSoft,
         {on(F2, L"START"), off(F5, L"180°\nOn"), off(F6, L"Save"), on(F8, L"View"),
          on(F10, L"ZEP\nSettings"), on(F11, L"MENU"), on(ENTER, nullptr), on(ESC, nullptr)}},
        {"ZepProject", "graph", kSide,
         {on(ENTER, L"START"), off(ESC), off(F2), on(F5, L"View"), on(F6, L"Sensors"),
          on(F7, L"ZEP\nSettings"), on(F8, L"Global"), on(F9, L"Close\nProject")}},
        // Measuring there: STOP (F2; ESC of the classic layout), "View" the bottom row's only
        // key.
        {"ZepProject", "graph measuring", kSoft,
         {on(F2, L"STOP"), on(ESC, nullptr), on(F8, L"View"), off(F9), off(F10), off(F11)}},
        {"ZepProject", "graph measuring", kSide,
         {off(ENTER), on(ESC, L"STOP"), on(F5, L"View"), off(F6), off(F7), off(F8), off(F9)}},

        // Without a model the view's keys are off (soft keys with their captions); ESC
        // closes the project, the bottom row stays.
        {"ZepNoModel", "no model", kSoft,
         {off(F2, L"Fit"), off(F3, L"Start\nAnimation"), off(F4, L"Enter\nDirection"),
          off(F5, L"Blink\nOn"), off(F6, L"Hide\nOn"), off(F7, L"Zoom"), off(ENTER), off(UP),
          off(DOWN), off(LEFT), off(RIGHT), on(ESC, nullptr), on(F8, L"View"),
          on(F10, L"ZEP\nSettings"), on(F11, L"MENU")}},
        {"ZepNoModel", "no model", kSide,
         {off(ENTER), on(ESC, L"Close\nProject"), off(F10), off(TAB), off(F2), off(F3), off(UP),
          off(DOWN), off(LEFT), off(RIGHT), on(F5, L"View"), on(F7, L"ZEP\nSettings"),
          on(F9, L"Close\nProject")}},

        // A waveform-animation project open: START on F2 (ENTER), the project's menu on F8
        // (F5), "View" on F10 (F7); ESC "Close" (STOP while it measures).
        {"WavAnimation", "project", kSoft,
         {on(F2, L"START"), on(F8, L"Project", Act::Menu), on(F10, L"View"),
          on(F11, L"MENU", Act::Dialog)}},
        {"WavAnimation", "project", kSide,
         {on(ENTER, L"START"), on(ESC, L"Close"), on(F5, L"Project", Act::Menu),
          on(F6, L"Sensors", Act::Menu), on(F7, L"View"), on(F8, L"Global", Act::Menu),
          on(F9, L"Close\nProject")}},
        {"WavAnimation", "menu", kSoft,
         join(soft_menu(), {on(F8, L"Project"), on(F10, L"View"), on(F11, L"MENU")})},
        {"WavAnimation", "menu", kSide, side_menu()},
        {"WavAnimation", "busy", kSoft, {on(F2, L"STOP"), off(F8), off(F10), off(F11)}},
        {"WavAnimation", "busy", kSide,
         {on(ESC, L"STOP"), off(ENTER), off(F5), off(F6), off(F7), off(F8), off(F9)}},
        {"WavAnimation", "stopped", kSoft, {on(F2, L"START"), on(F8, L"Project"), on(F11, L"MENU")}},
        {"WavAnimation", "stopped", kSide, {on(ENTER, L"START"), on(ESC, L"Close")}},
        {"WavAnimation", "animation view", kSoft,
         {on(F5, L"Start\nAnimation", Act::Toggles, L"Stop\nAnimation"), on(F8, L"Project"),
          on(F10, L"View"), on(F11, L"MENU")}},

        // The project lists of the deflection shape, the waveform animation and the advanced
        // balancer, and their menus.
        {"Zep", "list", kSoft, soft_list(L"Project", false)},
        {"Zep", "list", kSide, side_list(L"Project")},
        {"Zep", "list menu", kSoft, soft_menu()},
        {"Zep", "list menu", kSide, side_menu()},
        {"WavAnimation", "list", kSoft,
         join(soft_list(L"Project", false, F8), {off(F3, L"Find"), off(F4, L"Multi\noff")})},
        {"WavAnimation", "list", kSide, side_list(L"Project")},
        {"WavAnimation", "list menu", kSoft, soft_menu()},
        {"WavAnimation", "list menu", kSide, side_menu()},
        {"Zep", "list", kSoft, {titled_menu(F5, L"Project", L"Project")}},
    };
    return all;
}

KEY_TABLE_GROUP(walks, rows);

}  // namespace
}  // namespace key_table
