// The main paths of the program, one table: each row starts Vantri on a fresh copy of the
// default work directory, presses its keys and checks what must hold (main_paths.h). The
// coverage test holds the table to the program: every module it registers and every icon
// its launcher shows has a row.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "acquisition/records/record_fixture.h"
#include "graphs/graph.h"
#include "graphs/graph_page.h"
#include "modules/screen_modul_analyser.h"
#include "platform/code_page.h"
#include "platform/ini_file.h"
#include "program/main_paths.h"
#include "support/frame_contrast.h"
#include "shell/module_table.h"
#include "storage/data_buffer.h"
#include "widgets/list_box.h"
#include "widgets/select_dlg.h"
#include "widgets/main_window_link.h"

namespace test {

void without_demo_disc(const std::filesystem::path& work) {
    std::filesystem::remove_all(work / "KT9_DISC" / "KT7route" / "Demo Route");
    std::filesystem::remove(work / "KT9_DISC" / "ZEP01.zep");
    std::filesystem::remove_all(work / "data" / "KT7zep" / "ZEP01");
}

void write_bump_hits(const std::filesystem::path& work) {
    const std::filesystem::path file = work / "data/demo/hits.txt";
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("0 80 0\n5875 80 0\n0 80 1\n125 80 0\n2875 80 0\n0 80 1\n125 80 0\n"
               "2875 80 0\n0 80 1\n125 80 0\n2875 80 0\n0 80 1\n125 80 0",
               f);
    std::fclose(f);
    ASSERT_TRUE(platform::write_ini_string(L"SIGNAL SOURCE 0", L"name", L"hits.txt",
                                           platform::from_utf8((work / "data/KT7.cfg").string())));
}

// The pixels of the area that are of another colour than its most common one (its ground).
int off_ground_pixels(const gfx::Image& frame, const gfx::Rect& area) {
    return ink_on_ground(frame, area).offGround;
}

gfx::Rect in_frame(const ui::Window& window, gfx::Rect r) {
    r = window.ClientToScreen(r);
    for (const ui::Window* p = window.GetParent(); p != nullptr; p = p->GetParent())
        r = r.Intersect(p->ClientToScreen(p->GetClientRect()));
    return main_window()->ScreenToClient(r);
}

namespace {

std::vector<MainPath>& table() {
    static std::vector<MainPath> rows;
    return rows;
}

}  // namespace

int add_main_paths(std::vector<MainPath> rows) {
    for (MainPath& row : rows)
        table().push_back(std::move(row));
    return int(table().size());
}

std::vector<MainPath> in_both_layouts(std::vector<MainPath> rows) {
    for (MainPath& row : rows)
        row.layouts = kBothLayouts;
    return rows;
}

const std::vector<MainPath>& main_paths() {
    return table();
}

uint32_t wait_shown_key(ProgramWalker& w, const std::wstring& caption) {
    uint32_t key = 0;
    const bool shown = w.WaitFor(
        [&key, caption](const ProgramView& v) {
            key = v.KeyOf(caption);
            return key != 0;
        },
        "a key \"" + platform::to_utf8(caption) + "\"");
    return shown ? key : 0;
}

bool press_shown(ProgramWalker& w, const std::wstring& caption) {
    const uint32_t key = wait_shown_key(w, caption);
    return key != 0 && w.Key(key);
}

std::pair<std::wstring, unsigned> shown_list_row(ProgramWalker& w) {
    std::pair<std::wstring, unsigned> row;
    w.OnUi([&row] {
        Screen* screen = ProgramWalker::TopScreen();
        MyListBox* list = nullptr;
        if (screen != nullptr)
            list = screen->PopupList();
        if (screen != nullptr && list == nullptr)
            list = screen->SecondList();
        if (screen != nullptr && list == nullptr)
            list = screen->MainList();
        if (list != nullptr && list->Count() > 0)
            row = {list->GetSelectedText(), list->Count()};
    });
    return row;
}

void choose_list_row(ProgramWalker& w, const std::wstring& text) {
    for (unsigned presses = 0;; ++presses) {
        const auto [selected, count] = shown_list_row(w);
        if (selected.rfind(text, 0) == 0)
            break;
        ASSERT_LT(presses, count + 1) << "no row " << platform::to_utf8(text) << ": "
                                      << w.View().Describe();
        ASSERT_TRUE(w.Key(ui::VK_DOWN));
    }
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
}

void answer_mca_speed_step(ProgramWalker& w,
                           const std::function<bool(const ProgramView&)>& done,
                           const char* what) {
    for (int step = 0;; ++step) {
        ASSERT_LT(step, 8) << w.View().Describe();
        ASSERT_TRUE(
            w.WaitFor([&done](const ProgramView& v) { return !v.dialog.empty() || done(v); }, what));
        const ProgramView v = w.View();
        if (v.dialog.empty())
            return;
        if (v.dialog == "widgets::CTextEditDlg") {
            ASSERT_TRUE(w.Type(L"24"));
        }
        ASSERT_TRUE(w.Key(ui::VK_RETURN));
    }
}

void open_analyser_demo(ProgramWalker& w) {
    ASSERT_TRUE(open_from_launcher(w, 1));
    ASSERT_TRUE(w.WaitForScreen("ScreenModulAnalyser"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.WaitFor(
        [](const ProgramView&) {
            auto* a = dynamic_cast<ScreenModulAnalyser*>(ProgramWalker::TopScreen());
            return a != nullptr && a->GraphPage() != nullptr;
        },
        "the page of Demo"));
}

CGraph* analyser_graph_named(const std::string& name) {
    auto* a = dynamic_cast<ScreenModulAnalyser*>(ProgramWalker::TopScreen());
    if (a == nullptr || !a->GraphPage())
        return nullptr;
    for (CGraph* g : a->GraphPage()->PageList())
        if (g->GetBuffer() != nullptr && g->GetBuffer()->GetItem().GetName() == name)
            return g;
    return nullptr;
}

void make_recorder_records(const std::filesystem::path& work, int64_t frames) {
    RecordShape shape;
    shape.rate = 4096;
    shape.frames = frames;
    for (const char* name : {"rec1", "rec2"})
        ASSERT_TRUE(make_record(work / "data/KT7recorder", name, shape));
}

void new_project_from_launcher(ProgramWalker& w, int icon, const char* screenClass) {
    ASSERT_TRUE(open_from_launcher(w, icon));
    ASSERT_TRUE(w.WaitForScreen(screenClass));
    ASSERT_TRUE(w.Key(ui::vk_f(5)));
    const ProgramView v = w.View();
    ASSERT_FALSE(v.popup.empty()) << v.Describe();
    ASSERT_EQ(v.popup[0], L"New") << v.Describe();
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.WaitForDialog("widgets::CTextEditDlg"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));  // the proposed name
}

}  // namespace test

namespace {

using test::MainPath;
using test::ProgramView;
using test::ProgramWalker;

// ESC until the launcher shows (a module's settings dialog, then the module), at most
// `presses` times.
void back_to_launcher(ProgramWalker& w, int presses) {
    for (int i = 0; i < presses && w.View().screen != "ScreenLauncher"; ++i)
        ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
    const ProgramView v = w.View();
    EXPECT_EQ(v.screen, "ScreenLauncher") << v.Describe();
    EXPECT_EQ(v.module, 0);
}

// The launcher row of a module: its icon opens its screen, ESC (presses times at most)
// leads back to the launcher.
MainPath launcher_row(const char* name, int module, const char* screenClass, int presses) {
    MainPath row;
    row.name = name;
    row.module = module;
    row.run = [module, screenClass, presses](ProgramWalker& w) {
        ASSERT_TRUE(test::open_from_launcher(w, module));
        ASSERT_TRUE(w.WaitForScreen(screenClass));
        EXPECT_EQ(w.View().module, module);
        back_to_launcher(w, presses);
    };
    return row;
}

const int kLauncherRows = test::add_main_paths({
    launcher_row("AnalyserIconOpensAndEscReturns", 1, "ScreenModulAnalyser", 1),
    launcher_row("RunupIconOpensAndEscReturns", 3, "ScreenModulAnalyser", 1),
    launcher_row("RecorderIconOpensAndEscReturns", 5, "ScreenModulRecorder", 1),
    launcher_row("BalancerIconOpensAndEscReturns", 4, "ScreenModulBalancer", 1),
    launcher_row("AdvancedBalancerIconOpensAndEscReturns", 19, "ScreenModulAdvBalancer", 2),
    // The fault-source expert and the lubrication module open on their settings dialog.
    launcher_row("TevraIconOpensAndEscReturns", 8, "ScreenModulTevra", 2),
    launcher_row("PomurIconOpensAndEscReturns", 7, "ScreenModulPomur", 2),
    launcher_row("OctaveIconOpensAndEscReturns", 9, "ScreenModulAnalyser", 1),
    launcher_row("BumpTestIconOpensAndEscReturns", 11, "ScreenModulBumpTest", 2),
    launcher_row("ZepIconOpensAndEscReturns", 12, "ScreenModulZEP", 1),
});

// Found by walking the program.
const int kFoundRows = test::add_main_paths({
    // F5 on the deflection-shape module's empty project list: its soft-key fill set the key
    // page, which refreshed the keys from inside the fill, without end (a stack overflow).
    // (The first project through that menu's "New": ZepMakesItsFirstProjectThroughNew.)
    {"ZepF5OnAnEmptyProjectList", 12, L"",
     [](ProgramWalker& w) {
         ASSERT_TRUE(test::open_from_launcher(w, 12));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulZEP"));
         ASSERT_TRUE(w.Key(ui::vk_f(5)));
         // The empty list's menu opens, with "New" first; ESC closes it, then the module.
         const ProgramView v = w.View();
         EXPECT_EQ(v.screen, "ScreenModulZEP") << v.Describe();
         ASSERT_FALSE(v.popup.empty()) << v.Describe();
         EXPECT_EQ(v.popup[0], L"New");
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         EXPECT_EQ(w.View().keys[3], L"Project");
         EXPECT_EQ(w.View().keys[9], L"MENU");
         back_to_launcher(w, 1);
     }},
    // A session end (SIGTERM, a shutdown) while the ultrasound module's start shows its sensor
    // box: the page deleted its level bar from the destroy handler of the main window that
    // was taking it down, and the window layer then touched the deleted bar.
    {"UltrasoundSessionEndDuringItsSensorBox", 14, L"ultrasound",
     [](ProgramWalker& w) {
         const ProgramView v = w.View();
         ASSERT_EQ(v.dialog, "widgets::CMsgDlg") << v.Describe();
         EXPECT_NE(v.dialogText.find(L"Used Sensor"), std::wstring::npos);
         EXPECT_TRUE(w.Stop());
         EXPECT_FALSE(w.Running());
         const std::vector<std::wstring> lines = w.LogLines();
         EXPECT_NE(std::find(lines.begin(), lines.end(), L"App Endpoint"), lines.end());
     }},
});

// One run of a row: the row in one of its layouts.
struct RowRun {
    const MainPath* row = nullptr;
    test::KeyLayout layout = test::KeyLayout::SoftKeys;

    std::string Name() const {
        return row->name + (layout == test::KeyLayout::SideButtons ? "OnSideButtons" : "");
    }
};

void PrintTo(const RowRun& run, std::ostream* out) {
    *out << run.Name();
}

std::vector<RowRun> row_runs() {
    std::vector<RowRun> runs;
    for (const MainPath& row : test::main_paths())
        for (test::KeyLayout layout : row.layouts)
            runs.push_back({&row, layout});
    return runs;
}

class Row : public ::testing::TestWithParam<RowRun> {};

TEST_P(Row, Runs) {
    const MainPath& row = *GetParam().row;
    ProgramWalker::Options options;
    options.openModule = row.open;
    options.prepare = row.prepare;
    options.layout = GetParam().layout;
    ProgramWalker walker(options);
    ProgramWalker::SetContext("main path " + GetParam().Name());
    ASSERT_TRUE(walker.Start());
    row.run(walker);
    if (walker.Running()) {
        EXPECT_TRUE(walker.Settle()) << "the program ended after the row";
    }
}

INSTANTIATE_TEST_SUITE_P(MainPath, Row, ::testing::ValuesIn(row_runs()),
                         [](const ::testing::TestParamInfo<RowRun>& info) {
                             return info.param.Name();
                         });

// Every module the program registers and every launcher icon has a row: a new module
// without one fails here.
TEST(MainPathTable, CoversEveryModuleAndLauncherIcon) {
    std::set<int> covered;
    std::set<std::string> names;
    for (const RowRun& run : row_runs()) {
        covered.insert(run.row->module);
        EXPECT_TRUE(names.insert(run.Name()).second) << "two rows named " << run.Name();
    }
    ProgramWalker walker;
    ASSERT_TRUE(walker.Start());
    for (int id : test::launcher_modules(walker))
        EXPECT_TRUE(covered.count(id)) << "launcher icon " << id << " has no main path";
    std::vector<int> registered;
    walker.OnUi([&registered] {
        for (int id = 1; id < kModuleIdCount; ++id)
            if (has_module_screen(id))
                registered.push_back(id);
    });
    EXPECT_FALSE(registered.empty());
    for (int id : registered)
        EXPECT_TRUE(covered.count(id)) << "module " << id << " has no main path";
}

}  // namespace
