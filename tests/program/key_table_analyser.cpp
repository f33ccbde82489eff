// The analyser and its modes (run-up, octave, route) and a route measured from its list: the key
// table's walks and rows.

#include "program/key_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "graphs/graph_spectrum.h"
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
    analyser_test::make_route_project(
        work / "data/KT7route", L"Route1", "M1",
        {{"P1", {{"A", spectrum(40)}}}, {"P2", {{"B", spectrum(1)}}}});
}

// The demo project's spectrum made to offer the graph page's later key pages: its cursor a
// delta cursor (its width steps: the control page), or its time view with a transient window
// (the band of the window shifts and changes its length: the spectral-window page).
void demo_spectrum(const std::filesystem::path& work, bool bands, const char* folder = nullptr) {
    test::without_demo_disc(work);
    r6600::ProjectAnalyser project;
    ASSERT_EQ(project.Open(test::wide(work / "data/KT7analyser"), L"Demo", false), r6600::NoError);
    bool found = false;
    for (const auto& item : project.GetItems()) {
        if (item->body.cell.typeParam.type != r6600::DataTypeSpec)
            continue;
        r6600::ProjectItem copy = *item;
        if (bands) {
            copy.body.cell.graphSettings.trendView = 1;
            r6600::SpecWindows* window = copy.body.cell.typeParam.GetWindowTypePtr();
            ASSERT_NE(window, nullptr);
            *window = r6600::WindowTransient;
        } else {
            copy.body.cell.graphSettings.spectrumCursor = kCursorDelta;
        }
        ASSERT_EQ(project.UpdateItem(copy, true), r6600::NoError);
        found = true;
    }
    ASSERT_TRUE(found);
    ASSERT_EQ(project.Save(), r6600::NoError);
    // A mode's folder gets the same project.
    if (folder != nullptr)
        copy_demo_project(work, folder);
}

// The demo page measured once (its run ends by itself) in the analyser or a mode (the route
// opened at the program's start).
void demo_measured(ProgramWalker& w, int module = 1) {
    if (module != 2) {
        ASSERT_NO_FATAL_FAILURE(open_module(w, module, "ScreenModulAnalyser"));
    }
    ASSERT_TRUE(w.WaitForScreen("ScreenModulAnalyser"));
    ASSERT_NO_FATAL_FAILURE(open_demo(w));
    ASSERT_NO_FATAL_FAILURE(start_run(w));
    ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return !busy(); }, "the run ended"));
    ASSERT_TRUE(w.Settle());
}

// The classic layout's TAB until F10 shows the arrows' mode.
void tab_to_mode(ProgramWalker& w, const std::wstring& mode) {
    auto shown = [&w] {
        const ProgramView v = w.View();
        return v.buttons.empty() ? std::wstring() : v.buttons[0];
    };
    for (int i = 0; i < 9 && shown() != mode; ++i) {
        ASSERT_TRUE(w.Key(ui::VK_TAB));
        ASSERT_TRUE(w.Settle());
    }
    ASSERT_EQ(shown(), mode) << w.View().Describe();
}

// An analyser-mode list (run-up, octave, route): its project "Demo", opened; its page's two
// menus.
// The run-up's run goes on until it is stopped; the others' end by themselves.
// The analyser's and the octave's measured data, saved, have a trend view (the run-up's
// stopped run and the route's point hold no history yet).
bool is_zoom_state(std::string_view state) {
    return state.find("zoom page") != std::string_view::npos || state == "single graph again";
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
             ASSERT_TRUE(
                 w.WaitFor([](const ProgramView& v) { return !v.list.empty(); }, "the set list"));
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
        // The page keys' zoom page (soft keys), left by ESC; the next page by TAB, left by
        // BACK.
        {"zoom page",
         [](ProgramWalker& w) { ASSERT_TRUE(test::press_shown(w, L"Zoom")); },
         {kSoft}},
        {"zoom page left by ESC",
         [](ProgramWalker& w) {
             ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
             ASSERT_NE(test::wait_shown_key(w, L"START"), 0u);
         },
         {kSoft}},
        {"zoom page by TAB",
         [](ProgramWalker& w) {
             ASSERT_TRUE(w.Key(ui::VK_TAB));
             ASSERT_TRUE(w.Settle());
         },
         {kSoft}},
        {"zoom page left",
         [](ProgramWalker& w) {
             ASSERT_TRUE(w.Key(ui::VK_BACK));
             ASSERT_NE(test::wait_shown_key(w, L"START"), 0u);
         },
         {kSoft}},
        {"single graph",
         [](ProgramWalker& w) {
             ASSERT_TRUE(test::press_shown(w, L"Graph\nMax/Min"));
             ASSERT_TRUE(w.Settle());
         }},
        {"single graph zoom page",
         [](ProgramWalker& w) { ASSERT_TRUE(test::press_shown(w, L"Zoom")); },
         {kSoft}},
        {"single graph again",
         [](ProgramWalker& w) {
             ASSERT_TRUE(w.Key(ui::VK_BACK));
             ASSERT_NE(test::wait_shown_key(w, L"START"), 0u);
         },
         {kSoft}},
        {"graphs again",
         [](ProgramWalker& w) {
             ASSERT_TRUE(test::press_shown(w, L"Graph\nMax/Min"));
             ASSERT_TRUE(w.Settle());
         }},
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
    if (!trend)
        steps.resize(steps.size() - 2);
    // The run-up's stopped run leaves its page without data: nothing to zoom.
    if (module == 3) {
        std::erase_if(steps, [](const Step& s) { return is_zoom_state(s.state); });
        steps.push_back(
            {"trend list", [](ProgramWalker& w) {
                 ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Set"));
                 ASSERT_NO_FATAL_FAILURE(choose_menu_row(w, L"View Trend"));
                 ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.secondList.size() > 1; },
                                       "the trend list"));
             }});
        steps.push_back({"trend list menu", [](ProgramWalker& w) {
                             ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Trend"));
                         }});
        steps.push_back(
            {"trend list closed", [](ProgramWalker& w) {
                 ASSERT_NO_FATAL_FAILURE(close_menu(w));
                 ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
                 ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.secondList.empty(); },
                                       "the trend list closed"));
             }});
    }
    return steps;
}

// The graph page's first soft-key page: F2 its start (or "Record" while a record strip is
// shown, leading to the strip's page), "Zoom" with data to zoom, "Control" and "Spectral\nWindow"
// off for these graphs (a spectrum with its plain cursor and a time signal), "Graph\nMax/Min" for
// the two graphs, "Graph\nProperties"; then the module's bottom row: "Set" and "Meas" open their
// menus (their titles in the message bar), F9 the user's shortcut (none set), "MENU" the tools.
// ENTER and ESC are on; UP and DOWN select the graph before and after the first; LEFT and RIGHT
// move the cursor of data shown; TAB leads to the pages offered (the zoom page, the strip's).
std::vector<Key> soft_page(const wchar_t* f2, bool data, bool tab, bool acts) {
    return {on(F2, f2),
            data ? on(F3, L"Zoom") : off(F3, L"Zoom"),
            off(F4, L"Control"),
            off(F5, L"Spectral\nWindow"),
            on(F6, L"Graph\nMax/Min"),
            acts ? on(F7, L"Graph\nProperties", Act::Dialog) : on(F7, L"Graph\nProperties"),
            acts ? titled_menu(F8, L"Set", L"Set") : on(F8, L"Set"),
            off(F9),
            acts ? titled_menu(F10, L"Meas", L"Meas") : on(F10, L"Meas"),
            acts ? on(F11, L"MENU", Act::Dialog) : on(F11, L"MENU"),
            on(ESC, nullptr),
            on(ENTER, nullptr),
            off(UP),
            on(DOWN, nullptr),
            data ? on(LEFT, nullptr) : off(LEFT),
            data ? on(RIGHT, nullptr) : off(RIGHT),
            tab ? on(TAB, nullptr) : off(TAB),
            on(HOME, nullptr),
            rest_off()};
}

// The keys with some of them named otherwise.
std::vector<Key> replaced(std::vector<Key> keys, std::initializer_list<Key> changes) {
    for (const Key& change : changes)
        for (Key& k : keys)
            if (k.key == change.key)
                k = change;
    return keys;
}

// The zoom page (soft keys): the "Zoom X" pair (only in, at the full range), "Zoom Y" (only
// in), "Move Y" and "Move X" off until zoomed, F10 and F11 cleared; ESC leads back to the
// first page (not out of the page), as BACK does; the arrows, ENTER and TAB as on the first
// page.
std::vector<Key> soft_zoom_page() {
    return {pair_key(F2, L"Zoom X", On::No),
            pair_key(F3, L"Zoom X", On::Yes),
            pair_key(F4, L"Zoom Y", On::Yes),
            pair_key(F5, L"Zoom Y", On::No),
            pair_key(F6, L"Move Y", On::No),
            pair_key(F7, L"Move Y", On::No),
            pair_key(F8, L"Move X", On::No),
            pair_key(F9, L"Move X", On::No),
            on(ESC, nullptr),
            on(ENTER, nullptr),
            off(UP),
            on(DOWN, nullptr),
            on(LEFT, nullptr),
            on(RIGHT, nullptr),
            on(BACK, nullptr),
            on(TAB, nullptr),
            on(HOME, nullptr),
            rest_off()};
}

// The graph page in the classic layout: ENTER "START" (off in the trend view), ESC its way
// out, the bottom row "Set", "Sensors", "Meas", "Global", "Close\nProject"; the page's own
// buttons: F10 the arrows' mode, TAB "Arrow\nMode" while another mode is offered, F2
// "Graph\nMax/Min" and F3 "Graph\nProperties" (off while the record strip holds the arrows),
// and the arrows the mode allows.
struct SidePage {
    const wchar_t* esc = L"Close\nProject";
    bool start = true;
    const wchar_t* mode = L"Select/\nPosition";
    bool tab = false;
    bool graphKeys = true;
    bool up = false;
    bool down = true;
    bool left = false;
    bool right = false;
    bool acts = false;
};

std::vector<Key> side_page(const SidePage& p) {
    auto onOff = [](bool state, K key, const wchar_t* caption = nullptr) {
        return state ? on(key, caption) : off(key, caption);
    };
    return {onOff(p.start, ENTER, L"START"),
            on(ESC, p.esc),
            p.acts ? on(F5, L"Set", Act::Menu) : on(F5, L"Set"),
            p.acts ? on(F6, L"Sensors", Act::Menu) : on(F6, L"Sensors"),
            p.acts ? on(F7, L"Meas", Act::Menu) : on(F7, L"Meas"),
            p.acts ? on(F8, L"Global", Act::Menu) : on(F8, L"Global"),
            on(F9, L"Close\nProject"),
            on(F10, p.mode),
            onOff(p.tab, TAB, L"Arrow\nMode"),
            onOff(p.graphKeys, F2, L"Graph\nMax/Min"),
            onOff(p.graphKeys, F3, L"Graph\nProperties"),
            onOff(p.up, UP),
            onOff(p.down, DOWN),
            onOff(p.left, LEFT),
            onOff(p.right, RIGHT)};
}

// The hint lines of the page's arrows: "Cursor" while LEFT and RIGHT move it, then the mode
// of UP and DOWN.
Hints page_hints(bool cursor, const wchar_t* upDown) {
    Hints lines;
    if (cursor)
        lines.push_back(L"Cursor");
    lines.push_back(upDown);
    return lines;
}

// A pop-up menu over the module: its ENTER, ESC, arrows and HOME; F8 "Set" stays where no
// list is under the menu, "Meas" where a graph page is; F9 the shortcut, "MENU" on F11.
std::vector<Key> soft_module_menu(bool page, bool listUnder) {
    std::vector<Key> keys = join(soft_menu(), {off(F9), on(F11, L"MENU")});
    if (!listUnder)
        keys.push_back(on(F8, L"Set"));
    keys.push_back(page ? on(F10, L"Meas") : off(F10, L"Meas"));
    keys.push_back(rest_off());
    return keys;
}

// The same in the classic layout: the menu's standard buttons, the bottom row beside them.
std::vector<Key> side_module_menu(const wchar_t* f5, bool meas, const wchar_t* exit) {
    return join(side_menu(), {on(F5, f5), on(F6, L"Sensors"), meas ? on(F7, L"Meas") : off(F7),
                              on(F8, L"Global"), on(F9, exit)});
}

// The rows of an analyser mode's walk. The project list (one project): its menu key with the
// kind word, "Find" and "Multi" off for one row, the page keys, the ENTER and ESC it allows;
// "Meas" off without a graph page, "MENU" on F11. The page: see soft_page and side_page.
// `data`: the run leaves data on the page (the run-up's stopped run leaves none, but a
// history entry). `trend`: the set's trend view is walked.
std::vector<KeyRow> analyser_rows(const char* screen, const wchar_t* kind, bool data, bool trend) {
    const bool runup = std::string(screen) == "Runup";
    SidePage afterRun;
    afterRun.tab = data;
    afterRun.left = data;
    afterRun.right = data;
    afterRun.acts = true;
    // The single graph of data zooms in X at once: UP zooms in, DOWN (out) is off at the
    // full range.
    SidePage single = afterRun;
    single.acts = false;
    if (data) {
        single.mode = L"Zoom X/\nZoom Y";
        single.up = true;
        single.down = false;
    }
    const Hints afterRunHints = page_hints(data, L"Select");
    const Hints singleHints = page_hints(data, data ? L"Zoom X" : L"Select");
    SidePage before;
    before.acts = true;
    std::vector<KeyRow> rows{
        {screen,
         "list",
         kSoft,
         {titled_menu(F5, kind, kind), off(F2, L"Properties"), off(F3, L"Find"),
          off(F4, L"Multi\noff"), on(F6, L"Page\nUp"), on(F7, L"Page\nDown"), off(F9),
          off(F10, L"Meas"), on(F11, L"MENU", Act::Dialog), on(ESC, nullptr), on(ENTER, nullptr),
          on(HOME, nullptr), rest_off()}},
        // "OK" opens, "Main\nScreen" leaves the module.
        {screen,
         "list",
         kSide,
         {on(F5, kind, Act::Menu), on(F6, L"Sensors", Act::Menu), off(F7),
          on(F8, L"Global", Act::Menu), on(F9, L"Main\nScreen"), on(ENTER, L"OK"),
          on(ESC, L"Main\nScreen"), rest_off()},
         kNoHints},
        {screen, "list menu", kSoft, soft_module_menu(false, true), Hints{kind}},
        {screen, "list menu", kSide, side_module_menu(kind, false, L"Main\nScreen"), kNoHints},
        {screen, "page", kSoft, soft_page(L"START", false, false, true)},
        {screen, "page", kSide, side_page(before), page_hints(false, L"Select")},
        {screen, "page set menu", kSoft, soft_module_menu(true, false), Hints{L"Set"}},
        // The menus' standard buttons blank the page's hint lines.
        {screen, "page set menu", kSide, side_module_menu(L"Set", true, L"Close\nProject"),
         kNoHints},
        {screen, "page meas menu", kSoft, soft_module_menu(true, false), Hints{L"Meas"}},
        {screen, "page meas menu", kSide, side_module_menu(L"Set", true, L"Close\nProject"),
         kNoHints},
        // Measuring: STOP on F2 (ESC of the classic layout), the F8 to F11 row off, no way out
        // by HOME; "Zoom", the cursor and TAB come on as the first data arrive. In the classic
        // layout "TRIGGER" on ENTER, on while a device waits for one (the run-up's start), and
        // the bottom row off.
        {screen,
         "measuring",
         kSoft,
         {on(F2, L"STOP"), either(F3, L"Zoom"), off(F4, L"Control"), off(F5, L"Spectral\nWindow"),
          on(F6, L"Graph\nMax/Min"), on(F7, L"Graph\nProperties"), off(F9), on(ESC, nullptr),
          on(ENTER, nullptr), off(UP), on(DOWN, nullptr), either(LEFT, nullptr),
          either(RIGHT, nullptr), either(TAB, nullptr), rest_off()}},
        {screen,
         "measuring",
         kSide,
         {on(ESC, L"STOP"), runup ? either(ENTER, L"TRIGGER") : off(ENTER), off(F5), off(F6),
          off(F7), off(F8), off(F9), on(F10, L"Select/\nPosition"), either(TAB, L"Arrow\nMode"),
          on(F2, L"Graph\nMax/Min"), on(F3, L"Graph\nProperties"), off(UP), on(DOWN, nullptr),
          either(LEFT, nullptr), either(RIGHT, nullptr)}},
        {screen, "page after a run", kSoft, soft_page(L"START", data, data, true)},
        {screen, "page after a run", kSide, side_page(afterRun), afterRunHints},
        {screen, "zoom page", kSoft, soft_zoom_page()},
        // ESC on the zoom page led back to the first page: the module's keys again.
        {screen, "zoom page left by ESC", kSoft, soft_page(L"START", data, data, false)},
        {screen, "zoom page by TAB", kSoft, soft_zoom_page()},
        {screen, "zoom page left", kSoft, soft_page(L"START", data, data, false)},
        // One graph enlarged ("Graph\nMax/Min"): the same keys, the page's two graphs still
        // to select and to show again.
        {screen, "single graph", kSoft, soft_page(L"START", data, data, false)},
        {screen, "single graph", kSide, side_page(single), singleHints},
        {screen, "single graph zoom page", kSoft, soft_zoom_page()},
        {screen, "single graph again", kSoft, soft_page(L"START", data, data, false)},
        {screen, "graphs again", kSoft, soft_page(L"START", data, data, false)},
        // The arrows keep the zoom mode of the enlarged graph.
        {screen, "graphs again", kSide, side_page(single), singleHints},
    };
    if (trend) {
        SidePage trendView = single;
        trendView.start = false;
        trendView.esc = L"View\nActual";
        trendView.mode = nullptr;
        SidePage actual = single;
        actual.mode = nullptr;
        // The trend view: ENTER (START) goes back to the actual data and measures; in the
        // classic layout START is off there and ESC reads "View\nActual".
        rows.push_back({screen, "trend view", kSoft, soft_page(L"START", data, data, true)});
        rows.push_back({screen, "trend view", kSide, side_page(trendView)});
        rows.push_back(
            {screen, "actual view again", kSoft, soft_page(L"START", data, data, false)});
        rows.push_back({screen, "actual view again", kSide, side_page(actual)});
    }
    if (runup)
        std::erase_if(rows, [](const KeyRow& r) { return is_zoom_state(r.state); });
    return rows;
}

// The graph page's later key pages of a mode's measured spectrum (see demo_spectrum): its
// control page (a delta cursor) or, with the time view and a transient window, its band page;
// each left by ESC, then the enlarged graph's, and the classic layout's modes of that page.
Walk page_walk(const char* screen, int module, const char* folder, bool bands) {
    const wchar_t* pageKey = bands ? L"Spectral\nWindow" : L"Control";
    auto press_page_key = [pageKey](ProgramWalker& w) { ASSERT_TRUE(test::press_shown(w, pageKey)); };
    auto tab_to = [](const wchar_t* mode) {
        return [mode](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(tab_to_mode(w, mode)); };
    };
    std::vector<Step> steps{
        {"page after a run", [module](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(demo_measured(w, module)); }},
        {bands ? "band page" : "control page", press_page_key, {kSoft}},
        {bands ? "band page left by ESC" : "control page left by ESC",
         [](ProgramWalker& w) {
             ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
             ASSERT_NE(test::wait_shown_key(w, L"START"), 0u);
         },
         {kSoft}},
        {"single graph",
         [](ProgramWalker& w) {
             ASSERT_TRUE(test::press_shown(w, L"Graph\nMax/Min"));
             ASSERT_TRUE(w.Settle());
         },
         {kSoft}},
        {bands ? "single graph band page" : "single graph control page", press_page_key, {kSoft}}};
    if (bands) {
        steps.push_back({"shift mode", tab_to(L"Shift"), {kSide}});
        steps.push_back({"length mode", tab_to(L"Length"), {kSide}});
    } else {
        steps.push_back({"delta mode", tab_to(L"Delta X"), {kSide}});
    }
    return {screen, module == 2 ? L"route" : L"",
            [folder, bands](const std::filesystem::path& work) { demo_spectrum(work, bands, folder); },
            kBoth, std::move(steps)};
}

// A mode's project "Demo" (the analyser's own for module 1) opened on a session playing the
// record with the ICP fault, then its run's notice.
Walk notice_walk(const char* screen, int module, const char* folder) {
    return {screen, module == 2 ? L"route" : L"",
            [folder](const std::filesystem::path& work) {
                if (folder != nullptr)
                    demo_in(folder)(work);
                playing_an_icp_fault_record(work);
            },
            kBoth,
            [module] {
                std::vector<Step> steps{{"page", [module](ProgramWalker& w) {
                                             if (module != 2) {
                                                 ASSERT_NO_FATAL_FAILURE(open_module(w, module, "ScreenModulAnalyser"));
                                             }
                                             ASSERT_TRUE(w.WaitForScreen("ScreenModulAnalyser"));
                                             ASSERT_NO_FATAL_FAILURE(open_demo(w));
                                         }}};
                // The record strip's page (soft keys: page 1), left by ESC.
                steps.push_back({"record page",
                                 [](ProgramWalker& w) {
                                     ASSERT_TRUE(test::press_shown(w, L"Record"));
                                     ASSERT_TRUE(w.Settle());
                                 },
                                 {kSoft}});
                steps.push_back({"record page left by ESC",
                                 [](ProgramWalker& w) {
                                     ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
                                     ASSERT_NE(test::wait_shown_key(w, L"Record"), 0u);
                                     ASSERT_TRUE(w.Settle());
                                 },
                                 {kSoft}});
                for (Step& step : icp_notice_steps())
                    steps.push_back(step);
                return steps;
            }()};
}

std::vector<Walk> walks() {
    return {
        {"Analyser", L"", {}, kBoth, analyser_steps(1, L"Set", false)},
        // The run-up's project holds two history entries (their readings are not opened).
        {"Runup", L"",
         [](const std::filesystem::path& work) {
             demo_in("KT7runup")(work);
             for (const char* entry : {"2026_5_1_10_0_0", "2026_5_2_10_0_0"})
                 std::filesystem::create_directories(work / "data/KT7runup/Demo" / entry);
         },
         kBoth, analyser_steps(3, L"Set", true)},
        // The analyser playing a record: the graph page with the record strip over it.
        {"AnalyserRecord",
         L"",
         with_a_record,
         kBoth,
         {{"page",
           [](ProgramWalker& w) {
               ASSERT_TRUE(w.WaitForScreen("ScreenLauncher"));
               ASSERT_NO_FATAL_FAILURE(choose_tool(w, L"Signal Source", L"rec1"));
               ASSERT_NO_FATAL_FAILURE(open_module(w, 1, "ScreenModulAnalyser"));
               ASSERT_NO_FATAL_FAILURE(open_demo(w));
           }},
          {"record page",
           [](ProgramWalker& w) {
               ASSERT_TRUE(test::press_shown(w, L"Record"));
               ASSERT_TRUE(w.Settle());
           },
           {kSoft}},
          {"record page left by ESC",
           [](ProgramWalker& w) {
               ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
               ASSERT_TRUE(w.Settle());
           },
           {kSoft}},
          // The classic layout's TAB steps from the strip to the graphs.
          {"graphs by TAB",
           [](ProgramWalker& w) {
               ASSERT_TRUE(w.Key(ui::VK_TAB));
               ASSERT_TRUE(w.Settle());
           },
           {kSide}}}},
        // The analyser and its modes playing a record whose first input lost its sensor
        // supply: a run shows the ICP notice; "Continue" gives the run its keys again.
        notice_walk("AnalyserNotice", 1, nullptr),
        notice_walk("RunupNotice", 3, "KT7runup"),
        notice_walk("OctaveNotice", 9, "KT7octave"),
        notice_walk("RouteNotice", 2, "KT7route"),
        {"Octave", L"", demo_in("KT7octave"), kBoth, analyser_steps(9, L"Set", false)},
        {"Route", L"route", demo_in("KT7route"), kBoth, analyser_steps(2, L"Route", false)},
        // The graph page's control page (soft keys) and the classic layout's "Delta X" mode;
        // the spectral-window page (soft keys) and the classic layout's "Shift" and "Length":
        // the analyser's and the octave's and route's (the same project in their folders).
        page_walk("AnalyserControl", 1, nullptr, false),
        page_walk("OctaveControl", 9, "KT7octave", false),
        page_walk("RouteControl", 2, "KT7route", false),
        page_walk("AnalyserBands", 1, nullptr, true),
        page_walk("OctaveBands", 9, "KT7octave", true),
        page_walk("RouteBands", 2, "KT7route", true),
        // A project of one L1 with two sets: it opens in its item list (the L1s, then the
        // sets), each list with its menu.
        {"AnalyserItems", L"",
         [](const std::filesystem::path& work) {
             test::without_demo_disc(work);
             r6600::DataCellTypeParam p;
             p.type = r6600::DataTypeSpec;
             p.innerType = r6600::DataTypeSpec;
             p.LoadDefaultSettings();
             analyser_test::make_route_project(work / "data/KT7analyser", L"Sets", "M1",
                                               {{"S1", {{"A", p}}}, {"S2", {{"B", p}}}});
         },
         kBoth,
         {{"l1 list",
           [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(open_module(w, 1, "ScreenModulAnalyser"));
               ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 2; },
                                     "the projects"));
               ASSERT_NO_FATAL_FAILURE(test::choose_list_row(w, L"Sets"));
               ASSERT_TRUE(w.WaitFor(
                   [](const ProgramView& v) {
                       return std::find(v.list.begin(), v.list.end(), L"M1") != v.list.end();
                   },
                   "the L1 list"));
               ASSERT_TRUE(w.Settle());
           }},
          {"l1 list menu", [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(open_menu(w, L"L1")); }},
          {"set list",
           [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(close_menu(w));
               ASSERT_TRUE(w.Key(ui::VK_RETURN));
               ASSERT_TRUE(w.WaitFor(
                   [](const ProgramView& v) {
                       return std::find(v.list.begin(), v.list.end(), L"S2") != v.list.end();
                   },
                   "the set list"));
               ASSERT_TRUE(w.Settle());
           }},
          {"set list menu", [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Set")); }},
          {"set list again", [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(close_menu(w)); }}}},
        // A route's points measured from its list: the list stays while a point measures.
        {"RoutePoints",
         L"route",
         route_measured_from_its_list,
         kBoth,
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
               ASSERT_TRUE(
                   w.WaitFor([](const ProgramView&) { return busy(); }, "the point measuring"));
               ASSERT_TRUE(w.Settle());
           },
           {},
           busy},
          {"points after",
           [](ProgramWalker& w) {
               ASSERT_TRUE(
                   w.WaitFor([](const ProgramView&) { return !busy(); }, "the point measured"));
               ASSERT_TRUE(w.Settle());
           }},
          {"points menu",
           [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Point")); }}}},
    };
}

// The control page of the spectrum's delta cursor (see its rows).
std::vector<Key> control_page_keys() {
    return {pair_key(F2, L"Position", On::No),
            pair_key(F3, L"Position", On::Yes),
            pair_key(F4, L"Delta X", On::Yes),
            pair_key(F5, L"Delta X", On::Yes),
            pair_key(F6, L"Trend", On::No),
            pair_key(F7, L"Trend", On::No),
            pair_key(F8, L"Zoom Z", On::No),
            pair_key(F9, L"Zoom Z", On::No),
            pair_key(F10, L"Move Z", On::No),
            pair_key(F11, L"Move Z", On::No),
            on(ESC, nullptr),
            on(ENTER, nullptr),
            off(UP),
            on(DOWN, nullptr),
            on(LEFT, nullptr),
            on(RIGHT, nullptr),
            on(BACK, nullptr),
            on(TAB, nullptr),
            on(HOME, nullptr)};
}

// The band page of the spectrum's time view with a transient window (see its rows).
std::vector<Key> band_page_keys() {
    return {pair_key(F2, L"Shift1", On::Yes),
            pair_key(F3, L"Shift1", On::Yes),
            pair_key(F4, L"Length1", On::Yes),
            pair_key(F5, L"Length1", On::Yes),
            pair_key(F6, L"Shift2", On::No),
            pair_key(F7, L"Shift2", On::No),
            pair_key(F8, L"Length2", On::No),
            pair_key(F9, L"Length2", On::No),
            pair_key(F10, L"Shift12", On::No),
            pair_key(F11, L"Shift12", On::No),
            on(ESC, nullptr),
            on(ENTER, nullptr),
            off(UP),
            on(DOWN, nullptr),
            off(LEFT),
            on(RIGHT, nullptr),
            on(BACK, nullptr),
            on(TAB, nullptr),
            on(HOME, nullptr)};
}

// The rows of a notice walk: the page playing the record (F2 "Record", the strip selected in
// the classic layout), the ICP notice over the run, then the run's keys after "Continue":
// the record's F2 stays the strip's, STOP is ESC (the classic ESC "STOP"), the page keys and
// the arrows stay; the bottom row off. In the classic layout the strip stays selected: its
// arrows (UP and DOWN its channels, LEFT and RIGHT its cursor), F10 no mode, F2 and F3 off;
// the run-up's TRIGGER on ENTER.
std::vector<KeyRow> notice_walk_rows(const char* screen) {
    const bool runup = std::string(screen) == "RunupNotice";
    const SidePage strip{.mode = L"", .tab = true, .graphKeys = false, .up = true, .right = true};
    const Hints stripHints{L"Cursor", L"Select Ch."};
    std::vector<KeyRow> rows{
        {screen, "page", kSoft, soft_page(L"Record", false, true, false)},
        {screen, "page", kSide, side_page(strip), stripHints},
        {screen,
         "notice continued",
         kSoft,
         {on(F2, L"Record"), either(F3, L"Zoom"), off(F4, L"Control"), off(F5, L"Spectral\nWindow"),
          on(F6, L"Graph\nMax/Min"), on(F7, L"Graph\nProperties"), off(F9), on(ESC, nullptr),
          on(ENTER, nullptr), off(UP), on(DOWN, nullptr), either(LEFT, nullptr),
          either(RIGHT, nullptr), on(TAB, nullptr), rest_off()}},
        {screen,
         "notice continued",
         kSide,
         {on(ESC, L"STOP"), runup ? either(ENTER, L"TRIGGER") : off(ENTER, L"TRIGGER"), off(F5),
          off(F6), off(F7), off(F8), off(F9), on(F10, L""), on(TAB, L"Arrow\nMode"),
          off(F2, L"Graph\nMax/Min"), off(F3, L"Graph\nProperties"), on(UP, nullptr),
          on(DOWN, nullptr), either(LEFT, nullptr), on(RIGHT, nullptr)},
         stripHints},
    };
    for (KeyRow& row : notice_rows(screen))
        rows.push_back(row);
    rows.push_back({screen, "record page left by ESC", kSoft, soft_page(L"Record", false, true, false)});
    return rows;
}

std::vector<KeyRow> rows() {
    std::vector<KeyRow> all;
    for (const char* screen : {"AnalyserNotice", "RunupNotice", "OctaveNotice", "RouteNotice"})
        for (KeyRow& row : notice_walk_rows(screen))
            all.push_back(std::move(row));
    for (const char* screen : {"Analyser", "Runup", "Octave", "Route"}) {
        const std::string name = screen;
        for (KeyRow& row : analyser_rows(screen, name == "Route" ? L"Route" : L"Set",
                                         name != "Runup", name == "Analyser" || name == "Octave"))
            all.push_back(std::move(row));
    }
    SidePage idlePage;
    SidePage measuredPage;
    measuredPage.tab = measuredPage.left = measuredPage.right = true;
    const std::vector<KeyRow> more{
        // The run-up's trend list (its two prepared entries and the run's): the first row
        // selected, so that the arrows move through the entries; "Multi" marks them; "Trend"
        // opens the list's menu ("Del", "Export"); ENTER opens the entry, ESC (and HOME) closes
        // the list; "Meas" stays for the page under it. Its title is on the status bar.
        {"Runup",
         "trend list",
         kSoft,
         {off(F2, L"Properties"), on(F4, L"Multi\noff", Act::Toggles, L"Multi\non"),
          titled_menu(F5, L"Trend", L"Trend"), off(F6, L"Page\nUp"), off(F7, L"Page\nDown"),
          off(F9), on(F10, L"Meas"), on(F11, L"MENU"), on(ESC, nullptr),
          on(DOWN, nullptr, Act::Moves), on(UP, nullptr, Act::Moves), on(ENTER, nullptr),
          on(HOME, nullptr), rest_off()},
         kNoHints},
        {"Runup",
         "trend list",
         kSide,
         {on(DOWN, nullptr, Act::Moves), on(UP, nullptr, Act::Moves), off(LEFT), off(RIGHT),
          on(ENTER, L"OK"), on(ESC, L"Cancel"), off(F10), off(TAB), off(F2),
          on(F3, L"Multi\noff", Act::Toggles, L"Multi\non"), on(F5, L"Trend", Act::Menu),
          on(F6, L"Sensors"), off(F7), on(F8, L"Global"), on(F9, L"Close\nProject")},
         kNoHints},
        {"Runup", "trend list menu", kSoft, soft_module_menu(true, true), Hints{L"Trend"}},
        {"Runup", "trend list menu", kSide, side_module_menu(L"Trend", false, L"Close\nProject"),
         kNoHints},
        {"Runup", "trend list closed", kSoft, soft_page(L"START", false, false, false)},
        {"Runup", "trend list closed", kSide, side_page(idlePage), page_hints(false, L"Select")},

        // The analyser playing a record: F2 "Record" leads to the strip's page (TAB too).
        {"AnalyserRecord", "page", kSoft, soft_page(L"Record", false, true, false)},
        // The strip's page: "Cursor" through the record (back off at its start), "Channel",
        // the speaker's volume (where the instrument has an output), "Mute"; F9 to F11
        // cleared; ESC and BACK lead back to the first page.
        {"AnalyserRecord",
         "record page",
         kSoft,
         {pair_key(F2, L"Cursor", On::No), pair_key(F3, L"Cursor", On::Yes),
          pair_key(F4, L"Channel", On::Yes), pair_key(F5, L"Channel", On::Yes), either(F6, nullptr),
          either(F7, nullptr), on(F8, L"Mute"), on(ESC, nullptr), on(ENTER, nullptr), off(UP),
          on(DOWN, nullptr), on(BACK, nullptr), on(TAB, nullptr), on(HOME, nullptr), rest_off()}},
        {"AnalyserRecord", "record page left by ESC", kSoft,
         soft_page(L"Record", false, true, false)},
        // The classic layout opens the page with the strip selected: the arrows are the
        // strip's (RIGHT through the record, UP and DOWN its channels: "Select Ch."), F10 has
        // no mode to show, F2 and F3 are off; TAB steps on to the graphs.
        {"AnalyserRecord", "page", kSide,
         side_page({.mode = L"", .tab = true, .graphKeys = false, .up = true, .right = true}),
         Hints{L"Cursor", L"Select Ch."}},
        {"AnalyserRecord", "graphs by TAB", kSide, side_page({.tab = true}),
         page_hints(false, L"Select")},

        // The spectrum's delta cursor: "Control" leads to the control page: "Position" moves
        // the first graph down (not up), "Delta X" widens and narrows the cursor, "Trend"
        // (no linked reading time), "Zoom Z" and "Move Z" (no third axis) off; ESC and BACK
        // back to the first page. The classic layout's TAB reaches its "Delta X" mode: UP and
        // DOWN narrow and widen.
        {"AnalyserControl", "page after a run", kSoft,
         replaced(soft_page(L"START", true, true, false), {on(F4, L"Control")})},
        {"AnalyserControl", "page after a run", kSide, side_page(measuredPage),
         page_hints(true, L"Select")},
        {"AnalyserControl", "control page", kSoft, control_page_keys()},
        {"AnalyserControl", "control page left by ESC", kSoft,
         replaced(soft_page(L"START", true, true, false), {on(F4, L"Control")})},
        // The enlarged spectrum: the same keys and pages.
        {"AnalyserControl", "single graph", kSoft,
         replaced(soft_page(L"START", true, true, false), {on(F4, L"Control")})},
        {"AnalyserControl", "single graph control page", kSoft, control_page_keys()},
        {"AnalyserControl", "delta mode", kSide,
         side_page({.mode = L"Delta X", .tab = true, .up = true, .left = true, .right = true}),
         page_hints(true, L"Delta X")},
        // The spectrum's time view with a transient window: "Spectral\nWindow" leads to the
        // band page: "Shift1" and "Length1" on, "Shift2", "Length2" and "Shift12" off for the
        // one window (both bands move only where both windows exist); ESC and BACK back to the
        // first page.
        // The cursor stands at the start of the time signal (LEFT off). In the classic layout
        // TAB reaches "Shift" and "Length".
        {"AnalyserBands", "page after a run", kSoft,
         replaced(soft_page(L"START", true, true, false),
                  {on(F5, L"Spectral\nWindow"), off(LEFT)})},
        {"AnalyserBands", "page after a run", kSide, side_page({.tab = true, .right = true}),
         page_hints(true, L"Select")},
        {"AnalyserBands", "band page", kSoft, band_page_keys()},
        {"AnalyserBands", "band page left by ESC", kSoft,
         replaced(soft_page(L"START", true, true, false),
                  {on(F5, L"Spectral\nWindow"), off(LEFT)})},
        {"AnalyserBands", "single graph", kSoft,
         replaced(soft_page(L"START", true, true, false),
                  {on(F5, L"Spectral\nWindow"), off(LEFT)})},
        {"AnalyserBands", "single graph band page", kSoft, band_page_keys()},
        {"AnalyserBands", "shift mode", kSide,
         side_page({.mode = L"Shift", .tab = true, .up = true, .right = true}),
         page_hints(true, L"Shift")},
        {"AnalyserBands", "length mode", kSide,
         side_page({.mode = L"Length", .tab = true, .up = true, .right = true}),
         page_hints(true, L"Length")},

        // A route's point list (machine M1): its first key "START" measures the selected
        // point, as ENTER does; "Find" and "Multi" for its two points, "Point" opens its menu,
        // the page keys; LEFT goes up a level, RIGHT into the point. The classic layout has
        // "START" on ENTER and "Back" on ESC (below the route's top item).
        {"RoutePoints",
         "points",
         kSoft,
         {on(F2, L"START"), on(F3, L"Find"), on(F4, L"Multi\noff"),
          titled_menu(F5, L"Point", L"Point"), on(F6, L"Page\nUp"), on(F7, L"Page\nDown"), off(F9),
          off(F10, L"Meas"), on(F11, L"MENU"), on(ESC, nullptr), on(UP, nullptr), on(DOWN, nullptr),
          on(LEFT, nullptr), on(RIGHT, nullptr), on(ENTER, nullptr), on(HOME, nullptr),
          rest_off()}},
        {"RoutePoints",
         "points",
         kSide,
         {on(F2, L"Find"), on(F3, L"Multi\noff"), on(F5, L"Point", Act::Menu), on(F6, L"Sensors"),
          off(F7), on(F8, L"Global"), on(F9, L"Close\nProject"), on(F10, L"Page\nUp"),
          on(TAB, L"Page\nDown"), on(ESC, L"Back"), on(UP, nullptr), on(DOWN, nullptr),
          on(LEFT, nullptr), on(RIGHT, nullptr), on(ENTER, L"START")},
         kNoHints},
        // While a point measures from the list: its stop (F2, the classic ESC), a trigger key
        // while a device waits for one, everything else off.
        {"RoutePoints",
         "point measuring",
         kSoft,
         {on(F2, L"STOP"), on(ESC, nullptr), off(ENTER), rest_off()}},
        {"RoutePoints", "point measuring", kSide, {on(ESC, L"STOP"), off(ENTER), rest_off()}},
    };
    all.insert(all.end(), more.begin(), more.end());
    // The point list's menu: its title in the message bar; the list under it keeps F8 free.
    all.push_back(
        {"RoutePoints", "points menu", kSoft, soft_module_menu(false, true), Hints{L"Point"}});
    all.push_back({"RoutePoints", "points menu", kSide,
                   side_module_menu(L"Point", false, L"Close\nProject"), kNoHints});
    // The list again after the point was measured: its keys as before.
    for (const KeyRow& row : more)
        if (std::string(row.screen) == "RoutePoints" && std::string(row.state) == "points") {
            KeyRow after = row;
            after.state = "points after";
            all.push_back(after);
        }
    // A project's item list: the L1s (the project's top: ESC closes the project), then the
    // sets (ESC goes back); the kind word's key opens the list's menu, with its title; the
    // page keys, "Find" and "Multi" for more than one row; LEFT and RIGHT the list's own.
    auto soft_items = [](const wchar_t* kind, bool rows) {
        const On many = rows ? On::Yes : On::No;
        return std::vector<Key>{titled_menu(F5, kind, kind), off(F2, L"Properties"),
                                Key{F3, L"Find", many}, Key{F4, L"Multi\noff", many},
                                on(F6, L"Page\nUp"), on(F7, L"Page\nDown"), off(F9),
                                off(F10, L"Meas"), on(F11, L"MENU", Act::Dialog), on(ESC, nullptr),
                                on(ENTER, nullptr), Key{UP, nullptr, many}, Key{DOWN, nullptr, many},
                                on(LEFT, nullptr), on(RIGHT, nullptr), on(HOME, nullptr), rest_off()};
    };
    auto side_items = [](const wchar_t* kind, bool rows, const wchar_t* esc) {
        const On many = rows ? On::Yes : On::No;
        return std::vector<Key>{on(F5, kind, Act::Menu), on(F6, L"Sensors", Act::Menu), off(F7),
                                on(F8, L"Global", Act::Menu), on(F9, L"Close\nProject"),
                                Key{F2, L"Find", many}, Key{F3, L"Multi\noff", many},
                                Key{F10, L"Page\nUp", many}, Key{TAB, L"Page\nDown", many},
                                on(ENTER, L"OK"), on(ESC, esc), Key{UP, nullptr, many},
                                Key{DOWN, nullptr, many}, on(LEFT, nullptr), on(RIGHT, nullptr),
                                rest_off()};
    };
    const std::vector<KeyRow> items{
        {"AnalyserItems", "l1 list", kSoft, soft_items(L"L1", false), kNoHints},
        {"AnalyserItems", "l1 list", kSide, side_items(L"L1", false, L"Close\nProject"), kNoHints},
        {"AnalyserItems", "l1 list menu", kSoft, soft_module_menu(false, true), Hints{L"L1"}},
        {"AnalyserItems", "l1 list menu", kSide, side_module_menu(L"L1", false, L"Close\nProject"),
         kNoHints},
        {"AnalyserItems", "set list", kSoft, soft_items(L"Set", true), kNoHints},
        {"AnalyserItems", "set list", kSide, side_items(L"Set", true, L"Back"), kNoHints},
        {"AnalyserItems", "set list menu", kSoft, soft_module_menu(false, true), Hints{L"Set"}},
        {"AnalyserItems", "set list menu", kSide,
         side_module_menu(L"Set", false, L"Close\nProject"), kNoHints},
        {"AnalyserItems", "set list again", kSoft, soft_items(L"Set", true), kNoHints},
        {"AnalyserItems", "set list again", kSide, side_items(L"Set", true, L"Back"), kNoHints},
    };
    all.insert(all.end(), items.begin(), items.end());
    // The record strip's page of the modes as of the analyser.
    for (const KeyRow& row : std::vector<KeyRow>(all))
        if (std::string(row.screen) == "AnalyserRecord" && std::string(row.state) == "record page")
            for (const char* other : {"AnalyserNotice", "RunupNotice", "OctaveNotice", "RouteNotice"}) {
                KeyRow copy = row;
                copy.screen = other;
                all.push_back(std::move(copy));
            }
    // The octave's and the route's measured spectrum: the analyser's pages and modes.
    const std::vector<std::pair<const char*, std::vector<const char*>>> alike{
        {"AnalyserControl", {"OctaveControl", "RouteControl"}},
        {"AnalyserBands", {"OctaveBands", "RouteBands"}}};
    for (const KeyRow& row : std::vector<KeyRow>(all))
        for (const auto& [screen, others] : alike)
            if (std::string(row.screen) == screen)
                for (const char* other : others) {
                    KeyRow copy = row;
                    copy.screen = other;
                    all.push_back(std::move(copy));
                }
    return all;
}

KEY_TABLE_GROUP(walks, rows);

}  // namespace
}  // namespace key_table
