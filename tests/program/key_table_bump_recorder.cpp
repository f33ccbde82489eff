// The bump test and the recorder: the key table's walks and rows.

#include "program/key_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dialogs/modal_param_dlg.h"
#include "graphs/graph_display.h"
#include "graphs/graph_spectrum.h"
#include "graphs/layer_wnd_rec_preview_all.h"
#include "modules/screen_modul_bump.h"
#include "modules/screen_modul_recorder.h"
#include "platform/code_page.h"
#include "platform/ui/event_loop.h"
#include "program/main_paths.h"
#include "support/test_support.h"
#include "system/gui/text_measure.h"

namespace key_table {
namespace {

ScreenModulBumpTest* bump() {
    return dynamic_cast<ScreenModulBumpTest*>(ProgramWalker::TopScreen());
}

bool graph_view() {
    return bump() != nullptr && bump()->InGraphView();
}

// The run's keys: the classic layout's START and STOP; the soft keys' ENTER and ESC (the
// values view names neither, the graph view names START on F2 while idle).
void press_start(ProgramWalker& w) {
    if (w.Layout() == kSide) {
        ASSERT_TRUE(test::press_shown(w, L"START"));
    } else {
        ASSERT_TRUE(w.Key(ui::VK_RETURN));
    }
}
void press_stop(ProgramWalker& w) {
    if (w.Layout() == kSide) {
        ASSERT_TRUE(test::press_shown(w, L"STOP"));
    } else {
        ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
    }
}

// The bump test idle in its values view, after its settings (closed by ESC).
void open_bump_test(ProgramWalker& w) {
    ASSERT_NO_FATAL_FAILURE(open_module(w, 11, "ScreenModulBumpTest"));
    ASSERT_TRUE(w.WaitForDialog("BumpTestDialog"));
    ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty() && !busy(); },
                          "the module idle"));
    ASSERT_TRUE(w.Settle());
}

// The trigger setting (a run until the first peak, then its stop), which goes on into the
// measurement in the graph view.
void set_trigger(ProgramWalker& w) {
    ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return !busy(); }, "no run"));
    ASSERT_NO_FATAL_FAILURE(press_start(w));
    ASSERT_TRUE(w.WaitFor(
        [](const ProgramView&) { return bump() != nullptr && bump()->TriggerReading().value > 0; },
        "the peak of the trigger setting"));
    ASSERT_NO_FATAL_FAILURE(press_stop(w));
    ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return graph_view(); }, "the graph view"));
}

// The trigger setting, the measurement it starts, its end with a complete result.
void measure_bump_test(ProgramWalker& w) {
    auto exportOn = [](const ProgramView& v) {
        const uint32_t key = v.KeyOf(L"Export");
        return key != 0 && v.KeyEnabled(key);
    };
    bool graphView = false;
    w.OnUi([&] { graphView = graph_view(); });
    if (!graphView) {
        ASSERT_NO_FATAL_FAILURE(set_trigger(w));
    }
    bool running = false;
    w.OnUi([&running] { running = busy(); });
    if (!running && !exportOn(w.View())) {
        ASSERT_NO_FATAL_FAILURE(press_start(w));
    }
    ASSERT_TRUE(w.WaitFor([&exportOn](const ProgramView& v) { return exportOn(v) && !busy(); },
                          "a complete result"));
    ASSERT_TRUE(w.Settle());
}

// The values view's soft keys: the record strip's keys over the module's bottom row (idle:
// ENTER starts; busy: ENTER off, ESC stops).
std::vector<Key> values_view_soft(bool idle) {
    return {pair_key(F2, L"Cursor", On::No), pair_key(F3, L"Cursor", On::No),
            pair_key(F4, L"Channel", On::No), pair_key(F5, L"Channel", On::No),
            off(F6, nullptr), off(F7, nullptr),  // the volume pair
            on(F8, L"Mute", Act::Toggles, L"Unmute"), idle ? on(ENTER, nullptr) : off(ENTER),
            on(ESC, nullptr), idle ? on(HOME, nullptr) : off(HOME), rest_off()};
}
// The values view's side buttons without a record strip (no hint lines).
std::vector<Key> values_view_side(bool idle) {
    if (!idle)
        return {on(ENTER, L"STOP"), on(ESC, L"New\nTest"), rest_off()};
    return {on(ENTER, L"START"), on(ESC, L"New\nTest", Act::Dialog), on(F6, L"Sensors", Act::Menu),
            on(F8, L"Global", Act::Menu), on(F9, L"Main\nScreen"), rest_off()};
}

// The record list's menu key (F5 "Project"): the menu, its first row "New", its title.
Key project_menu() {
    Key k = titled_menu(F5, L"Project", L"Project");
    k.what = L"New";
    return k;
}

// A record's preview, first page: the selection's "Length" pair, "Zoom" (the zoom page),
// "Save\nSelection\nAs" (a part of the record selected), "Properties", the bottom row; the
// arrows move the selection (on while it can move that way). `moves`: whether the selection
// can move and change length both ways.
std::vector<Key> preview_soft(On moves) {
    return {pair_key(F2, L"Length", moves), pair_key(F3, L"Length", moves), on(F4, L"Zoom"),
            Key{F6, L"Save\nSelection\nAs", moves}, on(F7, L"Properties", Act::Dialog),
            off(F9, nullptr), titled_dialog(F10, L"Recorder", L"Record Settings"),
            on(F11, L"MENU"), on(ENTER, nullptr), on(ESC, nullptr), Key{UP, nullptr, moves},
            Key{LEFT, nullptr, moves}, Key{RIGHT, nullptr, moves}, Key{DOWN, nullptr, moves},
            on(TAB, nullptr), on(HOME, nullptr), rest_off()};
}
// The preview in the classic layout: its own buttons (TAB its arrow mode, F2 saving the
// selection, the arrows), ESC "Close\nProject", ENTER "START", F3 "Properties".
std::vector<Key> preview_side(On moves) {
    // An arrow that is off draws no picture.
    const wchar_t* arrow = moves == On::Yes ? kPicture : nullptr;
    return {on(ENTER, L"START"), on(ESC, L"Close\nProject"), on(F3, L"Properties", Act::Dialog),
            on(F6, L"L2"), on(F7, L"Recorder"), on(F8, L"Global", Act::Menu),
            on(F9, L"Close\nProject"), on(TAB, L"Arrow\nMode"),
            Key{F2, L"Save\nSelection\nAs", moves}, Key{UP, arrow, moves},
            Key{LEFT, arrow, moves}, Key{RIGHT, arrow, moves}, Key{DOWN, arrow, moves},
            rest_off()};
}

// The record strip's arrow buttons (classic layout): UP and DOWN its channel, LEFT and
// RIGHT its cursor as far as it can scroll.
std::vector<Key> strip_side() {
    return {on(UP, kPicture), on(DOWN, kPicture), either(LEFT, nullptr), either(RIGHT, nullptr)};
}

// The preview's zoom page (its "Zoom" key, gone from the page it leads to).
// The recorder's preview shown with its overview computed: while the player's worker still
// computes it, the preview refuses a change of its view, so a zoom key pressed then is lost.
void wait_preview_idle(ProgramWalker& w) {
    ASSERT_TRUE(w.WaitFor(
        [](const ProgramView& v) {
            auto* r = dynamic_cast<ScreenModulRecorder*>(ProgramWalker::TopScreen());
            return r != nullptr && r->preview != nullptr && !r->preview->IsBusy() &&
                   v.dialog.empty();
        },
        "the record's preview with its overview"));
}

// A zoom-in key pressed once the preview can take it; the preview then loads the zoomed
// view, which shows as LEFT going off (the selection fills the view).
void zoom_in_by(ProgramWalker& w, uint32_t key) {
    ASSERT_NO_FATAL_FAILURE(wait_preview_idle(w));
    ASSERT_TRUE(w.Key(key));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.KeyEnabled(ui::VK_LEFT); },
                          "the view zoomed in"));
    ASSERT_TRUE(w.Settle());
}

void open_zoom_page(ProgramWalker& w) {
    ASSERT_TRUE(test::press_shown(w, L"Zoom"));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.KeyOf(L"Zoom") == 0; },
                          "the zoom page"));
}

std::vector<Walk> walks() {
    return {
        {"BumpTest", L"", test::write_bump_hits, kBoth,
         [] {
             std::vector<Step> steps =
                 run_steps(open_bump_test, {}, ui::VK_RETURN, ui::VK_ESCAPE);
             steps.push_back({"measured", measure_bump_test});
             // The graph's zoom page (F3 "Zoom"); BACK returns to the first page.
             steps.push_back({"zoom page",
                              [](ProgramWalker& w) {
                                  ASSERT_TRUE(test::press_shown(w, L"Zoom"));
                                  ASSERT_TRUE(w.WaitFor(
                                      [](const ProgramView& v) { return v.KeyOf(L"Zoom") == 0; },
                                      "the zoom page"));
                              },
                              {kSoft}});
             steps.push_back({"export menu", [](ProgramWalker& w) {
                                  if (w.Layout() == kSoft) {
                                      ASSERT_TRUE(w.Key(ui::VK_BACK));
                                      ASSERT_NE(test::wait_shown_key(w, L"Zoom"), 0u);
                                  }
                                  ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Export"));
                              }});
             // Measuring again with the same trigger (START in the graph view).
             steps.push_back({"measuring",
                              [](ProgramWalker& w) {
                                  ASSERT_NO_FATAL_FAILURE(close_menu(w));
                                  ASSERT_NO_FATAL_FAILURE(press_start(w));
                                  ASSERT_TRUE(w.WaitFor(
                                      [](const ProgramView&) { return busy() && graph_view(); },
                                      "the measurement"));
                                  ASSERT_TRUE(w.Settle());
                              },
                              {},
                              [] { return busy(); }});
             return steps;
         }()},
        // The bump test playing a record (the signal source "rec1"): the record strip above
        // the view.
        {"BumpTestRecord", L"", with_a_record, kBoth,
         {{"idle",
           [](ProgramWalker& w) {
               ASSERT_TRUE(w.WaitForScreen("ScreenLauncher"));
               ASSERT_NO_FATAL_FAILURE(choose_tool(w, L"Signal Source", L"rec1"));
               ASSERT_NO_FATAL_FAILURE(open_bump_test(w));
               ASSERT_TRUE(w.WaitFor(
                   [](const ProgramView&) { return bump() != nullptr && bump()->GetLayer() != nullptr; },
                   "the record strip"));
               ASSERT_TRUE(w.Settle());
           }},
          // The classic layout's F3 "Record": the strip selected.
          {"strip",
           [](ProgramWalker& w) {
               ASSERT_TRUE(test::press_shown(w, L"Record"));
               ASSERT_TRUE(w.Settle());
           },
           {kSide}},
          // A trigger setting on the record, the measurement it starts stopped: the graph
          // view beside the strip.
          {"graph",
           [](ProgramWalker& w) {
               if (w.Layout() == kSide) {
                   ASSERT_TRUE(test::press_shown(w, L"Record"));  // the strip unselected
                   ASSERT_TRUE(w.Settle());
               }
               ASSERT_NO_FATAL_FAILURE(set_trigger(w));
               bool running = false;
               w.OnUi([&running] { running = busy(); });
               if (running) {
                   ASSERT_NO_FATAL_FAILURE(press_stop(w));
               }
               ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return !busy(); }, "the run stopped"));
               ASSERT_TRUE(w.Settle());
           }},
          // Soft keys: F2 "Record", the strip's page; classic: TAB to the strip's kind.
          {"strip page",
           [](ProgramWalker& w) {
               if (w.Layout() == kSoft) {
                   ASSERT_TRUE(test::press_shown(w, L"Record"));
               } else {
                   ASSERT_TRUE(test::press_shown(w, L"Arrow\nMode"));
               }
               ASSERT_TRUE(w.Settle());
           }}}},
        // The bump test playing a record whose first input lost its sensor supply: a run
        // shows the ICP notice; "Continue" gives the run its keys again.
        {"BumpTestNotice", L"", [](const std::filesystem::path& work) { playing_an_icp_fault_record(work); },
         kBoth,
         [] {
             std::vector<Step> steps{{"idle", [](ProgramWalker& w) {
                                          ASSERT_NO_FATAL_FAILURE(open_bump_test(w));
                                          ASSERT_TRUE(w.WaitFor(
                                              [](const ProgramView&) {
                                                  return bump() != nullptr && bump()->GetLayer() != nullptr;
                                              },
                                              "the record strip"));
                                          ASSERT_TRUE(w.Settle());
                                      }}};
             for (Step& step : icp_notice_steps(press_start))
                 steps.push_back(step);
             return steps;
         }()},
        // The recorder records from the board, whose inputs report no fault here: the notice
        // is given by the measurement status as a board's fault would.
        {"RecorderNotice", L"", with_a_record,
         kBoth,
         [] {
             std::vector<Step> steps{{"record", [](ProgramWalker& w) {
                                          // A new record beside the played "rec1".
                                          ASSERT_NO_FATAL_FAILURE(open_module(w, 5, "ScreenModulRecorder"));
                                          ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 1; },
                                                                "the record list"));
                                          ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Project"));
                                          ASSERT_TRUE(w.Key(ui::VK_RETURN));  // "New"
                                          ASSERT_TRUE(w.WaitForDialog("widgets::CTextEditDlg"));
                                          ASSERT_TRUE(w.Key(ui::VK_RETURN));
                                          ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 2; },
                                                                "the new record listed"));
                                          ASSERT_NO_FATAL_FAILURE(test::choose_list_row(w, L"Recorder01"));
                                          ASSERT_NO_FATAL_FAILURE(escape_dialogs(w, 3));
                                          ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty() && !busy(); },
                                                                "the recorder idle"));
                                          ASSERT_TRUE(w.Settle());
                                      }}};
             for (Step& step : icp_notice_steps(
                      [](ProgramWalker& w) { ASSERT_TRUE(test::press_shown(w, L"START")); }, true))
                 steps.push_back(step);
             return steps;
         }()},
        {"Recorder", L"", {}, kBoth,
         {{"list",
           [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(open_module(w, 5, "ScreenModulRecorder")); }},
          {"list menu", [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Project")); }},
          {"record",
           [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(close_menu(w));
               ASSERT_NO_FATAL_FAILURE(new_listed_project(w, L"", 3));
               ASSERT_NO_FATAL_FAILURE(wait_idle_with(w, L"START"));
           }},
          {"recording", start_run},
          {"preview",
           [](ProgramWalker& w) {
               ASSERT_TRUE(w.WaitFor(
                   [](const ProgramView&) {
                       auto* r = dynamic_cast<ScreenModulRecorder*>(ProgramWalker::TopScreen());
                       return r != nullptr && r->record.IsOpen() && r->record.GetFrameCount() >= 2;
                   },
                   "two frames recorded"));
               ASSERT_NO_FATAL_FAILURE(stop_run(w));
               ASSERT_TRUE(w.WaitFor(
                   [](const ProgramView&) {
                       auto* r = dynamic_cast<ScreenModulRecorder*>(ProgramWalker::TopScreen());
                       return r != nullptr && r->preview != nullptr;
                   },
                   "the record's preview"));
               ASSERT_TRUE(w.Settle());
           }},
          {"preview zoom",
           open_zoom_page,
           {kSoft}},
          {"preview again",
           [](ProgramWalker& w) {
               ASSERT_TRUE(w.Key(ui::VK_BACK));
               ASSERT_NE(test::wait_shown_key(w, L"Zoom"), 0u);
           },
           {kSoft}},
          {"list with a record",
           [](ProgramWalker& w) {
               ASSERT_TRUE(w.Key(ui::VK_ESCAPE));  // "Close\nProject"
               ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 1; },
                                     "the record list"));
               ASSERT_TRUE(w.Settle());
           }}}},
        // The recorder started on a record ([globals] "open" recorder/rec1): its preview.
        {"RecorderOpenedAtStart", L"recorder/rec1", with_a_record, kBoth,
         {{"preview",
           [](ProgramWalker& w) {
               ASSERT_TRUE(w.WaitForScreen("ScreenModulRecorder"));
               ASSERT_NO_FATAL_FAILURE(wait_preview_idle(w));
               ASSERT_TRUE(w.Settle());
           }},
          // The zoom page, then F2 (the "Zoom X" pair's first half): the view zoomed in to
          // the selection.
          {"preview zoom",
           open_zoom_page,
           {kSoft}},
          {"zoomed in", [](ProgramWalker& w) { zoom_in_by(w, ui::VK_F2); }, {kSoft}},
          // The classic layout's TAB: the arrows zoom.
          {"zoom mode",
           [](ProgramWalker& w) {
               ASSERT_TRUE(test::press_shown(w, L"Arrow\nMode"));
               ASSERT_TRUE(w.Settle());
           },
           {kSide}},
          // LEFT zooms in to the selection; TAB again: the arrows move the view.
          {"zoomed in mode", [](ProgramWalker& w) { zoom_in_by(w, ui::VK_LEFT); }, {kSide}},
          {"move mode",
           [](ProgramWalker& w) {
               ASSERT_TRUE(test::press_shown(w, L"Arrow\nMode"));
               ASSERT_TRUE(w.Settle());
           },
           {kSide}}}},
    };
}

std::vector<KeyRow> rows() {
    std::vector<KeyRow> all{

        // The bump test's values view (no record strip): the soft keys are the module's
        // bottom row overlaid by the record strip's keys, which take F8 for the speaker's
        // "Mute" and clear F9 to F11; with no strip, their pairs (the cursor, the channel,
        // the volume) are off. The run is ENTER (start) and ESC (stop; idle, it leaves the
        // module).
        {"BumpTest", "idle", kSoft, values_view_soft(true)},
        {"BumpTest", "stopped", kSoft, values_view_soft(true)},
        {"BumpTest", "busy", kSoft, values_view_soft(false)},
        // The classic layout: START and STOP on ENTER, the settings of a new test on ESC, the
        // module's row below; while busy F5 to F9 are off.
        {"BumpTest", "idle", kSide, values_view_side(true), kNoHints},
        {"BumpTest", "stopped", kSide, values_view_side(true), kNoHints},
        {"BumpTest", "busy", kSide, values_view_side(false), kNoHints},

        // After a measurement: the graph view. Its first page: START, "Zoom" (the zoom page),
        // "Control" and "Spectral\nWindow" off (a spectrum of one band with a fixed step),
        // the graph's properties; the bottom row beside it: "Export" on with its menu, the
        // user's shortcut (none set up), "New\nTest", "MENU".
        {"BumpTest", "measured", kSoft,
         {on(F2, L"START"), on(F3, L"Zoom"), off(F4, L"Control"), off(F5, L"Spectral\nWindow"),
          on(F7, L"Graph\nProperties", Act::Dialog),
          on(F8, L"Export", Act::Menu, L"Export to analyzer"), off(F9, nullptr),
          on(F10, L"New\nTest", Act::Dialog), on(F11, L"MENU", Act::Dialog), on(ENTER, nullptr),
          on(ESC, nullptr), on(LEFT, nullptr), on(RIGHT, nullptr), on(TAB, nullptr),
          on(HOME, nullptr), rest_off()}},
        // The zoom page takes F2 to F9 for its pairs (the whole spectrum shown: it zooms in on
        // X and out on Y, and does not move) and clears F10 and F11; BACK leads back.
        {"BumpTest", "zoom page", kSoft,
         {pair_key(F2, L"Zoom X", On::No), pair_key(F3, L"Zoom X", On::Yes),
          pair_key(F4, L"Zoom Y", On::Yes), pair_key(F5, L"Zoom Y", On::No),
          pair_key(F6, L"Move Y", On::No), pair_key(F7, L"Move Y", On::No),
          pair_key(F8, L"Move X", On::No), pair_key(F9, L"Move X", On::No), on(ENTER, nullptr),
          on(ESC, nullptr), on(LEFT, nullptr), on(RIGHT, nullptr), on(BACK, nullptr),
          on(TAB, nullptr), on(HOME, nullptr), rest_off()}},
        // The graph view in the classic layout: the graph's key panel (its one kind, the zoom,
        // on F10; UP zooms in, DOWN has nothing to zoom out; the arrows' hint lines), F3 the
        // graph's properties, "Export" on F5 with its menu.
        {"BumpTest", "measured", kSide,
         {on(ENTER, L"START"), on(ESC, L"New\nTest", Act::Dialog),
          on(F5, L"Export", Act::Menu, L"Export to analyzer"), on(F6, L"Sensors", Act::Menu),
          on(F8, L"Global", Act::Menu), on(F9, L"Main\nScreen"), on(F10, L"Zoom X/\nZoom Y"),
          on(F3, L"Graph\nProperties", Act::Dialog), on(UP, kPicture), on(LEFT, kPicture),
          on(RIGHT, kPicture), rest_off()},
         Hints{L"Cursor", L"Zoom X"}},
        // The export menu: the menu's keys, its title in the message bar; the bottom row
        // stays as it was (soft keys), the module's row beside the menu (classic).
        {"BumpTest", "export menu", kSoft,
         join(soft_menu(), {on(F8, L"Export"), off(F9, nullptr), on(F10, L"New\nTest"),
                            on(F11, L"MENU"), rest_off()}),
         Hints{L"Export"}},
        {"BumpTest", "export menu", kSide,
         {on(ENTER, L"OK"), on(ESC, L"Cancel"), on(UP, kPicture), on(DOWN, kPicture),
          on(F5, L"Export"), on(F6, L"Sensors"), on(F8, L"Global"), on(F9, L"Main\nScreen"),
          rest_off()}},
        // Measuring again in the graph view: STOP on F2 (ESC), the graph's properties; the
        // rest of the bottom row off. The zoom, the cursor and the page keys come with the
        // first hit's data.
        {"BumpTest", "measuring", kSoft,
         {on(F2, L"STOP"), either(F3, L"Zoom"), off(F4, L"Control"),
          off(F5, L"Spectral\nWindow"), on(F7, L"Graph\nProperties"), off(F8, L"Export"),
          off(F9, nullptr), off(F10, L"New\nTest"), off(F11, L"MENU"), on(ESC, nullptr),
          either(LEFT, nullptr), either(RIGHT, nullptr), either(TAB, nullptr), rest_off()}},
        {"BumpTest", "measuring", kSide,
         {on(ENTER, L"STOP"), on(ESC, L"New\nTest"), on(F3, L"Graph\nProperties"),
          on(F10, L""), either(UP, nullptr), either(DOWN, nullptr), either(LEFT, nullptr),
          either(RIGHT, nullptr), rest_off()}},

        // Playing a record, the values view: the strip's keys over the bottom row, the strip
        // selected (the cursor pair as far as the strip can scroll, the channel pair, the
        // volume off without a sound output), F8 "Mute", F9 to F11 cleared.
        // The ICP notice over a run on the record; after "Continue" the run's keys: the
        // strip's keys stay (its cursor moving with the record, its channels, the speaker's
        // "Mute"), ESC stops (soft keys); the classic ENTER "STOP", F3 "Record", ESC a new
        // test.
        {"BumpTestNotice", "idle", kSoft,
         {pair_key(F2, L"Cursor", On::Either), pair_key(F3, L"Cursor", On::Either),
          pair_key(F4, L"Channel", On::Yes), pair_key(F5, L"Channel", On::Yes), off(F6, nullptr),
          off(F7, nullptr), on(F8, L"Mute", Act::Toggles, L"Unmute"), on(ENTER, nullptr),
          on(ESC, nullptr), on(HOME, nullptr), rest_off()}},
        {"BumpTestNotice", "idle", kSide,
         {on(F3, L"Record"), on(ENTER, L"START"), on(ESC, L"New\nTest", Act::Dialog),
          on(F6, L"Sensors", Act::Menu), on(F8, L"Global", Act::Menu), on(F9, L"Main\nScreen"),
          rest_off()},
         kNoHints},
        {"BumpTestNotice", "notice continued", kSoft,
         {pair_key(F2, L"Cursor", On::Either), pair_key(F3, L"Cursor", On::Either),
          pair_key(F4, L"Channel", On::Yes), pair_key(F5, L"Channel", On::Yes), off(F6, nullptr),
          off(F7, nullptr), on(F8, L"Mute"), off(ENTER), on(ESC, nullptr), off(HOME), rest_off()}},
        {"BumpTestNotice", "notice continued", kSide,
         {on(F3, L"Record"), on(ENTER, L"STOP"), on(ESC, L"New\nTest"), rest_off()}, kNoHints},
        {"BumpTestRecord", "idle", kSoft,
         {pair_key(F2, L"Cursor", On::Either), pair_key(F3, L"Cursor", On::Either),
          pair_key(F4, L"Channel", On::Yes), pair_key(F5, L"Channel", On::Yes), off(F6, nullptr),
          off(F7, nullptr), on(F8, L"Mute", Act::Toggles, L"Unmute"), on(ENTER, nullptr),
          on(ESC, nullptr), on(HOME, nullptr), rest_off()}},
        // The classic layout: F3 "Record" selects the strip, which then takes the arrows
        // (UP and DOWN its channel, LEFT and RIGHT its cursor) and the hint lines.
        {"BumpTestRecord", "idle", kSide,
         {on(F3, L"Record"), on(ENTER, L"START"), on(ESC, L"New\nTest", Act::Dialog),
          on(F6, L"Sensors", Act::Menu), on(F8, L"Global", Act::Menu), on(F9, L"Main\nScreen"),
          rest_off()},
         kNoHints},
        {"BumpTestRecord", "strip", kSide,
         join(strip_side(), {on(F3, L"Record"), on(ENTER, L"START"), on(ESC, L"New\nTest"),
                             on(F6, L"Sensors"), on(F8, L"Global"), on(F9, L"Main\nScreen"),
                             rest_off()}),
         Hints{L"Cursor", L"Select Ch."}},
        // The graph view with the strip: F2 "Record" leads to the strip's page (no START:
        // ENTER starts); without a complete result "Export" is off and the graph has little
        // to zoom.
        {"BumpTestRecord", "graph", kSoft,
         {on(F2, L"Record"), either(F3, L"Zoom"), off(F4, L"Control"),
          off(F5, L"Spectral\nWindow"), on(F7, L"Graph\nProperties"), off(F8, L"Export"),
          off(F9, nullptr), on(F10, L"New\nTest", Act::Dialog), on(F11, L"MENU"),
          on(ENTER, nullptr), on(ESC, nullptr), either(LEFT, nullptr), either(RIGHT, nullptr),
          on(TAB, nullptr), on(HOME, nullptr), rest_off()}},
        // The strip's page: its keys with F8 "Mute" and F9 to F11 cleared; BACK leads back.
        {"BumpTestRecord", "strip page", kSoft,
         {pair_key(F2, L"Cursor", On::Either), pair_key(F3, L"Cursor", On::Either),
          pair_key(F4, L"Channel", On::Yes), pair_key(F5, L"Channel", On::Yes), off(F6, nullptr),
          off(F7, nullptr), on(F8, L"Mute", Act::Toggles, L"Unmute"), on(ENTER, nullptr),
          on(ESC, nullptr), either(LEFT, nullptr), either(RIGHT, nullptr), on(BACK, nullptr),
          on(TAB, nullptr), on(HOME, nullptr), rest_off()}},
        // The classic layout's key panel beside the strip: TAB cycles its kinds (the graph's,
        // then the strip's), F10 the kind's caption (none for these two).
        {"BumpTestRecord", "graph", kSide,
         {on(F3, L"Graph\nProperties"), on(F10, L""), on(TAB, L"Arrow\nMode"),
          on(ENTER, L"START"), on(ESC, L"New\nTest"), on(F6, L"Sensors"), on(F8, L"Global"),
          on(F9, L"Main\nScreen"), either(UP, nullptr), either(DOWN, nullptr),
          either(LEFT, nullptr), either(RIGHT, nullptr), rest_off()}},
        {"BumpTestRecord", "strip page", kSide,
         join(strip_side(), {on(F10, L""), on(TAB, L"Arrow\nMode"), on(ENTER, L"START"),
                             on(ESC, L"New\nTest"), on(F6, L"Sensors"), on(F8, L"Global"),
                             on(F9, L"Main\nScreen"), rest_off()}),
         Hints{L"Cursor", L"Select Ch."}},

        // The recorder's record list (empty): the list's keys ("Properties" lit although the
        // list is empty: the key is the list's while its option is on, and does nothing
        // without a row), its menu "Project" on F5 with its title, "MENU"; "Recorder" (the
        // record's settings) off with no record open. ESC leaves the module.
        {"Recorder", "list", kSoft,
         {on(F2, L"Properties"), off(F4, L"Multi\noff"), project_menu(), off(F6, L"Page\nUp"),
          off(F7, L"Page\nDown"), off(F9, nullptr), off(F10, L"Recorder"),
          on(F11, L"MENU", Act::Dialog), on(ESC, nullptr), on(HOME, nullptr), rest_off()},
         // The list's title goes to the status bar: the message bar is hidden.
         kNoHints},
        {"Recorder", "list", kSide,
         {on(F5, L"Project", Act::Menu, L"New"), on(F6, L"L2"), on(F8, L"Global", Act::Menu),
          on(F9, L"Main\nScreen"), on(ESC, L"Main\nScreen"), rest_off()},
         kNoHints},
        {"Recorder", "list menu", kSoft,
         join(soft_menu(), {off(F9, nullptr), off(F10, L"Recorder"), on(F11, L"MENU"), rest_off()}),
         Hints{L"Project"}},
        {"Recorder", "list menu", kSide,
         join(side_menu(), {on(F5, L"Project"), on(F6, L"L2"), on(F8, L"Global"),
                            on(F9, L"Main\nScreen"), rest_off()})},
        // A new record open (no frames yet): START on F2 (ENTER), "Recorder" (its settings)
        // on F10 (F7), ESC "Close\nProject"; the other keys off.
        {"Recorder", "record", kSoft,
         {on(F2, L"START"), off(F9, nullptr), titled_dialog(F10, L"Recorder", L"Record Settings"),
          on(F11, L"MENU", Act::Dialog), on(ENTER, nullptr), on(ESC, nullptr), on(HOME, nullptr),
          rest_off()},
         // The name entry's and the settings' titles gone with them.
         kNoHints},
        {"Recorder", "record", kSide,
         {on(ENTER, L"START"), on(ESC, L"Close\nProject"), on(F6, L"L2"),
          on(F7, L"Recorder", Act::Dialog, L"Record Settings"), on(F8, L"Global", Act::Menu),
          on(F9, L"Close\nProject"), rest_off()},
         kNoHints},
        // Recording: STOP (F2 and ESC), everything else off.
        {"Recorder", "recording", kSoft,
         {on(F2, L"STOP"), off(F9, nullptr), off(F10, L"Recorder"), off(F11, L"MENU"),
          on(ESC, nullptr), rest_off()}},
        {"Recorder", "recording", kSide, {on(ESC, L"STOP"), rest_off()}},
        // The record recorded: its preview (a record of a few frames: the selection's keys
        // and the arrows as far as it can move).
        {"Recorder", "preview", kSoft, preview_soft(On::Either)},
        {"Recorder", "preview again", kSoft, preview_soft(On::Either)},
        {"Recorder", "preview", kSide, preview_side(On::Either)},
        // Its zoom page: the pairs "Zoom X", "Zoom Y", "Move Y", "Move X"; F10 and F11 empty;
        // BACK returns to the first page.
        {"Recorder", "preview zoom", kSoft,
         {pair_key(F2, L"Zoom X", On::Either), pair_key(F3, L"Zoom X", On::Either),
          pair_key(F4, L"Zoom Y", On::Either), pair_key(F5, L"Zoom Y", On::Either),
          pair_key(F6, L"Move Y", On::Either), pair_key(F7, L"Move Y", On::Either),
          pair_key(F8, L"Move X", On::Either), pair_key(F9, L"Move X", On::Either),
          on(ENTER, nullptr), on(ESC, nullptr), either(UP, nullptr), either(LEFT, nullptr),
          either(RIGHT, nullptr), either(DOWN, nullptr), on(BACK, nullptr), on(TAB, nullptr),
          on(HOME, nullptr), rest_off()}},
        // The record list holding the record: "Properties" shows its properties, ENTER
        // opens it.
        {"Recorder", "list with a record", kSoft,
         {on(F2, L"Properties", Act::Dialog), off(F4, L"Multi\noff"), project_menu(),
          off(F6, L"Page\nUp"), off(F7, L"Page\nDown"), off(F9, nullptr), off(F10, L"Recorder"),
          on(F11, L"MENU", Act::Dialog), on(ENTER, nullptr), on(ESC, nullptr), on(HOME, nullptr),
          rest_off()},
         // No title of the menu or dialogs opened before stays in the message bar.
         kNoHints},
        {"Recorder", "list with a record", kSide,
         {on(F5, L"Project", Act::Menu, L"New"), on(F6, L"L2"), on(F8, L"Global", Act::Menu),
          on(F9, L"Main\nScreen"), on(ESC, L"Main\nScreen"), on(ENTER, L"OK"),
          on(RIGHT, L"Properties", Act::Dialog), rest_off()}},

        // The recorder opened at start on a record of 24 frames: its preview, the selection
        // a part of the record (it moves and changes length both ways).
        {"RecorderOpenedAtStart", "preview", kSoft, preview_soft(On::Yes)},
        {"RecorderOpenedAtStart", "preview", kSide, preview_side(On::Yes),
         Hints{L"Cursor", L"Length"}},
        // The zoom page over the whole record: zoom in to the selection, nothing to zoom out
        // of or move along X.
        {"RecorderOpenedAtStart", "preview zoom", kSoft,
         {pair_key(F2, L"Zoom X", On::Yes), pair_key(F3, L"Zoom X", On::No),
          pair_key(F4, L"Zoom Y", On::Either), pair_key(F5, L"Zoom Y", On::Either),
          pair_key(F6, L"Move Y", On::Either), pair_key(F7, L"Move Y", On::Either),
          pair_key(F8, L"Move X", On::No), pair_key(F9, L"Move X", On::No), on(ENTER, nullptr),
          on(ESC, nullptr), on(UP, nullptr), on(LEFT, nullptr), on(RIGHT, nullptr),
          on(DOWN, nullptr), on(BACK, nullptr), on(TAB, nullptr), on(HOME, nullptr), rest_off()}},
        // Zoomed in to the selection: the view is the selection, so the selection can no
        // longer move left (LEFT off) or grow (DOWN off); it moves right and shortens (RIGHT,
        // UP); the view zooms out and moves both ways along X.
        {"RecorderOpenedAtStart", "zoomed in", kSoft,
         {pair_key(F2, L"Zoom X", On::No), pair_key(F3, L"Zoom X", On::Yes),
          pair_key(F4, L"Zoom Y", On::Either), pair_key(F5, L"Zoom Y", On::Either),
          pair_key(F6, L"Move Y", On::Either), pair_key(F7, L"Move Y", On::Either),
          pair_key(F8, L"Move X", On::Yes), pair_key(F9, L"Move X", On::Yes), on(ENTER, nullptr),
          on(ESC, nullptr), on(UP, nullptr), off(LEFT), on(RIGHT, nullptr), off(DOWN),
          on(BACK, nullptr), on(TAB, nullptr), on(HOME, nullptr), rest_off()}},
        // The classic layout's zoom mode (TAB): LEFT zooms in to the selection and DOWN in
        // on the ordinate; over the whole record and its whole range RIGHT and UP have
        // nothing to zoom out of.
        {"RecorderOpenedAtStart", "zoom mode", kSide,
         {on(ENTER, L"START"), on(ESC, L"Close\nProject"), on(F2, L"Save\nSelection\nAs"),
          on(F3, L"Properties"), on(F6, L"L2"), on(F7, L"Recorder"), on(F8, L"Global"),
          on(F9, L"Close\nProject"), on(TAB, L"Arrow\nMode"), on(LEFT, kPicture), off(RIGHT),
          off(UP), on(DOWN, kPicture), rest_off()},
         Hints{L"Zoom X", L"Zoom Y"}},
        // Zoomed in to the selection: no further in on X (LEFT off), RIGHT zooms out again.
        {"RecorderOpenedAtStart", "zoomed in mode", kSide,
         {on(ENTER, L"START"), on(ESC, L"Close\nProject"), on(F2, L"Save\nSelection\nAs"),
          on(F3, L"Properties"), on(F6, L"L2"), on(F7, L"Recorder"), on(F8, L"Global"),
          on(F9, L"Close\nProject"), on(TAB, L"Arrow\nMode"), off(LEFT), on(RIGHT, kPicture),
          off(UP), on(DOWN, kPicture), rest_off()},
         Hints{L"Zoom X", L"Zoom Y"}},
        // The move mode (TAB again): LEFT and RIGHT move the zoomed view along the record;
        // the whole ordinate shown, UP and DOWN have nothing to move.
        {"RecorderOpenedAtStart", "move mode", kSide,
         {on(ENTER, L"START"), on(ESC, L"Close\nProject"), on(F2, L"Save\nSelection\nAs"),
          on(F3, L"Properties"), on(F6, L"L2"), on(F7, L"Recorder"), on(F8, L"Global"),
          on(F9, L"Close\nProject"), on(TAB, L"Arrow\nMode"), on(LEFT, kPicture),
          on(RIGHT, kPicture), off(UP), off(DOWN), rest_off()},
         Hints{L"Move X"}},
    };
    for (const char* screen : {"BumpTestNotice", "RecorderNotice"})
        for (KeyRow& row : notice_rows(screen))
            all.push_back(std::move(row));
    // The recorder's notice over its recording: the new record's keys before, the
    // recording's after "Continue".
    for (const KeyRow& row : std::vector<KeyRow>(all)) {
        if (std::string(row.screen) != "Recorder")
            continue;
        const std::string state = row.state;
        if (state == "record" || state == "recording") {
            KeyRow copy = row;
            copy.screen = "RecorderNotice";
            copy.state = state == "record" ? "record" : "notice continued";
            all.push_back(std::move(copy));
        }
    }
    return all;
}

KEY_TABLE_GROUP(walks, rows);

// --- A record's properties as drawn -------------------------------------------------------

const int kRecordPropertiesRows = test::add_main_paths({
    // The sampling row of a record's properties holds the rate as its value and the
    // frequency range as its note under it: the row is tall enough for both, and each is
    // drawn in its own part of the row (the value at the top, the note at the bottom), so
    // that neither covers the other.
    {"RecorderPropertiesDrawTheRangeUnderTheRate", 5, L"",
     [](ProgramWalker& w) {
         ASSERT_TRUE(test::open_from_launcher(w, 5));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulRecorder"));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 2; },
                               "the records"));
         const uint32_t key = w.View().KeyOf(L"Properties");
         ASSERT_NE(key, 0u) << w.View().Describe();
         ASSERT_TRUE(w.Key(key));
         ASSERT_TRUE(w.WaitForDialog("RecPropertiesDlg"));
         ASSERT_TRUE(w.Settle());
         std::wstring label, value, note;
         gfx::Rect row, valueBox, noteBox;
         w.OnUi([&] {
             ui::EventLoop* loop = ui::EventLoop::Current();
             for (ui::WindowHandle h : loop->ModalStack())
                 if (auto* d = dynamic_cast<ModalParamDlg*>(loop->FromHandle(h));
                     d != nullptr && d->Count() > 0) {
                     const MyListBoxCell* cell = d->GetRow(0);
                     label = cell->label;
                     value = cell->value;
                     note = cell->note;
                     row = test::in_frame(*d, d->GetCellRect(0));
                     const int valueHeight = font_height(d->Style().valueFont);
                     const int noteHeight = font_height(d->Style().smallFont);
                     valueBox = gfx::Rect(row.left, row.top, row.right, row.top + valueHeight);
                     noteBox = gfx::Rect(row.left, row.bottom - noteHeight, row.right, row.bottom);
                 }
         });
         const gfx::Image frame = w.Frame();
         EXPECT_EQ(label.rfind(L"Sampling Freq [Hz]", 0), 0u);
         EXPECT_EQ(value, L"4096.0");
         EXPECT_EQ(note, L"Frequency Range=1600.0Hz");
         EXPECT_LE(valueBox.bottom, noteBox.top)
             << "the rate's line (" << valueBox.top << "-" << valueBox.bottom
             << ") and the range's (" << noteBox.top << "-" << noteBox.bottom << ") overlap";
         EXPECT_GT(test::off_ground_pixels(frame, valueBox.Intersect(row)), 20) << "no rate drawn";
         EXPECT_GT(test::off_ground_pixels(frame, noteBox.Intersect(row)), 20) << "no range drawn";
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
     },
     [](const std::filesystem::path& work) { test::make_recorder_records(work, 24); },
     test::kBothLayouts},

    // A bump test measured again with the same trigger: while the new hits come in, the
    // graph's header does not show the last result's count of hits ("4/4") beside the strip's
    // "Make 3 hits".
    {"BumpTestMeasuredAgainShowsNoOldHitCount", 11, L"",
     [](ProgramWalker& w) {
         ASSERT_NO_FATAL_FAILURE(open_bump_test(w));
         ASSERT_NO_FATAL_FAILURE(measure_bump_test(w));
         std::wstring header;
         w.OnUi([&header] { header = bump()->Graph()->DrawnHeaderRight(); });
         ASSERT_EQ(header.rfind(L"4/4", 0), 0u) << "the result's header: " << platform::to_utf8(header);
         ASSERT_NO_FATAL_FAILURE(press_start(w));
         // The first hit of the new run counted, and the header drawn again after it.
         ASSERT_TRUE(w.WaitFor(
             [](const ProgramView&) {
                 ScreenModulBumpTest* b = bump();
                 return b != nullptr && b->MessageStrip() != nullptr && b->Graph() != nullptr &&
                        b->MessageStrip()->text == L"Make 3 hits" &&
                        !b->Graph()->DrawnHeaderRight().empty();
             },
             "the first hit of the new run"));
         w.OnUi([&header] { header = bump()->Graph()->DrawnHeaderRight(); });
         EXPECT_EQ(header.find(L"4/4"), std::wstring::npos)
             << "the header reads \"" << platform::to_utf8(header) << "\" after one hit";
         ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return !busy(); }, "the run's end"));
     },
     test::write_bump_hits, test::kBothLayouts},
});

}  // namespace
}  // namespace key_table
