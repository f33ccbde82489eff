// The analyser and its modes (run-up, octave, route) and a route measured from its list: the key table's walks and rows.

#include "program/key_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "params/data_cell_type_param.h"
#include "platform/ini_file.h"
#include "storage/analyser_test_util.h"
#include "support/test_support.h"

namespace key_table {
namespace {

// A route whose points are measured from its list (the route's graphs off): machine M1,
// point P1 with a spectrum of 40 averages (10 s), point P2 with one of a single block.
void route_measured_from_its_list(const std::filesystem::path& work) {
    test::without_demo_disc(work);
    platform::write_ini_string(L"globals", L"route graph visibility", L"0",
                               test::wide(work / "data/KT7.cfg"));
    auto spectrum = [](uint32_t averages) {
        r6600::DataCellTypeParam p;
        p.type = r6600::DataTypeSpec;
        p.innerType = r6600::DataTypeSpec;
        p.LoadDefaultSettings();
        p.GetSettings<r6600::SpectrumSettings>()->lines = 400;
        p.GetSettings<r6600::SpectrumSettings>()->range = 1000.0f;
        *p.GetAveragesPtr() = averages;
        *p.GetOverlapPtr() = 0;
        return p;
    };
    analyser_test::make_route_project(work / "data/KT7route", L"Route1", "M1",
                                      {{"P1", {{"A", spectrum(40)}}}, {"P2", {{"B", spectrum(1)}}}});
}

// An analyser-mode list (run-up, octave, route): its project "Demo", opened; its page's two
// menus.
// The run-up's run goes on until it is stopped; the others' end by themselves.
// The analyser's and the octave's measured data, saved, have a trend view (the run-up's
// stopped run and the route's point hold no history yet).
bool is_zoom_state(std::string_view state) {
    return state.starts_with("zoom page");
}

std::vector<Step> analyser_steps(int module, const wchar_t* kind, bool continuous) {
    const std::wstring kindWord = kind;
    const bool trend = module == 1 || module == 9;
    std::vector<Step> steps{
        {"list",
         [module](ProgramWalker& w) {
             if (module != 2) {
                 ASSERT_NO_FATAL_FAILURE(open_module(w, module, "ScreenModulAnalyser"));
             }
             ASSERT_TRUE(w.WaitForScreen("ScreenModulAnalyser"));
             ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.list.empty(); },
                                   "the set list"));
         }},
        {"list menu",
         [kindWord](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(open_menu(w, kindWord)); }},
        {"page",
         [](ProgramWalker& w) {
             ASSERT_NO_FATAL_FAILURE(close_menu(w));
             ASSERT_NO_FATAL_FAILURE(open_demo(w));
         }},
        {"page set menu", [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Set")); }},
        {"page meas menu",
         [](ProgramWalker& w) {
             ASSERT_NO_FATAL_FAILURE(close_menu(w));
             ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Meas"));
         }},
        {"measuring",
         [](ProgramWalker& w) {
             if (!w.View().popup.empty()) {
                 ASSERT_NO_FATAL_FAILURE(close_menu(w));
             }
             ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return !busy(); }, "no run"));
             ASSERT_NO_FATAL_FAILURE(start_run(w));
         },
         {},
         busy},
        {"page after a run",
         [continuous](ProgramWalker& w) {
             bool running = false;
             w.OnUi([&running] { running = busy(); });
             if (running && continuous) {
                 ASSERT_TRUE(test::press_shown(w, L"STOP"));
             }
             ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return !busy(); }, "the run ended"));
             ASSERT_TRUE(w.Settle());
         }},
        // The page keys' zoom page (soft keys), then its BACK to the first page.
        {"zoom page", [](ProgramWalker& w) { ASSERT_TRUE(test::press_shown(w, L"Zoom")); }, {kSoft}},
        {"zoom page left",
         [](ProgramWalker& w) {
             ASSERT_TRUE(w.Key(ui::VK_BACK));
             ASSERT_NE(test::wait_shown_key(w, L"START"), 0u);
         },
         {kSoft}},
        // The set's measured data saved ("Save Data", where the run does not save it), then
        // shown as its trend ("View Trend" of the page's set menu).
        {"trend view",
         [](ProgramWalker& w) {
             ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Set"));
             const std::vector<std::wstring> rows = w.View().popup;
             if (std::find(rows.begin(), rows.end(), L"Save Data") != rows.end()) {
                 ASSERT_NO_FATAL_FAILURE(choose_menu_row(w, L"Save Data"));
                 ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty(); },
                                       "the data saved"));
                 ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Set"));
             }
             ASSERT_NO_FATAL_FAILURE(choose_menu_row(w, L"View Trend"));
             ASSERT_NE(test::wait_shown_key(w, L"Set"), 0u);
         }},
        {"actual view again",
         [](ProgramWalker& w) {
             ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Set"));
             ASSERT_NO_FATAL_FAILURE(choose_menu_row(w, L"View Actual"));
             ASSERT_NE(test::wait_shown_key(w, L"START"), 0u);
         }},
    };
    // The run-up's stopped run leaves its page without data: nothing to zoom.
    if (module == 3)
        std::erase_if(steps, [](const Step& s) { return is_zoom_state(s.state); });
    if (!trend)
        steps.resize(steps.size() - 2);
    return steps;
}

// F8, "Meas" on F10 off without a graph page and "MENU" on F11; the page has "Set" and "Meas"
// on and START on F2. In the classic layout the bottom row is the list's menu key, "Sensors",
// "Meas" (a graph page only), "Global", and "Main\nScreen" on the list or "Close\nProject"
// with a project open.
std::vector<KeyRow> analyser_rows(const char* screen, const wchar_t* kind, bool trend) {
    std::vector<KeyRow> rows{
        {screen, "list", kSoft,
         {on(F5, kind, Act::Menu), off(F8), off(F10), on(F11, L"MENU", Act::Dialog),
          on(ENTER, nullptr)}},
        {screen, "list", kSide,
         {on(F5, kind, Act::Menu), on(F6, L"Sensors", Act::Menu), off(F7),
          on(F8, L"Global", Act::Menu), on(F9, L"Main\nScreen")}},
        {screen, "list menu", kSoft, join(soft_menu(), {off(F10), on(F11, L"MENU")})},
        {screen, "list menu", kSide, side_menu()},
        {screen, "page", kSoft,
         {on(F2, L"START"), titled_menu(F8, L"Set", L"Set"), titled_menu(F10, L"Meas", L"Meas"),
          on(F11, L"MENU", Act::Dialog)}},
        {screen, "page", kSide,
         {on(ENTER, L"START"), on(ESC, L"Close\nProject"), on(F5, L"Set", Act::Menu),
          on(F6, L"Sensors", Act::Menu), on(F7, L"Meas", Act::Menu),
          on(F8, L"Global", Act::Menu), on(F9, L"Close\nProject")}},
        {screen, "page set menu", kSoft, join(soft_menu(), {on(F11, L"MENU")})},
        {screen, "page set menu", kSide, side_menu()},
        {screen, "page meas menu", kSoft, join(soft_menu(), {on(F11, L"MENU")})},
        {screen, "page meas menu", kSide, side_menu()},
        // Measuring: STOP on F2 (ESC of the classic layout), the F8 to F11 row off; in the
        // classic layout "TRIGGER" on ENTER, on while a device waits for one (the run-up's
        // start), and the bottom row off.
        {screen, "measuring", kSoft, {on(F2, L"STOP"), off(F8), off(F9), off(F10), off(F11)}},
        {screen, "measuring", kSide,
         {on(ESC, L"STOP"),
          std::string(screen) == "Runup" ? either(ENTER, L"TRIGGER") : off(ENTER), off(F5),
          off(F6), off(F7), off(F8), off(F9)}},
        {screen, "page after a run", kSoft,
         {on(F2, L"START"), on(F8, L"Set", Act::Menu), on(F10, L"Meas", Act::Menu),
          on(F11, L"MENU")}},
        {screen, "page after a run", kSide,
         {on(ENTER, L"START"), on(ESC, L"Close\nProject"), on(F5, L"Set"), on(F7, L"Meas"),
          on(F9, L"Close\nProject")}},
        // The zoom page's pairs take F2 to F9, F10 and F11 off; the first page has the
        // module's bottom row again.
        {screen, "zoom page", kSoft, {off(F10), off(F11), on(BACK, nullptr)}},
        {screen, "zoom page left", kSoft,
         {on(F2, L"START"), on(F8, L"Set", Act::Menu), on(F10, L"Meas", Act::Menu),
          on(F11, L"MENU"), off(BACK)}},
        // The trend view: no START (ENTER off in the classic layout), ESC "View\nActual"
        // there; the set's and measurement's menus stay.
        {screen, "trend view", kSoft,
         {titled_menu(F8, L"Set", L"Set"), titled_menu(F10, L"Meas", L"Meas"), on(F11, L"MENU")}},
        {screen, "trend view", kSide,
         {off(ENTER), on(ESC, L"View\nActual"), on(F5, L"Set", Act::Menu),
          on(F7, L"Meas", Act::Menu), on(F9, L"Close\nProject")}},
        {screen, "actual view again", kSoft, {on(F2, L"START"), on(F8, L"Set"), on(F10, L"Meas")}},
        {screen, "actual view again", kSide, {on(ENTER, L"START"), on(ESC, L"Close\nProject")}},
    };
    if (std::string(screen) == "Runup")
        std::erase_if(rows, [](const KeyRow& r) { return is_zoom_state(r.state); });
    if (!trend)
        rows.resize(rows.size() - 4);
    return rows;
}

std::vector<Walk> walks() {
    return {
        {"Analyser", L"", {}, kBoth, analyser_steps(1, L"Set", false)},
        {"Runup", L"", demo_in("KT7runup"), kBoth, analyser_steps(3, L"Set", true)},
        {"Octave", L"", demo_in("KT7octave"), kBoth, analyser_steps(9, L"Set", false)},
        {"Route", L"route", demo_in("KT7route"), kBoth, analyser_steps(2, L"Route", false)},
        // A route's points measured from its list: the list stays while a point measures.
        {"RoutePoints", L"route", route_measured_from_its_list, kBoth,
         {{"points",
           [](ProgramWalker& w) {
               ASSERT_TRUE(w.WaitForScreen("ScreenModulAnalyser"));
               auto listed = [](const wchar_t* row) {
                   return [row](const ProgramView& v) {
                       return std::find(v.list.begin(), v.list.end(), row) != v.list.end();
                   };
               };
               ASSERT_TRUE(w.WaitFor(listed(L"Route1"), "the route"));
               ASSERT_TRUE(w.Key(ui::VK_RETURN));
               ASSERT_TRUE(w.WaitFor(listed(L"M1"), "the machine"));
               ASSERT_TRUE(w.Key(ui::VK_RETURN));
               ASSERT_TRUE(w.WaitFor(listed(L"P1"), "the points"));
               ASSERT_TRUE(w.Settle());
           }},
          {"point measuring",
           [](ProgramWalker& w) {
               ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return !busy(); }, "no run"));
               ASSERT_TRUE(w.Key(ui::VK_RETURN));  // P1, selected first
               ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return busy(); }, "the point measuring"));
               ASSERT_TRUE(w.Settle());
           },
           {},
           busy},
          {"points after", [](ProgramWalker& w) {
               ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return !busy(); }, "the point measured"));
               ASSERT_TRUE(w.Settle());
           }}}},
    };
}

std::vector<KeyRow> rows() {
    std::vector<KeyRow> all{

        // A route's point list: ENTER measures the selected point.
        {"RoutePoints", "points", kSoft, {on(ENTER, nullptr), on(F11, L"MENU")}},
        {"RoutePoints", "points", kSide, {on(ENTER, nullptr), on(F9, L"Close\nProject")}},
        // While a point measures the classic layout shows its stop on ESC.
        {"RoutePoints", "point measuring", kSide, {on(ESC, L"STOP"), off(F5), off(F7), off(F9)}},
        {"RoutePoints", "points after", kSoft, {on(ENTER, nullptr), on(F11, L"MENU")}},
        {"RoutePoints", "points after", kSide, {on(ENTER, nullptr), on(F9, L"Close\nProject")}},
        // The set lists' menus show their titles, the caption of the key that opened them.
        // The analyser's project list has check marks, the find key and the page keys (one
        // row: find and "Multi" off).
        {"Analyser", "list", kSoft,
         {titled_menu(F5, L"Set", L"Set"), on(F6, L"Page\nUp"), on(F7, L"Page\nDown"),
          off(F3, L"Find"), off(F4, L"Multi\noff")}},
        {"Runup", "list", kSoft, {titled_menu(F5, L"Set", L"Set")}},
        {"Octave", "list", kSoft, {titled_menu(F5, L"Set", L"Set")}},
        {"Route", "list", kSoft, {titled_menu(F5, L"Route", L"Route")}},
        // The analyser's project lists have their page keys, and in the classic layout their
        // own two buttons: "OK" opens, "Main\nScreen" leaves the module.
        {"Analyser", "list", kSide, {on(ENTER, L"OK"), on(ESC, L"Main\nScreen")}},
        {"Runup", "list", kSide, {on(ENTER, L"OK"), on(ESC, L"Main\nScreen")}},
        {"Octave", "list", kSide, {on(ENTER, L"OK"), on(ESC, L"Main\nScreen")}},
        {"Route", "list", kSide, {on(ENTER, L"OK"), on(ESC, L"Main\nScreen")}},
        // A point measured from the route's list: its stop key on F2, START not offered, the
        // F8 to F11 row off.
        {"RoutePoints", "point measuring", kSoft,
         {on(F2, L"STOP"), off(F8), off(F9), off(F10), off(F11)}},
    };
    for (const char* screen : {"Analyser", "Runup", "Octave", "Route"}) {
        const std::string name = screen;
        for (KeyRow& row : analyser_rows(screen, name == "Route" ? L"Route" : L"Set",
                                         name == "Analyser" || name == "Octave"))
            all.push_back(std::move(row));
    }
    return all;
}

KEY_TABLE_GROUP(walks, rows);

}  // namespace
}  // namespace key_table
