// The balancer, its jobs and record view, and the advanced balancer: the key table's walks and rows.

#include "program/key_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "balancing/balancing_jobs.h"
#include "support/test_support.h"

namespace key_table {
namespace {

void new_adv_balancer_project(ProgramWalker& w) {
    ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Project"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));  // "New"
    ASSERT_TRUE(w.WaitForDialog("widgets::CTextEditDlg"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 1; }, "the project listed"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.WaitForDialog("AdvBalancerDlg"));
    if (w.View().layout == test::KeyLayout::SideButtons) {
        // The settings as they are: each dialog left by its ESC.
        for (int i = 0; i < 4 && !w.View().dialog.empty(); ++i)
            ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
    } else {
        ASSERT_TRUE(w.Key(ui::VK_F2));
        ASSERT_TRUE(w.WaitForDialog("BalUnitsDialog"));
        ASSERT_TRUE(w.Key(ui::VK_F2));
    }
    ASSERT_NO_FATAL_FAILURE(wait_idle_with(w, L"START"));
}

// Two balancing jobs of one plane: "Job", measured up to its first correction run, and
// "Sliding", whose correction weights are sliding blocks, with its initial run.
void balancing_jobs(const std::filesystem::path& work) {
    test::without_demo_disc(work);
    const std::filesystem::path folder = work / "data" / "KT7balancer";
    std::filesystem::create_directories(folder);
    r6600::ProjectBalancer job(nullptr);
    balancing_test::one_plane_job(job);
    job.directory = test::wide(folder);
    job.name = L"Job";
    ASSERT_EQ(job.Save(), r6600::NoError);
    r6600::ProjectBalancer sliding(nullptr);
    r6600::BalancingSetup setup = balancing_test::setup_for(1);
    setup.correctionWeightMode = 2;
    setup.slidingBlocks = 3;
    sliding.ApplySetup(&setup);
    sliding.AddRun();
    sliding.directory = test::wide(folder);
    sliding.name = L"Sliding";
    ASSERT_EQ(sliding.Save(), r6600::NoError);
}

// The boxes a balancing run's evaluation shows answered; then the status line names `shown`.
void past_balancing_boxes(ProgramWalker& w, const std::wstring& shown) {
    for (int i = 0; i < 4 && !w.View().dialog.empty(); ++i)
        ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.WaitFor(
        [&shown](const ProgramView& v) { return v.dialog.empty() && v.StatusHas(shown); },
        "the run shown"));
}

// A balancing job of the list opened, on its initial run.
void open_balancing_job(ProgramWalker& w, const std::wstring& name) {
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 2; }, "the jobs"));
    ASSERT_NO_FATAL_FAILURE(test::choose_list_row(w, name));
    ASSERT_NO_FATAL_FAILURE(past_balancing_boxes(w, L"Initial Run"));
    ASSERT_EQ(w.View().title, name);
}

// The bump test's graph view holding a complete result: a trigger setting from the demo

// The advanced balancer's project list (opened from the launcher, or the module the program
// starts in), its menu, and a new job open.
std::vector<Step> adv_balancer_steps(bool fromLauncher) {
    return {{"list",
             [fromLauncher](ProgramWalker& w) {
                 if (fromLauncher) {
                     ASSERT_NO_FATAL_FAILURE(open_module(w, 19, "ScreenModulAdvBalancer"));
                 }
                 ASSERT_TRUE(w.WaitForScreen("ScreenModulAdvBalancer"));
             }},
            {"list menu",
             [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Project")); }},
            {"project", [](ProgramWalker& w) {
                 ASSERT_NO_FATAL_FAILURE(close_menu(w));
                 ASSERT_NO_FATAL_FAILURE(new_adv_balancer_project(w));
             }}};
}

// A screen's walk: the start module, the work directory's edits, the layouts it runs in and

std::vector<Walk> walks() {
    return {
        // The balancer with a record as the signal source: a new project, its record view.
        {"BalancerRecord", L"", [](const std::filesystem::path& work) {
             test::without_demo_disc(work);
             with_a_record(work);
         },
         kBoth,
         {{"idle",
           [](ProgramWalker& w) {
               ASSERT_TRUE(w.WaitForScreen("ScreenLauncher"));
               ASSERT_NO_FATAL_FAILURE(choose_tool(w, L"Signal Source", L"rec1"));
               ASSERT_NO_FATAL_FAILURE(open_module(w, 4, "ScreenModulBalancer"));
               ASSERT_NO_FATAL_FAILURE(new_listed_project(w, L"Save", 4));
               ASSERT_NE(test::wait_shown_key(w, L"Record"), 0u);
           }},
          {"record view",
           [](ProgramWalker& w) {
               ASSERT_TRUE(test::press_shown(w, L"Record"));
               ASSERT_TRUE(w.Settle());
           }}}},
        {"Balancer", L"", test::without_demo_disc, kBoth,
         {{"list",
           [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(open_module(w, 4, "ScreenModulBalancer")); }},
          {"list menu", [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Project")); }},
          {"idle",
           [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(close_menu(w));
               ASSERT_NO_FATAL_FAILURE(new_listed_project(w, L"Save", 4));
               ASSERT_NO_FATAL_FAILURE(wait_idle_with(w, L"START"));
           }},
          {"menu", [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Balancer")); }},
          {"busy",
           [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(close_menu(w));
               ASSERT_NO_FATAL_FAILURE(start_run(w));
           }}}},
        {"BalancerJob", L"", balancing_jobs, kBoth,
         {{"initial run",
           [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(open_module(w, 4, "ScreenModulBalancer"));
               ASSERT_NO_FATAL_FAILURE(open_balancing_job(w, L"Job"));
           }},
          {"trial run",
           [](ProgramWalker& w) {
               ASSERT_TRUE(w.Key(ui::VK_DOWN));
               ASSERT_NO_FATAL_FAILURE(past_balancing_boxes(w, L"Trial Run"));
           }},
          {"result page",
           [](ProgramWalker& w) {
               ASSERT_TRUE(w.Key(ui::VK_DOWN));
               ASSERT_NO_FATAL_FAILURE(
                   past_balancing_boxes(w, L"Mass and position of correction weight"));
           }},
          {"sliding blocks",
           [](ProgramWalker& w) {
               ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
               ASSERT_NO_FATAL_FAILURE(open_balancing_job(w, L"Sliding"));
           }}}},
        {"AdvancedBalancer", L"", {}, kSoftOnly, adv_balancer_steps(true)},
        // The side-button layout's launcher has no icon of the advanced balancer: there the
        // program starts in it.
        {"AdvancedBalancer", L"advanced balancer", {}, {kSide}, adv_balancer_steps(false)},
    };
}

std::vector<KeyRow> rows() {
    std::vector<KeyRow> all{

        // The balancer playing a record: "Record" on F2 (F3) takes the keys to the record view.
        {"BalancerRecord", "idle", kSoft, {on(F2, L"Record"), on(ENTER, nullptr), on(ESC, nullptr)}},
        {"BalancerRecord", "idle", kSide,
         {on(F3, L"Record"), on(ENTER, L"START"), on(ESC, L"Close\nProject")}},

        // The balancer: its project list and the list's menu; a new project: START on F2 and
        // ENTER, "Edit" on F5 (F2 of the classic layout), "Balancer" and its settings on F8
        // and F10 (F5 and F7), ESC closes the project.
        {"Balancer", "list", kSoft, soft_list(L"Project", false)},
        {"Balancer", "list", kSide, side_list(L"Project")},
        {"Balancer", "list menu", kSoft, soft_menu()},
        {"Balancer", "list menu", kSide, side_menu()},
        {"Balancer", "idle", kSoft,
         {on(F2, L"START"), on(F5, L"Edit", Act::Dialog), off(F6), off(F7), on(ENTER, nullptr),
          on(ESC, nullptr), off(UP), on(F8, L"Balancer", Act::Menu),
          on(F10, L"Balancer\nSettings", Act::Menu), on(F11, L"MENU", Act::Dialog)}},
        {"Balancer", "idle", kSide,
         {on(ENTER, L"START"), on(ESC, L"Close\nProject"), on(F2, L"Edit", Act::Dialog), off(UP),
          on(F5, L"Balancer", Act::Menu), on(F6, L"Sensors", Act::Menu),
          on(F7, L"Balancer\nSettings", Act::Menu), on(F8, L"Global", Act::Menu),
          on(F9, L"Close\nProject")}},
        // The module's menu open: the menu's keys.
        {"Balancer", "menu", kSoft, join(soft_menu(), {on(F11, L"MENU")})},
        {"Balancer", "menu", kSide, side_menu()},
        // Measuring: STOP on F2 (ESC), the module keys off.
        {"Balancer", "busy", kSoft,
         {on(F2, L"STOP"), off(F3), off(F4), off(F5), off(ENTER), off(UP), off(LEFT), off(RIGHT),
          off(DOWN), on(ESC, nullptr), off(F8), off(F9), off(F10), off(F11)}},
        {"Balancer", "busy", kSide,
         {on(ESC, L"STOP"), off(F5), off(F6), off(F7), off(F8), off(F9)}},

        // A measured job: the trial run offers its trial weight and dynamic factors on F3 and
        // F4 (F10 and TAB), the result page only the step keys, ESC and the module keys; with
        // sliding blocks F3 enters their angles on any run, while the classic F10 keeps
        // "Enter\nTrial Weight", on only on a trial run.
        {"BalancerJob", "initial run", kSoft,
         {on(F2, L"START"), off(F3, L"Enter\nTrial Weight"), off(F4, L"Enter\nDF"),
          on(F5, L"Edit"), off(UP), on(DOWN, nullptr), on(ENTER, nullptr)}},
        {"BalancerJob", "initial run", kSide,
         {on(ENTER, L"START"), off(F10), off(TAB), on(F2, L"Edit"), off(UP), on(DOWN, nullptr)}},
        {"BalancerJob", "trial run", kSoft,
         {on(F3, L"Enter\nTrial Weight", Act::Dialog), on(F4, L"Enter\nDF", Act::Dialog),
          on(UP, nullptr), on(DOWN, nullptr)}},
        {"BalancerJob", "trial run", kSide,
         {on(F10, L"Enter\nTrial Weight", Act::Dialog), on(TAB, L"Enter\nDF", Act::Dialog),
          on(UP, nullptr), on(DOWN, nullptr)}},
        {"BalancerJob", "result page", kSoft,
         {off(F2, L""), off(F3, L""), off(F4, L""), off(F5, L""), off(ENTER), on(UP, nullptr),
          on(DOWN, nullptr), off(LEFT), off(RIGHT), on(ESC, nullptr), on(F8, L"Balancer"),
          on(F10, L"Balancer\nSettings"), on(F11, L"MENU")}},
        {"BalancerJob", "result page", kSide,
         {off(F10), off(TAB), on(ESC, L"Close\nProject"), off(F2), off(ENTER), on(UP, nullptr),
          on(DOWN, nullptr), off(LEFT), off(RIGHT), on(F5, L"Balancer"),
          on(F7, L"Balancer\nSettings"), on(F9, L"Close\nProject")}},
        {"BalancerJob", "sliding blocks", kSoft,
         {on(F2, L"START"), on(F3, L"Enter\nSliding Blocks Angles", Act::Dialog),
          off(F4, L"Enter\nDF")}},
        {"BalancerJob", "sliding blocks", kSide,
         {on(ENTER, L"START"), off(F10), off(TAB), on(F2, L"Edit")}},
        {"AdvancedBalancer", "list", kSoft,
         join(soft_list(L"Project", false, F8), {off(F3, L"Find"), off(F4, L"Multi\noff")})},
        {"AdvancedBalancer", "list menu", kSoft, soft_menu()},
        {"AdvancedBalancer", "list", kSide, side_list(L"Project")},
        {"AdvancedBalancer", "list menu", kSide, side_menu()},
        // A new job open: START on F2, its menus on F8 and F10, MENU on F11.
        {"AdvancedBalancer", "project", kSoft,
         {on(F2, L"START"), on(F8, nullptr, Act::Menu), on(F10, nullptr), on(F11, L"MENU", Act::Dialog)}},
        // In the classic layout START on ENTER, ESC "Close", its menus on F5 and F7, the
        // module's "Sensors", "Global" and "Close\nProject", and F3 "Record" off without a
        // record strip.
        {"AdvancedBalancer", "project", kSide,
         {on(ENTER, L"START"), on(ESC, L"Close"), on(F5, nullptr, Act::Menu), on(F7, nullptr),
          on(F6, L"Sensors", Act::Menu), on(F8, L"Global", Act::Menu),
          on(F9, L"Close\nProject"), off(F3)}},
        // The balancer's project list marks its rows (check-on-select); F8 is the list's, not
        // the module's menu.
        {"Balancer", "list", kSoft,
         {titled_menu(F5, L"Project", L"Project"), off(F4, L"Multi\noff"), off(F8, L"")}},
        // The balancer's record view: the strip's own keys (the cursor pair browses it), BACK
        // the way back; in the classic layout buttons F10, TAB, ESC and F2 off, F3 and ENTER
        // on.
        {"BalancerRecord", "record view", kSoft,
         {off(LEFT), off(RIGHT), on(F8, L"Mute", Act::Toggles, L"Unmute"), on(BACK, nullptr)}},
        {"BalancerRecord", "record view", kSide,
         {off(F10), off(TAB), off(ESC), off(F2), on(F3, nullptr), on(ENTER, nullptr)}},
        // The balancer's project list leaves the module by its ESC, "Main\nScreen".
        {"Balancer", "list", kSide, {on(ESC, L"Main\nScreen")}},
    };
    return all;
}

KEY_TABLE_GROUP(walks, rows);

}  // namespace
}  // namespace key_table
