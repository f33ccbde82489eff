// The bump test and the recorder: the key table's walks and rows.

#include "program/key_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "modules/screen_modul_bump.h"
#include "modules/screen_modul_recorder.h"
#include "support/test_support.h"

namespace key_table {
namespace {

// input (START, then its STOP), the measurement it starts (or START after it), its end.
void measure_bump_test(ProgramWalker& w) {
    auto bump = [] { return dynamic_cast<ScreenModulBumpTest*>(ProgramWalker::TopScreen()); };
    auto exportOn = [](const ProgramView& v) {
        const uint32_t key = v.KeyOf(L"Export");
        return key != 0 && v.KeyEnabled(key);
    };
    ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return !busy(); }, "no run"));
    bool graphView = false;
    w.OnUi([&] { graphView = bump() != nullptr && bump()->InGraphView(); });
    if (!graphView) {
        ASSERT_TRUE(test::press_shown(w, L"START"));
        ASSERT_TRUE(w.WaitFor(
            [&bump](const ProgramView&) {
                return bump() != nullptr && bump()->TriggerReading().value > 0;
            },
            "the peak of the trigger setting"));
        ASSERT_TRUE(test::press_shown(w, L"STOP"));
        ASSERT_TRUE(w.WaitFor(
            [&bump](const ProgramView&) { return bump() != nullptr && bump()->InGraphView(); },
            "the graph view"));
    }
    bool running = false;
    w.OnUi([&running] { running = busy(); });
    if (!running && !exportOn(w.View())) {
        ASSERT_TRUE(test::press_shown(w, L"START"));
    }
    ASSERT_TRUE(w.WaitFor([&exportOn](const ProgramView& v) { return exportOn(v) && !busy(); },
                          "a complete result"));
    ASSERT_TRUE(w.Settle());
}


std::vector<Walk> walks() {
    return {
        {"BumpTest", L"", test::write_bump_hits, kBoth,
         [] {
             std::vector<Step> steps = run_steps([](ProgramWalker& w) {
                 ASSERT_NO_FATAL_FAILURE(open_module(w, 11, "ScreenModulBumpTest"));
                 ASSERT_TRUE(w.WaitForDialog("BumpTestDialog"));
                 ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
                 ASSERT_NO_FATAL_FAILURE(wait_idle_with(w, L"START"));
             });
             steps.push_back({"measured", measure_bump_test});
             steps.push_back({"export menu", [](ProgramWalker& w) {
                                  ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Export"));
                              }});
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
           [](ProgramWalker& w) {
               ASSERT_TRUE(test::press_shown(w, L"Zoom"));
               ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.KeyOf(L"Zoom") == 0; },
                                     "the zoom page"));
           },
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
               ASSERT_TRUE(w.WaitFor(
                   [](const ProgramView& v) {
                       auto* r = dynamic_cast<ScreenModulRecorder*>(ProgramWalker::TopScreen());
                       return r != nullptr && r->preview != nullptr && v.dialog.empty();
                   },
                   "the record's preview"));
               ASSERT_TRUE(w.Settle());
           }}}},
    };
}

std::vector<KeyRow> rows() {
    std::vector<KeyRow> all{

        // The bump test: ENTER starts, "New\nTest" (its settings) on F10 and ESC of the
        // classic layout, "Export" off without a complete result.
        {"BumpTest", "idle", kSoft,
         {on(ENTER, nullptr), on(ESC, nullptr), off(F8),
          on(F10, L"New\nTest", Act::Dialog), on(F11, L"MENU", Act::Dialog)}},
        {"BumpTest", "idle", kSide,
         {on(ENTER, L"START"), on(ESC, L"New\nTest", Act::Dialog), off(F5),
          on(F6, L"Sensors", Act::Menu), off(F7), on(F8, L"Global", Act::Menu),
          on(F9, L"Main\nScreen")}},
        {"BumpTest", "busy", kSoft, {off(ENTER), on(ESC, nullptr), off(F10), off(F11)}},
        {"BumpTest", "busy", kSide,
         {on(ENTER, L"STOP"), off(F5), off(F6), off(F7), off(F8), off(F9)}},
        {"BumpTest", "stopped", kSoft, {on(ENTER, nullptr), on(F10, L"New\nTest")}},
        {"BumpTest", "stopped", kSide, {on(ENTER, L"START"), on(ESC, L"New\nTest")}},
        // After a measurement: the graph view, "Export" on with its menu (the instrument disc,
        // the analyser); the open menu takes ENTER and ESC (the classic layout's "OK" and
        // "Cancel") beside the module's frame.
        {"BumpTest", "measured", kSoft,
         {on(ENTER, nullptr), on(ESC, nullptr), on(F8, L"Export", Act::Menu, L"Export to analyzer"),
          on(F10, L"New\nTest", Act::Dialog), on(F11, L"MENU", Act::Dialog)}},
        {"BumpTest", "measured", kSide,
         {on(ENTER, L"START"), on(ESC, L"New\nTest", Act::Dialog),
          on(F5, L"Export", Act::Menu, L"Export to analyzer"), on(F6, L"Sensors", Act::Menu),
          off(F7), on(F8, L"Global", Act::Menu), on(F9, L"Main\nScreen")}},
        {"BumpTest", "export menu", kSoft,
         {on(ENTER, nullptr), on(ESC, nullptr), on(UP, nullptr), on(DOWN, nullptr), off(F2),
          off(F3), off(F7)}},
        {"BumpTest", "export menu", kSide,
         {on(ENTER, L"OK"), on(ESC, L"Cancel"), on(UP, kPicture), on(DOWN, kPicture),
          off(LEFT), off(RIGHT), on(F5, L"Export"), on(F6, L"Sensors"), off(F7),
          on(F8, L"Global"), on(F9, L"Main\nScreen")}},

        // The recorder: its (empty) record list, the list's menu; a new record: START on F2
        // (ENTER), "Recorder" (its settings) on F10 (F7), ESC "Close\nProject"; recording:
        // STOP; the record recorded: its preview.
        {"Recorder", "list", kSoft, join(soft_list(L"Project", false), {off(F4, L"Multi\noff")})},
        {"Recorder", "list", kSide,
         {on(F5, L"Project", Act::Menu, L"New"), on(F6, L"L2"), off(F7),
          on(F8, L"Global", Act::Menu), on(F9, L"Main\nScreen")}},
        {"Recorder", "list menu", kSoft, soft_menu()},
        {"Recorder", "list menu", kSide, side_menu()},
        {"Recorder", "record", kSoft,
         {on(F2, L"START"), off(F3), off(F4), off(F5), off(F6), off(F7), on(ENTER, nullptr),
          off(UP), off(DOWN), off(LEFT), off(RIGHT), on(ESC, nullptr),
          on(F10, L"Recorder"), on(F11, L"MENU", Act::Dialog)}},
        {"Recorder", "record", kSide,
         {on(ENTER, L"START"), on(ESC, L"Close\nProject"), on(F6, L"L2"), on(F7, L"Recorder"),
          on(F8, L"Global", Act::Menu), on(F9, L"Close\nProject"), off(F10), off(TAB),
          off(F2), off(F3), off(UP), off(DOWN), off(LEFT), off(RIGHT)}},
        {"Recorder", "recording", kSoft,
         {on(F2, L"STOP"), off(ENTER), off(F9), off(F10), off(F11)}},
        {"Recorder", "recording", kSide,
         {on(ESC, L"STOP"), off(ENTER), off(F5), off(F6), off(F7), off(F8), off(F9)}},
        {"Recorder", "preview", kSoft,
         {pair_key(F2, L"Length", On::Either), pair_key(F3, L"Length", On::Either),
          on(F4, L"Zoom"), off(F5), on(F7, L"Properties", Act::Dialog), on(ENTER, nullptr),
          on(ESC, nullptr), on(F10, L"Recorder"), on(F11, L"MENU")}},
        // Its zoom page: the pairs "Zoom X", "Zoom Y", "Move Y", "Move X"; F10 and F11 empty;
        // BACK returns to the first page.
        {"Recorder", "preview zoom", kSoft,
         {pair_key(F2, L"Zoom X", On::Either), pair_key(F3, L"Zoom X", On::Either),
          pair_key(F4, L"Zoom Y", On::Either), pair_key(F5, L"Zoom Y", On::Either),
          pair_key(F6, L"Move Y", On::Either), pair_key(F7, L"Move Y", On::Either),
          pair_key(F8, L"Move X", On::Either), pair_key(F9, L"Move X", On::Either), off(F10),
          off(F11), on(BACK, nullptr)}},
        {"Recorder", "preview again", kSoft,
         {on(F4, L"Zoom"), on(F7, L"Properties"), on(F10, L"Recorder"), off(BACK)}},

        // The record list holding the record: its menu, ENTER opens it.
        {"Recorder", "list with a record", kSoft,
         {on(F5, L"Project", Act::Menu, L"New"), on(ENTER, nullptr), on(F11, L"MENU")}},
        {"Recorder", "list with a record", kSide,
         {on(F5, L"Project", Act::Menu, L"New"), on(ENTER, nullptr), on(F8, L"Global"),
          on(F9, L"Main\nScreen")}},

        {"RecorderOpenedAtStart", "preview", kSoft,
         {on(F4, L"Zoom"), on(F7, L"Properties", Act::Dialog), on(ENTER, nullptr),
          on(ESC, nullptr), on(F10, L"Recorder"), on(F11, L"MENU")}},
        // The recorder's preview in the classic layout: the preview's buttons, ESC
        // "Close\nProject", ENTER "START" and F3 "Properties" (which shows the record's
        // properties).
        {"Recorder", "preview", kSide,
         {on(ENTER, L"START"), on(ESC, L"Close\nProject"), on(F3, L"Properties", Act::Dialog),
          on(F9, L"Close\nProject")}},
        // The recorder opened at start on a record, classic layout: the preview's arrow
        // buttons drawn, TAB its arrow mode, "Properties" on F3.
        {"RecorderOpenedAtStart", "preview", kSide,
         {on(UP, kPicture), on(DOWN, kPicture), on(LEFT, kPicture), on(RIGHT, kPicture),
          on(TAB, L"Arrow\nMode"), on(F3, L"Properties", Act::Dialog), on(ENTER, L"START"), on(ESC, L"Close\nProject")}},
        // The recorder's settings dialog shows its title.
        {"Recorder", "record", kSoft, {titled_dialog(F10, L"Recorder", L"Record Settings")}},
        {"Recorder", "list", kSoft, {titled_menu(F5, L"Project", L"Project")}},
        // The record list's properties key: "Properties" on F2 (RIGHT of the classic layout)
        // opens the record read-only and shows its properties.
        {"Recorder", "list with a record", kSoft, {on(F2, L"Properties", Act::Dialog)}},
        {"Recorder", "list with a record", kSide, {on(RIGHT, L"Properties", Act::Dialog)}},
    };
    return all;
}

KEY_TABLE_GROUP(walks, rows);

}  // namespace
}  // namespace key_table
