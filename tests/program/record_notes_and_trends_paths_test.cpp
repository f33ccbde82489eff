// Main paths through the program around a record's notes and the analyser's history: a note
// written to one record's own folder with the current time and its list mark, the
// analyser's status line naming the open set of a structured project, a double tap on the
// run-up's trend list (an entry opens; a damaged one shows what failed), and the bump test
// after the analyser's trend page.
//
// Each row starts Vantri on a fresh copy of the default work directory (main_paths.h).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "acquisition/records/record_fixture.h"
#include "core/data_type_codes.h"
#include "core/filetime.h"
#include "graphs/graph.h"
#include "graphs/graph_page.h"
#include "graphs/graph_spectrum.h"
#include "graphs/trend_state.h"
#include "modules/screen_modul_analyser.h"
#include "modules/screen_modul_bump.h"
#include "modules/screen_modul_recorder.h"
#include "params/data_cell_type_param.h"
#include "params/project_item.h"
#include "platform/calendar.h"
#include "platform/code_page.h"
#include "platform/ini_file.h"
#include "params/data_cell.h"
#include "platform/ui/event_loop.h"
#include "program/main_paths.h"
#include "storage/analyser_test_util.h"
#include "storage/data_buffer.h"
#include "params/limit_band_mask.h"
#include "storage/notes_file.h"
#include "storage/project_analyser.h"
#include "support/test_support.h"
#include "dialogs/modal_param_dlg.h"
#include "widgets/layout_record.h"
#include "widgets/list_box.h"
#include "widgets/notes_dlg.h"
#include "widgets/select_dlg.h"

namespace {

namespace fs = std::filesystem;
using test::MainPath;
using test::ProgramView;
using test::ProgramWalker;

// --- The program's side (OnUi and WaitFor callbacks only) -----------------------------------

// The innermost modal window of type W, or null.
template <typename W>
W* innermost_dialog() {
    ui::EventLoop* loop = ui::EventLoop::Current();
    const std::vector<ui::WindowHandle> stack = loop->ModalStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (auto* w = dynamic_cast<W*>(loop->FromHandle(*it)))
            return w;
    return nullptr;
}

ScreenModulAnalyser* analyser() {
    return dynamic_cast<ScreenModulAnalyser*>(ProgramWalker::TopScreen());
}

// The suffix of the main list's row of that label; nullopt-like "?" without such a row.
std::wstring row_suffix(const std::wstring& label) {
    Screen* screen = ProgramWalker::TopScreen();
    MyListBox* list = screen != nullptr ? screen->MainList() : nullptr;
    if (list == nullptr)
        return L"?";
    for (unsigned i = 0; i < list->Count(); ++i)
        if (list->GetRow(i)->label == label)
            return list->GetRow(i)->suffix;
    return L"?";
}

// --- Steps --------------------------------------------------------------------------------------

// The screen's pop-up menu: DOWN until its selected row begins with the text, then ENTER
// (rows that cannot be chosen are passed over by the arrows).
void choose_popup_row(ProgramWalker& w, const std::wstring& text) {
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.popup.empty(); }, "the menu"));
    test::choose_list_row(w, text);
}

// DOWN (from the top) until the screen's main list selects the row, then its F5 menu's row.
void choose_for_row(ProgramWalker& w, const std::wstring& row, const std::wstring& menuRow) {
    for (int presses = 0;; ++presses) {
        std::wstring selected;
        w.OnUi([&selected] {
            Screen* s = ProgramWalker::TopScreen();
            if (s != nullptr && s->MainList() != nullptr && s->MainList()->Count() > 0)
                selected = s->MainList()->GetSelectedText();
        });
        if (selected == row)
            break;
        ASSERT_LT(presses, 10) << w.View().Describe();
        ASSERT_TRUE(w.Key(ui::VK_DOWN));
    }
    ASSERT_TRUE(w.Key(ui::vk_f(5)));
    choose_popup_row(w, menuRow);
}

// In the open notes dialog: a new note with the first ready-made text, kept, and the
// dialog closed with its notes taken.
void add_first_ready_note(ProgramWalker& w) {
    const bool soft = w.Layout() == test::KeyLayout::SoftKeys;
    ASSERT_TRUE(w.WaitForDialog("widgets::MyDialogNotes"));
    ASSERT_TRUE(w.Key(soft ? ui::VK_F2 : ui::vk_f(5)));  // Add
    ASSERT_TRUE(w.WaitForDialog("widgets::MyDialogNotices"));
    ASSERT_TRUE(w.Key(soft ? ui::VK_RETURN : ui::vk_f(5)));  // the selected text taken
    ASSERT_TRUE(w.Key(soft ? ui::VK_ESCAPE : ui::VK_RETURN));  // kept
    ASSERT_TRUE(w.WaitForDialog("widgets::MyDialogNotes"));
    ASSERT_TRUE(w.Key(soft ? ui::VK_ESCAPE : ui::VK_RETURN));  // the notes taken
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty(); }, "no dialog"));
}

using Stamp = std::tuple<int, int, int, int, int, int>;

Stamp local_now() {
    platform::SystemTime st;
    EXPECT_TRUE(platform::filetime_to_system_time(r6600::local_time_now(), st));
    return {st.year, st.month, st.day, st.hour, st.minute, st.second};
}

// The demo input as the bump test's hits, one hit a measurement.
void write_hits(const fs::path& work) {
    ASSERT_NO_FATAL_FAILURE(test::write_bump_hits(work));
    const std::wstring cfg = platform::from_utf8((work / "data/KT7.cfg").string());
    ASSERT_TRUE(platform::write_ini_string(L"BUMP TEST", L"hits", L"1", cfg));
}

// Whether a shown, enabled key's caption begins with the text, in the layout shown.
bool key_begins(const ProgramView& v, const std::wstring& text) {
    const std::vector<std::wstring>& captions = v.buttons.empty() ? v.keys : v.buttons;
    const std::vector<bool>& enabled = v.buttons.empty() ? v.keyEnabled : v.buttonEnabled;
    for (size_t i = 0; i < captions.size() && i < enabled.size(); ++i)
        if (enabled[i] && captions[i].rfind(text, 0) == 0)
            return true;
    return false;
}

// A measurement of the type with its default settings added to the copy's project "Demo";
// the band files named (in the project's "borders" folder) are its own.
void add_demo_measurement(const fs::path& work, const char* name, r6600::DataType type,
                          const std::vector<std::string>& names = {}) {
    const std::wstring dir = platform::from_utf8((work / "data/KT7analyser").string());
    r6600::ProjectAnalyser project;
    ASSERT_EQ(project.Open(dir, L"Demo", false), r6600::NoError);
    const r6600::ProjectItem* root = project.GetRoot();
    ASSERT_NE(root, nullptr);
    r6600::ProjectItem* item = nullptr;
    ASSERT_EQ(project.AddItem(item, uint32_t(root->id), 0, name, true), r6600::NoError);
    r6600::ProjectItem copy = *item;
    r6600::DataCellTypeParam& p = copy.body.cell.typeParam;
    p.type = type;
    p.innerType = type;
    p.LoadDefaultSettings();
    ASSERT_EQ(project.UpdateItem(copy, true), r6600::NoError);
    ASSERT_EQ(project.Save(), r6600::NoError);
    if (names.empty())
        return;
    Json::Value list(Json::arrayValue);
    for (const std::string& name : names)
        list.append(name);
    Json::Value borders(Json::objectValue);
    borders[std::to_string(copy.id)]["names"] = list;
    project.SetExtra("borders", borders);
    ASSERT_EQ(project.SaveExtras(), r6600::NoError);
    fs::create_directories(work / "data/KT7analyser/Demo/borders");
}

void write_text(const fs::path& file, const char* text) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(text, f);
    std::fclose(f);
}

// --- Rows ---------------------------------------------------------------------------------

const int kRows = test::add_main_paths({
    // A note added to one record through its list's "Notices" is in that record's folder,
    // stamped with the current time, and the list marks that record alone; the other
    // record's notes open empty.
    {"RecorderKeepsARecordsNotesInItsOwnFolder", 5, L"",
     [](ProgramWalker& w) {
         ASSERT_TRUE(test::open_from_launcher(w, 5));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulRecorder"));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 2; },
                               "the two records"));
         const Stamp before = local_now();
         ASSERT_NO_FATAL_FAILURE(choose_for_row(w, L"rec1", L"Notices"));
         ASSERT_NO_FATAL_FAILURE(add_first_ready_note(w));
         const Stamp after = local_now();

         const fs::path records = w.Work() / "data/KT7recorder";
         std::vector<r6600::NoteEntry> notes;
         ASSERT_TRUE(r6600::NotesFile().Load(
             platform::from_utf8((records / "rec1/notices.txt").string()), notes));
         ASSERT_EQ(notes.size(), 1u);
         const r6600::NoteTime& t = notes[0].time;
         const Stamp stamped{t.year, t.month, t.day, t.hour, t.minute, t.second};
         EXPECT_LE(before, stamped);
         EXPECT_LE(stamped, after);
         EXPECT_FALSE(notes[0].text.empty());
         EXPECT_FALSE(fs::exists(records / "rec2/notices.txt"));

         std::wstring marked;
         std::wstring unmarked;
         w.OnUi([&] {
             marked = row_suffix(L"rec1");
             unmarked = row_suffix(L"rec2");
         });
         EXPECT_EQ(marked, L"(N)");
         EXPECT_EQ(unmarked, L"");

         ASSERT_NO_FATAL_FAILURE(choose_for_row(w, L"rec2", L"Notices"));
         ASSERT_TRUE(w.WaitForDialog("widgets::MyDialogNotes"));
         int shown = -1;
         w.OnUi([&shown] {
             if (auto* d = innermost_dialog<widgets::MyDialogNotes>())
                 shown = int(d->Notes().size());
         });
         EXPECT_EQ(shown, 0);
     },
     [](const fs::path& work) { test::make_recorder_records(work, 8); },
     test::kBothLayouts},

    // A structured project's page: the status line's first field names the open set (the
    // route's point), not the project.
    {"RouteStatusLineNamesTheOpenPoint", 2, L"route",
     [](ProgramWalker& w) {
         ASSERT_TRUE(w.WaitForScreen("ScreenModulAnalyser"));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));  // the project
         ASSERT_TRUE(w.Key(ui::VK_RETURN));  // the machine
         const size_t mark = w.LogMark();
         ASSERT_TRUE(w.Key(ui::VK_RETURN));  // the point: its page, measured at once
         ASSERT_TRUE(w.WaitForLog(L"Meas stopped", mark));
         ASSERT_TRUE(w.WaitFor(
             [](const ProgramView& v) {
                 const ScreenModulAnalyser* a = analyser();
                 return a != nullptr && a->GraphPage() != nullptr && !v.status.empty() &&
                        v.status[0].rfind(L"P1|", 0) == 0;
             },
             "field 0 naming P1"));
     },
     [](const fs::path& work) {
         test::without_demo_disc(work);
         r6600::DataCellTypeParam p;
         p.type = r6600::DataTypeSpec;
         p.innerType = r6600::DataTypeSpec;
         p.LoadDefaultSettings();
         analyser_test::make_route_project(work / "data/KT7route", L"Route1", "M1",
                                           {{"P1", {{"A", p}}}, {"P2", {{"B", p}}}});
     }},

    // The run-up's trend list: a double tap on an entry opens it as the page's trend view;
    // one on a damaged entry says what failed, not only the entry's name.
    {"RunupTrendListOpensAnEntryOnADoubleTap", 3, L"",
     [](ProgramWalker& w) {
         ASSERT_TRUE(test::open_from_launcher(w, 3));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulAnalyser"));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.list.empty(); }, "Demo"));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitFor(
             [](const ProgramView&) { return analyser() != nullptr && analyser()->GraphPage(); },
             "the page of Demo"));
         auto open_trend_list = [&w] {
             ASSERT_TRUE(w.TapKey(L"Set"));  // the set's menu
             choose_popup_row(w, L"View Trend");
             ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.secondList.size() == 2; },
                                   "the trend list's two entries"));
         };
         // Where the row of the entry shows on the screen.
         auto row_centre = [&w](const std::wstring& entry) {
             gfx::Point centre{-1, -1};
             w.OnUi([&] {
                 auto* list = dynamic_cast<widgets::MySelectDlg*>(analyser()->SecondList());
                 if (list == nullptr)
                     return;
                 for (unsigned i = 0; i < list->Count(); ++i) {
                     const int id = list->GetId(i);
                     if (analyser()->Project().GetHistoryFolder(size_t(id)) != entry)
                         continue;
                     const gfx::Rect r = list->GetCellRect(i);
                     centre = list->ClientToScreen(
                         gfx::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
                 }
             });
             return centre;
         };

         ASSERT_NO_FATAL_FAILURE(open_trend_list());
         const gfx::Point good = row_centre(L"2024_1_2_3_4_5");
         ASSERT_GE(good.x, 0);
         ASSERT_TRUE(w.DoubleTap(good));
         ASSERT_TRUE(w.WaitFor(
             [](const ProgramView& v) {
                 return v.secondList.empty() && v.dialog.empty() &&
                        analyser()->Project().GetHistoryName() == L"2024_1_2_3_4_5";
             },
             "the entry open"));
         EXPECT_EQ(trend_state().trendMode, 1);

         ASSERT_NO_FATAL_FAILURE(open_trend_list());
         const gfx::Point damaged = row_centre(L"2024_1_3_3_4_5");
         ASSERT_GE(damaged.x, 0);
         ASSERT_TRUE(w.DoubleTap(damaged));
         ASSERT_TRUE(w.WaitForDialog("widgets::CMsgDlg"));
         const ProgramView v = w.View();
         EXPECT_EQ(v.dialogText.rfind(L"Error\n", 0), 0u) << v.Describe();
         EXPECT_EQ(v.dialogText.find(L"2024_1_3_3_4_5"), std::wstring::npos) << v.Describe();
         EXPECT_GT(v.dialogText.size(), std::wstring(L"Error\n").size()) << v.Describe();
     },
     [](const fs::path& work) {
         test::without_demo_disc(work);
         const fs::path runup = work / "data/KT7runup";
         fs::create_directories(runup);
         fs::copy(work / "data/KT7analyser/Demo", runup / "Demo", fs::copy_options::recursive);
         r6600::ProjectItem root = r6600::default_project_item();
         root.MakeDefaultPlace();
         root.id = 1;
         ASSERT_EQ(r6600::ProjectAnalyser::CreateProject(
                       platform::from_utf8((runup / "Demo").string()), L"2024_1_2_3_4_5", root),
                   r6600::NoError);
         // A history entry that is no project at all.
         fs::create_directories(runup / "Demo/2024_1_3_3_4_5");
     }},

    // The analyser left straight from its trend page ("Close\nProject", which the classic
    // layout offers there), then the bump test: its hit's time view offers the band keys
    // "Shift" and "Length" (the trend mode is the bump test's own again).
    {"BumpTestAfterTheAnalysersTrendPageOffersItsBandKeys", 11, L"",
     [](ProgramWalker& w) {
         ASSERT_NO_FATAL_FAILURE(test::open_analyser_demo(w));
         const size_t mark = w.LogMark();
         ASSERT_TRUE(w.Key(ui::VK_RETURN));  // START
         ASSERT_TRUE(w.WaitForLog(L"Meas stopped", mark));
         ASSERT_TRUE(w.Key(ui::vk_f(5)));  // the set's menu
         ASSERT_NO_FATAL_FAILURE(choose_popup_row(w, L"Save Data"));
         ASSERT_TRUE(w.Settle());
         ASSERT_TRUE(w.Key(ui::vk_f(5)));
         ASSERT_NO_FATAL_FAILURE(choose_popup_row(w, L"View Trend"));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.StatusHas(L"Trend/History"); },
                               "the trend view"));
         ASSERT_TRUE(w.Key(ui::vk_f(9)));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.list.empty(); },
                               "the project list"));
         for (int i = 0; i < 4 && w.View().screen != "ScreenLauncher"; ++i)
             ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         ASSERT_TRUE(w.WaitForScreen("ScreenLauncher"));

         ASSERT_TRUE(test::open_from_launcher(w, 11));
         ASSERT_TRUE(w.WaitForDialog("BumpTestDialog"));
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulBumpTest"));
         const auto bump = [] {
             return dynamic_cast<ScreenModulBumpTest*>(ProgramWalker::TopScreen());
         };
         ASSERT_TRUE(w.Key(ui::VK_RETURN));  // the trigger level from a hit
         ASSERT_TRUE(w.WaitFor(
             [&bump](const ProgramView&) { return bump() && bump()->TriggerReading().value > 0; },
             "the peak of a hit"));
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         ASSERT_TRUE(w.WaitFor(
             [&bump](const ProgramView&) { return bump() && bump()->InGraphView(); },
             "the graph view"));
         bool running = false;
         w.OnUi([&running] { running = ProgramWalker::TopScreen()->IsBusy(); });
         if (!running) {
             ASSERT_TRUE(w.Key(ui::VK_RETURN));
         }
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.StatusHas(L"Measuring"); },
                               "the measurement"));
         ASSERT_TRUE(w.WaitFor(
             [](const ProgramView& v) {
                 return !v.StatusHas(L"Measuring") && v.KeyOf(L"New\nTest") != 0;
             },
             "the end of the measurement"));
         // The hit's time block, as the stored graph setting of the bump test shows it (no
         // key of the module changes the view).
         w.OnUi([&bump] {
             r6600::DataCellGraphSettings settings = bump()->Buffer()->GetDataCell().graphSettings;
             settings.trendView = 1;
             bump()->Buffer()->SetGraphSettings(settings);
             bump()->OnSettingsChanged();
         });
         // TAB steps the key panel through its kinds; F10 names the one the arrows work.
         bool shift = false;
         bool length = false;
         for (int i = 0; i < 10 && !(shift && length); ++i) {
             const ProgramView v = w.View();
             shift = shift || key_begins(v, L"Shift");
             length = length || key_begins(v, L"Length");
             ASSERT_TRUE(w.Key(ui::VK_TAB));
         }
         EXPECT_TRUE(shift) << w.View().Describe();
         EXPECT_TRUE(length) << w.View().Describe();
     },
     write_hits, test::kSideButtonsOnly},

    // A damaged list of key positions ("side buttons tops" with a piece that is no number)
    // is not taken in part: the keys stand where they stand without the setting; a whole
    // list is taken.
    {"DamagedKeyPositionsFallBackToTheDefaultLayout", 0, L"",
     [](ProgramWalker& w) {
         const auto tops = [&w] {
             std::vector<int32_t> t;
             w.OnUi([&t] { t = layout_record().sideButtonTops; });
             return t;
         };
         const std::vector<int32_t> plain = tops();
         ASSERT_EQ(plain.size(), LayoutRecord::kSideTopCount);
         const std::wstring cfg = platform::from_utf8((w.Work() / "data/KT7.cfg").string());
         struct Case {
             const wchar_t* setting;
             std::vector<int32_t> tops;
         };
         const std::vector<int32_t> whole{10, 133, 267, 399, 532, 664, 798};
         for (const Case& c : {Case{L"10,133,x,267,399,532,664,798", plain},
                               Case{L"10,133,267,399,532,664,798", whole}}) {
             ASSERT_TRUE(w.Stop());
             ASSERT_TRUE(platform::write_ini_string(L"globals", L"side buttons tops", c.setting, cfg));
             ASSERT_TRUE(w.Restart());
             EXPECT_EQ(tops(), c.tops) << platform::to_utf8(c.setting);
         }
     }},

    // A frequency response whose project names a band file: the graph takes the band, the
    // demo's response about 80 Hz crosses it ("Borders crossed" in the graph's status); a damaged
    // band file says so when the page opens ("Error while reading file", with its line).
    {"AnalyserFrequencyResponseShowsItsProjectsBandMask", 1, L"",
     [](ProgramWalker& w) {
         const fs::path band = w.Work() / "data/KT7analyser/Demo/borders/peak.txt";
         const auto open_page = [&w] {
             ASSERT_TRUE(test::open_from_launcher(w, 1));
             ASSERT_TRUE(w.WaitForScreen("ScreenModulAnalyser"));
             ASSERT_TRUE(w.Key(ui::VK_RETURN));
         };
         ASSERT_NO_FATAL_FAILURE(open_page());
         ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return test::analyser_graph_named("FRF") != nullptr; },
                               "the page with FRF"));
         EXPECT_TRUE(w.View().dialog.empty()) << w.View().Describe();
         std::wstring file;
         bool loaded = false;
         w.OnUi([&] {
             const r6600::LimitBandMask* mask = test::analyser_graph_named("FRF")->GetBuffer()->GetLimitBands();
             if (mask != nullptr) {
                 file = mask->CurrentFileName();
                 loaded = mask->loaded;
             }
         });
         EXPECT_TRUE(loaded);
         EXPECT_EQ(fs::path(platform::to_utf8(file)).filename(), "peak.txt");
         const size_t mark = w.LogMark();
         ASSERT_TRUE(w.Key(w.Layout() == test::KeyLayout::SoftKeys ? ui::VK_F2 : ui::VK_RETURN));
         ASSERT_TRUE(w.WaitForLog(L"Meas stopped", mark));
         ASSERT_TRUE(w.WaitFor(
             [](const ProgramView&) {
                 const CGraph* g = test::analyser_graph_named("FRF");
                 return g != nullptr &&
                        g->StatusMessage().find(L"Borders crossed") != std::wstring::npos;
             },
             "Borders crossed"));

         // The band file damaged on its second line: the page says so when it opens.
         ASSERT_TRUE(w.Stop());
         ASSERT_NO_FATAL_FAILURE(write_text(band, "Hz;low;high\n75;zero;2\n"));
         ASSERT_TRUE(w.Restart());
         ASSERT_NO_FATAL_FAILURE(open_page());
         ASSERT_TRUE(w.WaitForDialog("widgets::CMsgDlg"));
         const ProgramView v = w.View();
         EXPECT_NE(v.dialogText.find(L"Error while reading file"), std::wstring::npos)
             << v.Describe();
         EXPECT_NE(v.dialogText.find(L"peak.txt"), std::wstring::npos) << v.Describe();
         EXPECT_NE(v.dialogText.find(L"(line 2)"), std::wstring::npos) << v.Describe();
     },
     [](const fs::path& work) {
         ASSERT_NO_FATAL_FAILURE(
             add_demo_measurement(work, "FRF", r6600::DataTypeFresp, {"peak.txt"}));
         // Open below 75 Hz and from 85 Hz on; between them the response must lie in
         // [1, 2], which the demo's (nothing comes out at 80 Hz) does not.
         ASSERT_NO_FATAL_FAILURE(write_text(work / "data/KT7analyser/Demo/borders/peak.txt",
                                            "Hz;low;high\n75;1;2\n85;-1e300;1e300\n"));
     },
     test::kBothLayouts},

    // The graph properties offer the overall value's trend row ("Display") by the module's
    // mode: not in the analyser, though its project holds a history folder; in the run-up,
    // though its project holds none.
    {"GraphPropertiesOfferTheTrendRowsByTheModulesMode", 3, L"",
     [](ProgramWalker& w) {
         const auto property_rows = [&w](int module) {
             std::vector<std::wstring> rows;
             EXPECT_TRUE(test::open_from_launcher(w, module));
             EXPECT_TRUE(w.WaitForScreen("ScreenModulAnalyser"));
             EXPECT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.list.empty(); }, "Demo"));
             EXPECT_TRUE(w.Key(ui::VK_RETURN));
             EXPECT_TRUE(w.WaitFor(
                 [](const ProgramView&) { return analyser() != nullptr && analyser()->GraphPage(); },
                 "the page of Demo"));
             for (int i = 0; i < 6; ++i) {
                 bool overall = false;
                 w.OnUi([&overall] {
                     CGraph* g = analyser()->GraphPage()->GetSelectedGraphNoCache();
                     overall = g != nullptr && g == test::analyser_graph_named("Overall");
                 });
                 if (overall)
                     break;
                 EXPECT_TRUE(w.Key(ui::VK_DOWN));  // the next graph
             }
             bool onOverall = false;
             w.OnUi([&onOverall] {
                 onOverall = analyser()->GraphPage()->GetSelectedGraphNoCache() ==
                             test::analyser_graph_named("Overall");
             });
             EXPECT_TRUE(onOverall) << "the overall value's graph selected";
             EXPECT_TRUE(w.TapKey(L"Graph\nProperties"));
             EXPECT_TRUE(w.WaitForDialog("GraphPropertiesDlg"));
             w.OnUi([&rows] {
                 if (auto* d = innermost_dialog<ModalParamDlg>())
                     for (unsigned i = 0; i < d->Count(); ++i)
                         rows.push_back(d->GetRow(i)->label);
             });
             EXPECT_TRUE(w.Key(ui::VK_ESCAPE));
             EXPECT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty(); },
                                   "the dialog closed"));
             for (int i = 0; i < 6 && w.View().screen != "ScreenLauncher"; ++i)
                 EXPECT_TRUE(w.Key(ui::VK_ESCAPE));
             EXPECT_TRUE(w.WaitForScreen("ScreenLauncher"));
             return rows;
         };
         const auto has = [](const std::vector<std::wstring>& rows, const std::wstring& label) {
             return std::find(rows.begin(), rows.end(), label) != rows.end();
         };
         const std::vector<std::wstring> analyserRows = property_rows(1);
         ASSERT_FALSE(analyserRows.empty());
         EXPECT_FALSE(has(analyserRows, L"Display"));
         const std::vector<std::wstring> runupRows = property_rows(3);
         ASSERT_FALSE(runupRows.empty());
         EXPECT_TRUE(has(runupRows, L"Display"));
     },
     [](const fs::path& work) {
         test::without_demo_disc(work);
         ASSERT_NO_FATAL_FAILURE(
             add_demo_measurement(work, "Overall", r6600::DataTypeWideband));
         const fs::path runup = work / "data/KT7runup";
         fs::create_directories(runup);
         fs::copy(work / "data/KT7analyser/Demo", runup / "Demo", fs::copy_options::recursive);
         r6600::ProjectItem root = r6600::default_project_item();
         root.MakeDefaultPlace();
         root.id = 1;
         ASSERT_EQ(r6600::ProjectAnalyser::CreateProject(
                       platform::from_utf8((work / "data/KT7analyser/Demo").string()),
                       L"2024_1_2_3_4_5", root),
                   r6600::NoError);
     },
     test::kSideButtonsOnly},

    // "Properties" (the basic list's RIGHT action) shows a basic measurement's settings beside
    // the list: the list stays in sight left of the info, which is anchored at the right.
    {"BasicMeasurementInfoOpensBesideTheBasicList", 1, L"",
     [](ProgramWalker& w) {
         ASSERT_NO_FATAL_FAILURE(test::open_analyser_demo(w));
         ASSERT_TRUE(w.TapKey(L"Meas"));
         ASSERT_NO_FATAL_FAILURE(choose_popup_row(w, L"New Basic"));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.secondList.empty(); },
                               "the basic list"));
         ASSERT_TRUE(w.TapKey(L"Properties"));  // the list's RIGHT action
         ASSERT_TRUE(w.WaitForDialog("MeasParamsDlg"));
         bool listShown = false;
         gfx::Rect list;
         gfx::Rect info;
         w.OnUi([&] {
             MyListBox* basic = analyser()->SecondList();
             auto* d = innermost_dialog<ModalParamDlg>();
             if (basic == nullptr || d == nullptr)
                 return;
             listShown = basic->IsWindowVisible();
             list = basic->GetWindowRect();
             info = d->GetWindowRect();
         });
         EXPECT_TRUE(listShown) << w.View().Describe();
         EXPECT_LE(list.right, info.left + 1) << "list " << list.left << ".." << list.right
                                              << ", info " << info.left << ".." << info.right;
         const gfx::Rect window = w.WindowRect();
         EXPECT_GE(info.right, window.left + (window.right - window.left) * 3 / 4);
     }},

    // A dB spectrum with "Bearing Faults" on keeps its absolute reference: the axis title
    // names it and the measured peak stands at its level above it, not at 0 dB.
    {"AnalyserDbSpectrumWithBearingFaultsKeepsItsReference", 1, L"",
     [](ProgramWalker& w) {
         ASSERT_TRUE(test::open_from_launcher(w, 1));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulAnalyser"));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return test::analyser_graph_named("Spectrum") != nullptr; },
                               "the page of Demo"));
         const size_t mark = w.LogMark();
         ASSERT_TRUE(w.Key(w.Layout() == test::KeyLayout::SoftKeys ? ui::VK_F2 : ui::VK_RETURN));
         ASSERT_TRUE(w.WaitForLog(L"Meas stopped", mark));
         ASSERT_TRUE(w.Settle());
         std::wstring title;
         double reference = -1;
         w.OnUi([&] {
             auto* g = dynamic_cast<CGraphSpectrum*>(test::analyser_graph_named("Spectrum"));
             if (g == nullptr)
                 return;
             title = g->AmplitudeArea().yAxis.GetTitle();
             reference = g->AmplitudeArea().yAxis.GetDbReference();
         });
         EXPECT_EQ(title.rfind(L"dB (", 0), 0u) << platform::to_utf8(title);
         EXPECT_GT(reference, 0.0);
         EXPECT_LT(reference, 1e-3);  // the unit's 0 dB, not the peak
     },
     [](const fs::path& work) {
         r6600::ProjectAnalyser project;
         ASSERT_EQ(project.Open(platform::from_utf8((work / "data/KT7analyser").string()), L"Demo",
                                false),
                   r6600::NoError);
         const r6600::ProjectItem* root = project.GetRoot();
         ASSERT_NE(root, nullptr);
         bool found = false;
         for (r6600::ProjectItem* child : project.GetChildren(uint32_t(root->id))) {
             if (child->GetName() != "Spectrum")
                 continue;
             r6600::ProjectItem copy = *child;
             copy.body.cell.graphSettings.axeY = 2;
             copy.body.cell.graphSettings.bearingFaults = 1;
             ASSERT_EQ(project.UpdateItem(copy, true), r6600::NoError);
             found = true;
         }
         ASSERT_TRUE(found);
         ASSERT_EQ(project.Save(), r6600::NoError);
     },
     test::kBothLayouts},
});

}  // namespace
