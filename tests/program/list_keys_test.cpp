// Program paths of the lists' keys: rows checked with "Multi" and an operation on them (the
// analyser's project list, its trend list, the balancer's and the deflection shape's project
// lists), and the analyser's lists in the side-button layout with their own buttons (captions
// of ENTER and ESC, the arrows they allow, page, find and check keys).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "acquisition/records/record_fixture.h"
#include "animation/zep_manager.h"
#include "balancing/balancing_jobs.h"
#include "platform/code_page.h"
#include "program/main_paths.h"
#include "shell/screen.h"
#include "storage/analyser_test_util.h"
#include "support/test_support.h"
#include "widgets/list_box.h"
#include "widgets/select_dlg.h"

namespace {

namespace fs = std::filesystem;
using test::MainPath;
using test::ProgramView;
using test::ProgramWalker;

// The screen's active list (the pop-up, else the second list, else the main list), whose
// checked rows the rows read. UI thread.
MyListBox* active_list() {
    Screen* screen = ProgramWalker::TopScreen();
    if (screen == nullptr)
        return nullptr;
    if (screen->PopupList() != nullptr)
        return screen->PopupList();
    if (screen->SecondList() != nullptr)
        return screen->SecondList();
    return screen->MainList();
}

std::vector<std::wstring> checked_rows(ProgramWalker& w) {
    std::vector<std::wstring> rows;
    w.OnUi([&rows] {
        MyListBox* list = active_list();
        if (list == nullptr)
            return;
        for (unsigned i = 0; i < list->Count(); ++i)
            if (const MyListBoxCell* row = list->GetRow(i); row != nullptr && row->checked)
                rows.push_back(row->Text());
    });
    return rows;
}

// "Multi" turned on (its caption tells the state: "off"), then the selection moved down over
// `count` rows, each checked as it is left.
void check_rows(ProgramWalker& w, int count) {
    // A list shown without a current row (the trend list of a project showing its actual
    // data), where the arrows move nothing, gets one by a touch on its first row.
    if (test::shown_list_row(w).first.empty()) {
        gfx::Point centre;
        w.OnUi([&centre] {
            if (MyListBox* list = active_list(); list != nullptr && list->Count() > 0) {
                const gfx::Rect r = list->ClientToScreen(list->GetCellRect(0));
                centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            }
        });
        ASSERT_TRUE(w.Tap(centre));
    }
    ASSERT_FALSE(test::shown_list_row(w).first.empty()) << w.View().Describe();
    const uint32_t multi = w.View().KeyOf(L"Multi\noff");
    ASSERT_NE(multi, 0u) << "no \"Multi\": " << w.View().Describe();
    ASSERT_TRUE(w.Key(multi));
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(w.Key(ui::VK_DOWN));
    ASSERT_EQ(checked_rows(w).size(), size_t(count)) << w.View().Describe();
}

// The list's menu (F5 in both layouts), its row, and the question asked.
void ask_from_list_menu(ProgramWalker& w, const std::wstring& row, const std::wstring& question) {
    ASSERT_TRUE(w.Key(ui::vk_f(5)));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.popup.empty(); }, "the menu"));
    test::choose_list_row(w, row);
    ASSERT_TRUE(w.WaitForDialog("widgets::CMsgDlg"));
    const ProgramView v = w.View();
    EXPECT_NE(v.dialogText.find(question), std::wstring::npos) << v.Describe();
}

// The list's menu (F5) offers the rows but they are off: its selection passes over them.
void expect_menu_rows_off(ProgramWalker& w, const std::vector<std::wstring>& rows) {
    ASSERT_TRUE(w.Key(ui::vk_f(5)));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.popup.empty(); }, "the menu"));
    const std::vector<std::wstring> shown = w.View().popup;
    for (const std::wstring& row : rows)
        EXPECT_NE(std::find(shown.begin(), shown.end(), row), shown.end())
            << platform::to_utf8(row) << " not offered: " << w.View().Describe();
    for (size_t i = 0; i < shown.size(); ++i) {
        const std::wstring selected = test::shown_list_row(w).first;
        EXPECT_EQ(std::find(rows.begin(), rows.end(), selected), rows.end())
            << platform::to_utf8(selected) << " is on";
        ASSERT_TRUE(w.Key(ui::VK_DOWN));
    }
    ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.popup.empty(); }, "closed"));
}

// "Yes" of the box, on the key that shows it.
void yes(ProgramWalker& w) {
    ASSERT_TRUE(test::press_shown(w, L"Yes"));
}

// Three more analyser projects beside "Demo", copies of it.
void four_projects(const fs::path& work) {
    const fs::path dir = work / "data/KT7analyser";
    for (const char* name : {"P1", "P2", "P3"})
        fs::copy(dir / "Demo", dir / name, fs::copy_options::recursive);
}

// The analyser's project list as the module opens.
void open_project_list(ProgramWalker& w, size_t rows) {
    ASSERT_TRUE(test::open_from_launcher(w, 1));
    ASSERT_TRUE(w.WaitForScreen("ScreenModulAnalyser"));
    ASSERT_TRUE(w.WaitFor([rows](const ProgramView& v) { return v.list.size() == rows; },
                          "the projects"));
}

// The side buttons by key: the caption and whether it is on. The bar's order: F10, TAB, ESC,
// F2, F3, F5 to F9, RIGHT, LEFT, ENTER, DOWN, UP.
struct Button {
    std::wstring caption;
    bool on = false;
};

Button button(const ProgramView& v, int i) {
    if (size_t(i) >= v.buttons.size())
        return {};
    return {v.buttons[size_t(i)], v.buttonEnabled[size_t(i)]};
}

constexpr int kF10 = 0, kTab = 1, kEsc = 2, kF2 = 3, kF3 = 4, kRight = 10, kLeft = 11,
              kEnter = 12;

// ESC's and ENTER's captions as the list in front shows them, and whether they are on.
void expect_list_buttons(ProgramWalker& w, const std::wstring& esc, const std::wstring& enter,
                         const char* where) {
    ASSERT_TRUE(w.Settle());
    const ProgramView v = w.View();
    EXPECT_EQ(button(v, kEsc).caption, esc) << where << ": " << v.Describe();
    EXPECT_TRUE(button(v, kEsc).on) << where << ": " << v.Describe();
    EXPECT_EQ(button(v, kEnter).caption, enter) << where << ": " << v.Describe();
    EXPECT_TRUE(button(v, kEnter).on) << where << ": " << v.Describe();
}

const int kRows = test::add_main_paths({
    // Three of four projects checked and deleted at once ("Copy", for one project, is off
    // meanwhile); the fourth stays.
    {"AnalyserDeletesThreeCheckedProjects", 1, L"",
     [](ProgramWalker& w) {
         ASSERT_NO_FATAL_FAILURE(open_project_list(w, 4));
         ASSERT_NO_FATAL_FAILURE(check_rows(w, 3));
         ASSERT_NO_FATAL_FAILURE(expect_menu_rows_off(w, {L"Copy"}));
         ASSERT_NO_FATAL_FAILURE(ask_from_list_menu(w, L"Delete", L"Delete (3 items)?"));
         ASSERT_NO_FATAL_FAILURE(yes(w));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 1; },
                               "one project left"));
         EXPECT_EQ(w.View().list[0].rfind(L"P3", 0), 0u) << w.View().Describe();
         for (const char* gone : {"Demo", "P1", "P2"})
             EXPECT_FALSE(fs::exists(w.Work() / "data/KT7analyser" / gone)) << gone;
         EXPECT_TRUE(fs::exists(w.Work() / "data/KT7analyser/P3"));
     },
     four_projects, test::kBothLayouts},

    // The project list's own buttons, the page and find keys and "Multi" in the side-button
    // layout; ESC ("Main\nScreen") leaves the module.
    {"AnalyserProjectListHasItsOwnButtons", 1, L"",
     [](ProgramWalker& w) {
         ASSERT_NO_FATAL_FAILURE(open_project_list(w, 4));
         ASSERT_NO_FATAL_FAILURE(expect_list_buttons(w, L"Main\nScreen", L"OK", "projects"));
         const ProgramView v = w.View();
         EXPECT_EQ(button(v, kF10).caption, L"Page\nUp") << v.Describe();
         EXPECT_EQ(button(v, kTab).caption, L"Page\nDown") << v.Describe();
         EXPECT_EQ(button(v, kF2).caption, L"Find") << v.Describe();
         EXPECT_EQ(button(v, kF3).caption, L"Multi\noff") << v.Describe();
         EXPECT_TRUE(button(v, kF3).on);
         // Checked rows turn ESC into "Cancel", which takes the checks back.
         ASSERT_NO_FATAL_FAILURE(check_rows(w, 1));
         EXPECT_EQ(button(w.View(), kEsc).caption, L"Cancel") << w.View().Describe();
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         EXPECT_TRUE(checked_rows(w).empty());
         EXPECT_EQ(w.View().screen, "ScreenModulAnalyser");
         ASSERT_NO_FATAL_FAILURE(expect_list_buttons(w, L"Main\nScreen", L"OK", "unchecked"));
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         EXPECT_TRUE(w.WaitForScreen("ScreenLauncher"));
     },
     four_projects, test::kSideButtonsOnly},

    // Two of three history entries of a run-up project checked and deleted from its trend
    // list.
    {"RunupDeletesTwoCheckedTrendEntries", 3, L"",
     [](ProgramWalker& w) {
         ASSERT_TRUE(test::open_from_launcher(w, 3));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulAnalyser"));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 1; },
                               "the project"));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.KeyOf(L"Set") != 0; },
                               "the page"));
         ASSERT_TRUE(w.Key(w.View().KeyOf(L"Set")));
         test::choose_list_row(w, L"View Trend");
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.secondList.size() == 3; },
                               "the trend list"));
         ASSERT_NO_FATAL_FAILURE(check_rows(w, 2));
         ASSERT_NO_FATAL_FAILURE(ask_from_list_menu(w, L"Del", L"Delete (2 items)?"));
         ASSERT_NO_FATAL_FAILURE(yes(w));
         EXPECT_TRUE(w.WaitFor([](const ProgramView& v) { return v.secondList.size() == 1; },
                               "one entry left"));
     },
     [](const fs::path& work) {
         fs::create_directories(work / "data/KT7runup");
         fs::copy(work / "data/KT7analyser/Demo", work / "data/KT7runup/Demo",
                  fs::copy_options::recursive);
         for (const char* entry : {"2026_12_30_10_00_00", "2026_12_30_11_00_00",
                                   "2026_12_30_12_00_00"})
             fs::create_directories(work / "data/KT7runup/Demo" / entry);
     },
     test::kBothLayouts},

    // The balancer's project list marks rows as the selection leaves them: three of four
    // deleted at once; with a row marked, Copy and Rename are off and the side-button layout's
    // ESC reads "Cancel" (it takes the marks back), else "Main\nScreen".
    {"BalancerDeletesThreeMarkedProjects", 4, L"",
     [](ProgramWalker& w) {
         ASSERT_TRUE(test::open_from_launcher(w, 4));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulBalancer"));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 4; },
                               "the projects"));
         const bool side = w.Layout() == test::KeyLayout::SideButtons;
         if (side) {
             ASSERT_NO_FATAL_FAILURE(expect_list_buttons(w, L"Main\nScreen", L"OK", "projects"));
         }
         ASSERT_NO_FATAL_FAILURE(check_rows(w, 3));
         if (side) {
             EXPECT_EQ(button(w.View(), kEsc).caption, L"Cancel") << w.View().Describe();
         }
         ASSERT_NO_FATAL_FAILURE(expect_menu_rows_off(w, {L"Copy", L"Rename"}));
         ASSERT_NO_FATAL_FAILURE(ask_from_list_menu(w, L"Delete", L"Delete (3 items)?"));
         ASSERT_NO_FATAL_FAILURE(yes(w));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 1; },
                               "one project left"));
         EXPECT_EQ(w.View().list[0].rfind(L"D", 0), 0u) << w.View().Describe();
         for (const char* gone : {"A", "B", "C"})
             EXPECT_FALSE(fs::exists(w.Work() / "data/KT7balancer" / gone)) << gone;
     },
     [](const fs::path& work) {
         fs::create_directories(work / "data/KT7balancer");
         for (const wchar_t* name : {L"A", L"B", L"C", L"D"}) {
             r6600::ProjectBalancer job(nullptr);
             balancing_test::one_plane_job(job);
             job.directory = test::wide(work / "data/KT7balancer");
             job.name = name;
             ASSERT_EQ(job.Save(), r6600::NoError);
         }
     },
     test::kBothLayouts},

    // The deflection shape's project list marks rows as the selection leaves them, as every
    // project list does: two of three deleted at once (Copy and Rename off meanwhile).
    {"DeflectionShapeDeletesTwoMarkedProjects", 12, L"",
     [](ProgramWalker& w) {
         ASSERT_TRUE(test::open_from_launcher(w, 12));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulZEP"));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 3; },
                               "the projects"));
         ASSERT_NO_FATAL_FAILURE(check_rows(w, 2));
         ASSERT_NO_FATAL_FAILURE(expect_menu_rows_off(w, {L"Copy", L"Rename"}));
         ASSERT_NO_FATAL_FAILURE(ask_from_list_menu(w, L"Delete", L"Delete (2 items)?"));
         ASSERT_NO_FATAL_FAILURE(yes(w));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 1; },
                               "one project left"));
         EXPECT_EQ(w.View().list[0].rfind(L"Z3", 0), 0u) << w.View().Describe();
         for (const char* gone : {"Z1", "Z2"})
             EXPECT_FALSE(fs::exists(w.Work() / "data/KT7zep" / gone)) << gone;
         EXPECT_TRUE(fs::exists(w.Work() / "data/KT7zep/Z3"));
     },
     [](const fs::path& work) {
         test::without_demo_disc(work);
         const fs::path root = work / "data/KT7zep";
         fs::create_directories(root);
         zep::Manager manager(test::wide(root), L"KT7zep");
         for (const wchar_t* name : {L"Z1", L"Z2", L"Z3"})
             ASSERT_EQ(manager.Create(name), r6600::NoError);
     },
     test::kBothLayouts},

    // A structured analyser project's lists: the L1 list at the top ("Close\nProject", "OK"),
    // the set list below it ("Back", "OK"); RIGHT opens, LEFT leads a level up.
    {"AnalyserItemListsHaveTheirOwnButtons", 1, L"",
     [](ProgramWalker& w) {
         ASSERT_NO_FATAL_FAILURE(open_project_list(w, 2));
         test::choose_list_row(w, L"Plant");
         ASSERT_TRUE(w.WaitFor(
             [](const ProgramView& v) { return !v.list.empty() && v.list[0] == L"M1"; }, "M1"));
         ASSERT_NO_FATAL_FAILURE(expect_list_buttons(w, L"Close\nProject", L"OK", "L1 list"));
         ASSERT_TRUE(w.Key(ui::VK_RIGHT));
         ASSERT_TRUE(w.WaitFor(
             [](const ProgramView& v) { return !v.list.empty() && v.list[0] == L"P1"; }, "P1"));
         ASSERT_NO_FATAL_FAILURE(expect_list_buttons(w, L"Back", L"OK", "set list"));
         const ProgramView v = w.View();
         EXPECT_TRUE(button(v, kLeft).on) << v.Describe();
         EXPECT_EQ(button(v, kF2).caption, L"Find") << v.Describe();
         EXPECT_EQ(button(v, kF3).caption, L"Multi\noff") << v.Describe();
         ASSERT_TRUE(w.Key(ui::VK_LEFT));  // a level up
         ASSERT_TRUE(w.WaitFor(
             [](const ProgramView& v) { return !v.list.empty() && v.list[0] == L"M1"; },
             "the L1 list again"));
         ASSERT_NO_FATAL_FAILURE(expect_list_buttons(w, L"Close\nProject", L"OK", "L1 list"));
     },
     [](const fs::path& work) {
         r6600::DataCellTypeParam p;
         p.type = r6600::DataTypeSpec;
         p.innerType = r6600::DataTypeSpec;
         p.LoadDefaultSettings();
         analyser_test::make_route_project(work / "data/KT7analyser", L"Plant", "M1",
                                           {{"P1", {{"A", p}}}, {"P2", {{"B", p}}}});
     },
     test::kSideButtonsOnly},

    // The deflection shape's project list (the demo model on it) names its buttons too.
    {"ZepProjectListHasItsOwnButtons", 12, L"",
     [](ProgramWalker& w) {
         ASSERT_TRUE(test::open_from_launcher(w, 12));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulZEP"));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.list.empty(); }, "a project"));
         ASSERT_NO_FATAL_FAILURE(expect_list_buttons(w, L"Main\nScreen", L"OK", "projects"));
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         EXPECT_TRUE(w.WaitForScreen("ScreenLauncher"));
     },
     {}, test::kSideButtonsOnly},

    // The recorder's record list: "Properties" (F2 with the soft keys, RIGHT with the side
    // buttons) shows the selected record's properties without opening it.
    {"RecorderRecordListShowsARecordsProperties", 5, L"",
     [](ProgramWalker& w) {
         ASSERT_TRUE(test::open_from_launcher(w, 5));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulRecorder"));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 2; },
                               "the records"));
         ASSERT_TRUE(w.Key(ui::VK_DOWN));
         const uint32_t key = w.View().KeyOf(L"Properties");
         EXPECT_EQ(key, w.Layout() == test::KeyLayout::SideButtons ? ui::VK_RIGHT : ui::VK_F2)
             << w.View().Describe();
         ASSERT_NE(key, 0u);
         ASSERT_TRUE(w.Key(key));
         ASSERT_TRUE(w.WaitForDialog("RecPropertiesDlg"));
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty(); }, "closed"));
         const ProgramView v = w.View();
         EXPECT_EQ(v.list.size(), 2u) << "the list stays: " << v.Describe();
         EXPECT_EQ(test::shown_list_row(w).first.rfind(L"rec2", 0), 0u);
     },
     [](const fs::path& work) { test::make_recorder_records(work, 24); },
     test::kBothLayouts},

    // A route's lists: the machine list at the top ("Close\nProject", "OK"), the point list
    // below it ("Back", "START"); LEFT leads a level up, RIGHT opens.
    {"RouteListsHaveTheirOwnButtons", 2, L"route",
     [](ProgramWalker& w) {
         ASSERT_TRUE(w.WaitForScreen("ScreenModulAnalyser"));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 1; },
                               "Route1"));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitFor(
             [](const ProgramView& v) { return !v.list.empty() && v.list[0] == L"M1"; }, "M1"));
         ASSERT_NO_FATAL_FAILURE(expect_list_buttons(w, L"Close\nProject", L"OK", "machines"));
         EXPECT_TRUE(button(w.View(), kRight).on) << w.View().Describe();
         ASSERT_TRUE(w.Key(ui::VK_RIGHT));  // opens M1
         ASSERT_TRUE(w.WaitFor(
             [](const ProgramView& v) { return !v.list.empty() && v.list[0] == L"P1"; }, "P1"));
         ASSERT_NO_FATAL_FAILURE(expect_list_buttons(w, L"Back", L"START", "points"));
         const ProgramView v = w.View();
         EXPECT_TRUE(button(v, kLeft).on) << v.Describe();
         EXPECT_EQ(button(v, kF3).caption, L"Multi\noff") << v.Describe();
         EXPECT_EQ(button(v, kF2).caption, L"Find") << v.Describe();
         ASSERT_TRUE(w.Key(ui::VK_LEFT));  // a level up
         ASSERT_TRUE(w.WaitFor(
             [](const ProgramView& v) { return !v.list.empty() && v.list[0] == L"M1"; },
             "the machines again"));
         ASSERT_NO_FATAL_FAILURE(expect_list_buttons(w, L"Close\nProject", L"OK", "machines"));
     },
     [](const fs::path& work) {
         test::without_demo_disc(work);
         r6600::DataCellTypeParam p;
         p.type = r6600::DataTypeSpec;
         p.innerType = r6600::DataTypeSpec;
         p.LoadDefaultSettings();
         analyser_test::make_route_project(work / "data/KT7route", L"Route1", "M1",
                                           {{"P1", {{"A", p}}}, {"P2", {{"B", p}}}});
     },
     test::kSideButtonsOnly},
});

}  // namespace
