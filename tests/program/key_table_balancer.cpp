// The balancer, its jobs and record view, and the advanced balancer with its record view: the
// key table's walks and rows.

#include "program/key_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "balancing/balancing_jobs.h"
#include "balancing/screens/adv_balancer_wnd.h"
#include "modules/screen_modul_project2.h"
#include "shell/screen_modul.h"
#include "support/test_support.h"
#include "widgets/soft_key_manager.h"

namespace key_table {
namespace {

// A new job of the advanced balancer through its list's menu, its settings dialogs left as
// they are; then its start key (START, or "Record" beside a record strip) shown.
void new_adv_balancer_project(ProgramWalker& w, const std::wstring& start = L"START") {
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
    ASSERT_NO_FATAL_FAILURE(wait_idle_with(w, start));
}

// Three balancing jobs: "Job" of one plane, measured up to its first correction run;
// "Planes", two planes on one channel measured up to theirs; and "Sliding", one plane whose
// correction weights are sliding blocks, with its initial run.
void balancing_jobs(const std::filesystem::path& work) {
    test::without_demo_disc(work);
    const std::filesystem::path folder = work / "data" / "KT7balancer";
    std::filesystem::create_directories(folder);
    r6600::ProjectBalancer job(nullptr);
    balancing_test::one_plane_job(job);
    job.directory = test::wide(folder);
    job.name = L"Job";
    ASSERT_EQ(job.Save(), r6600::NoError);
    r6600::ProjectBalancer planes(nullptr);
    balancing_test::two_plane_job(planes);
    // One channel serves both planes: the screen shows one plane at a time.
    planes.ResizePlaneTable(2);
    std::vector<r6600::BalancingPlane> channels{*planes.PlaneRecord(0), *planes.PlaneRecord(1)};
    channels[1].channel = channels[0].channel;
    ASSERT_TRUE(planes.SetPlaneChannels(channels));
    planes.directory = test::wide(folder);
    planes.name = L"Planes";
    ASSERT_EQ(planes.Save(), r6600::NoError);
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
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 3; }, "the jobs"));
    ASSERT_NO_FATAL_FAILURE(test::choose_list_row(w, name));
    ASSERT_NO_FATAL_FAILURE(past_balancing_boxes(w, L"Initial Run"));
    ASSERT_EQ(w.View().title, name);
}

// The advanced balancer's project list (opened from the launcher, or the module the program
// starts in), its menu, a new job open with its two menus, a run and the job measured, its
// trial run, that run measured (with a trial weight of too little effect) and its reading
// typed in, and the result view.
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
            {"project",
             [](ProgramWalker& w) {
                 ASSERT_NO_FATAL_FAILURE(close_menu(w));
                 ASSERT_NO_FATAL_FAILURE(new_adv_balancer_project(w));
             }},
            {"menu", [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Balancer")); }},
            {"settings menu",
             [](ProgramWalker& w) {
                 ASSERT_NO_FATAL_FAILURE(close_menu(w));
                 ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Balancer\nSettings"));
             }},
            {"busy",
             [](ProgramWalker& w) {
                 ASSERT_NO_FATAL_FAILURE(close_menu(w));
                 ASSERT_NO_FATAL_FAILURE(start_run(w));
             },
             {},
             [] { return busy(); }},
            {"measured",
             [](ProgramWalker& w) {
                 ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return !busy(); }, "the run's end"));
                 ASSERT_NO_FATAL_FAILURE(answer_end_boxes(w));
             }},
            {"trial run", [](ProgramWalker& w) {
                 ASSERT_TRUE(w.Key(ui::VK_DOWN));
                 ASSERT_TRUE(w.Settle());
                 ASSERT_NO_FATAL_FAILURE(answer_end_boxes(w));
             }},
            {"trial measured",
             [](ProgramWalker& w) {
                 // The trial weight first (its mass, then its angle), then the run.
                 ASSERT_TRUE(test::press_shown(w, L"Enter\nTrial Weight"));
                 for (const wchar_t* value : {L"10", L"0"}) {
                     ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.dialog.empty(); },
                                           "the trial weight's entry"));
                     ASSERT_TRUE(w.Type(value));
                     ASSERT_TRUE(w.Key(ui::VK_RETURN));
                     ASSERT_TRUE(w.Settle());
                 }
                 for (int i = 0; i < 4 && !w.View().dialog.empty(); ++i)
                     ASSERT_TRUE(w.Key(ui::VK_RETURN));
                 ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty(); },
                                       "the trial weight entered"));
                 ASSERT_TRUE(w.Key(ui::VK_RETURN));
                 ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return !busy(); }, "the trial run's end"));
                 // The computation's box: the demo signal is the same with the trial weight
                 // as without, so its effect is too low.
                 ASSERT_TRUE(w.WaitForDialog("widgets::CMsgDlg"));
                 EXPECT_NE(w.View().dialogText.find(L"The effect of trial weight is low."),
                           std::wstring::npos)
                     << w.View().Describe();
                 for (int i = 0; i < 4 && !w.View().dialog.empty(); ++i)
                     ASSERT_TRUE(w.Key(ui::VK_RETURN));
                 ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty(); },
                                       "no box left"));
             }},
            // The trial run's reading typed in by Edit (amplitude, then phase), far from the
            // initial run's: the computation gives a correction, and DOWN shows it.
            {"trial typed",
             [](ProgramWalker& w) {
                 ASSERT_TRUE(test::press_shown(w, L"Edit"));
                 for (const wchar_t* value : {L"20", L"90"}) {
                     ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.dialog.empty(); },
                                           "the reading's entry"));
                     ASSERT_TRUE(w.Type(value));
                     ASSERT_TRUE(w.Key(ui::VK_RETURN));
                     ASSERT_TRUE(w.Settle());
                 }
                 for (int i = 0; i < 4 && !w.View().dialog.empty(); ++i)
                     ASSERT_TRUE(w.Key(ui::VK_RETURN));
                 // The reading completes the run: the job's computation follows it, and the
                 // window's keys act only once it is done.
                 ASSERT_TRUE(w.WaitFor(
                     [](const ProgramView& v) {
                         auto* module = dynamic_cast<ScreenModulProject2*>(ProgramWalker::TopScreen());
                         auto* window =
                             module != nullptr ? dynamic_cast<AdvBalancerWnd*>(module->ProjectWindow())
                                               : nullptr;
                         return v.dialog.empty() && window != nullptr && !window->IsComputing() &&
                                !window->IsWaitShown();
                     },
                     "the reading entered"));
             }},
            // The trial-weight advice ("Remove trial weight!") answered by its OK.
            {"result view", [](ProgramWalker& w) {
                 ASSERT_TRUE(w.Key(ui::VK_DOWN));
                 ASSERT_TRUE(w.Settle());
                 for (int i = 0; i < 4 && !w.View().dialog.empty(); ++i) {
                     ASSERT_TRUE(w.Key(ui::VK_RETURN));
                     ASSERT_TRUE(w.Settle());
                 }
                 ASSERT_TRUE(w.WaitFor(
                     [](const ProgramView& v) {
                         return v.dialog.empty() &&
                                v.StatusHas(L"Mass and position of correction weight");
                     },
                     "the result view"));
             }}};
}

// A run of the balancer started on its run page (ENTER, which START and the classic START
// button stand for), and the module then busy.
void start_balancing(ProgramWalker& w) {
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty() && busy(); },
                          "the run"));
}

// The end of a balancing run (it ends by itself once its averages are in), and the boxes of
// its evaluation answered.
void end_of_balancing(ProgramWalker& w) {
    ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return !busy(); }, "the run's end"));
    ASSERT_TRUE(w.Settle());
    for (int i = 0; i < 4 && !w.View().dialog.empty(); ++i)
        ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty(); }, "no box left"));
}

// "Record" (F2 of the soft keys, F3 of the classic layout) or, in the soft-key layout's
// record view, BACK: the strip selected or given up.
void toggle_strip(ProgramWalker& w, bool select) {
    if (select || w.Layout() == kSide) {
        ASSERT_TRUE(test::press_shown(w, L"Record"));
    } else {
        ASSERT_TRUE(w.Key(SoftKeyManager::KeyCode(int(BACK))));
    }
    ASSERT_TRUE(w.Settle());
}

// Whether the module's record strip holds the keys (UI thread read).
bool strip_selected(ProgramWalker& w) {
    bool selected = false;
    w.OnUi([&selected] {
        if (auto* module = dynamic_cast<ScreenModul*>(ProgramWalker::TopScreen()))
            selected = module->IsLayerSelected();
    });
    return selected;
}

std::vector<Walk> walks() {
    return {
        // The balancer with a record as the signal source: a new project, its record strip
        // selected, a run from there, the strip given up while the run goes on, the run
        // measured.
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
          {"record view", [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(toggle_strip(w, true)); }},
          {"record view busy",
           [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(start_balancing(w)); },
           {},
           [] { return busy(); }},
          {"busy",
           [](ProgramWalker& w) {
               // Reached again after the run ended: a new run, from wherever the keys are.
               if (!busy()) {
                   ASSERT_NO_FATAL_FAILURE(start_balancing(w));
               }
               if (strip_selected(w)) {
                   ASSERT_NO_FATAL_FAILURE(toggle_strip(w, false));
               }
               ASSERT_FALSE(strip_selected(w)) << w.View().Describe();
           },
           {},
           [] { return busy(); }},
          {"measured", [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(end_of_balancing(w));
           }}}},
        // The balancer: its project list and the list's menu; a new project, its two menus, a
        // run and its end.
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
          {"settings menu",
           [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(close_menu(w));
               ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Balancer\nSettings"));
           }},
          // The classic layout's sensors menu (the soft keys have no key for it).
          {"sensors menu",
           [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(close_menu(w));
               ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Sensors"));
           },
           {kSide}},
          {"busy",
           [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(close_menu(w));
               ASSERT_NO_FATAL_FAILURE(start_run(w));
           },
           {},
           [] { return busy(); }},
          {"measured", [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(end_of_balancing(w));
           }}}},
        // Measured jobs: one plane from its initial run over its trial run and result page
        // (with its menu) to its correction run; two planes, each plane's view; sliding
        // blocks.
        {"BalancerJob", L"", balancing_jobs, kBoth,
         {{"job list",
           [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(open_module(w, 4, "ScreenModulBalancer"));
               ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 3; },
                                     "the jobs"));
           }},
          {"initial run",
           [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(open_balancing_job(w, L"Job")); }},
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
          {"result menu",
           [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Balancer")); }},
          {"correction run",
           [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(close_menu(w));
               ASSERT_TRUE(w.Key(ui::VK_DOWN));
               ASSERT_NO_FATAL_FAILURE(past_balancing_boxes(w, L"Correction Run 1"));
           }},
          {"plane 1",
           [](ProgramWalker& w) {
               ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
               ASSERT_NO_FATAL_FAILURE(open_balancing_job(w, L"Planes"));
           }},
          {"plane 2",
           [](ProgramWalker& w) {
               ASSERT_TRUE(w.Key(ui::VK_RIGHT));
               ASSERT_TRUE(w.Settle());
           }},
          {"sliding blocks",
           [](ProgramWalker& w) {
               ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
               ASSERT_NO_FATAL_FAILURE(open_balancing_job(w, L"Sliding"));
           }}}},
        // The advanced balancer with a record as the signal source: a new job beside the
        // record strip, and the strip selected by "Record".
        {"AdvancedBalancerRecord", L"advanced balancer", [](const std::filesystem::path& work) {
             test::without_demo_disc(work);
             with_a_record(work);
         },
         kBoth,
         {{"idle",
           [](ProgramWalker& w) {
               ASSERT_TRUE(w.WaitForScreen("ScreenModulAdvBalancer"));
               ASSERT_NO_FATAL_FAILURE(choose_tool(w, L"Signal Source", L"rec1"));
               ASSERT_NO_FATAL_FAILURE(new_adv_balancer_project(w, L"Record"));
           }},
          {"record view", [](ProgramWalker& w) {
               ASSERT_TRUE(test::press_shown(w, L"Record"));
               ASSERT_TRUE(w.Settle());
           }},
          {"after record view", [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(toggle_strip(w, false));
               ASSERT_EQ(w.View().title, L"Balancer01") << w.View().Describe();
           }}}},
        // The balancers playing a record: a run of theirs on the record with the ICP fault
        // shows no ICP notice, so the run's notice is given by the measurement status as a
        // board's fault would; "Continue" gives the run its keys again.
        {"BalancerNotice", L"", [](const std::filesystem::path& work) {
             test::without_demo_disc(work);
             playing_an_icp_fault_record(work);
         },
         kBoth,
         [] {
             std::vector<Step> steps{{"idle", [](ProgramWalker& w) {
                                          ASSERT_NO_FATAL_FAILURE(open_module(w, 4, "ScreenModulBalancer"));
                                          ASSERT_NO_FATAL_FAILURE(new_listed_project(w, L"Save", 4));
                                          ASSERT_NE(test::wait_shown_key(w, L"Record"), 0u);
                                      }}};
             for (Step& step : icp_notice_steps(start_balancing, true))
                 steps.push_back(step);
             return steps;
         }()},
        {"AdvancedBalancerNotice", L"advanced balancer", [](const std::filesystem::path& work) {
             test::without_demo_disc(work);
             playing_an_icp_fault_record(work);
         },
         kBoth,
         [] {
             std::vector<Step> steps{{"idle", [](ProgramWalker& w) {
                                          ASSERT_TRUE(w.WaitForScreen("ScreenModulAdvBalancer"));
                                          ASSERT_NO_FATAL_FAILURE(new_adv_balancer_project(w, L"Record"));
                                      }}};
             for (Step& step : icp_notice_steps(start_balancing, true))
                 steps.push_back(step);
             return steps;
         }()},
        {"AdvancedBalancer", L"", {}, kSoftOnly, adv_balancer_steps(true)},
        // The side-button layout's launcher has no icon of the advanced balancer: there the
        // program starts in it.
        {"AdvancedBalancer", L"advanced balancer", {}, {kSide}, adv_balancer_steps(false)},
    };
}

// --- Rows ------------------------------------------------------------------------------

// The record strip's hint lines while it holds the side buttons: "Cursor" beside LEFT and
// RIGHT, "Select Ch." beside UP and DOWN.
const Hints kStripHints{L"Cursor", L"Select Ch."};

// The balancer's module keys F8 to F11 of the soft keys while no list or pop-up is open: its
// menu, user shortcut 7, its settings menu and MENU, all off while it measures.
std::vector<Key> soft_module_keys(bool idle) {
    if (!idle)
        return {off(F8, L"Balancer"), off(F9), off(F10, L"Balancer\nSettings"), off(F11, L"MENU")};
    return {on(F8, L"Balancer", Act::Menu, L"Balancing Report"), off(F9),
            on(F10, L"Balancer\nSettings", Act::Menu, L"Basic Settings"),
            on(F11, L"MENU", Act::Dialog)};
}
// The classic module buttons F5 to F9 of an open project, all off while it measures.
std::vector<Key> side_module_keys(bool idle) {
    if (!idle)
        return {off(F5), off(F6), off(F7), off(F8), off(F9)};
    return {on(F5, L"Balancer", Act::Menu, L"Balancing Report"), on(F6, L"Sensors", Act::Menu),
            on(F7, L"Balancer\nSettings", Act::Menu, L"Basic Settings"),
            on(F8, L"Global", Act::Menu), on(F9, L"Close\nProject")};
}

// What the run page (page 0) of an idle job offers besides START and Edit.
struct RunPage {
    bool trial = false;    // a trial run: its trial weight and dynamic factors
    bool sliding = false;  // correction weights are sliding blocks: their angles on F3
    bool up = false;       // a run before this one
    bool down = false;     // the run is complete
    bool left = false;     // the view shows plane 2 of a channel that serves both
    bool right = false;    // the view shows plane 1 of such a channel
    bool record = false;   // the record strip holds records: "Record" leads to it
    bool edit = false;     // Edit is pressed (the first reading's entry, closed by ESC)
};

Key maybe(bool state, K key, const wchar_t* caption = nullptr, Act act = Act::None) {
    return state ? on(key, caption, act) : off(key, caption);
}

// Soft keys: F2 START (or "Record" with the strip), the trial weight (or the sliding blocks'
// angles) on F3, the dynamic factors on F4, Edit on F5, F6 and F7 empty; ENTER starts, ESC
// closes the project; the arrows step through runs and planes; the module keys.
std::vector<Key> soft_run_page(const RunPage& p) {
    std::vector<Key> keys{
        on(F2, p.record ? L"Record" : L"START"),
        p.sliding ? on(F3, L"Enter\nSliding Blocks Angles", Act::Dialog)
                  : maybe(p.trial, F3, L"Enter\nTrial Weight", Act::Dialog),
        maybe(p.trial, F4, L"Enter\nDF", Act::Dialog),
        on(F5, L"Edit", p.edit ? Act::Dialog : Act::None),
        on(ENTER, nullptr), on(ESC, nullptr), on(HOME, nullptr),
        maybe(p.up, UP), maybe(p.down, DOWN), maybe(p.left, LEFT), maybe(p.right, RIGHT)};
    return join(join(keys, soft_module_keys(true)), {rest_off()});
}
// Side buttons: the trial weight (F10, also with sliding blocks) and the dynamic factors
// (TAB) on a trial run, ESC "Close\nProject", F2 "Edit", F3 "Record" with the strip, ENTER
// "START", the arrows as on the soft keys, the module buttons.
std::vector<Key> side_run_page(const RunPage& p) {
    std::vector<Key> keys{
        maybe(p.trial, F10, L"Enter\nTrial Weight", Act::Dialog),
        maybe(p.trial, TAB, L"Enter\nDF", Act::Dialog),
        on(ESC, L"Close\nProject"), on(F2, L"Edit", p.edit ? Act::Dialog : Act::None),
        maybe(p.record, F3, L"Record"), on(ENTER, L"START"),
        maybe(p.up, UP), maybe(p.down, DOWN), maybe(p.left, LEFT), maybe(p.right, RIGHT)};
    return join(keys, side_module_keys(true));
}

// The result page: only the step keys, ESC and the module keys (the soft keys' F2 to F7
// empty); ENTER does nothing there.
std::vector<Key> soft_result_page() {
    return join(join({on(UP, nullptr), on(DOWN, nullptr), on(ESC, nullptr), on(HOME, nullptr)},
                     soft_module_keys(true)),
                {rest_off()});
}
std::vector<Key> side_result_page() {
    return join({on(ESC, L"Close\nProject"), on(UP, nullptr), on(DOWN, nullptr), rest_off()},
                side_module_keys(true));
}

// A pop-up menu over the open project: the menu's keys, and of the soft keys' module keys
// F8 cleared (it opens the menu only while none is open), F10 and F11 still on; the menu's
// title in the message bar.
std::vector<Key> soft_project_menu() {
    return join(soft_menu(), {off(F8, L""), off(F9), on(F10, L"Balancer\nSettings"),
                              on(F11, L"MENU"), rest_off()});
}
std::vector<Key> side_project_menu() {
    return join(side_menu(), {on(F5, L"Balancer"), on(F6, L"Sensors"),
                              on(F7, L"Balancer\nSettings"), on(F8, L"Global"),
                              on(F9, L"Close\nProject")});
}

// Measuring: STOP (or "Record" while the strip holds records) on F2, ESC stops; the rest off.
std::vector<Key> soft_busy(bool record) {
    return join({on(F2, record ? L"Record" : L"STOP"), on(ESC, nullptr), rest_off()},
                soft_module_keys(false));
}
std::vector<Key> side_busy(bool record) {
    return join({on(ESC, L"STOP"), maybe(record, F3, L"Record"), rest_off()},
                side_module_keys(false));
}

// The record view (the strip selected): its own keys, the cursor pair browsing the record,
// the channel pair, the volume pair (off: no sound output plays here), F8 the mute; F9 to F11
// stay the module's keys, ENTER starts as on the run page, BACK leaves the view, ESC is off.
// In the classic layout the strip takes the arrows with its hint lines, F3 "Record" gives
// them back, ENTER "START" stays on; F10, TAB, ESC and F2 off.
// While a run plays the record the cursor moves on with it: how far it can go back or on then
// depends on where the record is.
std::vector<Key> soft_record_view(bool idle) {
    const On back = idle ? On::No : On::Either;
    const On forward = idle ? On::Yes : On::Either;
    std::vector<Key> keys{pair_key(F2, L"Cursor", back),     pair_key(F3, L"Cursor", forward),
                          pair_key(F4, L"Channel", On::Yes), pair_key(F5, L"Channel", On::Yes),
                          pair_key(F6, nullptr, On::No),     pair_key(F7, nullptr, On::No),
                          on(F8, L"Mute", Act::Toggles, L"Unmute"), off(F9),
                          maybe(idle, F10, L"Balancer\nSettings"), maybe(idle, F11, L"MENU"),
                          maybe(idle, ENTER), on(BACK, nullptr), maybe(idle, HOME)};
    return join(keys, {rest_off()});
}
std::vector<Key> side_record_view(bool idle) {
    std::vector<Key> keys{on(F3, L"Record"), on(ENTER, L"START"), on(UP, nullptr),
                          on(DOWN, nullptr), rest_off()};
    if (idle)
        keys = join(keys, {off(LEFT), on(RIGHT, nullptr)});
    else
        keys = join(keys, {either(LEFT, nullptr), either(RIGHT, nullptr)});
    if (!idle)
        return join(keys, side_module_keys(false));
    return join(keys, {on(F5, L"Balancer"), on(F6, L"Sensors"), on(F7, L"Balancer\nSettings"),
                       on(F8, L"Global"), on(F9, L"Close\nProject")});
}

// The advanced balancer. Its project list keeps the list's keys (its menu "Project" on F8,
// the page keys on); an open job offers START, the trial weight of a trial run (F3, the
// classic F10), Edit (F4, TAB), the next point group (F5, F2, off with one group), its menus on
// F8 and F10 (F5 and F7) and MENU; the soft UP is on in the editable view, the classic UP
// from the second run on; DOWN once the run is measured.
struct AdvJob {
    bool busy = false;
    bool trial = false;
    bool down = false;
    bool record = false;  // the record strip holds records: "Record" on F2 (F3) selects it
    bool strip = false;   // the strip selected (classic layout): it takes the arrows
    bool result = false;  // the result view of a run that yields correction weights
};
std::vector<Key> soft_adv_job(const AdvJob& j) {
    const bool idle = !j.busy;
    // The run's values can be entered and a start is offered only on its measurement view.
    const bool editable = idle && !j.result;
    std::vector<Key> keys{
        j.result ? off(F2, L"") : on(F2, j.record ? L"Record" : idle ? L"START" : L"STOP"),
        maybe(editable && j.trial, F3, L"Enter\nTrial Weight", j.trial ? Act::Dialog : Act::None),
        maybe(editable, F4, L"Edit", Act::Dialog), off(F5, L"Shift\n(*)"), off(F9),
        on(ESC, nullptr), maybe(!j.result, ENTER), maybe(editable, UP), maybe(j.down, DOWN),
        maybe(idle, HOME)};
    if (idle)
        keys = join(keys, {on(F8, L"Balancer", Act::Menu, L"Balancing Report"),
                           on(F10, L"Balancer\nSettings", Act::Menu, L"Basic Settings"),
                           on(F11, L"MENU", Act::Dialog)});
    else
        keys = join(keys, {off(F8, L"Balancer"), off(F10, L"Balancer\nSettings"),
                           off(F11, L"MENU")});
    return join(keys, {rest_off()});
}
std::vector<Key> side_adv_job(const AdvJob& j) {
    if (j.busy)
        return {on(ESC, L"STOP"), rest_off()};
    const bool editable = !j.result;
    return {maybe(editable && j.trial, F10, L"Enter\nTrial Weight",
                  j.trial ? Act::Dialog : Act::None),
            maybe(editable, TAB, L"Edit", Act::Dialog), on(ESC, L"Close"),
            maybe(editable, ENTER, L"START"),
            maybe(j.trial || j.strip || j.result, UP), maybe(j.down || j.strip, DOWN),
            maybe(j.strip, RIGHT),
            on(F5, L"Balancer", Act::Menu, L"Balancing Report"), on(F6, L"Sensors", Act::Menu),
            on(F7, L"Balancer\nSettings", Act::Menu, L"Basic Settings"),
            on(F8, L"Global", Act::Menu), on(F9, L"Close\nProject"),
            maybe(j.record, F3, L"Record"), rest_off()};
}
// A pop-up menu over the list or the job: its keys; the soft keys' F8 keeps the menu key
// (the list's "Project", the job's "Balancer"), F10 the job's settings.
std::vector<Key> soft_adv_menu(bool job) {
    return join(soft_menu(), {on(F8, job ? L"Balancer" : L"Project"), off(F9),
                              job ? on(F10, L"Balancer\nSettings") : off(F10, L""),
                              on(F11, L"MENU"), rest_off()});
}
std::vector<Key> side_adv_menu(bool job) {
    return join(side_menu(), {on(F5, job ? L"Balancer" : L"Project"), on(F6, L"Sensors"),
                              job ? on(F7, L"Balancer\nSettings") : off(F7), on(F8, L"Global"),
                              on(F9, job ? L"Close\nProject" : L"Main\nScreen")});
}

std::vector<KeyRow> adv_balancer_rows() {
    Key projectMenu = titled_menu(F8, L"Project", L"Project");
    projectMenu.what = L"New";
    return {
        // Beside a record strip: "Record" selects it. There the soft keys are the strip's
        // (cursor, channel, volume, mute), ESC and ENTER the module's, BACK the way back to
        // the job's keys; the classic layout keeps the job's buttons, the strip takes the
        // arrows with its hint lines, and "Record" (F3) gives them back.
        {"AdvancedBalancerRecord", "idle", kSoft, soft_adv_job({.record = true}), kNoHints},
        {"AdvancedBalancerRecord", "idle", kSide, side_adv_job({.record = true}), kNoHints},
        {"AdvancedBalancerRecord", "record view", kSoft,
         {pair_key(F2, L"Cursor", On::No), pair_key(F3, L"Cursor", On::Yes),
          pair_key(F4, L"Channel", On::Yes), pair_key(F5, L"Channel", On::Yes),
          pair_key(F6, nullptr, On::No), pair_key(F7, nullptr, On::No),
          on(F8, L"Mute", Act::Toggles, L"Unmute"), on(ESC, nullptr), on(ENTER, nullptr),
          on(BACK, nullptr), on(HOME, nullptr), rest_off()},
         kNoHints},
        {"AdvancedBalancerRecord", "record view", kSide,
         side_adv_job({.record = true, .strip = true}), kStripHints},
        {"AdvancedBalancerRecord", "after record view", kSoft, soft_adv_job({.record = true}),
         kNoHints},
        // The strip's hint labels are hidden again with the keys given back.
        {"AdvancedBalancerRecord", "after record view", kSide, side_adv_job({.record = true}),
         kNoHints},
        {"AdvancedBalancer", "list", kSoft,
         {off(F2, L"Properties"), off(F3, L"Find"), off(F4, L"Multi\noff"), off(F5, L""),
          on(F6, L"Page\nUp"), on(F7, L"Page\nDown"), projectMenu, off(F9), off(F10, L""),
          on(F11, L"MENU", Act::Dialog), on(ESC, nullptr), on(HOME, nullptr), rest_off()},
         kNoHints},
        {"AdvancedBalancer", "list", kSide,
         {on(ESC, L"Main\nScreen"), on(F5, L"Project", Act::Menu, L"New"),
          on(F6, L"Sensors", Act::Menu), on(F8, L"Global", Act::Menu), on(F9, L"Main\nScreen"),
          rest_off()},
         kNoHints},
        {"AdvancedBalancer", "list menu", kSoft, soft_adv_menu(false), Hints{L"Project"}},
        {"AdvancedBalancer", "list menu", kSide, side_adv_menu(false), kNoHints},
        {"AdvancedBalancer", "project", kSoft, soft_adv_job({}), kNoHints},
        {"AdvancedBalancer", "project", kSide, side_adv_job({}), kNoHints},
        {"AdvancedBalancer", "menu", kSoft, soft_adv_menu(true), Hints{L"Balancer"}},
        {"AdvancedBalancer", "menu", kSide, side_adv_menu(true), kNoHints},
        {"AdvancedBalancer", "settings menu", kSoft, soft_adv_menu(true),
         Hints{L"Balancer Settings"}},
        {"AdvancedBalancer", "settings menu", kSide, side_adv_menu(true), kNoHints},
        // Measuring: STOP; the soft ENTER stays on (a start is allowed on the run's page, and
        // does nothing while a run goes on), the classic START is off.
        {"AdvancedBalancer", "busy", kSoft, soft_adv_job({.busy = true}), kNoHints},
        {"AdvancedBalancer", "busy", kSide, side_adv_job({.busy = true}), kNoHints},
        {"AdvancedBalancer", "measured", kSoft, soft_adv_job({.down = true}), kNoHints},
        {"AdvancedBalancer", "measured", kSide, side_adv_job({.down = true}), kNoHints},
        {"AdvancedBalancer", "trial run", kSoft, soft_adv_job({.trial = true}), kNoHints},
        {"AdvancedBalancer", "trial run", kSide, side_adv_job({.trial = true}), kNoHints},
        // The trial run measured with a weight of too little effect: the job holds an error,
        // so DOWN stays off (no result view to go on to); the trial weight can be entered
        // again and the run repeated.
        {"AdvancedBalancer", "trial measured", kSoft, soft_adv_job({.trial = true}), kNoHints},
        {"AdvancedBalancer", "trial measured", kSide, side_adv_job({.trial = true}), kNoHints},
        // The trial run's reading typed in: the run is complete, DOWN leads to its result.
        {"AdvancedBalancer", "trial typed", kSoft, soft_adv_job({.trial = true, .down = true}),
         kNoHints},
        {"AdvancedBalancer", "trial typed", kSide, side_adv_job({.trial = true, .down = true}),
         kNoHints},
        // The result view: nothing to enter or start; the soft UP is off there, while the
        // classic UP stays on (from the second run on); DOWN leads on to the next run.
        {"AdvancedBalancer", "result view", kSoft, soft_adv_job({.down = true, .result = true}),
         kNoHints},
        {"AdvancedBalancer", "result view", kSide, side_adv_job({.down = true, .result = true}),
         kNoHints},
    };
}

// The balancer's project list: the list's keys ("Properties" and the page keys off, "Multi"
// on with more than one job, its menu "Project" on F5 with the list's title in the status
// bar), F8 the list's (empty), the settings key off without a project, ESC ("Main\nScreen")
// leaves the module.
std::vector<Key> soft_project_list(bool jobs) {
    Key projectMenu = titled_menu(F5, L"Project", L"Project");
    projectMenu.what = L"New";
    return {off(F2, L"Properties"), off(F3, L""),
            jobs ? on(F4, L"Multi\noff", Act::Toggles, L"Multi\non") : off(F4, L"Multi\noff"),
            projectMenu, off(F6, L"Page\nUp"), off(F7, L"Page\nDown"), off(F8, L""), off(F9),
            off(F10, L"Balancer\nSettings"), on(F11, L"MENU", Act::Dialog), on(ESC, nullptr),
            on(HOME, nullptr), maybe(jobs, UP), maybe(jobs, DOWN), maybe(jobs, ENTER),
            rest_off()};
}
std::vector<Key> side_project_list(bool jobs) {
    return {on(ESC, L"Main\nScreen"), on(F5, L"Project", Act::Menu, L"New"),
            on(F6, L"Sensors", Act::Menu), on(F8, L"Global", Act::Menu),
            on(F9, L"Main\nScreen"),
            jobs ? on(F3, L"Multi\noff", Act::Toggles, L"Multi\non") : off(F3),
            maybe(jobs, UP), maybe(jobs, DOWN), jobs ? on(ENTER, L"OK") : off(ENTER),
            rest_off()};
}

std::vector<KeyRow> rows() {
    std::vector<KeyRow> all{
        // The balancer's project list, empty at first.
        {"Balancer", "list", kSoft, soft_project_list(false), kNoHints},
        {"Balancer", "list", kSide, side_project_list(false), kNoHints},
        // The list holding jobs: ENTER opens the selected one, the arrows move, "Multi" marks.
        {"BalancerJob", "job list", kSoft, soft_project_list(true), kNoHints},
        {"BalancerJob", "job list", kSide, side_project_list(true), kNoHints},
        // The list's menu: the menu's keys, its title "Project" in the message bar.
        {"Balancer", "list menu", kSoft,
         join(soft_menu(), {off(F8, L""), off(F9), off(F10, L"Balancer\nSettings"),
                            on(F11, L"MENU"), rest_off()}),
         Hints{L"Project"}},
        {"Balancer", "list menu", kSide,
         join(side_menu(), {on(F5, L"Project"), on(F6, L"Sensors"), off(F7), on(F8, L"Global"),
                            on(F9, L"Main\nScreen")})},

        // A new project on its initial run: START, Edit (its first reading's entry).
        {"Balancer", "idle", kSoft, soft_run_page({.edit = true}), kNoHints},
        {"Balancer", "idle", kSide, side_run_page({.edit = true}), kNoHints},
        // The module's menu and its settings menu open.
        {"Balancer", "menu", kSoft, soft_project_menu(), Hints{L"Balancer"}},
        {"Balancer", "menu", kSide, side_project_menu(), kNoHints},
        {"Balancer", "settings menu", kSoft, soft_project_menu(), Hints{L"Balancer Settings"}},
        {"Balancer", "settings menu", kSide, side_project_menu(), kNoHints},
        {"Balancer", "sensors menu", kSide, side_project_menu(), kNoHints},
        {"Balancer", "busy", kSoft, soft_busy(false), kNoHints},
        {"Balancer", "busy", kSide, side_busy(false), kNoHints},
        // The initial run measured: DOWN leads on to the trial run.
        {"Balancer", "measured", kSoft, soft_run_page({.down = true}), kNoHints},
        {"Balancer", "measured", kSide, side_run_page({.down = true}), kNoHints},

        // The balancer playing a record: "Record" on F2 (F3) selects the strip.
        // The ICP notice over a run on the record; "Continue": the run's keys, "Record" still
        // selecting the strip.
        {"BalancerNotice", "idle", kSoft, soft_run_page({.record = true}), kNoHints},
        {"BalancerNotice", "idle", kSide, side_run_page({.record = true}), kNoHints},
        {"BalancerNotice", "notice continued", kSoft, soft_busy(true), kNoHints},
        {"BalancerNotice", "notice continued", kSide, side_busy(true), kNoHints},
        {"AdvancedBalancerNotice", "idle", kSoft, soft_adv_job({.record = true}), kNoHints},
        {"AdvancedBalancerNotice", "idle", kSide, side_adv_job({.record = true}), kNoHints},
        {"AdvancedBalancerNotice", "notice continued", kSoft,
         soft_adv_job({.busy = true, .record = true}), kNoHints},
        {"AdvancedBalancerNotice", "notice continued", kSide,
         {on(ESC, L"STOP"), on(F3, L"Record"), rest_off()}, kNoHints},
        {"BalancerRecord", "idle", kSoft, soft_run_page({.record = true}), kNoHints},
        {"BalancerRecord", "idle", kSide, side_run_page({.record = true}), kNoHints},
        {"BalancerRecord", "record view", kSoft, soft_record_view(true), kNoHints},
        {"BalancerRecord", "record view", kSide, side_record_view(true), kStripHints},
        {"BalancerRecord", "record view busy", kSoft, soft_record_view(false), kNoHints},
        {"BalancerRecord", "record view busy", kSide, side_record_view(false), kStripHints},
        // The strip given up during the run: the run's keys, with "Record" (F2, F3) back to
        // the strip; its hint lines gone with it.
        {"BalancerRecord", "busy", kSoft, soft_busy(true), kNoHints},
        {"BalancerRecord", "busy", kSide, side_busy(true), kNoHints},
        {"BalancerRecord", "measured", kSoft, soft_run_page({.down = true, .record = true}),
         kNoHints},
        {"BalancerRecord", "measured", kSide, side_run_page({.down = true, .record = true}),
         kNoHints},

        // A measured job: the trial run offers its trial weight and dynamic factors; the
        // result page only the step keys, ESC and the module keys; with sliding blocks the
        // soft key F3 enters their angles on any run, while the classic F10 keeps "Enter\nTrial
        // Weight", on only on a trial run.
        {"BalancerJob", "initial run", kSoft, soft_run_page({.down = true}), kNoHints},
        {"BalancerJob", "initial run", kSide, side_run_page({.down = true}), kNoHints},
        {"BalancerJob", "trial run", kSoft, soft_run_page({.trial = true, .up = true, .down = true}),
         kNoHints},
        {"BalancerJob", "trial run", kSide, side_run_page({.trial = true, .up = true, .down = true}),
         kNoHints},
        {"BalancerJob", "result page", kSoft, soft_result_page(), kNoHints},
        {"BalancerJob", "result page", kSide, side_result_page(), kNoHints},
        {"BalancerJob", "result menu", kSoft, soft_project_menu(), Hints{L"Balancer"}},
        {"BalancerJob", "result menu", kSide, side_project_menu(), kNoHints},
        {"BalancerJob", "correction run", kSoft, soft_run_page({.up = true, .down = true}), kNoHints},
        {"BalancerJob", "correction run", kSide, side_run_page({.up = true, .down = true}), kNoHints},
        // Two planes on one channel: RIGHT shows plane 2, LEFT plane 1 again.
        {"BalancerJob", "plane 1", kSoft, soft_run_page({.down = true, .right = true}), kNoHints},
        {"BalancerJob", "plane 1", kSide, side_run_page({.down = true, .right = true}), kNoHints},
        {"BalancerJob", "plane 2", kSoft, soft_run_page({.down = true, .left = true}), kNoHints},
        {"BalancerJob", "plane 2", kSide, side_run_page({.down = true, .left = true}), kNoHints},
        {"BalancerJob", "sliding blocks", kSoft, soft_run_page({.sliding = true}), kNoHints},
        {"BalancerJob", "sliding blocks", kSide, side_run_page({}), kNoHints},
    };
    for (KeyRow& row : adv_balancer_rows())
        all.push_back(std::move(row));
    for (const char* screen : {"BalancerNotice", "AdvancedBalancerNotice"})
        for (KeyRow& row : notice_rows(screen))
            all.push_back(std::move(row));
    return all;
}

KEY_TABLE_GROUP(walks, rows);

}  // namespace
}  // namespace key_table
