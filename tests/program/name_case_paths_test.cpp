// Program paths of the list operations that name a folder: in each module that keeps its
// projects or records as entries of a module directory, "New", "Copy" and "Rename" refuse a
// name that differs only in letter case from an entry there (another one's, or the renamed
// one's own), with "Item exists" and the name entry back, and leave the directory as it was:
// the instrument disc the entries travel to cannot hold both spellings. And a project the
// disc brings in another spelling of a project here replaces that project when the module
// opens, rather than becoming a second one.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "balancing/balancing_jobs.h"
#include "platform/code_page.h"
#include "platform/ui/virtual_keys.h"
#include "program/main_paths.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using test::MainPath;
using test::ProgramView;
using test::ProgramWalker;

// The names of the directory's entries, sorted.
std::vector<std::wstring> entries(const fs::path& dir) {
    std::vector<std::wstring> names;
    if (fs::exists(dir))
        for (const fs::directory_entry& e : fs::directory_iterator(dir))
            names.push_back(test::wide(e.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

struct Module {
    int id = 0;
    const char* screen = nullptr;
    const char* directory = nullptr;  // below the data directory
    const wchar_t* menuKey = nullptr;  // the caption of the key of the list's menu; null: F5
    const wchar_t* open = L"";  // the start module ([globals] "open"); empty: by the launcher
};

// The list's menu and its row.
void choose_from_menu(ProgramWalker& w, const Module& m, const std::wstring& row) {
    if (m.menuKey == nullptr) {
        ASSERT_TRUE(w.Key(ui::vk_f(5)));
    } else {
        ASSERT_TRUE(test::press_shown(w, m.menuKey));
    }
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.popup.empty(); }, "the menu"));
    ASSERT_NO_FATAL_FAILURE(test::choose_list_row(w, row));
}

// The list's row of that name made the selected one, by the arrows.
void select_row(ProgramWalker& w, const std::wstring& name) {
    const unsigned count = test::shown_list_row(w).second;
    for (unsigned i = 0; i < count; ++i)
        ASSERT_TRUE(w.Key(ui::VK_UP));
    for (unsigned i = 0; test::shown_list_row(w).first.rfind(name, 0) != 0; ++i) {
        ASSERT_LT(i, count) << "no row " << platform::to_utf8(name) << ": "
                            << w.View().Describe();
        ASSERT_TRUE(w.Key(ui::VK_DOWN));
    }
}

// A new entry of that name from the menu's "New"; listed when it returns.
void make_entry(ProgramWalker& w, const Module& m, const std::wstring& name) {
    ASSERT_NO_FATAL_FAILURE(choose_from_menu(w, m, L"New"));
    ASSERT_TRUE(w.WaitForDialog("widgets::CTextEditDlg"));
    ASSERT_TRUE(w.Type(name));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.WaitFor(
        [name](const ProgramView& v) {
            return v.dialog.empty() &&
                   std::any_of(v.list.begin(), v.list.end(), [&name](const std::wstring& row) {
                       return row.rfind(name, 0) == 0;
                   });
        },
        "the new entry listed"));
}

// "Alpha" and "Beta" made by "New", then each operation with a name that only another letter
// case sets apart: refused with "Item exists", the entry shown again and cancelled, the
// directory and the list as they were.
void refuses_names_in_another_case(ProgramWalker& w, const Module& m) {
    if (*m.open == 0) {
        ASSERT_TRUE(test::open_from_launcher(w, m.id));
    }
    ASSERT_TRUE(w.WaitForScreen(m.screen));
    ASSERT_TRUE(w.Settle());
    ASSERT_NO_FATAL_FAILURE(make_entry(w, m, L"Alpha"));
    ASSERT_NO_FATAL_FAILURE(make_entry(w, m, L"Beta"));
    const fs::path dir = w.Work() / "data" / m.directory;
    const std::vector<std::wstring> before = entries(dir);
    const std::vector<std::wstring> rows = w.View().list;

    struct Case {
        const wchar_t* operation;
        const wchar_t* selected;  // the row the operation works on; null for "New"
        const wchar_t* typed;
    };
    for (const Case& c : {Case{L"New", nullptr, L"alpha"},
                          Case{L"Copy", L"Beta", L"ALPHA"},
                          Case{L"Rename", L"Alpha", L"BETA"},    // another entry's name
                          Case{L"Rename", L"Alpha", L"ALPHA"}}) {  // its own in another case
        SCOPED_TRACE(platform::to_utf8(std::wstring(c.operation) + L" " + c.typed));
        if (c.selected != nullptr) {
            ASSERT_NO_FATAL_FAILURE(select_row(w, c.selected));
        }
        ASSERT_NO_FATAL_FAILURE(choose_from_menu(w, m, c.operation));
        ASSERT_TRUE(w.WaitForDialog("widgets::CTextEditDlg"));
        ASSERT_TRUE(w.Type(c.typed));
        ASSERT_TRUE(w.Key(ui::VK_RETURN));
        ASSERT_TRUE(w.WaitFor(
            [](const ProgramView& v) { return v.dialog != "widgets::CTextEditDlg"; },
            "the entry's answer"));
        const ProgramView box = w.View();
        ASSERT_EQ(box.dialog, "widgets::CMsgDlg") << box.Describe();
        EXPECT_NE(box.dialogText.find(L"Item exists"), std::wstring::npos) << box.Describe();
        ASSERT_TRUE(w.Key(ui::VK_RETURN));
        ASSERT_TRUE(w.WaitForDialog("widgets::CTextEditDlg"));
        ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
        ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty(); }, "closed"));
        EXPECT_EQ(entries(dir), before);
        EXPECT_EQ(w.View().list, rows) << w.View().Describe();
    }
}

MainPath row(const char* name, Module m) {
    return {name, m.id, m.open, [m](ProgramWalker& w) { refuses_names_in_another_case(w, m); }};
}

const int kRows = test::add_main_paths({
    row("AnalyserRefusesNamesInAnotherCase", {1, "ScreenModulAnalyser", "KT7analyser"}),
    row("RecorderRefusesNamesInAnotherCase", {5, "ScreenModulRecorder", "KT7recorder"}),
    row("BalancerRefusesNamesInAnotherCase", {4, "ScreenModulBalancer", "KT7balancer"}),
    row("AdvBalancerRefusesNamesInAnotherCase",
        {19, "ScreenModulAdvBalancer", "KT7advbalancer", L"Project"}),
    row("WavAnimationRefusesNamesInAnotherCase",
        {20, "ScreenModulWavAnimation", "KT7wavanimation", L"Project", L"wav animation"}),

    // The desktop side prepared the analyser's "Demo" as "DEMO" on the disc: the import
    // fills the project here, which keeps its spelling.
    {"AnalyserImportsADiscProjectInAnotherCaseIntoItsOwn", 1, L"",
     [](ProgramWalker& w) {
         ASSERT_TRUE(test::open_from_launcher(w, 1));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulAnalyser"));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.list.empty(); }, "the list"));
         const fs::path dir = w.Work() / "data/KT7analyser";
         EXPECT_EQ(entries(dir), std::vector<std::wstring>{L"Demo"});
         EXPECT_TRUE(fs::exists(dir / "Demo/from_disc"));
         EXPECT_EQ(w.View().list.size(), 1u) << w.View().Describe();
     },
     [](const fs::path& work) {
         const fs::path disc = work / "KT9_DISC/KT7analyser/DEMO";
         fs::create_directories(disc.parent_path());
         fs::copy(work / "data/KT7analyser/Demo", disc, fs::copy_options::recursive);
         test::write_bytes(disc / "script.kbx", "");
         test::write_bytes(disc / "from_disc", "1");
     }},

    // The balancer's disc holds a newer "a" of the project "A" here: "A" takes its content.
    {"BalancerImportsADiscProjectInAnotherCaseIntoItsOwn", 4, L"",
     [](ProgramWalker& w) {
         ASSERT_TRUE(test::open_from_launcher(w, 4));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulBalancer"));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.list.empty(); }, "the list"));
         const fs::path dir = w.Work() / "data/KT7balancer";
         EXPECT_EQ(entries(dir), std::vector<std::wstring>{L"A"});
         EXPECT_TRUE(test::read_bytes(dir / "A") ==
                     test::read_bytes(w.Work() / "KT9_DISC/KT7balancer/a"))
             << "\"A\" holds the disc's newer project";
         EXPECT_EQ(w.View().list.size(), 1u) << w.View().Describe();
     },
     [](const fs::path& work) {
         const struct {
             fs::path dir;
             const wchar_t* name;
             int planes;
         } jobs[] = {{work / "data/KT7balancer", L"A", 1},
                     {work / "KT9_DISC/KT7balancer", L"a", 2}};
         for (const auto& j : jobs) {
             fs::create_directories(j.dir);
             r6600::ProjectBalancer job(nullptr);
             if (j.planes == 1)
                 balancing_test::one_plane_job(job);
             else
                 balancing_test::two_plane_job(job);
             job.directory = test::wide(j.dir);
             job.name = j.name;
             ASSERT_EQ(job.Save(), r6600::NoError);
         }
         fs::last_write_time(work / "data/KT7balancer/A",
                             fs::file_time_type::clock::now() - std::chrono::hours(1));
     }},
});

}  // namespace
