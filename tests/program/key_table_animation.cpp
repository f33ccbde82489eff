// The deflection shape and the waveform animation: the key table's walks and rows.

#include "program/key_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "animation/screens/screen_modul_zep.h"
#include "animation/zep_manager.h"
#include "animation/zep_window.h"
#include "animation/screens/wav_animation_wnd.h"
#include "graphs/graph_page.h"
#include "modules/screen_modul_project2.h"
#include "shell/meas_status_manager.h"
#include "shell/screen.h"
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

// The same project with a model of two directions, 2 at vertex a and 3 at vertex b, and
// nothing measured.
void modelled_zep_project(const std::filesystem::path& work) {
    ASSERT_NO_FATAL_FAILURE(zep_project_without_model(work));
    test::write_bytes(work / "data" / "KT7zep" / "P" / "mesh",
                      R"({"vertices": [{"id": "a", "x": 0, "y": 0, "z": 0},)"
                      R"( {"id": "b", "x": 1, "y": 0, "z": 0}], "edges": [{"a": "a", "b": "b"}],)"
                      R"( "dirs": [{"id": 2, "vert_id": "a"}, {"id": 3, "vert_id": "b"}]})");
}

// The module opened, its one project opened from the list and its boxes closed.
void open_zep_project(ProgramWalker& w) {
    ASSERT_NO_FATAL_FAILURE(open_module(w, 12, "ScreenModulZEP"));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 1; },
                          "the project listed"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_NO_FATAL_FAILURE(escape_dialogs(w, 3));
}

std::vector<KeyRow> join_rows(std::vector<KeyRow> a, std::vector<KeyRow> b) {
    for (KeyRow& row : b)
        a.push_back(std::move(row));
    return a;
}

ScreenModulZEP* zep_screen() {
    return dynamic_cast<ScreenModulZEP*>(ProgramWalker::TopScreen());
}

// Waits until the deflection shape's screen answers the question (UI thread).
void wait_zep(ProgramWalker& w, std::function<bool(const ScreenModulZEP&)> holds, const char* what) {
    ASSERT_TRUE(w.WaitFor(
        [&holds](const ProgramView&) {
            const ScreenModulZEP* zep = zep_screen();
            return zep != nullptr && holds(*zep);
        },
        what));
}

// "View" pressed until the screen is in the layout (0 the view, 1 the view over the graph,
// 2 the same with the graph taking the keys, 3 the graph alone).
void zep_layout(ProgramWalker& w, int layout) {
    ASSERT_TRUE(test::press_shown(w, L"View"));
    ASSERT_NO_FATAL_FAILURE(wait_zep(
        w, [layout](const ScreenModulZEP& z) { return z.LayoutMode() == layout; }, "the layout"));
}

// The classic layout's TAB (the view's arrow mode, or the graph page's own) pressed n times.
void arrow_mode(ProgramWalker& w, int n) {
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(test::press_shown(w, L"Arrow\nMode"));
}

// The soft-key page the screen shows.
void wait_page(ProgramWalker& w, int page) {
    ASSERT_TRUE(w.WaitFor(
        [page](const ProgramView&) {
            const Screen* s = ProgramWalker::TopScreen();
            return s != nullptr && s->SoftKeyPage() == page;
        },
        "the soft-key page"));
}

// Whether the waveform animation's graph page has yet to draw its keys for a run's data (UI
// thread).
bool wav_keys_pending() {
    auto* module = dynamic_cast<ScreenModulProject2*>(ProgramWalker::TopScreen());
    auto* window = module != nullptr ? dynamic_cast<WavAnimationWnd*>(module->ProjectWindow()) : nullptr;
    return window != nullptr && window->GraphPage() != nullptr && window->GraphPage()->KeyRefreshPending();
}

// A waveform-animation run started; the waveforms of an earlier run, not saved, dropped
// ("No" to saving them first).
void wav_start(ProgramWalker& w) {
    ASSERT_TRUE(test::press_shown(w, L"START"));
    ASSERT_TRUE(w.Settle());
    if (w.View().dialog == "widgets::CMsgDlg") {
        ASSERT_TRUE(test::press_shown(w, L"No"));
    }
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty() && busy(); }, "the run"));
    ASSERT_NE(test::wait_shown_key(w, L"STOP"), 0u);
}

// A run's notice (what the run shows when a board reports a sensor fault), its two answers
// on the keys.
void show_notice(ProgramWalker& w) {
    ASSERT_TRUE(busy());
    w.OnUi([] {
        if (MeasStatusManager* status = MeasStatusManager::Global())
            status->ShowNotice(L"Check the sensor");
    });
    ASSERT_NE(test::wait_shown_key(w, L"Continue"), 0u);
}

// The notice answered by "Continue": it closes and the run's keys come back; STOP then ends
// the run. A run that ends by itself (the deflection shape's averages done) closes its notice
// as it ends.
void continue_and_stop(ProgramWalker& w) {
    if (const uint32_t key = w.View().KeyOf(L"Continue"); key != 0) {
        ASSERT_TRUE(w.Key(key));
    }
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.KeyOf(L"Continue") == 0; },
                          "the notice closed"));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) {
        return !busy() || v.KeyOf(L"STOP") != 0;
    }, "the run's keys"));
    if (busy()) {
        ASSERT_NO_FATAL_FAILURE(stop_run(w));
    }
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.KeyOf(L"START") != 0; }, "START again"));
}

// The list's first project made through its menu and opened, its set-up taking the model
// offered; idle then with the key shown (F2 "START", or "Record" with a record to play).
void new_wav_project(ProgramWalker& w, const std::wstring& idleKey = L"START") {
    ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Project"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));  // "New"
    ASSERT_TRUE(w.WaitForDialog("widgets::CTextEditDlg"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 1; }, "the project listed"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.WaitForDialog("WavAnimationDialog"));
    ASSERT_TRUE(w.Keys({ui::VK_RETURN, ui::VK_RETURN}));
    ASSERT_TRUE(test::press_shown(w, L"Save"));
    ASSERT_NO_FATAL_FAILURE(wait_idle_with(w, idleKey));
}

std::vector<Walk> walks() {
    return {
        {"Zep", L"", test::without_demo_disc, kBoth,
         {{"list",
           [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(open_module(w, 12, "ScreenModulZEP")); }},
          {"list menu", [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Project")); }}}},
        {"ZepProject", L"", modelled_zep_project, kBoth,
         {// The list holding the one project, before it is opened.
          {"list",
           [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(open_module(w, 12, "ScreenModulZEP"));
               ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 1; },
                                     "the project listed"));
           }},
          {"idle",
           [](ProgramWalker& w) {
               ASSERT_TRUE(w.Key(ui::VK_RETURN));
               ASSERT_NO_FATAL_FAILURE(escape_dialogs(w, 3));
               ASSERT_TRUE(w.WaitFor(
                   [](const ProgramView& v) { return v.title == L"P" && v.KeyEnabled(ui::VK_RETURN); },
                   "the project open"));
           }},
          // The classic layout's arrow modes, one TAB each: zoom, move, rotate, the blink and
          // hide toggles on UP and DOWN, then the points again.
          {"arrow mode zoom", [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(arrow_mode(w, 1)); }, {kSide}},
          {"arrow mode move", [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(arrow_mode(w, 1)); }, {kSide}},
          {"arrow mode rotate", [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(arrow_mode(w, 1)); }, {kSide}},
          {"arrow mode toggles", [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(arrow_mode(w, 1)); }, {kSide}},
          {"arrow mode points again", [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(arrow_mode(w, 1)); },
           {kSide}},
          {"sensors menu",
           [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Sensors"));
           },
           {kSide}},
          // The soft keys' second page: the view's zoom, move and rotate pairs; BACK leads
          // back to the first.
          {"view page", [](ProgramWalker& w) { ASSERT_TRUE(test::press_shown(w, L"Zoom")); }, {kSoft}},
          {"view page left",
           [](ProgramWalker& w) {
               ASSERT_TRUE(w.Key(ui::VK_BACK));
               ASSERT_NE(test::wait_shown_key(w, L"Zoom"), 0u);
           },
           {kSoft}},
          // The vertex cursor moved to the other vertex (the soft keys' UP, the classic
          // DOWN): off the selected direction, ENTER selects the cursor's direction.
          {"cursor off the direction",
           [](ProgramWalker& w) {
               if (!w.View().popup.empty()) {  // the sensors menu of the classic layout
                   ASSERT_NO_FATAL_FAILURE(close_menu(w));
               }
               ASSERT_TRUE(w.Key(w.Layout() == kSide ? ui::VK_DOWN : ui::VK_UP));
               ASSERT_NO_FATAL_FAILURE(wait_zep(
                   w, [](const ScreenModulZEP& z) { return z.View()->CursorOffSelection(); },
                   "the cursor off the selected direction"));
           }},
          // ENTER takes the cursor's direction; "View" then shows the graph page below the
          // view (the view keeps the keys), then gives it the keys, then shows it alone.
          {"view over graph",
           [](ProgramWalker& w) {
               ASSERT_TRUE(w.Key(ui::VK_RETURN));
               ASSERT_NO_FATAL_FAILURE(wait_zep(
                   w, [](const ScreenModulZEP& z) { return !z.View()->CursorOffSelection(); },
                   "the cursor's direction selected"));
               ASSERT_NO_FATAL_FAILURE(zep_layout(w, 1));
           }},
          {"graph", [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(zep_layout(w, 2)); }},
          {"graph alone", [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(zep_layout(w, 3)); }},
          // Measuring, before the first result (reached again, from a stopped run, when the
          // result came in before the keys were read).
          {"graph measuring",
           [](ProgramWalker& w) {
               if (busy()) {
                   ASSERT_NO_FATAL_FAILURE(stop_run(w));
               }
               ASSERT_NO_FATAL_FAILURE(start_run(w));
           },
           {},
           [] {
               const ScreenModulZEP* zep = zep_screen();
               return busy() && zep != nullptr && !zep->IsLiveResultComplete();
           }},
          // A notice of the run, its first result coming in beneath it (the graph page then
          // draws its keys again): the notice keeps the keys.
          {"notice",
           [](ProgramWalker& w) {
               // Shown before the graph page has drawn its keys for the run's data (the run
               // started again when they came in first).
               bool before = false;
               for (int i = 0; i < 5 && !before; ++i) {
                   w.OnUi([&before] {
                       ScreenModulZEP* zep = zep_screen();
                       MeasStatusManager* status = MeasStatusManager::Global();
                       before = zep != nullptr && status != nullptr && zep->GraphPage() != nullptr &&
                                zep->GraphPage()->KeyRefreshPending();
                       if (before)
                           status->ShowNotice(L"Check the sensor");
                   });
                   if (!before) {
                       if (busy()) {
                           ASSERT_NO_FATAL_FAILURE(stop_run(w));
                       }
                       ASSERT_NO_FATAL_FAILURE(start_run(w));
                   }
               }
               ASSERT_TRUE(before) << "the notice shown before the run's data";
               ASSERT_NE(test::wait_shown_key(w, L"Continue"), 0u);
               ASSERT_NO_FATAL_FAILURE(wait_zep(
                   w,
                   [](const ScreenModulZEP& z) {
                       return z.IsLiveResultComplete() && !z.GraphPage()->KeyRefreshPending();
                   },
                   "the run's first result"));
               ASSERT_TRUE(w.Settle());
           },
           {}, busy},
          {"graph stopped", continue_and_stop},
          // The graph page's zoom page (F3 of the first; its one graph has no control page).
          {"graph zoom page",
           [](ProgramWalker& w) {
               ASSERT_TRUE(test::press_shown(w, L"Zoom"));
               ASSERT_NO_FATAL_FAILURE(wait_page(w, 2));
           },
           {kSoft}},
          // A second run (from the first page), its first result in: 180° and Save on while
          // it goes on.
          {"graph result",
           [](ProgramWalker& w) {
               if (w.Layout() == kSoft && ProgramWalker::TopScreen()->SoftKeyPage() != 0) {
                   ASSERT_TRUE(w.Key(ui::VK_BACK));
                   ASSERT_NO_FATAL_FAILURE(wait_page(w, 0));
               }
               if (busy()) {
                   ASSERT_NO_FATAL_FAILURE(stop_run(w));
               }
               ASSERT_NO_FATAL_FAILURE(start_run(w));
               ASSERT_NO_FATAL_FAILURE(wait_zep(
                   w, [](const ScreenModulZEP& z) { return z.IsLiveResultComplete(); },
                   "the run's first result"));
               // The keys are drawn again once the graph page has taken the result in.
               if (w.Layout() == kSoft) {
                   ASSERT_NE(test::wait_shown_key(w, L"Save"), 0u);
               }
           },
           {}, busy},
          // Save stores the result under the direction and shows the view alone again;
          // its animation then plays the stored shape.
          {"animating",
           [](ProgramWalker& w) {
               if (busy()) {
                   ASSERT_NO_FATAL_FAILURE(stop_run(w));
               }
               ASSERT_TRUE(test::press_shown(w, L"Save"));
               ASSERT_NO_FATAL_FAILURE(wait_zep(
                   w, [](const ScreenModulZEP& z) { return z.LayoutMode() == 0; }, "the view again"));
               ASSERT_TRUE(test::press_shown(w, L"Start\nAnimation"));
               ASSERT_NO_FATAL_FAILURE(wait_zep(
                   w, [](const ScreenModulZEP& z) { return z.View()->IsAnimating(); },
                   "the animation playing"));
           }},
          // While it plays, TAB leaves out the points and the toggles: zoom, move, rotate,
          // then zoom again.
          {"animating zoom", [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(arrow_mode(w, 1)); }, {kSide}},
          {"animating zoom again", [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(arrow_mode(w, 3)); },
           {kSide}},
          // ESC (the classic "Close Project") back to the list, the project in it.
          {"list again",
           [](ProgramWalker& w) {
               ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
               ASSERT_TRUE(w.WaitFor(
                   [](const ProgramView& v) { return v.list.size() == 1 && v.dialog.empty(); },
                   "the list again"));
           }}}},
        // The deflection shape playing a record: the graph page's strip above its graph.
        {"ZepRecord", L"",
         [](const std::filesystem::path& work) {
             ASSERT_NO_FATAL_FAILURE(modelled_zep_project(work));
             with_a_record(work);
         },
         kBoth,
         {{"graph",
           [](ProgramWalker& w) {
               ASSERT_TRUE(w.WaitForScreen("ScreenLauncher"));
               ASSERT_NO_FATAL_FAILURE(choose_tool(w, L"Signal Source", L"rec1"));
               ASSERT_NO_FATAL_FAILURE(open_zep_project(w));
               ASSERT_NO_FATAL_FAILURE(zep_layout(w, 1));
               ASSERT_NO_FATAL_FAILURE(zep_layout(w, 2));
           }},
          // F2 "Record": the strip's page, the strip selected.
          {"record page",
           [](ProgramWalker& w) {
               ASSERT_TRUE(test::press_shown(w, L"Record"));
               ASSERT_NO_FATAL_FAILURE(wait_page(w, 1));
           },
           {kSoft}}}},
        // The waveform animation playing a record: the graph page's strip above the waveforms.
        {"WavRecord", L"wav animation", [](const std::filesystem::path& work) { with_a_record(work); },
         kBoth,
         {{"project",
           [](ProgramWalker& w) {
               ASSERT_TRUE(w.WaitForScreen("ScreenModulWavAnimation"));
               ASSERT_NO_FATAL_FAILURE(choose_tool(w, L"Signal Source", L"rec1"));
               ASSERT_NO_FATAL_FAILURE(new_wav_project(w, w.Layout() == kSoft ? L"Record" : L"START"));
           }},
          // F2 "Record": the strip's page, the strip selected.
          {"record page",
           [](ProgramWalker& w) {
               ASSERT_TRUE(test::press_shown(w, L"Record"));
               ASSERT_NO_FATAL_FAILURE(wait_page(w, 1));
           },
           {kSoft}}}},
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
          // A run before its first waveform is drawn (reached again, from a stopped run,
          // when the waveform came in before the keys were read).
          {"busy",
           [](ProgramWalker& w) {
               if (!w.View().popup.empty()) {
                   ASSERT_NO_FATAL_FAILURE(close_menu(w));
               }
               if (busy()) {
                   ASSERT_NO_FATAL_FAILURE(stop_run(w));
               }
               ASSERT_NO_FATAL_FAILURE(wav_start(w));
           },
           {},
           [] { return busy() && wav_keys_pending(); }},
          {"notice",
           [](ProgramWalker& w) {
               if (!busy()) {  // the run's one record was done before the keys were read
                   ASSERT_NO_FATAL_FAILURE(wav_start(w));
               }
               ASSERT_NO_FATAL_FAILURE(show_notice(w));
           },
           {}, busy},
          // The run's end with its waveforms drawn: the graph page's zoom and control keys on.
          // (The run ends with its one record, in the same tick as the waveforms are drawn
          // in an optimised build: no state of a run with its waveforms holds long enough to
          // read its keys.)
          {"stopped",
           [](ProgramWalker& w) {
               if (const uint32_t key = w.View().KeyOf(L"Continue"); key != 0) {
                   ASSERT_TRUE(w.Key(key));
               }
               ASSERT_TRUE(w.WaitFor([](const ProgramView& v) {
                   return !wav_keys_pending() && v.KeyOf(L"Continue") == 0;
               }, "the waveforms drawn"));
               ASSERT_NO_FATAL_FAILURE(continue_and_stop(w));
           }},
          // The graph page's zoom page (F3 of the first).
          {"graph zoom page",
           [](ProgramWalker& w) {
               ASSERT_TRUE(test::press_shown(w, L"Zoom"));
               ASSERT_NO_FATAL_FAILURE(wait_page(w, 2));
           },
           {kSoft}},
          // Its animation view: the view's keys, the animation started and stopped by its key.
          {"animation view",
           [](ProgramWalker& w) {
               if (w.Layout() == kSoft) {
                   ASSERT_TRUE(w.Key(ui::VK_BACK));
                   ASSERT_NO_FATAL_FAILURE(wait_page(w, 0));
               }
               ASSERT_TRUE(test::press_shown(w, L"View"));
               ASSERT_NE(test::wait_shown_key(w, L"Start\nAnimation"), 0u);
           }},
          // The view's pages of the soft keys: its zoom, move and rotate pairs (F3), its
          // speed and scale (F4 of the first page, after BACK).
          {"animation zoom page",
           [](ProgramWalker& w) {
               ASSERT_TRUE(test::press_shown(w, L"Zoom"));
               ASSERT_NO_FATAL_FAILURE(wait_page(w, 1));
           },
           {kSoft}},
          {"animation control page",
           [](ProgramWalker& w) {
               ASSERT_TRUE(w.Key(ui::VK_BACK));
               ASSERT_NO_FATAL_FAILURE(wait_page(w, 0));
               ASSERT_TRUE(test::press_shown(w, L"Control"));
               ASSERT_NO_FATAL_FAILURE(wait_page(w, 2));
           },
           {kSoft}},
          // The classic layout's arrow modes of the view, one TAB each: move, rotate, the
          // parameters, then zoom again.
          {"animation move", [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(arrow_mode(w, 1)); }, {kSide}},
          {"animation rotate", [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(arrow_mode(w, 1)); }, {kSide}},
          {"animation parameters", [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(arrow_mode(w, 1)); },
           {kSide}},
          {"animation zoom again", [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(arrow_mode(w, 1)); },
           {kSide}},
          // ESC (from the first page) closes the project: the list, the project in it.
          {"list again",
           [](ProgramWalker& w) {
               if (w.Layout() == kSoft) {
                   ASSERT_TRUE(w.Key(ui::VK_BACK));
                   ASSERT_NO_FATAL_FAILURE(wait_page(w, 0));
               }
               ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
               // Its measured waveforms not saved: "No" leaves them.
               ASSERT_TRUE(w.WaitForDialog("widgets::CMsgDlg"));
               ASSERT_TRUE(test::press_shown(w, L"No"));
               ASSERT_TRUE(w.WaitFor(
                   [](const ProgramView& v) { return v.list.size() == 1 && v.dialog.empty(); },
                   "the list again"));
           }}}},
    };
}

// --- The deflection shape's rows ----------------------------------------------------------

// The soft keys' bottom row of a project open and idle: "View" (the layouts), the user
// shortcut (none set: off), the settings and the main menu.
std::vector<Key> zep_soft_bottom() {
    return {on(F8, L"View"), off(F9), titled_dialog(F10, L"ZEP\nSettings", L"ZEP Settings"),
            on(F11, L"MENU", Act::Dialog)};
}
// The side buttons' bottom row of a project open and idle.
std::vector<Key> zep_side_bottom() {
    return {on(F5, L"View"), on(F6, L"Sensors", Act::Menu),
            on(F7, L"ZEP\nSettings", Act::Dialog, L"ZEP Settings"), on(F8, L"Global", Act::Menu),
            on(F9, L"Close\nProject")};
}

// The view's first soft-key page: Fit, the animation, the direction entry, the two toggles
// and the page of pairs (F7, so TAB has a page to go to); the arrows walk the model (LEFT
// and RIGHT only while the cursor is on the selected direction's vertex).
std::vector<Key> zep_view_soft(bool onDirection, const wchar_t* animation) {
    return join(zep_soft_bottom(),
                {on(F2, L"Fit"), on(F3, animation),
                 on(F4, L"Enter\nDirection", Act::Dialog),
                 on(F5, L"Blink\nOn", Act::Toggles, L"Blink\nOff"),
                 on(F6, L"Hide\nOn", Act::Toggles, L"Hide\nOff"), on(F7, L"Zoom"), on(ENTER, nullptr),
                 on(ESC, nullptr), on(UP, nullptr), on(DOWN, nullptr),
                 onDirection ? on(LEFT, nullptr) : off(LEFT), onDirection ? on(RIGHT, nullptr) : off(RIGHT),
                 off(BACK), on(TAB, nullptr), on(HOME, nullptr)});
}

// The view's side buttons by arrow mode: ENTER "START" ("OK" while the cursor is off the
// selected direction), ESC closes the project, Fit, the arrow mode, the animation and the
// direction entry; the arrows by the mode.
std::vector<Key> zep_view_side(const wchar_t* enter, const wchar_t* animation, std::vector<Key> arrows) {
    return join(join(zep_side_bottom(),
                     {on(ENTER, enter), on(ESC, L"Close\nProject"), on(F10, L"Fit"),
                      on(TAB, L"Arrow\nMode"), on(F2, animation), on(F3, L"Enter\nDirection")}),
                arrows);
}
std::vector<Key> arrows_all() {
    return {on(UP, kPicture), on(DOWN, kPicture), on(LEFT, kPicture), on(RIGHT, kPicture)};
}
std::vector<Key> arrows_up_down() {
    return {on(UP, kPicture), on(DOWN, kPicture), off(LEFT), off(RIGHT)};
}

// The graph page holding the soft keys, its first page: its own keys (START on F2 while no
// run, STOP during one; Zoom once it has a result to zoom, with TAB to its page; Control off,
// its one graph has nothing to control; Graph Properties on F7; LEFT and RIGHT the result's
// cursor) with the live result's 180° and Save on F5 and F6 in place of the page's spectral
// window and Max/Min, on once the result is complete; the bottom row as on the view.
std::vector<Key> zep_graph_soft(bool measuring, bool result) {
    std::vector<Key> keys{measuring ? on(F2, L"STOP") : on(F2, L"START"),
                          result ? on(F3, L"Zoom") : off(F3, L"Zoom"),
                          // One graph: nothing to control.
                          off(F4, L"Control"),
                          result && !measuring ? on(F5, L"180°\nOn", Act::Toggles, L"180°\nOff")
                                               : result ? on(F5, L"180°\nOn") : off(F5, L"180°\nOn"),
                          result ? on(F6, L"Save") : off(F6, L"Save"),
                          on(F7, L"Graph\nProperties"),
                          on(ENTER, nullptr), on(ESC, nullptr),
                          // One graph on the page: no other to select.
                          off(UP), off(DOWN), off(BACK)};
    if (measuring)
        return join(keys, {on(F8, L"View"), off(F9), off(F10, L"ZEP\nSettings"), off(F11, L"MENU"),
                           result ? on(TAB, nullptr) : off(TAB), off(HOME),
                           result ? either(LEFT, nullptr) : off(LEFT),
                           result ? either(RIGHT, nullptr) : off(RIGHT)});
    return join(join(keys, zep_soft_bottom()),
                {result ? on(TAB, nullptr) : off(TAB), on(HOME, nullptr),
                 result ? either(LEFT, nullptr) : off(LEFT), result ? either(RIGHT, nullptr) : off(RIGHT)});
}

// The graph page holding the side buttons: its own buttons, ENTER "START", ESC the 180°
// toggle and F2 "Save" once the live result is complete; the bottom row as on the view.
std::vector<Key> zep_graph_side(bool result) {
    return join(zep_side_bottom(),
                {on(ENTER, L"START"),
                 result ? on(ESC, L"180°\nOn", Act::Toggles, L"180°\nOff") : off(ESC),
                 result ? on(F2, L"Save") : off(F2), on(F3, L"Graph\nProperties"), on(F10, nullptr),
                 off(TAB), either(UP, nullptr), either(DOWN, nullptr), either(LEFT, nullptr),
                 either(RIGHT, nullptr)});
}

// The list's menu key, its title in the message bar while it is open.
Key zep_list_menu() {
    Key k = titled_menu(F5, L"Project", L"Project");
    k.what = L"New";
    return k;
}

// The project list: its menu (F5), ENTER opening the selected project, no page keys; one
// row at most here, so nothing to move to. No project open: no settings; MENU on F11.
std::vector<Key> zep_list_soft(bool rows) {
    return {zep_list_menu(), on(F11, L"MENU", Act::Dialog), rows ? on(ENTER, nullptr) : off(ENTER),
            off(F2, L"Properties"), off(F3), off(F4), off(F6, L"Page\nUp"), off(F7, L"Page\nDown"),
            off(F8), off(F9), off(F10, L"ZEP\nSettings"), on(ESC, nullptr), off(UP), off(DOWN),
            off(LEFT), off(RIGHT), off(BACK), off(TAB), on(HOME, nullptr)};
}
std::vector<Key> zep_list_side(bool rows) {
    return join(side_list(L"Project"),
                {rows ? on(ENTER, L"OK") : off(ENTER), on(ESC, L"Main\nScreen"), off(F2), off(F3),
                 off(F10), off(TAB), off(UP), off(DOWN), off(LEFT), off(RIGHT)});
}

// A run's notice: its two answers alone, "Continue" (ENTER) and "Stop\nMeas" (ESC).
std::vector<Key> notice_soft() {
    return {on(F2, L"Continue"), on(F3, L"Stop\nMeas"), on(ENTER, nullptr), on(ESC, nullptr), rest_off()};
}
std::vector<Key> notice_side() {
    return {on(ENTER, L"Continue"), on(ESC, L"Stop\nMeas"), rest_off()};
}

std::vector<KeyRow> zep_rows() {
    return {
        // The deflection shape with a project open, its view taking the keys.
        {"ZepProject", "idle", kSoft, zep_view_soft(true, L"Start\nAnimation")},
        {"ZepProject", "idle", kSide,
         zep_view_side(L"START", L"Start\nAnimation", arrows_all()), Hints{L"Direction", L"Point"}},
        {"ZepProject", "arrow mode zoom", kSide,
         zep_view_side(L"START", L"Start\nAnimation", arrows_up_down()), Hints{L"Zoom"}},
        {"ZepProject", "arrow mode move", kSide,
         zep_view_side(L"START", L"Start\nAnimation", arrows_all()), Hints{L"Move", L"Move"}},
        {"ZepProject", "arrow mode rotate", kSide,
         zep_view_side(L"START", L"Start\nAnimation", arrows_all()),
         Hints{L"Rotate", L"Rotate"}},
        {"ZepProject", "arrow mode toggles", kSide,
         zep_view_side(L"START", L"Start\nAnimation",
                       {off(LEFT), off(RIGHT), on(UP, L"Blink\nOn", Act::Toggles, L"Blink\nOff"),
                        on(DOWN, L"Hide\nOn", Act::Toggles, L"Hide\nOff")}),
         kNoHints},
        {"ZepProject", "arrow mode points again", kSide,
         zep_view_side(L"START", L"Start\nAnimation", arrows_all()), Hints{L"Direction", L"Point"}},
        // A menu over the view: its standard buttons, the bottom row as on the view.
        {"ZepProject", "sensors menu", kSide,
         join(side_menu(), {on(F5, L"View"), on(F6, L"Sensors"), on(F7, L"ZEP\nSettings"),
                            on(F8, L"Global"), on(F9, L"Close\nProject")})},
        {"ZepProject", "view page", kSoft,
         {pair_key(F2, L"Zoom", On::Yes), pair_key(F3, L"Zoom", On::Yes),
          pair_key(F4, L"Move", On::Yes), pair_key(F5, L"Move", On::Yes),
          pair_key(F6, L"Rotate", On::Yes), pair_key(F7, L"Rotate", On::Yes),
          pair_key(F8, L"Move", On::Yes), pair_key(F9, L"Move", On::Yes),
          pair_key(F10, L"Rotate", On::Yes), pair_key(F11, L"Rotate", On::Yes), on(ENTER, nullptr),
          on(ESC, nullptr), on(UP, nullptr), on(DOWN, nullptr), on(LEFT, nullptr), on(RIGHT, nullptr),
          on(BACK, nullptr), on(TAB, nullptr), on(HOME, nullptr)}},
        {"ZepProject", "view page left", kSoft, zep_view_soft(true, L"Start\nAnimation")},
        // The cursor on another vertex: LEFT and RIGHT off, the classic ENTER "OK" and no
        // direction hint.
        {"ZepProject", "cursor off the direction", kSoft, zep_view_soft(false, L"Start\nAnimation")},
        {"ZepProject", "cursor off the direction", kSide,
         zep_view_side(L"OK", L"Start\nAnimation", {on(UP, kPicture), on(DOWN, kPicture), off(LEFT), off(RIGHT)}),
         Hints{L"Point"}},
        // The graph page shown below the view, which keeps the keys.
        {"ZepProject", "view over graph", kSoft, zep_view_soft(true, L"Start\nAnimation")},
        {"ZepProject", "view over graph", kSide,
         zep_view_side(L"START", L"Start\nAnimation", arrows_all()), Hints{L"Direction", L"Point"}},
        // The graph page taking the keys, below the view and alone: nothing measured yet.
        {"ZepProject", "graph", kSoft, zep_graph_soft(false, false)},
        {"ZepProject", "graph", kSide, zep_graph_side(false)},
        {"ZepProject", "graph alone", kSoft, zep_graph_soft(false, false)},
        {"ZepProject", "graph alone", kSide, zep_graph_side(false)},
        // Measuring there: STOP (F2; ESC of the classic layout), "View" the bottom row's only
        // key; the live result's keys once its first result is in.
        {"ZepProject", "graph measuring", kSoft, zep_graph_soft(true, false)},
        {"ZepProject", "graph measuring", kSide,
         {off(ENTER), on(ESC, L"STOP"), on(F5, L"View"), off(F6), off(F7), off(F8), off(F9),
          off(F2), on(F3, L"Graph\nProperties"), on(F10, nullptr), off(TAB), off(UP), off(DOWN),
          either(LEFT, nullptr), either(RIGHT, nullptr)}},
        {"ZepProject", "graph result", kSoft, zep_graph_soft(true, true)},
        {"ZepProject", "graph result", kSide,
         {off(ENTER), on(ESC, L"STOP"), on(F5, L"View"), off(F6), off(F7), off(F8), off(F9),
          off(F2), on(F3, L"Graph\nProperties"), on(F10, nullptr), off(TAB), either(UP, nullptr),
          either(DOWN, nullptr), either(LEFT, nullptr), either(RIGHT, nullptr)}},
        {"ZepProject", "notice", kSoft, notice_soft()},
        {"ZepProject", "notice", kSide, notice_side()},
        {"ZepProject", "graph stopped", kSoft, zep_graph_soft(false, true)},
        {"ZepProject", "graph stopped", kSide, zep_graph_side(true)},
        // The graph page's zoom page: its four pairs on F2 to F9, F10 and F11 cleared; the
        // live result's keys belong to the first page.
        // The result at its full view: each axis zooms in, not out, and there is nothing to
        // move.
        {"ZepProject", "graph zoom page", kSoft,
         {pair_key(F2, L"Zoom X", On::No), pair_key(F3, L"Zoom X", On::Yes),
          pair_key(F4, L"Zoom Y", On::Yes), pair_key(F5, L"Zoom Y", On::No),
          pair_key(F6, L"Move Y", On::No), pair_key(F7, L"Move Y", On::No),
          pair_key(F8, L"Move X", On::No), pair_key(F9, L"Move X", On::No), off(F10), off(F11),
          on(ENTER, nullptr), on(ESC, nullptr), off(UP), off(DOWN), either(LEFT, nullptr),
          either(RIGHT, nullptr), on(BACK, nullptr), on(TAB, nullptr), on(HOME, nullptr)}},
        // Playing a record, the graph page taking the keys: F2 "Record" leads to the strip's
        // page (START is ENTER's), so TAB has a page to go to; there the strip's keys: its
        // cursor (at the record's start, nothing before it), its channels, no volume on a
        // strip, the speaker's mute; nothing measured yet, the live result's keys off.
        {"ZepRecord", "graph", kSoft,
         join(zep_soft_bottom(),
              {on(F2, L"Record"), off(F3, L"Zoom"), off(F4, L"Control"), off(F5, L"180°\nOn"),
               off(F6, L"Save"), on(F7, L"Graph\nProperties"), on(ENTER, nullptr), on(ESC, nullptr),
               off(UP), off(DOWN), off(LEFT), off(RIGHT), off(BACK), on(TAB, nullptr), on(HOME, nullptr)})},
        {"ZepRecord", "record page", kSoft,
         {pair_key(F2, L"Cursor", On::No), pair_key(F3, L"Cursor", On::Yes),
          pair_key(F4, L"Channel", On::Either), pair_key(F5, L"Channel", On::Either), off(F6), off(F7),
          on(F8, nullptr), off(F9), off(F10), off(F11), on(ENTER, nullptr), on(ESC, nullptr), off(UP),
          off(DOWN), off(LEFT), off(RIGHT), on(BACK, nullptr), on(TAB, nullptr), on(HOME, nullptr)}},
        // The classic layout: the graph page's buttons take the strip's arrows (no graph
        // properties meanwhile), ENTER "START", the live result's keys off.
        {"ZepRecord", "graph", kSide,
         join(zep_side_bottom(),
              {on(ENTER, L"START"), off(ESC), off(F2), off(F3), on(F10, nullptr), on(TAB, L"Arrow\nMode"),
               either(UP, nullptr), either(DOWN, nullptr), either(LEFT, nullptr), either(RIGHT, nullptr)})},
        // The stored shape playing: its key reads "Stop\nAnimation"; the classic TAB leaves
        // out the points and the toggles.
        {"ZepProject", "animating", kSoft, zep_view_soft(true, L"Stop\nAnimation")},
        {"ZepProject", "animating", kSide,
         zep_view_side(L"START", L"Stop\nAnimation", arrows_all()), Hints{L"Direction", L"Point"}},
        {"ZepProject", "animating zoom", kSide,
         zep_view_side(L"START", L"Stop\nAnimation", arrows_up_down()), Hints{L"Zoom"}},
        {"ZepProject", "animating zoom again", kSide,
         zep_view_side(L"START", L"Stop\nAnimation", arrows_up_down()), Hints{L"Zoom"}},

        // Without a model the view's keys are off (soft keys with their captions); ESC
        // closes the project, the bottom row stays.
        {"ZepNoModel", "no model", kSoft,
         join(zep_soft_bottom(),
              {off(F2, L"Fit"), off(F3, L"Start\nAnimation"), off(F4, L"Enter\nDirection"),
               off(F5, L"Blink\nOn"), off(F6, L"Hide\nOn"), off(F7, L"Zoom"), off(ENTER), off(UP),
               off(DOWN), off(LEFT), off(RIGHT), on(ESC, nullptr), off(BACK), off(TAB),
               on(HOME, nullptr)})},
        {"ZepNoModel", "no model", kSide,
         join(zep_side_bottom(),
              {off(ENTER), on(ESC, L"Close\nProject"), off(F10), off(TAB), off(F2), off(F3), off(UP),
               off(DOWN), off(LEFT), off(RIGHT)}),
         kNoHints},

        // The project list (no project yet, then the one project) and its menu.
        {"Zep", "list", kSoft, zep_list_soft(false)},
        {"Zep", "list", kSide, zep_list_side(false)},
        {"ZepProject", "list", kSoft, zep_list_soft(true)},
        {"ZepProject", "list", kSide, zep_list_side(true)},
        {"ZepProject", "list again", kSoft, zep_list_soft(true)},
        {"ZepProject", "list again", kSide, zep_list_side(true)},
        {"Zep", "list menu", kSoft,
         join(soft_menu(), {off(F8, L"View"), off(F9), off(F10, L"ZEP\nSettings"),
                            on(F11, L"MENU"), off(BACK), off(TAB)}),
         Hints{L"Project"}},
        {"Zep", "list menu", kSide,
         join(side_menu(), {off(F5), on(F6, L"Sensors"), off(F7), on(F8, L"Global"),
                            on(F9, L"Main\nScreen")})},
    };
}

// --- The waveform animation's rows -------------------------------------------------------

// The soft keys' bottom row of an open project: its menu on F8, "View" on F10 (the
// window's), the user shortcut (none set: off) and MENU on F11; all off during a run.
std::vector<Key> wav_soft_bottom(bool idle) {
    if (!idle)
        return {off(F8, L"Project"), off(F9), off(F10, L"View"), off(F11, L"MENU")};
    return {titled_menu(F8, L"Project", L"Project"), off(F9), on(F10, L"View"),
            on(F11, L"MENU", Act::Dialog)};
}
// The side buttons' bottom row of an open project, all off during a run.
std::vector<Key> wav_side_bottom(bool idle) {
    if (!idle)
        return {off(F5), off(F6), off(F7), off(F8), off(F9)};
    return {on(F5, L"Project", Act::Menu), on(F6, L"Sensors", Act::Menu), on(F7, L"View"),
            on(F8, L"Global", Act::Menu), on(F9, L"Close\nProject")};
}

// The graph page of the recorded waveforms holding the soft keys (its first page): START
// (STOP during a run) on F2; Zoom once a waveform is drawn (nothing to zoom before), then
// with TAB to its page; no control or spectral-window page for the time waveforms; Max/Min
// (the page holds a graph per direction) and the graph's properties; DOWN to the next graph,
// LEFT and RIGHT the drawn waveform's cursor.
std::vector<Key> wav_graph_soft(bool idle, bool drawn) {
    return join(wav_soft_bottom(idle),
                {idle ? on(F2, L"START") : on(F2, L"STOP"), drawn ? on(F3, L"Zoom") : off(F3, L"Zoom"),
                 off(F4, L"Control"), off(F5, L"Spectral\nWindow"), on(F6, L"Graph\nMax/Min"),
                 on(F7, L"Graph\nProperties"), on(ENTER, nullptr), on(ESC, nullptr), off(UP),
                 on(DOWN, nullptr), drawn ? either(LEFT, nullptr) : off(LEFT),
                 drawn ? either(RIGHT, nullptr) : off(RIGHT), off(BACK),
                 drawn ? on(TAB, nullptr) : off(TAB), idle ? on(HOME, nullptr) : off(HOME)});
}
// The same page holding the side buttons: its own buttons (the arrow modes once a waveform is
// drawn), the module's ENTER and ESC.
std::vector<Key> wav_graph_side(bool idle, bool drawn) {
    return join(wav_side_bottom(idle),
                {idle ? on(ENTER, L"START") : off(ENTER), on(ESC, idle ? L"Close" : L"STOP"),
                 on(F2, L"Graph\nMax/Min"), on(F3, L"Graph\nProperties"), on(F10, nullptr),
                 drawn ? on(TAB, L"Arrow\nMode") : off(TAB), off(UP), on(DOWN, nullptr),
                 drawn ? either(LEFT, nullptr) : off(LEFT), drawn ? either(RIGHT, nullptr) : off(RIGHT)});
}

// The animation view's side buttons by its arrow mode: Fit, the arrow mode, the animation,
// F3 off; UP and DOWN always, LEFT and RIGHT but in the zoom mode; the module's ENTER and
// ESC and the bottom row.
std::vector<Key> wav_view_side(bool leftRight) {
    return join(wav_side_bottom(true),
                {on(ENTER, L"START"), on(ESC, L"Close"), on(F10, L"Fit"), on(TAB, L"Arrow\nMode"),
                 on(F2, L"Start\nAnimation", Act::Toggles, L"Stop\nAnimation"), off(F3), on(UP, kPicture),
                 on(DOWN, kPicture), leftRight ? on(LEFT, kPicture) : off(LEFT),
                 leftRight ? on(RIGHT, kPicture) : off(RIGHT)});
}

// The project list: its menu on F8, ENTER opening the selected project, its page keys; Find
// and the multiple choice need two rows (one at most here).
std::vector<Key> wav_list_soft(bool rows) {
    return join(soft_list(L"Project", rows, F8),
                {off(F2, L"Properties"), off(F3, L"Find"), off(F4, L"Multi\noff"), off(F5),
                 on(F6, L"Page\nUp"), on(F7, L"Page\nDown"), off(F9), off(F10), on(ESC, nullptr), off(UP),
                 off(DOWN), off(LEFT), off(RIGHT), off(BACK), off(TAB), on(HOME, nullptr)});
}
std::vector<Key> wav_list_side(bool rows) {
    return join(side_list(L"Project"),
                {rows ? on(ENTER, L"OK") : off(ENTER), on(ESC, L"Main\nScreen"), off(F2), off(F3),
                 off(F10), off(TAB), off(UP), off(DOWN), off(LEFT), off(RIGHT)});
}

std::vector<KeyRow> wav_rows() {
    return {
        // Playing a record: F2 "Record" leads to the strip's page (START is ENTER's), so TAB
        // has a page to go to; the strip's keys there: its cursor (at the record's start,
        // nothing before it), its channels, no volume on a strip, the speaker's mute.
        {"WavRecord", "project", kSoft,
         join(wav_soft_bottom(true),
              {on(F2, L"Record"), off(F3, L"Zoom"), off(F4, L"Control"), off(F5, L"Spectral\nWindow"),
               on(F6, L"Graph\nMax/Min"), on(F7, L"Graph\nProperties"), on(ENTER, nullptr),
               on(ESC, nullptr), off(UP), on(DOWN, nullptr), off(LEFT), off(RIGHT), off(BACK),
               on(TAB, nullptr), on(HOME, nullptr)})},
        {"WavRecord", "record page", kSoft,
         {pair_key(F2, L"Cursor", On::No), pair_key(F3, L"Cursor", On::Yes),
          pair_key(F4, L"Channel", On::Either), pair_key(F5, L"Channel", On::Either), off(F6), off(F7),
          on(F8, nullptr), off(F9), off(F10), off(F11), on(ENTER, nullptr), on(ESC, nullptr), off(UP),
          on(DOWN, nullptr), off(LEFT), off(RIGHT), on(BACK, nullptr), on(TAB, nullptr),
          on(HOME, nullptr)}},
        // The classic layout: the graph page's buttons take the strip's arrows (no Max/Min or
        // graph properties meanwhile), the module's ENTER and ESC.
        {"WavRecord", "project", kSide,
         join(wav_side_bottom(true),
              {on(ENTER, L"START"), on(ESC, L"Close"), off(F2), off(F3), on(F10, nullptr),
               on(TAB, L"Arrow\nMode"), either(UP, nullptr), either(DOWN, nullptr),
               either(LEFT, nullptr), either(RIGHT, nullptr)})},

        // A project open on its graph page.
        {"WavAnimation", "project", kSoft, wav_graph_soft(true, false)},
        {"WavAnimation", "project", kSide, wav_graph_side(true, false), Hints{L"Select"}},
        {"WavAnimation", "menu", kSoft,
         join(soft_menu(), {on(F8, L"Project"), off(F9), on(F10, L"View"),
                            on(F11, L"MENU"), off(BACK), off(TAB)}),
         Hints{L"Project"}},
        {"WavAnimation", "menu", kSide,
         join(side_menu(), {on(F5, L"Project"), on(F6, L"Sensors"), on(F7, L"View"), on(F8, L"Global"),
                            on(F9, L"Close\nProject")})},
        {"WavAnimation", "busy", kSoft, wav_graph_soft(false, false)},
        {"WavAnimation", "busy", kSide, wav_graph_side(false, false)},
        {"WavAnimation", "notice", kSoft, notice_soft()},
        {"WavAnimation", "notice", kSide, notice_side()},
        {"WavAnimation", "stopped", kSoft, wav_graph_soft(true, true)},
        {"WavAnimation", "stopped", kSide, wav_graph_side(true, true)},
        // The graph page's zoom page: its four pairs on F2 to F9 (each axis zooms in, not
        // out, at the full view, and there is nothing to move), F10 and F11 cleared.
        {"WavAnimation", "graph zoom page", kSoft,
         {pair_key(F2, L"Zoom X", On::No), pair_key(F3, L"Zoom X", On::Yes),
          pair_key(F4, L"Zoom Y", On::Yes), pair_key(F5, L"Zoom Y", On::No),
          pair_key(F6, L"Move Y", On::No), pair_key(F7, L"Move Y", On::No),
          pair_key(F8, L"Move X", On::No), pair_key(F9, L"Move X", On::No), off(F10), off(F11),
          on(ENTER, nullptr), on(ESC, nullptr), off(UP), on(DOWN, nullptr), either(LEFT, nullptr),
          either(RIGHT, nullptr), on(BACK, nullptr), on(TAB, nullptr), on(HOME, nullptr)}},
        // The animation view, its first soft-key page: F2 is the module's START (its run and
        // a played record's strip come before the view's Fit, which the classic layout keeps
        // on F10); Zoom and Control lead to the view's pages; the animation's key; F6 and F7
        // cleared; the arrows are the view's only in the classic layout.
        {"WavAnimation", "animation view", kSoft,
         join(wav_soft_bottom(true),
              {on(F2, L"START"), on(F3, L"Zoom"), on(F4, L"Control"),
               on(F5, L"Start\nAnimation", Act::Toggles, L"Stop\nAnimation"), off(F6), off(F7),
               on(ENTER, nullptr), on(ESC, nullptr), off(UP), off(DOWN), off(LEFT), off(RIGHT), off(BACK),
               on(TAB, nullptr), on(HOME, nullptr)})},
        {"WavAnimation", "animation view", kSide, wav_view_side(false), Hints{L"Zoom"}},
        // Its zoom page: the zoom, move and rotate pairs over all ten keys.
        {"WavAnimation", "animation zoom page", kSoft,
         {pair_key(F2, L"Zoom", On::Yes), pair_key(F3, L"Zoom", On::Yes),
          pair_key(F4, L"Move", On::Yes), pair_key(F5, L"Move", On::Yes),
          pair_key(F6, L"Rotate", On::Yes), pair_key(F7, L"Rotate", On::Yes),
          pair_key(F8, L"Move", On::Yes), pair_key(F9, L"Move", On::Yes),
          pair_key(F10, L"Rotate", On::Yes), pair_key(F11, L"Rotate", On::Yes), on(ENTER, nullptr),
          on(ESC, nullptr), off(UP), off(DOWN), off(LEFT), off(RIGHT), on(BACK, nullptr),
          on(TAB, nullptr), on(HOME, nullptr)}},
        // Its control page: the speed and scale pairs; the window's menu and "View" stay; the
        // module's own keys stand on the first page only, so F9 and F11 are off.
        {"WavAnimation", "animation control page", kSoft,
         {pair_key(F2, L"Speed", On::Yes), pair_key(F3, L"Speed", On::Yes),
          pair_key(F4, L"Scale", On::Yes), pair_key(F5, L"Scale", On::Yes), off(F6), off(F7),
          on(F8, L"Project"), off(F9), on(F10, L"View"), off(F11), on(ENTER, nullptr),
          on(ESC, nullptr), off(UP), off(DOWN), off(LEFT), off(RIGHT), on(BACK, nullptr),
          on(TAB, nullptr), on(HOME, nullptr)}},
        {"WavAnimation", "animation move", kSide, wav_view_side(true), Hints{L"Move", L"Move"}},
        {"WavAnimation", "animation rotate", kSide, wav_view_side(true), Hints{L"Rotate", L"Rotate"}},
        {"WavAnimation", "animation parameters", kSide, wav_view_side(true), Hints{L"Speed", L"Scale"}},
        {"WavAnimation", "animation zoom again", kSide, wav_view_side(false), Hints{L"Zoom"}},

        // The project list (no project yet, then the one project) and its menu on F8 (the
        // classic F5).
        {"WavAnimation", "list", kSoft, wav_list_soft(false)},
        {"WavAnimation", "list", kSide, wav_list_side(false)},
        {"WavAnimation", "list again", kSoft, wav_list_soft(true)},
        {"WavAnimation", "list again", kSide, wav_list_side(true)},
        {"WavAnimation", "list menu", kSoft,
         join(soft_menu(), {on(F8, L"Project"), off(F9), off(F10), on(F11, L"MENU"),
                            off(BACK), off(TAB)}),
         Hints{L"Project"}},
        {"WavAnimation", "list menu", kSide,
         join(side_menu(), {on(F5, L"Project"), on(F6, L"Sensors"), off(F7), on(F8, L"Global"),
                            on(F9, L"Main\nScreen")})},
    };
}

std::vector<KeyRow> rows() {
    return join_rows(zep_rows(), wav_rows());
}

KEY_TABLE_GROUP(walks, rows);

}  // namespace
}  // namespace key_table
