// The analyser module's main paths through the program: the holder's question before a
// measurement replaces unsaved readings, the progress of a timed run, the route workflow
// (the route question, ALL or EMPTY, the step to the next point), the graph
// page's classic keys, the redraw after a sensor change, the record series, the live trend
// and the cursor at a measurement start, and the script for the online unit (and the
// export's failures).
//
// Each row starts Vantri on a fresh copy of the default work directory (main_paths.h) and
// prepares what it needs there: measurement settings, route projects, records, settings.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "instrument/instrument.h"
#include "core/data_type_codes.h"
#include "acquisition/records/record_fixture.h"
#include "graphs/graph.h"
#include "graphs/graph_octave.h"
#include "graphs/graph_page.h"
#include "graphs/graph_static_wideband.h"
#include "graphs/graph_time.h"
#include "graphs/plot_style.h"
#include "graphs/trend_state.h"
#include "modules/screen_modul_analyser.h"
#include "online/unit_script.h"
#include "params/cell_settings.h"
#include "params/data_cell_type_param.h"
#include "params/ex_rows.h"
#include "params/project_item.h"
#include "platform/code_page.h"
#include "platform/gfx/image.h"
#include "platform/ini_file.h"
#include "platform/ui/event_loop.h"
#include "program/main_paths.h"
#include "shell/meas_status_manager.h"
#include "server/segment_writer_py.h"
#include "storage/data_buffer.h"
#include "storage/analyser_test_util.h"
#include "storage/project_analyser.h"
#include "storage/sample_window.h"
#include "storage/trend_row_store.h"
#include "system/quick_template.h"
#include "system/safe_list_file.h"
#include "support/child_process.h"
#include "support/test_support.h"
#include "dialogs/modal_param_dlg.h"
#include "widgets/list_box.h"
#include "widgets/main_window_link.h"
#include "widgets/progress_bar.h"
#include "widgets/select_dlg.h"

namespace {

namespace fs = std::filesystem;
using test::MainPath;
using test::ProgramView;
using test::ProgramWalker;

// --- The program's side (OnUi and WaitFor callbacks only) -----------------------------------

ScreenModulAnalyser* analyser() {
    return dynamic_cast<ScreenModulAnalyser*>(ProgramWalker::TopScreen());
}

bool page_shown() {
    const ScreenModulAnalyser* a = analyser();
    return a != nullptr && a->GraphPage() != nullptr;
}

// The selected row's text of the screen's main list; empty without one.
std::wstring selected_row() {
    ScreenModulAnalyser* a = analyser();
    if (a == nullptr || a->MainList() == nullptr || a->MainList()->Count() == 0)
        return {};
    return a->MainList()->GetSelectedText();
}

// --- The work directory's copy ----------------------------------------------------------------

std::wstring wide(const fs::path& p) {
    return platform::from_utf8(p.string());
}

void set_global(const fs::path& work, const std::wstring& key, const std::wstring& value) {
    platform::write_ini_string(L"globals", key, value, wide(work / "data/KT7.cfg"));
}

r6600::DataCellTypeParam spectrum() {
    r6600::DataCellTypeParam p;
    p.type = r6600::DataTypeSpec;
    p.innerType = r6600::DataTypeSpec;
    p.LoadDefaultSettings();
    p.GetSettings<r6600::SpectrumSettings>()->lines = 400;
    p.GetSettings<r6600::SpectrumSettings>()->range = 1000.0f;
    return p;
}

// A spectrum of `averages` blocks without overlap: 0.25 s each.
r6600::DataCellTypeParam averaged_spectrum(uint32_t averages) {
    r6600::DataCellTypeParam p = spectrum();
    *p.GetAveragesPtr() = averages;
    *p.GetOverlapPtr() = 0;
    return p;
}

r6600::DataCellTypeParam overall_value() {
    r6600::DataCellTypeParam p;
    p.type = r6600::DataTypeWideband;
    p.innerType = r6600::DataTypeWideband;
    p.LoadDefaultSettings();
    return p;
}

// The measurements of the copy's project "Demo": each definition given by name replaces
// that measurement's; others are added to the set.
void edit_demo(const fs::path& work,
               const std::vector<std::pair<std::string, r6600::DataCellTypeParam>>& cells) {
    const std::wstring dir = wide(work / "data/KT7analyser");
    r6600::ProjectAnalyser project;
    ASSERT_EQ(project.Open(dir, L"Demo", false), r6600::NoError);
    const r6600::ProjectItem* root = project.GetRoot();
    ASSERT_NE(root, nullptr);
    const auto rootId = uint32_t(root->id);
    for (const auto& [name, cell] : cells) {
        r6600::ProjectItem* item = nullptr;
        for (r6600::ProjectItem* child : project.GetChildren(rootId))
            if (child->GetName() == name)
                item = child;
        if (item == nullptr) {
            ASSERT_EQ(project.AddItem(item, rootId, 0, name, true), r6600::NoError);
        }
        r6600::ProjectItem copy = *item;
        copy.body.cell.typeParam = cell;
        ASSERT_EQ(project.UpdateItem(copy, true), r6600::NoError);
    }
    ASSERT_EQ(project.Save(), r6600::NoError);
}

// The project's own alarm levels (1 "Fine", 2 "Watch", 3 "Mine" in magenta) and user
// limits on the measurement of that name that every reading of the demo exceeds.
void set_project_limits(const fs::path& work, const std::string& name) {
    r6600::ProjectAnalyser project;
    ASSERT_EQ(project.Open(wide(work / "data/KT7analyser"), L"Demo", false), r6600::NoError);
    const r6600::ProjectItem* root = project.GetRoot();
    ASSERT_NE(root, nullptr);
    const r6600::ProjectItem* item = nullptr;
    for (r6600::ProjectItem* child : project.GetChildren(uint32_t(root->id)))
        if (child->GetName() == name)
            item = child;
    ASSERT_NE(item, nullptr);
    Json::Value alarms(Json::arrayValue);
    alarms.append(r6600::make_alarm(1, 1, "#00CC00", "Fine"));
    alarms.append(r6600::make_alarm(2, 2, "#00CCCC", "Watch"));
    alarms.append(r6600::make_alarm(3, 3, "#FF00FF", "Mine"));
    Json::Value entry(Json::objectValue);
    entry["type"] = "user";
    entry["lim_vals"].append(1e-6);
    entry["lim_vals"].append(2e-6);
    for (int id : {1, 2, 3})
        entry["alarm_ids"].append(id);
    Json::Value setup(Json::objectValue);
    setup["limits"]["0"] = entry;
    project.SetItemLimits(uint32_t(item->id), setup, alarms);
    ASSERT_EQ(project.SaveExtras(), r6600::NoError);
}

using analyser_test::RoutePoint;

// The route project "Route1" with one machine "M1" and the points: the route list's only
// route (the disc without the demo route).
void make_route(const fs::path& work, const std::vector<RoutePoint>& points) {
    test::without_demo_disc(work);
    analyser_test::make_route_project(work / "data/KT7route", L"Route1", "M1", points);
}

// --- Steps --------------------------------------------------------------------------------------

// The key that starts a run, then the run's end.
void measure(ProgramWalker& w, uint32_t startKey = ui::VK_F2) {
    const size_t mark = w.LogMark();
    ASSERT_TRUE(w.Key(startKey));
    ASSERT_TRUE(w.WaitForLog(L"Meas stopped", mark));
}

// The enabled soft key of that caption, as a touch (a box's answer).
void answer(ProgramWalker& w, const std::wstring& caption) {
    const ProgramView v = w.View();
    const int key = v.EnabledKey(caption);
    ASSERT_GE(key, 0) << "no key \"" << std::string(caption.begin(), caption.end()) << "\": "
                      << v.Describe();
    ASSERT_TRUE(w.TapSoftKey(key));
}

void expect_box(ProgramWalker& w, const std::wstring& text) {
    ASSERT_TRUE(w.WaitForDialog("widgets::CMsgDlg"));
    const ProgramView v = w.View();
    EXPECT_NE(v.dialogText.find(text), std::wstring::npos) << v.Describe();
}

// Whether a log line after the mark holds the text.
bool logged_since(ProgramWalker& w, size_t mark, const std::wstring& text) {
    const std::vector<std::wstring> lines = w.LogLines();
    for (size_t i = mark; i < lines.size(); ++i)
        if (lines[i].find(text) != std::wstring::npos)
            return true;
    return false;
}

// The measurements a run registered, from its "sorted processors" lines after the mark.
std::vector<std::wstring> measured_since(ProgramWalker& w, size_t mark) {
    const std::vector<std::wstring> lines = w.LogLines();
    std::vector<std::wstring> names;
    for (size_t i = mark; i < lines.size(); ++i) {
        const std::wstring& line = lines[i];
        if (line.rfind(L"sorted processors:", 0) != 0)
            continue;
        size_t from = line.find(L'\n');
        while (from != std::wstring::npos && from + 1 < line.size()) {
            const size_t to = line.find(L'\n', from + 1);
            names.push_back(line.substr(from + 1, to == std::wstring::npos ? to : to - from - 1));
            from = to;
        }
        break;
    }
    return names;
}

// Route1 opened from the route module's project list, then its machine: the point list.
void open_points(ProgramWalker& w) {
    ASSERT_TRUE(w.WaitForScreen("ScreenModulAnalyser"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));  // the project
    ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return selected_row() == L"M1"; }, "M1"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));  // the machine
    ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return selected_row() == L"P1"; }, "P1"));
}

// ESC from a point's page back to the point list.
void back_to_points(ProgramWalker& w) {
    ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
    ASSERT_TRUE(w.WaitFor(
        [](const ProgramView&) { return !page_shown() && !selected_row().empty(); }, "the list"));
}

// Three records of 3 s each in the recorder directory.
void make_records(const fs::path& work) {
    test::RecordShape shape;
    shape.rate = 4096;
    shape.frames = 24;  // 512 samples each
    for (const char* name : {"rec1", "rec2", "rec3"})
        ASSERT_TRUE(test::make_record(work / "data/KT7recorder", name, shape));
}

// The menu of the enabled soft key labelled so, then its row beginning with the text.
void choose_from_key_menu(ProgramWalker& w, const wchar_t* key, const std::wstring& row) {
    const int at = w.View().EnabledKey(key);
    ASSERT_GE(at, 0) << w.View().Describe();
    ASSERT_TRUE(w.TapSoftKey(at));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.popup.empty(); }, "the menu"));
    test::choose_list_row(w, row);
}

// The demo's reading measured and saved, then its set's trend view (the set's history).
void open_trend_view(ProgramWalker& w) {
    test::open_analyser_demo(w);
    measure(w);
    choose_from_key_menu(w, L"Set", L"Save Data");
    ASSERT_TRUE(w.Settle());
    choose_from_key_menu(w, L"Set", L"View Trend");
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.StatusHas(L"Trend/History"); },
                          "the trend view"));
}

// The classic layout's tools menu (F8), its signal source, then "All records".
void choose_all_records(ProgramWalker& w) {
    ASSERT_TRUE(w.Key(ui::vk_f(8)));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.popup.empty(); }, "the menu"));
    test::choose_list_row(w, L"Signal Source");
    test::choose_list_row(w, L"All records");
}

// The records the runs played after the mark, in their order.
std::vector<std::wstring> played_since(ProgramWalker& w, size_t mark) {
    std::vector<std::wstring> played;
    const std::vector<std::wstring> lines = w.LogLines();
    const std::wstring begin = L"MeasLoop BEGIN (";
    for (size_t i = mark; i < lines.size(); ++i) {
        const size_t at = lines[i].find(begin);
        if (at != std::wstring::npos)
            played.push_back(lines[i].substr(at + begin.size(),
                                             lines[i].size() - at - begin.size() - 1));
    }
    return played;
}

// --- Rows ---------------------------------------------------------------------------------

const int kRows = test::add_main_paths({
    // A second START asks before it drops the unsaved reading; "Yes" stores it and measures.
    {"AnalyserAsksToSaveBeforeMeasuringAgain", 1, L"",
     [](ProgramWalker& w) {
         test::open_analyser_demo(w);
         measure(w);
         EXPECT_FALSE(fs::exists(w.Work() / "data/KT7analyser/Demo/data"));
         const size_t mark = w.LogMark();
         ASSERT_TRUE(w.Key(ui::VK_F2));
         expect_box(w, L"Save data?");
         EXPECT_FALSE(logged_since(w, mark, L"MeasLoop BEGIN"));
         answer(w, L"Yes");
         ASSERT_TRUE(w.WaitForLog(L"Meas stopped", mark));
         EXPECT_TRUE(fs::exists(w.Work() / "data/KT7analyser/Demo/data"));
     }},

    // At "Save data?" (Yes F2, No F3, Cancel F4) ESC and HOME back out like Cancel: the box
    // closes and the reading stays unsaved on the open page; "No" drops it and measures
    // anew; "Yes" stores it.
    {"AnalyserSaveQuestionKeepsTheReadingOnEscAndHome", 1, L"",
     [](ProgramWalker& w) {
         test::open_analyser_demo(w);
         measure(w);
         struct KeyCase {
             const char* name;
             uint32_t key;
             bool measures;
             bool stored;
         };
         const std::vector<KeyCase> cases{
             {"ESC", ui::VK_ESCAPE, false, false},
             {"HOME", ui::VK_HOME, false, false},
             {"F4 (Cancel)", ui::vk_f(4), false, false},
             {"F3 (No)", ui::vk_f(3), true, false},
             {"F2 (Yes)", ui::VK_F2, true, true},
         };
         for (const KeyCase& c : cases) {
             const size_t mark = w.LogMark();
             ASSERT_TRUE(w.Key(ui::VK_F2)) << c.name;
             expect_box(w, L"Save data?");
             ASSERT_TRUE(w.Key(c.key)) << c.name;
             if (c.measures) {
                 ASSERT_TRUE(w.WaitForLog(L"Meas stopped", mark)) << c.name;
             }
             ASSERT_TRUE(w.Settle());
             EXPECT_TRUE(w.View().dialog.empty()) << c.name << ": " << w.View().Describe();
             EXPECT_EQ(logged_since(w, mark, L"MeasLoop BEGIN"), c.measures) << c.name;
             bool open = false;
             bool unsaved = false;
             w.OnUi([&] {
                 open = page_shown();
                 unsaved = open && analyser()->Project().HasMeasuredData();
             });
             EXPECT_TRUE(open) << c.name;
             EXPECT_TRUE(unsaved) << c.name;  // the kept reading, or the new run's
             EXPECT_EQ(fs::exists(w.Work() / "data/KT7analyser/Demo/data"), c.stored) << c.name;
         }
     }},

    // The overall value's graph judges the reading by the project's limits and draws it in
    // the colour of the project's alarm level, not of the default level with that id.
    {"AnalyserOverallGraphDrawsTheProjectsAlarmLevel", 1, L"",
     [](ProgramWalker& w) {
         test::open_analyser_demo(w);
         measure(w);
         std::wstring name;
         gfx::Colour colour{};
         gfx::Rect area;
         w.OnUi([&] {
             auto* g = dynamic_cast<CGraphStaticWideband*>(test::analyser_graph_named("Overall"));
             ASSERT_NE(g, nullptr);
             const widgets::AlarmLevel* level = g->LevelOf(g->LimitState());
             ASSERT_NE(level, nullptr);
             name = level->name;
             colour = level->colour;
             area = main_window()->ScreenToClient(g->ClientToScreen(g->ClientRect()));
         });
         EXPECT_EQ(name, L"Mine");
         EXPECT_EQ(colour, (gfx::Colour{255, 0, 255}));
         const gfx::Image frame = w.Frame();
         int drawn = 0;
         for (int y = std::max(area.top, 0); y < std::min(area.bottom, frame.Height()); ++y)
             for (int x = std::max(area.left, 0); x < std::min(area.right, frame.Width()); ++x)
                 drawn += frame.GetPixel(x, y) == gfx::Colour{255, 0, 255} ? 1 : 0;
         EXPECT_GT(drawn, 20) << "the reading in the project's colour";
     },
     [](const fs::path& work) {
         edit_demo(work, {{"Overall", overall_value()}});
         set_project_limits(work, "Overall");
     }},

    // A point with data asks first: "Stop\nMeas" measures nothing, "Always\nContinue"
    // measures and asks no more for the rest of the run of the program.
    {"RoutePointWithDataAsksBeforeItIsMeasuredAgain", 2, L"route",
     [](ProgramWalker& w) {
         open_points(w);
         measure(w, ui::VK_RETURN);  // P1 without data: no question
         back_to_points(w);
         size_t mark = w.LogMark();
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         expect_box(w, L"Meas point already contains data");
         answer(w, L"Stop\nMeas");
         ASSERT_TRUE(w.Settle());
         EXPECT_TRUE(w.View().dialog.empty()) << w.View().Describe();
         EXPECT_FALSE(logged_since(w, mark, L"MeasLoop BEGIN"));
         back_to_points(w);
         mark = w.LogMark();
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         expect_box(w, L"Meas point already contains data");
         answer(w, L"Always\nContinue");
         ASSERT_TRUE(w.WaitForLog(L"Meas stopped", mark));
         back_to_points(w);
         mark = w.LogMark();
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         EXPECT_TRUE(w.View().dialog.empty()) << w.View().Describe();
         ASSERT_TRUE(w.WaitForLog(L"Meas stopped", mark));
     },
     [](const fs::path& work) {
         make_route(work, {{"P1", {{"A", spectrum()}}}, {"P2", {{"B", spectrum()}}}});
     }},

    // A point whose first measurement holds data and whose second does not: "EMPTY" of the
    // ALL/EMPTY question measures the second only.
    {"RouteMeasuresOnlyTheEmptyMeasurements", 2, L"route",
     [](ProgramWalker& w) {
         open_points(w);
         ASSERT_TRUE(w.Key(ui::VK_RIGHT));  // into P1: its measurements
         ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return selected_row() == L"1.A"; }, "A"));
         measure(w, ui::VK_RETURN);  // A alone
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return selected_row() == L"1.A"; }, "A"));
         ASSERT_TRUE(w.Key(ui::VK_LEFT));  // back to the points
         ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return selected_row() == L"P1"; }, "P1"));
         const size_t mark = w.LogMark();
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         expect_box(w, L"Meas point already contains data");
         answer(w, L"Continue");
         expect_box(w, L"Meassure ALL or EMPTY measurements only?");
         answer(w, L"EMPTY");
         ASSERT_TRUE(w.WaitForLog(L"Meas stopped", mark));
         EXPECT_EQ(measured_since(w, mark), std::vector<std::wstring>{L"B"});
     },
     [](const fs::path& work) {
         make_route(work, {{"P1", {{"A", spectrum()}, {"B", spectrum()}}}, {"P2", {{"C", spectrum()}}}});
     }},

    // Without the route's graphs, confirming a point measures it from the list: the set
    // closes and the list moves on to the next point.
    {"RouteWithoutGraphsMeasuresFromTheListAndMovesOn", 2, L"route",
     [](ProgramWalker& w) {
         open_points(w);
         const size_t mark = w.LogMark();
         measure(w, ui::VK_RETURN);
         EXPECT_EQ(measured_since(w, mark), std::vector<std::wstring>{L"A"});
         ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return !page_shown() && selected_row() == L"P2"; },
                               "the list on P2"));
     },
     [](const fs::path& work) {
         set_global(work, L"route graph visibility", L"0");
         make_route(work, {{"P1", {{"A", spectrum()}}}, {"P2", {{"B", spectrum()}}}});
     }},

    // With "route forward" a saved, complete point returns to the point list, which moves on
    // to the next point, one point only.
    {"RouteForwardMovesToTheNextPoint", 2, L"route",
     [](ProgramWalker& w) {
         open_points(w);
         measure(w, ui::VK_RETURN);
         ASSERT_TRUE(
             w.WaitFor([](const ProgramView&) { return !page_shown() && !selected_row().empty(); },
                       "the point list"));
         ASSERT_TRUE(w.Settle());
         std::wstring row;
         w.OnUi([&row] { row = selected_row(); });
         EXPECT_EQ(row, L"P2") << w.View().Describe();
     },
     [](const fs::path& work) {
         set_global(work, L"route forward", L"1");
         make_route(work, {{"P1", {{"A", spectrum()}}},
                           {"P2", {{"B", spectrum()}}},
                           {"P3", {{"C", spectrum()}}}});
     }},

    // The side-button layout: F2, TAB, F10 and the arrows on the graph page act as the page's
    // key modes say, each key changing what the table names.
    {"AnalyserClassicKeysWorkTheGraphPage", 1, L"",
     [](ProgramWalker& w) {
         test::open_analyser_demo(w);
         measure(w, ui::VK_RETURN);  // START is ENTER here
         struct PageState {
             bool single = false;
             int32_t selected = -1;
             int32_t keyMode = -1;
             int32_t subMode = -1;
             int32_t cursor = -1;
             int32_t width = -1;
         };
         auto state = [&w] {
             PageState st;
             w.OnUi([&st] {
                 CGraphWnd* page = analyser() != nullptr ? analyser()->GraphPage().get() : nullptr;
                 if (page == nullptr)
                     return;
                 st.single = page->IsSingleGraph();
                 st.selected = page->GetSelectedIndex();
                 st.keyMode = int32_t(page->KeyMode());
                 st.subMode = page->SubMode();
                 if (const CGraph* g = test::analyser_graph_named("Spectrum")) {
                     st.cursor = g->GetBuffer()->GetView().cursor;
                     st.width = g->GetBuffer()->GetView().last - g->GetBuffer()->GetView().first;
                 }
             });
             return st;
         };
         const PageState start = state();
         ASSERT_EQ(start.keyMode, 1);  // graph selection
         ASSERT_EQ(start.selected, 0);
         struct Step {
             uint32_t key;
             const char* what;
             std::function<bool(const PageState& before, const PageState& after)> holds;
         };
         const std::vector<Step> steps{
             {ui::VK_DOWN, "DOWN selects the next graph",
              [](const PageState& b, const PageState& a) { return a.selected == b.selected + 1; }},
             {ui::VK_UP, "UP selects the previous graph",
              [](const PageState& b, const PageState& a) { return a.selected == b.selected - 1; }},
             {ui::VK_RIGHT, "RIGHT moves the spectrum's cursor",
              [](const PageState& b, const PageState& a) { return a.cursor > b.cursor; }},
             {ui::VK_LEFT, "LEFT moves it back",
              [](const PageState& b, const PageState& a) { return a.cursor < b.cursor; }},
             {ui::VK_TAB, "TAB goes to the zoom mode",
              [](const PageState&, const PageState& a) { return a.keyMode == 2 && a.subMode == 0; }},
             {ui::VK_UP, "UP zooms in on X",
              [](const PageState& b, const PageState& a) { return a.width < b.width; }},
             {ui::VK_DOWN, "DOWN zooms out on X",
              [](const PageState& b, const PageState& a) { return a.width > b.width; }},
             {ui::VK_F10, "F10 turns the arrows to Y",
              [](const PageState&, const PageState& a) { return a.keyMode == 2 && a.subMode == 1; }},
             {ui::VK_F2, "F2 enlarges the selected graph",
              [](const PageState& b, const PageState& a) { return !b.single && a.single; }},
             {ui::VK_F2, "F2 goes back to the page",
              [](const PageState& b, const PageState& a) { return b.single && !a.single; }},
         };
         PageState before = start;
         for (const Step& step : steps) {
             ASSERT_TRUE(w.Key(step.key));
             const PageState after = state();
             EXPECT_TRUE(step.holds(before, after))
                 << step.what << ": selected " << before.selected << " -> " << after.selected
                 << ", mode " << before.keyMode << "/" << before.subMode << " -> " << after.keyMode
                 << "/" << after.subMode << ", cursor " << before.cursor << " -> " << after.cursor
                 << ", width " << before.width << " -> " << after.width;
             before = after;
         }
     },
     {}, test::kSideButtonsOnly},

    // A sensor changed through the F6 menu: the page draws its graphs again at once.
    {"AnalyserRedrawsItsPageAfterASensorChange", 1, L"",
     [](ProgramWalker& w) {
         test::open_analyser_demo(w);
         measure(w, ui::VK_RETURN);
         auto redraws = [&w] {
             std::vector<int32_t> counts;
             w.OnUi([&counts] {
                 for (CGraph* g : analyser()->GraphPage()->PageList())
                     counts.push_back(g->RedrawCount());
             });
             return counts;
         };
         const std::vector<int32_t> before = redraws();
         ASSERT_TRUE(w.Key(ui::vk_f(6)));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.popup.empty(); }, "the menu"));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));  // the first input
         ASSERT_TRUE(w.WaitForDialog("AcPointDialog"));
         bool icpBefore = false;
         w.OnUi([&icpBefore] { icpBefore = instrument().GetInputRecord(0)->icp != 0; });
         // ICP, its other choice, then LEFT: saved.
         ASSERT_TRUE(w.Keys({ui::VK_RETURN, ui::VK_DOWN, ui::VK_RETURN, ui::VK_LEFT}));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty(); }, "no dialog"));
         bool icpAfter = false;
         w.OnUi([&icpAfter] { icpAfter = instrument().GetInputRecord(0)->icp != 0; });
         ASSERT_NE(icpBefore, icpAfter) << w.View().Describe();
         const std::vector<int32_t> after = redraws();
         ASSERT_EQ(after.size(), before.size());
         for (size_t i = 0; i < after.size(); ++i)
             EXPECT_GT(after[i], before[i]) << "graph " << i + 1 << " was not drawn again";
     },
     {}, test::kSideButtonsOnly},

    // A settling prolongation longer than the device holds: limited, and logged, when the
    // settings file holds it; refused when typed into the F6 menu's entry, which opens
    // again with the text. The longest itself is taken and a run settles with it.
    {"AnalyserRefusesASettlingProlongationTheDeviceCannotHold", 1, L"",
     [](ProgramWalker& w) {
         EXPECT_TRUE(logged_since(
             w, 0, L"[meas settings] settling prolongation 22632828 s limited to 261993 s"));
         test::open_analyser_demo(w);
         const auto prolongation = [&w] {
             int32_t seconds = 0;
             w.OnUi([&seconds] {
                 seconds = instrument().GetModule(0)->setup.settlingProlongation;
             });
             return seconds;
         };
         EXPECT_EQ(prolongation(), 261993);
         const auto type_prolongation = [&w](const std::wstring& seconds) {
             ASSERT_TRUE(w.Key(ui::vk_f(6)));
             ASSERT_TRUE(
                 w.WaitFor([](const ProgramView& v) { return !v.popup.empty(); }, "the menu"));
             test::choose_list_row(w, L"Settling Prolongation");
             ASSERT_TRUE(w.WaitForDialog("widgets::CTextEditDlg"));
             ASSERT_TRUE(w.Type(seconds));
             ASSERT_TRUE(w.Key(ui::VK_RETURN));
         };
         type_prolongation(L"600");
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty(); }, "no dialog"));
         EXPECT_EQ(prolongation(), 600);

         type_prolongation(L"261994");
         expect_box(w, L"Settling Prolongation [s]: must be less or equal to 261993");
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitForDialog("widgets::CTextEditDlg"));
         EXPECT_EQ(prolongation(), 600);
         ASSERT_TRUE(w.Type(L"261993"));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty(); }, "no dialog"));
         EXPECT_EQ(prolongation(), 261993);
         EXPECT_EQ(platform::read_ini_string(L"meas settings", L"settling prolongation", L"",
                                             wide(w.Work() / "data/KT7.cfg")),
                   L"261993");

         // The run's device sets up its three days of settling and starts them; STOP ends it.
         const size_t mark = w.LogMark();
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitForLog(L"init loop running", mark));
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         ASSERT_TRUE(w.WaitForLog(L"Meas stopped", mark));
     },
     [](const fs::path& work) {
         platform::write_ini_string(L"meas settings", L"settling prolongation", L"22632828",
                                    wide(work / "data/KT7.cfg"));
     },
     test::kSideButtonsOnly},

    // A measurement adds a row to its live trend, and every start begins that trend anew;
    // a start puts the spectrum's cursor back on the maximum after the user moved it.
    {"AnalyserTrendsStartAnewAndTheCursorFollowsTheMaximum", 1, L"",
     [](ProgramWalker& w) {
         test::open_analyser_demo(w);
         struct Read {
             uint32_t trendRows = 0;
             int32_t cursor = -1;
             bool atMax = false;
         };
         auto read = [&w] {
             Read r;
             w.OnUi([&r] {
                 if (CGraph* overall = test::analyser_graph_named("Overall"))
                     if (const r6600::TrendRowStore* store = overall->GetBuffer()->GetTrendStore())
                         r.trendRows = store->GetEntryCount();
                 if (CGraph* g = test::analyser_graph_named("Spectrum")) {
                     r.cursor = g->GetBuffer()->GetView().cursor;
                     r.atMax = g->IsCursorAtMax();
                 }
             });
             return r;
         };
         measure(w);
         const Read first = read();
         EXPECT_EQ(first.trendRows, 1u);
         EXPECT_TRUE(first.atMax);
         ASSERT_TRUE(w.Key(ui::VK_RIGHT));  // the cursor to the next peak by hand
         const Read moved = read();
         EXPECT_NE(moved.cursor, first.cursor);
         EXPECT_FALSE(moved.atMax);
         const size_t mark = w.LogMark();
         ASSERT_TRUE(w.Key(ui::VK_F2));
         expect_box(w, L"Save data?");
         answer(w, L"Yes");
         ASSERT_TRUE(w.WaitForLog(L"Meas stopped", mark));
         const Read second = read();
         EXPECT_EQ(second.trendRows, 1u);
         EXPECT_TRUE(second.atMax);
         EXPECT_EQ(second.cursor, first.cursor);
     },
     [](const fs::path& work) { edit_demo(work, {{"Overall", overall_value()}}); }},

    // "All records": one START measures the three records one after the other, then says
    // the series is done.
    {"AnalyserMeasuresEveryRecordOfTheSeries", 1, L"",
     [](ProgramWalker& w) {
         test::open_analyser_demo(w);
         choose_all_records(w);
         const size_t mark = w.LogMark();
         ASSERT_TRUE(w.Key(ui::VK_RETURN));  // START
         expect_box(w, L"Multirecord done");
         EXPECT_EQ(played_since(w, mark), (std::vector<std::wstring>{L"rec1", L"rec2", L"rec3"}));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));  // OK
         EXPECT_TRUE(w.View().dialog.empty());
     },
     [](const fs::path& work) {
         make_records(work);
     },
     test::kSideButtonsOnly},

    // STOP during the second record ends the series after it.
    {"AnalyserStopEndsTheRecordSeries", 1, L"",
     [](ProgramWalker& w) {
         test::open_analyser_demo(w);
         choose_all_records(w);
         const size_t mark = w.LogMark();
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitForLog(L"MeasLoop BEGIN (rec2)", mark));
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));  // STOP
         expect_box(w, L"Multirecord done");
         EXPECT_EQ(played_since(w, mark), (std::vector<std::wstring>{L"rec1", L"rec2"}));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));  // OK
         EXPECT_TRUE(w.View().dialog.empty());
     },
     [](const fs::path& work) {
         edit_demo(work, {{"Spectrum", averaged_spectrum(8)}});
         make_records(work);
     },
     test::kSideButtonsOnly},

    // Closing the window with an unsaved reading asks as leaving the module does: "Cancel"
    // keeps the program running, "Yes" stores the reading and ends it.
    {"AnalyserAsksToSaveWhenTheWindowCloses", 1, L"",
     [](ProgramWalker& w) {
         test::open_analyser_demo(w);
         measure(w);
         auto close_window = [&w] {
             w.OnUi([] { main_window()->PostMessage(ui::WM_CLOSE); });
         };
         close_window();
         expect_box(w, L"Save data?");
         answer(w, L"Cancel");
         ASSERT_TRUE(w.Settle());
         EXPECT_TRUE(w.Running());
         EXPECT_TRUE(w.View().dialog.empty()) << w.View().Describe();
         EXPECT_FALSE(fs::exists(w.Work() / "data/KT7analyser/Demo/data"));
         close_window();
         expect_box(w, L"Save data?");
         ASSERT_GE(w.View().EnabledKey(L"Yes"), 0) << w.View().Describe();
         EXPECT_FALSE(w.Key(ui::VK_RETURN));  // "Yes": the program ends on it
         EXPECT_FALSE(w.Running());
         EXPECT_TRUE(fs::exists(w.Work() / "data/KT7analyser/Demo/data"));
     }},

    // The page keys' zoom page: ESC leads back to the first page and keeps the graphs.
    {"AnalyserEscOnTheZoomPageReturnsToTheGraphPage", 1, L"",
     [](ProgramWalker& w) {
         test::open_analyser_demo(w);
         measure(w);
         const int zoom = w.View().EnabledKey(L"Zoom");
         ASSERT_GE(zoom, 0) << w.View().Describe();
         ASSERT_TRUE(w.TapSoftKey(zoom));
         int page = -1;
         w.OnUi([&page] { page = analyser()->SoftKeyPage(); });
         ASSERT_EQ(page, 2);
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         w.OnUi([&page] { page = analyser()->SoftKeyPage(); });
         EXPECT_EQ(page, 0);
         w.OnUi([&page] { page = page_shown() ? 1 : 0; });
         EXPECT_EQ(page, 1) << "ESC closed the page";
         EXPECT_GE(w.View().EnabledKey(L"START"), 0) << w.View().Describe();
     }},

    // "New Basic" lists the stored measurements by their names ("ISO TIME").
    {"AnalyserBasicListShowsTheTemplatesNames", 1, L"",
     [](ProgramWalker& w) {
         test::open_analyser_demo(w);
         choose_from_key_menu(w, L"Meas", L"New Basic");
         std::vector<std::wstring> rows;
         w.OnUi([&rows] {
             if (MyListBox* list = analyser()->SecondList())
                 for (unsigned i = 0; i < list->Count(); ++i)
                     rows.push_back(list->GetRow(i)->label);
         });
         EXPECT_NE(std::find(rows.begin(), rows.end(), L"ISO TIME"), rows.end());
         EXPECT_EQ(std::find(rows.begin(), rows.end(), L"SUBTYPE_ISO_TIME"), rows.end());
     }},

    // The trend view of the set's stored readings names its newest reading, not "No Data",
    // and "One" of the UFF export writes the reading it shows.
    {"AnalyserTrendViewNamesItsReadingAndExportsIt", 1, L"",
     [](ProgramWalker& w) {
         open_trend_view(w);
         EXPECT_FALSE(w.View().StatusHas(L"No Data")) << w.View().Describe();
         choose_from_key_menu(w, L"Meas", L"Export to uff");
         expect_box(w, L"");
         answer(w, L"One");
         ASSERT_TRUE(w.WaitForDialog("widgets::CTextEditDlg"));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));  // the proposed name
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty(); }, "no dialog"));
         bool written = false;
         std::error_code ec;
         for (const fs::directory_entry& e :
              fs::recursive_directory_iterator(w.Work() / "KT9_DISC", ec))
             written = written || e.path().extension() == ".uff";
         EXPECT_TRUE(written);
     }},

    // HOME on the trend view closes the project and, inside the project's closing notice,
    // its history's: the launcher then takes the keys.
    {"AnalyserLeftFromTheTrendViewLeavesTheLauncherItsKeys", 1, L"",
     [](ProgramWalker& w) {
         open_trend_view(w);
         ASSERT_TRUE(w.Key(ui::VK_HOME));
         ASSERT_TRUE(w.WaitFor(
             [](const ProgramView& v) { return v.screen == "ScreenLauncher" && v.dialog.empty(); },
             "the launcher"));
         ASSERT_TRUE(test::open_from_launcher(w, 1));
         EXPECT_TRUE(w.WaitFor([](const ProgramView& v) { return v.module == 1; }, "the analyser"));
     }},
});

// --- The script for the online unit --------------------------------------------------------

// The file layout of "script.r51" read with struct: the version, the header chunk (counts,
// interval, the info record, the relay, loop and condition lists, the reserved flag, the
// project name, the data-logger flag), then the board and the measurement chunks, each size
// checked against its parts and the whole against the file's length.
const char* const kUnitScriptReader = R"PY(
import struct, sys
d = open(sys.argv[1], 'rb').read()
def i32(at):
    return struct.unpack_from('<i', d, at)[0]
version = i32(0)
H = i32(4)
boards, meas, interval = struct.unpack_from('<iii', d, 8)
word = d[20:24]
info = i32(56)
p = 56 + 223
lists = []
for kind in range(3):
    n = i32(p)
    p += 4
    for k in range(n):
        p += i32(p)
    lists.append(n)
reserved = d[p]
p += 1
n = i32(p)
name = d[p + 4:p + 4 + n].decode('utf-16-le')
p += 4 + n
logger = d[p]
p += 1
header_ok = p == 4 + H and info == 223
o = 4 + H
enabled = []
for b in range(boards):
    size, B = i32(o), i32(o + 4)
    header_ok = header_ok and size == 45 + B
    enabled.append((list(d[o + 4 + B:o + 8 + B]), list(d[o + 8 + B:o + 12 + B]), d[o + 12 + B]))
    o += size
for m in range(meas):
    size, P = i32(o), i32(o + 4)
    header_ok = header_ok and size == 4 + P
    o += size
print(version, boards, meas, interval, list(word), lists, reserved, name, logger, enabled,
      header_ok, o == len(d))
)PY";

std::string engine_log(const fs::path& work) {
    std::string text;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(work / "data/KT7log", ec)) {
        const std::string name = e.path().filename().string();
        if (name.size() > 4 && name.substr(name.size() - 4) == ".log" &&
            name.find("_(usb)") == std::string::npos)
            text += test::read_bytes(e.path());
    }
    return text;
}

const char* const kSegments[] = {"R5100_WATCHDOG", "R5100_STOP_RQ", "R5100_GLOBAL", "R5100_CARD0",
                                 "R5100_MULTIPLEXER", "R5100_ONLINE_BOARD"};

// The engine runs on fixed segment names: FixedSegment* (namespaces of its own).
TEST(FixedSegmentAnalyserOnlineExport, ScriptOfTheProjectReadsBackAndRunsInTheEngine) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    ProgramWalker w;
    ASSERT_TRUE(w.Start());
    ASSERT_TRUE(test::open_from_launcher(w, 1));
    ASSERT_TRUE(w.WaitForScreen("ScreenModulAnalyser"));
    // The project list's menu (the key labelled "Set"), its "Export to online".
    choose_from_key_menu(w, L"Set", L"Export to online");
    ASSERT_TRUE(w.Settle());
    const fs::path script = w.Work() / "data/script.r51";
    ASSERT_TRUE(fs::exists(script)) << w.View().Describe();
    EXPECT_TRUE(w.View().dialog.empty()) << w.View().Describe();

    r6600::UnitScript loaded;
    ASSERT_EQ(loaded.ReadFile(wide(script)), r6600::NoError);
    EXPECT_EQ(loaded.projectName, L"Demo");
    ASSERT_EQ(loaded.boards.size(), 1u);
    ASSERT_EQ(loaded.GetScriptMeasCount(), 2);
    EXPECT_EQ(loaded.GetScriptMeas(0)->item.GetName(), "Spectrum");
    EXPECT_EQ(loaded.GetScriptMeas(1)->item.GetName(), "Waveform");

    EXPECT_EQ(test::run_python(kUnitScriptReader, script),
              "1 1 2 0 [1, 0, 0, 0] [0, 0, 0] 0 Demo 0 [([1, 1, 1, 1], [1, 1, 1, 1], 1)] True "
              "True");

    // The engine on a tree of its own with that script.
    const fs::path tree = w.Work().parent_path() / "unit";
    fs::create_directories(tree);
    fs::copy(fs::path(R6600_SOURCE_DIR) / "workdirs/online", tree / "work",
             fs::copy_options::recursive);
    fs::copy_file(script, tree / "work/data/script.r51", fs::copy_options::overwrite_existing);
    fs::create_directories(tree / "run");
    fs::permissions(tree / "run", fs::perms::owner_all);
    ASSERT_TRUE(w.Stop());
    for (const char* name : kSegments)
        test::remove_segment(name);
    std::vector<std::string> env = test::environment_without(
        {"XDG_RUNTIME_DIR=", "NOTIFY_SOCKET=", "ASAN_OPTIONS=", "LSAN_OPTIONS="});
    env.push_back("XDG_RUNTIME_DIR=" + (tree / "run").string());
    env.push_back(std::string("LSAN_OPTIONS=suppressions=") + R6600_SOURCE_DIR + "/tests/lsan.supp");
    test::ProgramProcess mestro(R6600_MESTRO, {R6600_MESTRO, "-workdir:" + (tree / "work").string()},
                                env);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    std::string log;
    while (std::chrono::steady_clock::now() < deadline && !mestro.Wait(std::chrono::milliseconds(0))) {
        log = engine_log(tree / "work");
        if (log.find("Meas loop started") != std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_NE(log.find("Script loaded succesfully (2 meases)"), std::string::npos) << log;
    EXPECT_NE(log.find("Databuf name: Spectrum,"), std::string::npos) << log;
    EXPECT_NE(log.find("Databuf name: Waveform,"), std::string::npos) << log;
    EXPECT_NE(log.find("Databuffs created succesfuly (2 meases)"), std::string::npos) << log;
    // The stop request as the online server writes it, once the engine's heartbeat runs.
    while (std::chrono::steady_clock::now() < deadline &&
           !fs::exists("/dev/shm/SharedVorlaData-R5100_WATCHDOG"))
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(test::write_segment("R5100_STOP_RQ", 4, {1, 0, 0, 0}));
    EXPECT_TRUE(mestro.Wait(std::chrono::seconds(90)));
    for (const char* name : kSegments)
        test::remove_segment(name);
}


// A project of the analyser directory written by the project model, with only a root item of
// the node type (a set holds no measurement).
void make_project(const fs::path& work, const std::wstring& name, r6600::ProjectNodeType type) {
    r6600::ProjectItem root = r6600::default_project_item();
    if (type == r6600::NodePlace)
        root.MakeDefaultPlace();
    root.body.nodeType = type;
    root.id = 1;
    ASSERT_EQ(r6600::ProjectAnalyser::CreateProject(wide(work / "data/KT7analyser"), name, root),
              r6600::NoError);
}

// "Export to online" on a project it cannot take, or with a script it cannot write: a message
// box with the reason; the list stays, no project is left open (it opens from the list after)
// and the script of an earlier export is kept.
TEST(AnalyserOnlineExport, AFailureShowsItsReasonKeepsTheListAndTheEarlierScript) {
    struct Case {
        const char* what;
        std::wstring project;
        std::function<void(const fs::path& work)> prepare;
        std::wstring box;
    };
    const std::string earlier = "the script of an earlier export";
    const Case cases[] = {
        // (A locked project offers no export.)
        {"a project that does not open", L"Broken",
         [](const fs::path& work) {
             fs::copy(work / "data/KT7analyser/Demo", work / "data/KT7analyser/Broken",
                      fs::copy_options::recursive);
             test::write_bytes(work / "data/KT7analyser/Broken/script", "no script");
         },
         L"Cannot open\n"},
        {"a machine as the top item", L"Machine",
         [](const fs::path& work) { make_project(work, L"Machine", r6600::NodeMachine); },
         L"Error while reading project\nWrong Level"},
        {"a set without measurements", L"Set",
         [](const fs::path& work) { make_project(work, L"Set", r6600::NodePlace); },
         L"Error while reading project\nEmpty project"},
        // The script's place is a folder: the save fails (the folder and the earlier script
        // inside it stay).
        {"an unwritable script", L"Demo",
         [](const fs::path& work) { fs::create_directories(work / "data/script.r51"); },
         L"Error while reading project\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramWalker::Options options;
        options.prepare = [&c, &earlier](const fs::path& work) {
            c.prepare(work);
            const fs::path script = fs::is_directory(work / "data/script.r51")
                                        ? work / "data/script.r51/old"
                                        : work / "data/script.r51";
            test::write_bytes(script, earlier);
        };
        ProgramWalker w(options);
        ASSERT_TRUE(w.Start());
        ASSERT_TRUE(test::open_from_launcher(w, 1));
        ASSERT_TRUE(w.WaitForScreen("ScreenModulAnalyser"));
        const std::wstring project = c.project;
        for (int presses = 0; selected_row() != project; ++presses) {
            ASSERT_LT(presses, 10) << w.View().Describe();
            ASSERT_TRUE(w.Key(ui::VK_DOWN));
        }
        choose_from_key_menu(w, L"Set", L"Export to online");
        expect_box(w, c.box);
        ASSERT_TRUE(w.Key(ui::VK_RETURN));
        ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty(); }, "no box"));
        EXPECT_FALSE(page_shown());
        EXPECT_EQ(selected_row(), project);
        const fs::path script = fs::is_directory(w.Work() / "data/script.r51")
                                    ? w.Work() / "data/script.r51/old"
                                    : w.Work() / "data/script.r51";
        EXPECT_EQ(test::read_bytes(script), earlier);
        if (c.project == L"Demo") {
            // Nothing of the failed export holds the project: it opens.
            ASSERT_TRUE(w.Key(ui::VK_RETURN));
            EXPECT_TRUE(w.WaitFor([](const ProgramView&) { return page_shown(); }, "the page"));
        }
    }
}

// --- What the graphs draw, read from the frame ------------------------------------------------

// A rectangle of a graph's client area in the frame's coordinates (the main window's).
gfx::Rect in_frame(CGraph& g, const gfx::Rect& client) {
    return main_window()->ScreenToClient(g.ClientToScreen(client));
}

// The first graph of the page of that class; null without one (OnUi only).
template <typename Graph>
Graph* page_graph() {
    ScreenModulAnalyser* a = analyser();
    if (a == nullptr || !a->GraphPage())
        return nullptr;
    for (CGraph* g : a->GraphPage()->PageList())
        if (auto* found = dynamic_cast<Graph*>(g))
            return found;
    return nullptr;
}

// The tools menu's cell of that text, chosen with DOWN and ENTER.
void choose_from_tools_menu(ProgramWalker& w, const std::wstring& cell) {
    const int menu = w.View().EnabledKey(L"MENU");
    ASSERT_GE(menu, 0) << w.View().Describe();
    ASSERT_TRUE(w.TapSoftKey(menu));
    ASSERT_TRUE(w.WaitForDialog("widgets::MainMenuDialog"));
    for (size_t presses = 0;; ++presses) {
        const ProgramView v = w.View();
        if (v.menuSelected >= 0 && size_t(v.menuSelected) < v.menu.size() &&
            v.menu[size_t(v.menuSelected)] == cell)
            break;
        ASSERT_LT(presses, v.menu.size()) << v.Describe();
        ASSERT_TRUE(w.Key(ui::VK_DOWN));
    }
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
}

void no_dialog_left(ProgramWalker& w) {
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty(); }, "no dialog"));
}

// The rows of the open settings dialog, each "label=value".
std::vector<std::wstring> dialog_rows(ProgramWalker& w) {
    std::vector<std::wstring> rows;
    w.OnUi([&rows] {
        ui::EventLoop* loop = ui::EventLoop::Current();
        for (ui::WindowHandle h : loop->ModalStack())
            if (auto* d = dynamic_cast<ModalParamDlg*>(loop->FromHandle(h))) {
                rows.clear();
                for (unsigned i = 0; i < d->Count(); ++i)
                    rows.push_back(d->GetRow(i)->label + L"=" + d->GetValueText(i));
            }
    });
    return rows;
}

// The project's own alarm levels, 7 "Fine" and 8 "Bad", and no limits on any measurement.
void set_project_alarms(const fs::path& work) {
    r6600::ProjectAnalyser project;
    ASSERT_EQ(project.Open(wide(work / "data/KT7analyser"), L"Demo", false), r6600::NoError);
    Json::Value limits(Json::objectValue);
    limits["alarms"].append(r6600::make_alarm(7, 1, "#00CC00", "Fine"));
    limits["alarms"].append(r6600::make_alarm(8, 2, "#0000FF", "Bad"));
    project.SetExtra("limits", limits);
    ASSERT_EQ(project.SaveExtras(), r6600::NoError);
}

// The longest run of pixels of the colour in column x from row top to row bottom.
int longest_run(const gfx::Image& frame, int x, int top, int bottom, gfx::Colour colour) {
    int best = 0, run = 0;
    for (int y = top; y < bottom; ++y) {
        run = frame.GetPixel(x, y) == colour ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

const int kGraphRows = test::add_main_paths({
    // The input's ISO class and an ISO RMS item with the limits "ISO 20816", all set through
    // the screens: the demo's 195 mm/s lies in zone D of group 3, and the value view draws
    // the status disc in the colour of that zone's alarm (the default "Danger", red) and the
    // zone's texts at its top right.
    {"AnalyserValueViewDrawsTheIsoZoneOfTheReading", 1, L"",
     [](ProgramWalker& w) {
         test::open_analyser_demo(w);
         choose_from_tools_menu(w, L"Sensors");
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.popup.empty(); }, "inputs"));
         test::choose_list_row(w, L"AC 1");
         ASSERT_TRUE(w.WaitForDialog("AcPointDialog"));
         // The sixth row, "ISO Machine Group": its list undef, 1, 2, 3, 4; then Save.
         ASSERT_TRUE(w.Keys({ui::VK_DOWN, ui::VK_DOWN, ui::VK_DOWN, ui::VK_DOWN, ui::VK_DOWN,
                             ui::VK_RETURN, ui::VK_DOWN, ui::VK_DOWN, ui::VK_DOWN, ui::VK_RETURN,
                             ui::VK_F2}));
         no_dialog_left(w);
         int group = -1;
         w.OnUi([&group] { group = instrument().GetChannelOptions(0)->option1; });
         ASSERT_EQ(group, 3);

         choose_from_key_menu(w, L"Meas", L"New Basic");
         test::choose_list_row(w, L"ISO RMS");
         ASSERT_TRUE(w.WaitForDialog("MeasParamsDlg"));
         ASSERT_TRUE(w.Key(ui::VK_F2));  // Save
         no_dialog_left(w);
         // The new item's graph is the selected one; its limits open on the type's list
         // (none, Vorla, ISO 20816, user).
         choose_from_key_menu(w, L"Meas", L"Limits");
         ASSERT_TRUE(w.WaitForDialog("ParamsDlg"));
         ASSERT_TRUE(w.Keys({ui::VK_DOWN, ui::VK_DOWN, ui::VK_RETURN, ui::VK_F2}));
         no_dialog_left(w);

         measure(w);
         ASSERT_TRUE(w.Settle());
         gfx::Rect area, status;
         w.OnUi([&] {
             CGraphStaticWideband* g = page_graph<CGraphStaticWideband>();
             ASSERT_NE(g, nullptr);
             const gfx::Rect a = g->Plot().areaRect;
             area = in_frame(*g, a);
             // The two status lines right of the panel's middle.
             status = in_frame(*g, gfx::Rect((a.left + a.right) / 2, a.top, a.right,
                                             a.top + 2 * plot::AxisTextHeight()));
         });
         ASSERT_FALSE(area.IsEmpty());
         const gfx::Image frame = w.Frame();
         const gfx::Colour danger{255, 0, 0};
         int disc = 0;
         for (int y = std::max(area.top, 0); y < std::min(area.bottom, frame.Height()); ++y)
             for (int x = std::max(area.left, 0); x < std::min(area.right, frame.Width()); ++x)
                 disc += frame.GetPixel(x, y) == danger ? 1 : 0;
         EXPECT_GT(disc, 200) << "the status disc in the zone's colour";
         EXPECT_GT(test::off_ground_pixels(frame, status), 20) << "the zone's texts";
     }},

    // The limits of a measurement offer the project's own alarm levels, and saving them
    // leaves the project's list as it was (no default level joins it).
    {"AnalyserLimitsOfferTheProjectsAlarmLevels", 1, L"",
     [](ProgramWalker& w) {
         test::open_analyser_demo(w);
         // DOWN to the overall value's graph.
         uint32_t id = 0;
         for (int presses = 0; id == 0; ++presses) {
             ASSERT_LT(presses, 5);
             w.OnUi([&id] {
                 CGraph* g = analyser()->GraphPage()->GetSelectedGraph();
                 if (g != nullptr && g->GetBuffer()->GetItem().GetName() == "Overall")
                     id = uint32_t(g->GetBuffer()->GetItemId());
             });
             if (id == 0) {
                 ASSERT_TRUE(w.Key(ui::VK_DOWN));
             }
         }
         choose_from_key_menu(w, L"Meas", L"Limits");
         ASSERT_TRUE(w.WaitForDialog("ParamsDlg"));
         // The type's list: none, Vorla, ISO 20816, user.
         ASSERT_TRUE(w.Keys({ui::VK_DOWN, ui::VK_DOWN, ui::VK_DOWN, ui::VK_RETURN}));
         ASSERT_TRUE(w.Settle());
         const std::vector<std::wstring> rows = dialog_rows(w);
         const auto shows = [&rows](const std::wstring& value) {
             return std::any_of(rows.begin(), rows.end(), [&value](const std::wstring& row) {
                 return row.size() > value.size() &&
                        row.compare(row.size() - value.size(), value.size(), value) == 0 &&
                        row[row.size() - value.size() - 1] == L'=';
             });
         };
         std::string listed;
         for (const std::wstring& row : rows)
             listed += platform::to_utf8(row) + "; ";
         EXPECT_TRUE(shows(L"Fine")) << listed;
         EXPECT_FALSE(shows(L"Ok")) << listed;
         ASSERT_TRUE(w.Key(ui::VK_F2));
         no_dialog_left(w);

         Json::Value alarms, node;
         w.OnUi([&] {
             alarms = analyser()->Project().GetAlarms();
             node = analyser()->Project().GetItemExtras(id);
         });
         ASSERT_EQ(alarms.size(), 2u) << alarms.toStyledString();
         EXPECT_EQ(alarms[0]["name"].asString(), "Fine");
         EXPECT_EQ(alarms[1]["name"].asString(), "Bad");
         ASSERT_EQ(node["alarm_ids"].size(), 1u) << node.toStyledString();
         EXPECT_EQ(node["alarm_ids"][0].asUInt(), 7u);
     },
     [](const fs::path& work) {
         edit_demo(work, {{"Overall", overall_value()}});
         set_project_alarms(work);
     }},

    // The demo's time waveform (80 Hz, a tacho pulse per period, 0.25 s) shows all 20
    // revolution marks of its visible range, those under the read-out included.
    {"AnalyserTimeGraphDrawsEveryRevolutionMark", 1, L"",
     [](ProgramWalker& w) {
         test::open_analyser_demo(w);
         measure(w);
         ASSERT_TRUE(w.Settle());
         int marks = 0;
         gfx::Rect plotRect;
         int row = 0;
         gfx::Colour tacho{};
         w.OnUi([&] {
             CGraphTime* g = page_graph<CGraphTime>();
             ASSERT_NE(g, nullptr);
             const r6600::SampleWindow& v = g->GetBuffer()->GetView();
             const uint8_t* flags = g->GetBuffer()->GetFlagArray();
             ASSERT_NE(flags, nullptr);
             for (int32_t i = v.first; i <= std::min(v.last, v.count - 1); ++i)
                 marks += flags[i] == 1 ? 1 : 0;
             const gfx::Rect p = g->LinearArea().plotRect;
             plotRect = in_frame(*g, p);
             // Below the read-out's line, above the marks' ends.
             row = plotRect.top + 5 * plot::AxisTextHeight() / 4;
             tacho = plot::tacho_pen()->GetColour();
         });
         ASSERT_EQ(marks, 20);
         const gfx::Image frame = w.Frame();
         int drawn = 0;
         bool on = false;
         for (int x = plotRect.left; x <= plotRect.right; ++x) {
             const bool mark = frame.GetPixel(x, row) == tacho;
             drawn += mark && !on ? 1 : 0;
             on = mark;
         }
         EXPECT_EQ(drawn, marks);
     }},

    // The octave graph's cursor lines keep clear of the texts on the plot's top line: on the
    // "L" bar its line stops under "L=...", on the first band under the ordinate title.
    {"OctaveCursorLinesKeepClearOfTheTopTexts", 9, L"",
     [](ProgramWalker& w) {
         ASSERT_TRUE(test::open_from_launcher(w, 9));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulAnalyser"));
         choose_from_key_menu(w, L"Set", L"New");
         ASSERT_TRUE(w.WaitForDialog("widgets::CTextEditDlg"));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));  // the proposed name
         no_dialog_left(w);
         ASSERT_TRUE(w.Key(ui::VK_RETURN));  // the new project's page
         ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return page_shown(); }, "its page"));
         choose_from_key_menu(w, L"Meas", L"New");
         ASSERT_TRUE(w.WaitForDialog("MeasParamsDlg"));
         ASSERT_TRUE(w.Key(ui::VK_F2));  // Save
         no_dialog_left(w);
         measure(w);
         struct Place {
             const char* name;
             uint32_t key;  // held until the cursor stands at its end
         };
         for (const Place& place : {Place{"the L bar", ui::VK_RIGHT}, Place{"band 0", ui::VK_LEFT}}) {
             for (int i = 0; i < 40; ++i)
                 ASSERT_TRUE(w.Key(place.key));
             ASSERT_TRUE(w.Settle());
             int x = 0, top = 0, line = 0;
             gfx::Colour cursor{};
             w.OnUi([&] {
                 CGraphOctave* g = page_graph<CGraphOctave>();
                 ASSERT_NE(g, nullptr);
                 const SignalWindow2D& a = *g->GetCursorPlotArea();
                 const int32_t cx =
                     place.key == ui::VK_RIGHT
                         ? (g->LBar().left + g->LBar().right) / 2
                         : a.XPixelRounded(0.0) + int32_t(a.xAxis.StepWidth() / 2);
                 const gfx::Rect r = in_frame(*g, gfx::Rect(cx, a.plotRect.top, cx + 1,
                                                            a.plotRect.bottom));
                 x = r.left;
                 top = r.top;
                 line = plot::AxisTextHeight();
                 cursor = plot::cursor_pen()->GetColour();
             });
             const gfx::Image frame = w.Frame();
             ASSERT_EQ(frame.GetPixel(x, top + line + 3), cursor) << place.name << ": no line";
             // Through a text the line would fill its whole height; a glyph's stroke is shorter.
             EXPECT_LT(longest_run(frame, x, top, top + line, cursor), 3 * line / 4)
                 << place.name;
         }
     }},
    // Without the route's graphs the point list stays up while the point measures: the run's
    // stop key is captioned and stops it, no key offers START, the other rows are disabled
    // (neither ENTER after DOWN nor a touch moves to one or measures it) and the list's menu
    // key is off; after the run every row is enabled again.
    {"RoutePointMeasuredFromTheListShowsItsStop", 2, L"route",
     [](ProgramWalker& w) {
         open_points(w);
         const size_t mark = w.LogMark();
         ASSERT_TRUE(w.Key(ui::VK_RETURN));  // P1, whose spectrum averages for hours
         ASSERT_NE(test::wait_shown_key(w, L"STOP"), 0u);
         auto rows_enabled = [&w] {
             std::vector<bool> enabled;
             w.OnUi([&enabled] {
                 MyListBox* list = analyser() != nullptr ? analyser()->MainList() : nullptr;
                 for (unsigned i = 0; list != nullptr && i < list->Count(); ++i)
                     enabled.push_back(list->GetRow(i)->enabled);
             });
             return enabled;
         };
         ProgramView v = w.View();
         EXPECT_EQ(v.KeyOf(L"START"), 0u) << v.Describe();
         EXPECT_EQ(v.KeyOf(L"Point"), 0u) << v.Describe();
         EXPECT_EQ(rows_enabled(), (std::vector<bool>{true, false})) << v.Describe();
         ASSERT_TRUE(w.Keys({ui::VK_DOWN, ui::VK_RETURN, ui::vk_f(5)}));
         gfx::Point p2;
         w.OnUi([&p2] {
             MyListBox* list = analyser()->MainList();
             const gfx::Rect r = list->ClientToScreen(list->GetCellRect(1));
             p2 = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
         });
         ASSERT_TRUE(w.Tap(p2));
         ASSERT_TRUE(w.Settle());
         v = w.View();
         EXPECT_TRUE(v.popup.empty()) << v.Describe();
         EXPECT_EQ(selected_row(), L"P1") << v.Describe();
         EXPECT_FALSE(logged_since(w, mark, L"Meas stopped")) << "the run goes on";
         ASSERT_TRUE(test::press_shown(w, L"STOP"));
         ASSERT_TRUE(w.WaitForLog(L"Meas stopped", mark));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& view) { return view.dialog.empty(); },
                               "no box after the stop"));
         EXPECT_EQ(measured_since(w, mark), std::vector<std::wstring>{L"A"});
         EXPECT_EQ(rows_enabled(), (std::vector<bool>{true, true})) << w.View().Describe();
     },
     [](const fs::path& work) {
         set_global(work, L"route graph visibility", L"0");
         make_route(work, {{"P1", {{"A", averaged_spectrum(100000)}}}, {"P2", {{"B", spectrum()}}}});
     },
     test::kBothLayouts},

    // A notice over the point measured from the list has the notice's keys alone, "Continue"
    // and "Stop\nMeas", not the run's STOP; "Continue" closes it and the run's keys return.
    {"RoutePointMeasuredFromTheListGivesANoticeItsKeys", 2, L"route",
     [](ProgramWalker& w) {
         open_points(w);
         const size_t mark = w.LogMark();
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_NE(test::wait_shown_key(w, L"STOP"), 0u);
         w.OnUi([] {
             if (MeasStatusManager* status = MeasStatusManager::Global())
                 status->ShowNotice(L"Check the sensor");
         });
         ASSERT_NE(test::wait_shown_key(w, L"Continue"), 0u);
         ProgramView v = w.View();
         EXPECT_NE(v.KeyOf(L"Stop\nMeas"), 0u) << v.Describe();
         EXPECT_EQ(v.KeyOf(L"STOP"), 0u) << v.Describe();
         ASSERT_TRUE(test::press_shown(w, L"Continue"));
         ASSERT_NE(test::wait_shown_key(w, L"STOP"), 0u);
         EXPECT_EQ(w.View().KeyOf(L"Continue"), 0u) << w.View().Describe();
         ASSERT_TRUE(test::press_shown(w, L"STOP"));
         ASSERT_TRUE(w.WaitForLog(L"Meas stopped", mark));
     },
     [](const fs::path& work) {
         set_global(work, L"route graph visibility", L"0");
         make_route(work, {{"P1", {{"A", averaged_spectrum(100000)}}}, {"P2", {{"B", spectrum()}}}});
     },
     test::kBothLayouts},
});

// --- The countdown of an averaged run -------------------------------------------------------

// The two key layouts: the [globals] "facelift" setting, the key that shows START on the
// graph page and the one that shows STOP while it measures.
struct KeyLayout {
    const char* name;
    const wchar_t* facelift;
    uint32_t startKey;
    uint32_t stopKey;
};
constexpr KeyLayout kKeyLayouts[] = {{"SoftKeys", L"2", ui::VK_F2, ui::VK_F2},
                                     {"SideButtons", L"1", ui::VK_RETURN, ui::VK_ESCAPE}};

// A definition of the family that averages over some seconds, and what its
// sensors need (may be empty). A level never ends by itself: it runs until STOP.
struct AveragedFamily {
    const char* name;
    std::function<r6600::DataCellTypeParam()> definition;
    std::function<void(const fs::path& work)> sensors{};
    bool endless = false;
};

template <typename Settings>
r6600::DataCellTypeParam definition_with(r6600::DataType type,
                                         const std::function<void(Settings&)>& edit) {
    r6600::DataCellTypeParam p;
    p.type = type;
    p.innerType = type;
    p.LoadDefaultSettings();
    edit(*p.GetSettings<Settings>());
    return p;
}

const AveragedFamily kAveragedFamilies[] = {
    {"Spectrum", [] { return averaged_spectrum(16); }},
    {"ZoomSpectrum",
     [] {
         return definition_with<r6600::SpectrumSettings>(r6600::DataTypeSpec, [](auto& s) {
             s.zoomSpectrum = true;
             s.centerFreq = 80.0f;
             s.range = 100.0f;
             s.lines = 100;
             s.numAvg = 4;
         });
     }},
    {"FullSpectrum",
     [] {
         return definition_with<r6600::SpectrumSettings>(r6600::DataTypeSpec, [](auto& s) {
             s.fullSpectrum = true;
             s.range = 1000.0f;
             s.lines = 400;
             s.numAvg = 16;
         });
     }},
    {"EnvelopeSpectrum",
     [] {
         return definition_with<r6600::DemodSpectrumSettings>(r6600::DataTypeDemodSpec,
                                                              [](auto& s) {
                                                                  s.lines = 400;
                                                                  s.numAvg = 16;
                                                              });
     }},
    {"Cepstrum",
     [] {
         return definition_with<r6600::CepstrumSettings>(r6600::DataTypeCepstrum, [](auto& s) {
             s.lines = 400;
             s.numAvg = 16;
         });
     }},
    {"TimeWaveform",
     [] {
         return definition_with<r6600::TimeSettings>(r6600::DataTypeTime, [](auto& s) {
             s.numSamples = 1024;
             s.numAvg = 16;
         });
     }},
    {"Orbit",
     [] {
         return definition_with<r6600::OrbitSettings>(r6600::DataTypeOrbit, [](auto& s) {
             s.unit = r6600::kUnitGAcceleration;
             s.numSamples = 1024;
             s.numAvg = 16;
         });
     }},
    {"Smax",
     [] {
         return definition_with<r6600::SmaxSettings>(r6600::DataTypeSmax, [](auto& s) {
             s.unit = r6600::kUnitGAcceleration;
             s.numSamples = 1024;
             s.numAvg = 16;
         });
     }},
    {"FrequencyResponse",
     [] {
         return definition_with<r6600::FrespSettings>(r6600::DataTypeFresp, [](auto& s) {
             s.range = 800.0f;
             s.lines = 800;
             s.numAvg = 4;
         });
     }},
    {"OverallValue",
     [] {
         return definition_with<r6600::OverallSettings>(r6600::DataTypeWideband, [](auto& s) {
             s.numSamples = 1024;
             s.numAvg = 16;
         });
     }},
    {"EnvelopeOverallValue",
     [] {
         return definition_with<r6600::DemodOverallSettings>(r6600::DataTypeDemodWideband,
                                                             [](auto& s) { s.numAvg = 64; });
     }},
    {"Octave",
     [] {
         return definition_with<r6600::OctaveSettings>(r6600::DataTypeOctaveSpectrum,
                                                       [](auto& s) {
                                                           s.unit = r6600::kUnitGAcceleration;
                                                           s.numAvg = 32;
                                                       });
     }},
    {"SoundLevel",
     [] {
         return definition_with<r6600::OctaveSettings>(r6600::DataTypeSoundLevel,
                                                       [](auto& s) {
                                                           s.channel = 1;
                                                           s.numAvg = 4;
                                                       });
     },
     // A microphone on input 2 (the demo's other measurements are in g on input 1): the
     // sound level is in Pa.
     [](const fs::path& work) {
         const std::wstring unit = std::to_wstring(r6600::kUnitPascal.GetType());
         platform::write_ini_string(L"sensor2", L"UnitId", unit, wide(work / "data/KT7.cfg"));
         platform::write_ini_string(L"sensor2", L"Prefix", std::to_wstring(r6600::PrefixNone),
                                    wide(work / "data/KT7.cfg"));
     },
     true},
};

// The whole seconds of a graph header's progress form " T: 5s/12s": elapsed and total; -1
// and -1 when the header shows none.
std::pair<int, int> header_progress(const std::wstring& header) {
    const size_t t = header.find(L"T:");
    int elapsed = -1, total = -1;
    if (t == std::wstring::npos ||
        std::swscanf(header.c_str() + t, L"T:%ds/%ds", &elapsed, &total) != 2)
        return {-1, -1};
    return {elapsed, total};
}

// What a run showed of its progress, polled on the program's thread.
struct ShownProgress {
    // The countdown bar: its total, the most it showed, and one value between 0 and its
    // total with the bar's rectangle in the frame at that moment.
    int total = 0;
    int most = 0;
    int between = 0;
    gfx::Rect bar;
    // The graph's header: the most it showed and its total.
    int headerMost = -1;
    int headerTotal = -1;
};

void poll_progress(ShownProgress& seen) {
    ScreenModulAnalyser* a = analyser();
    if (a == nullptr)
        return;
    if (const widgets::MeasCountDownWnd* c = a->CountDown()) {
        seen.total = c->TotalSeconds();
        seen.most = std::max(seen.most, c->ElapsedSeconds());
        if (seen.between == 0 && c->ElapsedSeconds() > 0 && c->ElapsedSeconds() < c->TotalSeconds()) {
            seen.between = c->ElapsedSeconds();
            seen.bar = main_window()->ScreenToClient(c->ClientToScreen(c->GetClientRect()));
        }
    }
    if (CGraph* g = test::analyser_graph_named("Averaged")) {
        const auto [elapsed, total] = header_progress(g->DrawnHeaderLeft());
        seen.headerMost = std::max(seen.headerMost, elapsed);
        if (total > 0)
            seen.headerTotal = total;
    }
}

// The columns of the countdown bar's fill in the frame: the pixels of its top row inside
// the frame line that are not the bar's white ground (the text, centred, stays below it).
int drawn_fill_columns(const gfx::Image& frame, const gfx::Rect& bar) {
    int filled = 0;
    for (int x = bar.left + 1; x < bar.right - 1; ++x)
        filled += frame.GetPixel(x, bar.top + 1) != gfx::Colour{255, 255, 255} ? 1 : 0;
    return filled;
}

// The item of the family alone measured in the set "Demo": started by the layout's START,
// its countdown bar and its graph's header count up past 0 s while the run goes on (the bar
// drawn filled as far as it says), and at the end show the total.
MainPath averaged_run_row(const AveragedFamily& family, const KeyLayout& layout) {
    MainPath row;
    row.name = std::string("AveragedRunCountsDown") + family.name + layout.name;
    row.module = 1;
    row.run = [family, layout](ProgramWalker& w) {
        test::open_analyser_demo(w);
        auto seen = std::make_shared<ShownProgress>();
        const size_t mark = w.LogMark();
        ASSERT_TRUE(w.Key(layout.startKey));
        ASSERT_TRUE(w.WaitForLog(L"Starting meas", mark));
        ASSERT_TRUE(w.WaitFor(
            [seen](const ProgramView&) {
                poll_progress(*seen);
                return seen->between > 0 || !analyser()->IsBusy();
            },
            "the countdown past 0 s"));
        const gfx::Image frame = w.Frame();
        ASSERT_GT(seen->between, 0) << "the countdown stayed at 0 s of " << seen->total
                                    << " s (the header " << seen->headerMost << " s of "
                                    << seen->headerTotal << " s): " << w.View().Describe();
        ASSERT_GT(seen->total, 0);
        // The bar is drawn as far as it counted when it was read (or further).
        const int expected = (seen->bar.Width() - 2) * seen->between / seen->total;
        EXPECT_GE(drawn_fill_columns(frame, seen->bar), expected - 1)
            << seen->between << "s/" << seen->total << "s";
        if (family.endless) {
            ASSERT_TRUE(w.WaitFor(
                [seen](const ProgramView&) {
                    poll_progress(*seen);
                    return seen->most >= seen->total && seen->headerMost >= seen->headerTotal;
                },
                "the total"));
            // The first STOP finishes the averages under way, which a level never ends:
            // the second ends the run at once.
            ASSERT_TRUE(w.Key(layout.stopKey));
            ASSERT_TRUE(w.Key(layout.stopKey));
        }
        ASSERT_TRUE(w.WaitFor(
            [seen](const ProgramView&) {
                poll_progress(*seen);
                return !analyser()->IsBusy();
            },
            "the end of the run"));
        ASSERT_TRUE(w.WaitForLog(L"Meas stopped", mark));
        ASSERT_TRUE(w.Settle());
        w.OnUi([seen] { poll_progress(*seen); });
        EXPECT_GE(seen->most, seen->total - 1) << "the countdown's last second";
        EXPECT_EQ(seen->headerTotal, seen->total);
        EXPECT_EQ(seen->headerMost, seen->headerTotal) << "the header's total at the end";
    };
    row.prepare = [family, layout](const fs::path& work) {
        set_global(work, L"facelift", layout.facelift);
        // The sensors of inputs 1 and 2 at right angles, for the families of two inputs.
        platform::write_ini_string(L"sensor1", L"angle", L"45", wide(work / "data/KT7.cfg"));
        platform::write_ini_string(L"sensor2", L"angle", L"135", wide(work / "data/KT7.cfg"));
        if (family.sensors)
            family.sensors(work);
        edit_demo(work, {{"Averaged", family.definition()}});
    };
    return row;
}

std::vector<MainPath> averaged_run_rows() {
    std::vector<MainPath> rows;
    for (const KeyLayout& layout : kKeyLayouts)
        for (const AveragedFamily& family : kAveragedFamilies)
            rows.push_back(averaged_run_row(family, layout));
    return rows;
}

const int kProgressRows = test::add_main_paths(averaged_run_rows());

// --- Clearing the newest reading of the trend view -------------------------------------------

// The record counts of the history set's buffers, and whether the project tree's item of any
// of them still holds a reading of the time as its newest (UI thread).
std::vector<int32_t> history_counts(r6600::FILETIME cleared, bool& treeHoldsCleared) {
    std::vector<int32_t> counts;
    treeHoldsCleared = false;
    ScreenModulAnalyser* a = analyser();
    if (a == nullptr || a->Project().GetActualTree() == nullptr)
        return counts;
    for (r6600::DataBuffer* b : a->Project().GetHistorySetItems()) {
        counts.push_back(b->GetRecordCount());
        const r6600::ProjectItem* item =
            a->Project().GetActualTree()->GetItem(uint32_t(b->GetItemId()));
        treeHoldsCleared = treeHoldsCleared ||
                           (item != nullptr && item->body.cell.currentValue.IsFilled() &&
                            item->body.cell.currentValue.time == cleared);
    }
    return counts;
}

// Status field 1 of the trend view: the reading's time and " (n/N)".
std::wstring reading_field(const ProgramView& v) {
    return v.status.size() > 1 ? v.status[1] : std::wstring();
}

void view_trend(ProgramWalker& w) {
    choose_from_key_menu(w, L"Set", L"View Trend");
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.StatusHas(L"Trend/History"); },
                          "the trend view"));
}

// Whether the open pop-up menu's row of that text is enabled; nullopt without the row.
std::optional<bool> popup_row_enabled(ProgramWalker& w, const std::wstring& text) {
    std::optional<bool> enabled;
    w.OnUi([&] {
        Screen* screen = ProgramWalker::TopScreen();
        MyListBox* list = screen != nullptr ? screen->PopupList() : nullptr;
        for (unsigned i = 0; list != nullptr && i < list->Count(); ++i)
            if (MyListBoxCell* row = list->GetRow(i); row != nullptr && row->label == text)
                enabled = row->enabled;
    });
    return enabled;
}

const int kPreviewRows = test::add_main_paths({
    // Playing a record, the page's strip holds the keys (the page opens so; TAB steps to the
    // graphs' modes and on to the strip again): the "Meas" menu's "Limits" row, on for the
    // selected overall value's graph, is off while the strip holds them.
    {"AnalyserLimitsRowIsOffWhileTheRecordStripHoldsTheKeys", 1, L"",
     [](ProgramWalker& w) {
         // The record as the signal source (from the launcher's tools menu, F8), then the
         // page, and a reading of the record (START is ENTER here).
         ASSERT_TRUE(w.Key(ui::vk_f(8)));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.popup.empty(); }, "the menu"));
         test::choose_list_row(w, L"Signal Source");
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.secondList.empty(); },
                               "the source list"));
         test::choose_list_row(w, L"rec1");
         test::open_analyser_demo(w);
         ASSERT_TRUE(w.WaitFor(
             [](const ProgramView&) { return page_shown() && analyser()->GraphPage()->Preview(); },
             "the record's strip"));
         measure(w, ui::VK_RETURN);
         auto limits_row = [&w] {
             const uint32_t key = w.View().KeyOf(L"Meas");
             EXPECT_NE(key, 0u) << w.View().Describe();
             if (key == 0 || !w.Key(key))
                 return std::optional<bool>();
             EXPECT_TRUE(
                 w.WaitFor([](const ProgramView& v) { return !v.popup.empty(); }, "the menu"));
             const std::optional<bool> enabled = popup_row_enabled(w, L"Limits");
             EXPECT_TRUE(w.Key(ui::VK_ESCAPE));
             return enabled;
         };
         auto tab_until = [&w](bool stripSelected) {
             for (int presses = 0;; ++presses) {
                 bool strip = false;
                 w.OnUi([&strip] { strip = analyser()->GraphPage()->Preview()->IsSelected(); });
                 if (strip == stripSelected)
                     return;
                 ASSERT_LT(presses, 10) << w.View().Describe();
                 ASSERT_TRUE(w.Key(ui::VK_TAB));
             }
         };
         for (bool strip : {true, false, true}) {
             ASSERT_NO_FATAL_FAILURE(tab_until(strip));
             EXPECT_EQ(w.View().StatusHas(L"Record"), strip) << w.View().Describe();
             EXPECT_EQ(limits_row(), std::optional<bool>(!strip)) << "strip selected " << strip;
         }
     },
     [](const fs::path& work) {
         edit_demo(work, {{"Spectrum", overall_value()}});
         make_records(work);
     },
     test::kSideButtonsOnly},
});

const int kClearRows = test::add_main_paths({
    // "Clear Last Data" in the trend view deletes the newest of three stored readings: the
    // view moves to the second, and the project closed and opened again still holds two.
    {"AnalyserClearedReadingStaysGoneAfterTheProjectIsOpenedAgain", 1, L"",
     [](ProgramWalker& w) {
         test::open_analyser_demo(w);
         for (int i = 0; i < 3; ++i) {
             measure(w);
             choose_from_key_menu(w, L"Set", L"Save Data");
             ASSERT_TRUE(w.Settle());
         }
         view_trend(w);
         const std::wstring newest = reading_field(w.View());
         EXPECT_NE(newest.find(L"(3/3)"), std::wstring::npos) << w.View().Describe();
         r6600::FILETIME cleared = 0;
         w.OnUi([&cleared] { cleared = trend_state().trendEnd; });
         choose_from_key_menu(w, L"Set", L"Clear Last Data");
         expect_box(w, L"Clear Last Data?");
         answer(w, L"Yes");
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty(); }, "no box"));
         const std::wstring second = reading_field(w.View());
         EXPECT_NE(second.find(L"(2/2)"), std::wstring::npos) << w.View().Describe();
         bool treeHolds = true;
         std::vector<int32_t> counts;
         w.OnUi([&] { counts = history_counts(cleared, treeHolds); });
         EXPECT_EQ(counts, (std::vector<int32_t>{2, 2}));
         EXPECT_FALSE(treeHolds);

         // Back to the actual view, the project closed (ESC to the project list) and opened.
         choose_from_key_menu(w, L"Set", L"View Actual");
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return selected_row() == L"Demo"; },
                               "the project list"));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return page_shown(); }, "the page"));
         view_trend(w);
         EXPECT_EQ(reading_field(w.View()), second) << w.View().Describe();
         w.OnUi([&] { counts = history_counts(cleared, treeHolds); });
         EXPECT_EQ(counts, (std::vector<int32_t>{2, 2}));
         EXPECT_FALSE(treeHolds);
     }},
});

// --- The list of basic measurements ----------------------------------------------------------

const int kBasicListRows = test::add_main_paths({
    // The basic list of the program in a window of its own offers its own keys in both
    // layouts: "Insert" and "Del" of the stored list and "Properties" (its RIGHT action),
    // which shows the selected entry's settings; the list stays after each.
    {"AnalyserBasicListOffersItsOwnKeys", 1, L"",
     [](ProgramWalker& w) {
         test::open_analyser_demo(w);
         ASSERT_TRUE(w.TapKey(L"Meas"));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.popup.empty(); }, "the menu"));
         ASSERT_NO_FATAL_FAILURE(test::choose_list_row(w, L"New Basic"));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.secondList.empty(); },
                               "the basic list"));
         const ProgramView v = w.View();
         const size_t rows = v.secondList.size();
         for (const wchar_t* caption : {L"Insert", L"Del", L"Properties"}) {
             const uint32_t key = v.KeyOf(caption);
             EXPECT_NE(key, 0u) << platform::to_utf8(caption) << ": " << v.Describe();
             EXPECT_TRUE(key != 0 && v.KeyEnabled(key)) << platform::to_utf8(caption);
         }
         ASSERT_TRUE(w.TapKey(L"Properties"));
         ASSERT_TRUE(w.WaitForDialog("MeasParamsDlg"));
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         no_dialog_left(w);
         EXPECT_EQ(w.View().secondList.size(), rows) << w.View().Describe();
         ASSERT_TRUE(w.TapKey(L"Del"));
         ASSERT_TRUE(w.WaitForDialog("widgets::CMsgDlg"));
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));  // not deleted
         no_dialog_left(w);
         EXPECT_EQ(w.View().secondList.size(), rows) << w.View().Describe();
     },
     [](const fs::path& work) { set_global(work, L"virtual use window", L"1"); },
     test::kBothLayouts},

    // The list left only as its backup by a save cut short: its first use says so under the
    // list's title, "Basic measurements". A new basic measurement's name must differ from
    // the names the list shows: "ISO TIME", shown by a built-in row, is refused; "ISO SPEC",
    // stored by a built-in row that shows another name, is taken (the settings open).
    {"AnalyserBasicListChecksTheNamesItShows", 1, L"",
     [](ProgramWalker& w) {
         test::open_analyser_demo(w);
         const int at = w.View().EnabledKey(L"Meas");
         ASSERT_GE(at, 0) << w.View().Describe();
         ASSERT_TRUE(w.TapSoftKey(at));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.popup.empty(); }, "the menu"));
         ASSERT_NO_FATAL_FAILURE(test::choose_list_row(w, L"New Basic"));
         expect_box(w, L"Basic measurements");
         EXPECT_EQ(w.View().dialogText.find(L"meas_templates"), std::wstring::npos);
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         no_dialog_left(w);

         struct Case {
             const wchar_t* name;
             const char* opens;
         };
         for (const Case& c : {Case{L"ISO TIME", "widgets::CMsgDlg"},
                               Case{L"ISO SPEC", "MeasParamsDlg"}}) {
             SCOPED_TRACE(platform::to_utf8(c.name));
             ASSERT_TRUE(w.TapKey(L"Insert"));
             ASSERT_TRUE(w.WaitForDialog("widgets::CTextEditDlg"));
             ASSERT_TRUE(w.Type(c.name));
             ASSERT_TRUE(w.Key(ui::VK_RETURN));
             ASSERT_TRUE(w.WaitFor(
                 [](const ProgramView& v) { return v.dialog != "widgets::CTextEditDlg"; },
                 "the entry's answer"));
             EXPECT_EQ(w.View().dialog, c.opens) << w.View().Describe();
             for (int i = 0; i < 3 && !w.View().dialog.empty(); ++i)
                 ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
             no_dialog_left(w);
         }
     },
     [](const fs::path& work) {
         // The program in a window of its own, whose basic list has its "Insert" key.
         set_global(work, L"virtual use window", L"1");
         QuickTemplateList list;
         list.ResetToDefaults();
         fs::create_directories(work / "data/KT7template");
         utils::save_list_safely(list, wide(work / "data/KT7template/meas_templates.backup"),
                                 L"", false);
     }},
});

// --- A recording measurement of the demo set ---------------------------------------------------

// A record of 0.6 s.

r6600::DataCellTypeParam recording() {
    r6600::DataCellTypeParam p;
    p.type = r6600::DataTypeRecord;
    p.innerType = r6600::DataTypeRecord;
    p.LoadDefaultSettings();
    p.GetSettings<r6600::RecordingSettings>()->trigger.length = 0.01f;  // 0.6 s
    return p;
}

// The records folder of the demo's measurement "Rec", below the project's folder.
fs::path demo_records(const fs::path& work) {
    r6600::ProjectAnalyser project;
    if (project.Open(wide(work / "data/KT7analyser"), L"Demo", false) != r6600::NoError)
        return {};
    for (r6600::ProjectItem* child : project.GetChildren(uint32_t(project.GetRoot()->id)))
        if (child->GetName() == "Rec")
            return work / "data/KT7analyser/Demo/records" / fmt::format("Records_{:05}", child->id);
    return {};
}

const int kRecordRows = test::add_main_paths({
    // The run records below the project's folder.
    {"AnalyserRecordsBelowTheProjectsFolder", 1, L"",
     [](ProgramWalker& w) {
         test::open_analyser_demo(w);
         measure(w);
         const fs::path records = demo_records(w.Work());
         ASSERT_FALSE(records.empty());
         ASSERT_TRUE(fs::is_directory(records));
         int folders = 0;
         for (const auto& entry : fs::directory_iterator(records))
             folders += fs::exists(entry.path() / "data") ? 1 : 0;
         EXPECT_EQ(folders, 1);
     },
     [](const fs::path& work) { edit_demo(work, {{"Rec", recording()}}); }},
    // Where its records folder cannot be made, the start names it and the run does not start
    // (STOP answered to the question whether to measure without it).
    {"AnalyserRecordWithoutItsFolderDoesNotStart", 1, L"",
     [](ProgramWalker& w) {
         test::open_analyser_demo(w);
         const size_t mark = w.LogMark();
         ASSERT_TRUE(w.Key(ui::VK_F2));
         expect_box(w, L"Records_");
         const ProgramView v = w.View();
         EXPECT_NE(v.dialogText.find(L" not created"), std::wstring::npos) << v.Describe();
         answer(w, L"Stop\nMeas");
         no_dialog_left(w);
         ASSERT_TRUE(w.Settle());
         EXPECT_FALSE(logged_since(w, mark, L"MeasLoop BEGIN"));
     },
     [](const fs::path& work) {
         edit_demo(work, {{"Rec", recording()}});
         // A plain file where the records folders go.
         std::ofstream(work / "data/KT7analyser/Demo/records") << "x";
     }},
});

}  // namespace
