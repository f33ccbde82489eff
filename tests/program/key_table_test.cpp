// The keys of every module screen, state by state, in both key layouts: a table of what each
// key shows (its caption or picture) and whether it is on, for each screen, state and layout,
// checked against the running program.
//
// A screen's walk starts the program once per layout and reaches its states one after the
// other through the program's keys, as a user does (open the module, open a list's menu,
// START, ...). At each state the rows of that screen, state and layout are read from the
// keys as drawn: the soft keys of the soft-key layout, the fifteen side buttons of the
// classic one. A key of a row that names an action is then pressed once and must do what its
// caption names: open a menu or a dialog (closed again by ESC), move something shown. The
// steps between states are themselves key presses by caption (START starts a run, STOP ends
// it), so a step that fails to reach its state is a key that does not do what it shows.
//
// Adding a state is one row (and, when no walk reaches it yet, one step of its screen's walk).
// Each walk runs as a test of its own: KeyTable/ScreenKeys.ByState/<Walk>[OnSideButtons].

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "acquisition/records/record_fixture.h"
#include "animation/screens/screen_modul_zep.h"
#include "animation/zep_manager.h"
#include "balancing/balancing_jobs.h"
#include "modules/screen_modul_bump.h"
#include "modules/screen_modul_recorder.h"
#include "modules/wnd_mca.h"
#include "platform/code_page.h"
#include "platform/gfx/picture.h"
#include "platform/ini_file.h"
#include "params/data_cell_type_param.h"
#include "program/main_paths.h"
#include "shell/screen.h"
#include "storage/analyser_test_util.h"
#include "support/test_support.h"
#include "widgets/btn_bar.h"
#include "widgets/list_box.h"
#include "widgets/main_window_link.h"
#include "widgets/soft_key_manager.h"
#include "widgets/soft_key_panels.h"

namespace {

using test::KeyLayout;
using test::ProgramView;
using test::ProgramWalker;

// The keys by name, in the soft-key manager's order (0-9 F2 to F11, 10 ESC, 11 UP, 12 LEFT,
// 13 RIGHT, 14 DOWN, 15 ENTER, 16 BACK, 17 TAB, 18 HOME). A side button stands for the key it
// sends; F4, F11, BACK and HOME have none.
enum K { F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, ESC, UP, LEFT, RIGHT, DOWN, ENTER, BACK, TAB, HOME };

const char* const kKeyNames[] = {"F2",  "F3", "F4",   "F5",    "F6",    "F7",   "F8",
                                 "F9",  "F10", "F11", "ESC",   "UP",    "LEFT", "RIGHT",
                                 "DOWN", "ENTER", "BACK", "TAB", "HOME"};

// The side button of a key, -1 for none.
int side_button_of(K key) {
    return side_button_index(SoftKeyManager::KeyCode(int(key)));
}

enum class On { Yes, No, Either };

// What pressing the key does, checked in place.
enum class Act {
    None,    // not pressed here (a step of the walk presses it, or its effect is not in view)
    Menu,    // a pop-up menu opens (its first row `what` when given); ESC closes it
    Dialog,  // a dialog opens (its text or the status line holding `what` when given); ESC closes it
    Moves,   // what the screen draws changes
    Toggles, // the key then shows `what`; pressed again, its caption again
};

// A caption of no text with a picture drawn on the key.
const wchar_t* const kPicture = L"\x1";

struct Key {
    K key;
    // The caption shown (line feeds of a two-line caption as "\n"); null: any caption;
    // kPicture: a picture, no caption text.
    const wchar_t* caption;
    On on;
    Act act = Act::None;
    const wchar_t* what = nullptr;
    // A menu's or dialog's title, shown in the message bar while it is open (the soft-key
    // layout).
    const wchar_t* title = nullptr;
    // A key of a pair of the soft-key layout: two keys with arrow pictures under one caption
    // (the caption of pair key / 2).
    bool pair = false;
};

// Shorthands: a key on with its caption (and what pressing it does), a key off (with the
// caption a soft key still shows while it is off: only checked in that layout, a side
// button that is off draws none).
Key on(K key, const wchar_t* caption, Act act = Act::None, const wchar_t* what = nullptr) {
    return {key, caption, On::Yes, act, what};
}
Key off(K key, const wchar_t* caption = nullptr) {
    return {key, caption, On::No};
}
// A key whose state depends on what the instrument holds (its caption still checked).
Key either(K key, const wchar_t* caption) {
    return {key, caption, On::Either};
}
// A key that opens a menu with a title.
Key titled_menu(K key, const wchar_t* caption, const wchar_t* title) {
    Key k{key, caption, On::Yes, Act::Menu};
    k.title = title;
    return k;
}
Key titled_dialog(K key, const wchar_t* caption, const wchar_t* title) {
    Key k{key, caption, On::Yes, Act::Dialog};
    k.title = title;
    return k;
}
// A key of a pair (soft keys): its picture, and the pair's caption while one of the two is on.
Key pair_key(K key, const wchar_t* caption, On state) {
    Key k{key, caption, state};
    k.pair = true;
    return k;
}

// One state of one screen in one layout: the keys it must show.
struct KeyRow {
    const char* screen;
    const char* state;
    KeyLayout layout;
    std::vector<Key> keys;
};

constexpr KeyLayout kSoft = KeyLayout::SoftKeys;
constexpr KeyLayout kSide = KeyLayout::SideButtons;

// --- Reaching the states ----------------------------------------------------------------

bool busy() {
    Screen* screen = ProgramWalker::TopScreen();
    return screen != nullptr && screen->IsBusy();
}

void wait_idle_with(ProgramWalker& w, const std::wstring& caption) {
    ASSERT_NE(test::wait_shown_key(w, caption), 0u);
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty() && !busy(); },
                          "the module idle"));
}

void start_run(ProgramWalker& w) {
    ASSERT_TRUE(test::press_shown(w, L"START"));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty() && busy(); },
                          "the run"));
    ASSERT_NE(test::wait_shown_key(w, L"STOP"), 0u);
}

// A box the end of a run shows (the motor-current analysis: a speed the record found
// unstable) answered by its OK.
void answer_end_boxes(ProgramWalker& w) {
    ASSERT_TRUE(w.Settle());
    for (int i = 0; i < 2 && w.View().dialog == "widgets::CMsgDlg"; ++i)
        ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.Settle());
}

void stop_run(ProgramWalker& w) {
    ASSERT_TRUE(test::press_shown(w, L"STOP"));
    ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return !busy(); }, "the run stopped"));
    ASSERT_NO_FATAL_FAILURE(answer_end_boxes(w));
}

void open_module(ProgramWalker& w, int module, const char* screenClass) {
    ASSERT_TRUE(test::open_from_launcher(w, module));
    ASSERT_TRUE(w.WaitForScreen(screenClass));
}

// The key shown with the caption opens a pop-up menu.
void open_menu(ProgramWalker& w, const std::wstring& caption) {
    ASSERT_TRUE(test::press_shown(w, caption));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.popup.empty(); }, "the menu"));
}

void close_menu(ProgramWalker& w) {
    ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.popup.empty(); }, "the menu closed"));
}

// The open menu's row with the text chosen: DOWN until it is the selected row, then ENTER.
void choose_menu_row(ProgramWalker& w, const std::wstring& text) {
    auto selected = [&w] {
        std::wstring row;
        w.OnUi([&row] {
            Screen* s = ProgramWalker::TopScreen();
            MyListBox* menu = s != nullptr ? s->PopupList() : nullptr;
            if (menu != nullptr && menu->CurrentIndex() < menu->Count())
                row = menu->GetRow(menu->CurrentIndex())->label;
        });
        return row;
    };
    for (int i = 0; i < 16 && selected() != text; ++i) {
        ASSERT_TRUE(w.Key(ui::VK_DOWN));
    }
    ASSERT_EQ(selected(), text) << w.View().Describe();
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.Settle());
}

// The tools menu (the classic layout's "Global", the soft keys' "MENU"), its row beginning
// with `row` and, in the list that opens, the row beginning with `choice`.
void choose_tool(ProgramWalker& w, const std::wstring& row, const std::wstring& choice) {
    auto selected = [&w] {
        std::wstring text;
        const ProgramView v = w.View();
        w.OnUi([&text] {
            Screen* s = ProgramWalker::TopScreen();
            MyListBox* list = s == nullptr                ? nullptr
                              : s->PopupList() != nullptr ? s->PopupList()
                                                          : s->SecondList();
            if (list != nullptr && list->CurrentIndex() < list->Count())
                text = list->GetSelectedText();
        });
        if (text.empty() && v.menuSelected >= 0)
            text = v.menu[size_t(v.menuSelected)];
        return text;
    };
    auto choose = [&w, &selected](const std::wstring& prefix) {
        for (int i = 0; i < 24 && selected().rfind(prefix, 0) != 0; ++i)
            ASSERT_TRUE(w.Key(ui::VK_DOWN));
        ASSERT_EQ(selected().rfind(prefix, 0), 0u) << w.View().Describe();
        ASSERT_TRUE(w.Key(ui::VK_RETURN));
        ASSERT_TRUE(w.Settle());
    };
    ASSERT_TRUE(test::press_shown(w, w.Layout() == kSide ? L"Global" : L"MENU"));
    ASSERT_NO_FATAL_FAILURE(choose(row));
    ASSERT_NO_FATAL_FAILURE(choose(choice));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty() && v.popup.empty(); },
                          "the tool done"));
}

// A record "rec1" in the recorder's folder, to play as the signal source.
void with_a_record(const std::filesystem::path& work) {
    test::RecordShape shape;
    shape.rate = 4096;
    shape.frames = 24;
    ASSERT_TRUE(test::make_record(work / "data/KT7recorder", "rec1", shape));
}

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

// Every dialog the module opens with closed by ESC (at most n).
void escape_dialogs(ProgramWalker& w, int n) {
    for (int i = 0; i < n && !w.View().dialog.empty(); ++i)
        ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty(); },
                          "no dialog left"));
}

// The project "Demo" of the work directory copied into the mode's folder.
void copy_demo_project(const std::filesystem::path& work, const char* folder) {
    const std::filesystem::path to = work / "data" / folder / "Demo";
    std::filesystem::create_directories(to);
    for (const char* file : {"script", "info"})
        std::filesystem::copy_file(work / "data/KT7analyser/Demo" / file, to / file);
}

// The one project of a module's list opened with ENTER.
void open_demo(ProgramWalker& w) {
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.list.empty(); }, "the list"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.title == L"Demo"; },
                          "the project Demo"));
    ASSERT_TRUE(w.Settle());
}

// A module's first project through its list's menu ("New", the proposed name), opened with
// ENTER; the dialogs a new project opens with closed by the key that shows `close` (ESC
// without one).
void new_listed_project(ProgramWalker& w, const std::wstring& close, int dialogs) {
    ASSERT_TRUE(w.Key(ui::vk_f(5)));
    const ProgramView v = w.View();
    ASSERT_FALSE(v.popup.empty()) << v.Describe();
    ASSERT_EQ(v.popup[0], L"New") << v.Describe();
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.WaitForDialog("widgets::CTextEditDlg"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& pv) { return pv.list.size() == 1; },
                          "the new project listed"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    for (int i = 0; i < dialogs && !w.View().dialog.empty(); ++i)
        ASSERT_TRUE(close.empty() ? w.Key(ui::VK_ESCAPE) : test::press_shown(w, close));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& pv) { return pv.dialog.empty(); },
                          "the project open"));
}

// Project P of the deflection shape as the list's New makes it, the only project of its
// list: no model, and none on the disc to import.
void zep_project_without_model(const std::filesystem::path& work) {
    test::without_demo_disc(work);
    const std::filesystem::path root = work / "data" / "KT7zep";
    std::filesystem::create_directories(root);
    zep::Manager manager(test::wide(root), L"KT7zep");
    ASSERT_EQ(manager.Create(L"P"), r6600::NoError);
}

// The same project with a model of one direction and nothing measured.
void modelled_zep_project(const std::filesystem::path& work) {
    ASSERT_NO_FATAL_FAILURE(zep_project_without_model(work));
    test::write_bytes(work / "data" / "KT7zep" / "P" / "mesh", R"({"dirs": [{"id": 2}]})");
}

// The module opened, its one project opened from the list and its boxes closed.
void open_zep_project(ProgramWalker& w) {
    ASSERT_NO_FATAL_FAILURE(open_module(w, 12, "ScreenModulZEP"));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 1; },
                          "the project listed"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_NO_FATAL_FAILURE(escape_dialogs(w, 3));
}

// A list's first project made through its menu and opened: the waveform animation's set-up
// takes the model offered, the advanced balancer's its settings and units as they are.
void new_wav_project(ProgramWalker& w) {
    ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Project"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));  // "New"
    ASSERT_TRUE(w.WaitForDialog("widgets::CTextEditDlg"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 1; }, "the project listed"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.WaitForDialog("WavAnimationDialog"));
    ASSERT_TRUE(w.Keys({ui::VK_RETURN, ui::VK_RETURN}));
    ASSERT_TRUE(test::press_shown(w, L"Save"));
    ASSERT_NO_FATAL_FAILURE(wait_idle_with(w, L"START"));
}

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

// One state of a walk: how it is reached from the state before.
struct Step {
    const char* state;
    std::function<void(ProgramWalker&)> reach;
    // The layouts the state is in; empty: every layout of the walk.
    std::vector<KeyLayout> layouts{};
    // For a state that ends by itself (a run that stops when its data are in): whether it
    // still holds, read at the moment the keys are (UI thread). When it no longer did, the
    // state is reached again (three times at most).
    std::function<bool()> holds{};
};

bool in_layout(const Step& step, KeyLayout layout) {
    return step.layouts.empty() ||
           std::find(step.layouts.begin(), step.layouts.end(), layout) != step.layouts.end();
}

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
// its states in order.
struct Walk {
    const char* screen;
    std::wstring open;
    std::function<void(const std::filesystem::path&)> prepare;
    std::vector<KeyLayout> layouts;
    std::vector<Step> steps;
};

const std::vector<KeyLayout> kBoth = test::kBothLayouts;
const std::vector<KeyLayout> kSoftOnly{kSoft};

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

std::function<void(const std::filesystem::path&)> demo_in(const char* folder) {
    return [folder](const std::filesystem::path& work) {
        test::without_demo_disc(work);
        copy_demo_project(work, folder);
    };
}

// The listening and single-run modules: idle on their screen, then a run, then idle again.
// Where the soft-key layout starts and stops by a key without a caption (ENTER and ESC),
// softStart and softStop name them.
std::vector<Step> run_steps(std::function<void(ProgramWalker&)> reach,
                            std::function<void(ProgramWalker&)> answerStart = {},
                            uint32_t softStart = 0, uint32_t softStop = 0) {
    return {
        {"idle", std::move(reach)},
        {"busy",
         [answerStart, softStart](ProgramWalker& w) {
             if (softStart != 0 && w.Layout() == kSoft) {
                 ASSERT_TRUE(w.View().KeyEnabled(softStart)) << w.View().Describe();
                 ASSERT_TRUE(w.Key(softStart));
                 ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return busy(); }, "the run"));
             } else if (answerStart) {
                 ASSERT_TRUE(test::press_shown(w, L"START"));
                 ASSERT_NO_FATAL_FAILURE(answerStart(w));
                 ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty() && busy(); },
                                       "the run"));
                 ASSERT_NE(test::wait_shown_key(w, L"STOP"), 0u);
             } else {
                 ASSERT_NO_FATAL_FAILURE(start_run(w));
             }
         }},
        {"stopped",
         [softStop](ProgramWalker& w) {
             if (softStop != 0 && w.Layout() == kSoft) {
                 ASSERT_TRUE(w.View().KeyEnabled(softStop)) << w.View().Describe();
                 ASSERT_TRUE(w.Key(softStop));
                 ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return !busy(); }, "the run stopped"));
                 ASSERT_NO_FATAL_FAILURE(answer_end_boxes(w));
             } else {
                 ASSERT_NO_FATAL_FAILURE(stop_run(w));
             }
         }},
    };
}

const std::vector<Walk>& walks() {
    static const std::vector<Walk> all{
        {"Launcher", L"", {}, kBoth,
         {{"idle", [](ProgramWalker& w) { ASSERT_TRUE(w.WaitForScreen("ScreenLauncher")); }},
          {"sensors menu",
           [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Sensors")); },
           {kSide}}}},
        {"Analyser", L"", {}, kBoth, analyser_steps(1, L"Set", false)},
        {"Runup", L"", demo_in("KT7runup"), kBoth, analyser_steps(3, L"Set", true)},
        {"Octave", L"", demo_in("KT7octave"), kBoth, analyser_steps(9, L"Set", false)},
        {"Route", L"route", demo_in("KT7route"), kBoth, analyser_steps(2, L"Route", false)},
        {"Stethoscope", L"stethoscope", {}, kBoth,
         [] {
             std::vector<Step> steps = run_steps([](ProgramWalker& w) {
                 ASSERT_TRUE(w.WaitForScreen("ScreenModulStethoscope"));
                 ASSERT_NO_FATAL_FAILURE(wait_idle_with(w, L"START"));
             });
             steps.push_back({"volume page",
                              [](ProgramWalker& w) {
                                  ASSERT_TRUE(test::press_shown(w, L"Volume"));
                                  ASSERT_NE(test::wait_shown_key(w, L"Mute"), 0u);
                              },
                              {kSoft}});
             steps.push_back({"volume page left",
                              [](ProgramWalker& w) {
                                  ASSERT_TRUE(w.Key(ui::VK_BACK));
                                  ASSERT_NE(test::wait_shown_key(w, L"Volume"), 0u);
                              },
                              {kSoft}});
             return steps;
         }()},
        // In stereo the side key is on, also while listening, and under the Global menu.
        {"StethoscopeStereo", L"stethoscope",
         [](const std::filesystem::path& work) {
             platform::write_ini_string(L"STETHOSCOPE", L"stereo", L"1",
                                        test::wide(work / "data/KT7.cfg"));
         },
         kBoth,
         [] {
             std::vector<Step> steps = run_steps([](ProgramWalker& w) {
                 ASSERT_TRUE(w.WaitForScreen("ScreenModulStethoscope"));
                 ASSERT_NO_FATAL_FAILURE(wait_idle_with(w, L"START"));
             });
             steps.push_back({"menu",
                              [](ProgramWalker& w) {
                                  ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Global"));
                              },
                              {kSide}});
             return steps;
         }()},
        {"Ultrasound", L"ultrasound", {}, kBoth,
         run_steps([](ProgramWalker& w) {
             ASSERT_TRUE(w.WaitForDialog("widgets::CMsgDlg"));  // the sensor in use
             ASSERT_TRUE(w.Key(ui::VK_RETURN));
             ASSERT_TRUE(w.WaitForScreen("ScreenModulUltrasound"));
             ASSERT_NO_FATAL_FAILURE(wait_idle_with(w, L"START"));
         })},
        {"Mca", L"mcsa", {}, kBoth,
         run_steps(
             [](ProgramWalker& w) {
                 ASSERT_TRUE(w.WaitForDialog("widgets::CMsgDlg"));  // the sensors in use
                 ASSERT_TRUE(w.Key(ui::VK_RETURN));
                 ASSERT_TRUE(w.WaitForDialog("CGraphDialog"));  // the settings, as they are
                 ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
                 ASSERT_NO_FATAL_FAILURE(wait_idle_with(w, L"START"));
             },
             [](ProgramWalker& w) {
                 // Busy once the run proper measures (the speed step before it is a run
                 // too). Its one reading ends by itself about a second later, so the run is
                 // paused (SPACE) to hold the state while its keys are read; STOP ends it.
                 test::answer_mca_speed_step(
                     w,
                     [](const ProgramView&) {
                         auto* module = dynamic_cast<ScreenModul*>(ProgramWalker::TopScreen());
                         return module != nullptr && module->IsBusy() &&
                                !module->IsAcquiringSpeed();
                     },
                     "the run proper");
                 ASSERT_TRUE(w.Key(ui::VK_SPACE));
             })},
        {"Tevra", L"tevra", {}, kBoth,
         run_steps(
             [](ProgramWalker& w) {
                 ASSERT_TRUE(w.WaitForDialog("MeasParamsDlg"));
                 ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
                 ASSERT_NO_FATAL_FAILURE(wait_idle_with(w, L"START"));
             },
             [](ProgramWalker& w) {
                 ASSERT_TRUE(w.WaitForDialog("widgets::DlgSelectSpeed"));
                 ASSERT_TRUE(w.Key(ui::VK_RETURN));  // the speed found
             })},
        // The fault-source expert opened with a record as the signal source: its record strip
        // beside the panel.
        {"TevraRecord", L"", with_a_record, kBoth,
         {{"idle",
           [](ProgramWalker& w) {
               ASSERT_TRUE(w.WaitForScreen("ScreenLauncher"));
               ASSERT_NO_FATAL_FAILURE(choose_tool(w, L"Signal Source", L"rec1"));
               ASSERT_NO_FATAL_FAILURE(open_module(w, 8, "ScreenModulTevra"));
               ASSERT_TRUE(w.WaitForDialog("MeasParamsDlg"));
               ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
               ASSERT_NE(test::wait_shown_key(w, L"Record"), 0u);
           }},
          {"strip",
           [](ProgramWalker& w) {
               ASSERT_TRUE(test::press_shown(w, L"Record"));
               ASSERT_TRUE(w.Settle());
           }}}},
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
        {"Pomur", L"pomur", {}, kBoth,
         [] {
             std::vector<Step> steps = run_steps([](ProgramWalker& w) {
                 ASSERT_TRUE(w.WaitForScreen("ScreenModulPomur"));
                 ASSERT_NO_FATAL_FAILURE(escape_dialogs(w, 3));
                 ASSERT_NO_FATAL_FAILURE(wait_idle_with(w, L"START"));
             });
             // The sensors' menu over the panel (the classic layout's F6).
             steps.push_back({"sensors menu",
                              [](ProgramWalker& w) {
                                  ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Sensors"));
                              },
                              {kSide}});
             return steps;
         }()},
        {"Calibration", L"calib", {}, kBoth,
         run_steps([](ProgramWalker& w) {
             ASSERT_TRUE(w.WaitForDialog("CalibDialog"));
             ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
             ASSERT_TRUE(w.WaitForScreen("ScreenModulCalib"));
             ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty(); },
                                   "the settings closed"));
             ASSERT_TRUE(w.Settle());
         },
                   {}, ui::VK_RETURN, ui::VK_ESCAPE)},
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
        {"SelfTest", L"tests", {}, kBoth,
         {{"idle",
           [](ProgramWalker& w) {
               ASSERT_TRUE(w.WaitForScreen("ScreenModulTests"));
               ASSERT_NO_FATAL_FAILURE(wait_idle_with(w, L"START"));
           }},
          {"running", start_run},
          {"second page",
           [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(stop_run(w));
               ASSERT_TRUE(test::press_shown(w, L"NEXT"));
               ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.StatusHas(L"Test 2 / "); },
                                     "the second page"));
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
        {"Zep", L"", test::without_demo_disc, kBoth,
         {{"list",
           [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(open_module(w, 12, "ScreenModulZEP")); }},
          {"list menu", [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Project")); }}}},
        {"ZepProject", L"", modelled_zep_project, kBoth,
         {{"idle",
           [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(open_zep_project(w));
               ASSERT_TRUE(w.WaitFor(
                   [](const ProgramView& v) { return v.title == L"P" && v.KeyEnabled(ui::VK_RETURN); },
                   "the project open"));
           }},
          // The classic layout's arrow modes, one TAB each: zoom, then (three more) the blink
          // and hide toggles on UP and DOWN.
          {"arrow mode zoom", [](ProgramWalker& w) { ASSERT_TRUE(test::press_shown(w, L"Arrow\nMode")); },
           {kSide}},
          {"arrow mode toggles",
           [](ProgramWalker& w) {
               for (int i = 0; i < 3; ++i)
                   ASSERT_TRUE(test::press_shown(w, L"Arrow\nMode"));
           },
           {kSide}},
          // One TAB more from the toggles: the points again, UP and DOWN with their arrows.
          {"arrow mode points again",
           [](ProgramWalker& w) { ASSERT_TRUE(test::press_shown(w, L"Arrow\nMode")); }, {kSide}},
          {"sensors menu", [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Sensors")); },
           {kSide}},
          // The soft keys' second page: the view's zoom, move and rotate pairs.
          {"view page", [](ProgramWalker& w) { ASSERT_TRUE(test::press_shown(w, L"Zoom")); }, {kSoft}},
          {"view page left",
           [](ProgramWalker& w) {
               ASSERT_TRUE(w.Key(ui::VK_BACK));
               ASSERT_NE(test::wait_shown_key(w, L"Zoom"), 0u);
           },
           {kSoft}},
          // The graph page taking the keys (the third layout: "View" twice), then a run
          // measured there.
          {"graph",
           [](ProgramWalker& w) {
               if (!w.View().popup.empty()) {  // the sensors menu of the classic layout
                   ASSERT_NO_FATAL_FAILURE(close_menu(w));
               }
               for (int i = 0; i < 2; ++i)
                   ASSERT_TRUE(test::press_shown(w, L"View"));
               ASSERT_TRUE(w.WaitFor(
                   [](const ProgramView&) {
                       auto* zep = dynamic_cast<ScreenModulZEP*>(ProgramWalker::TopScreen());
                       return zep != nullptr && zep->IsGraphActive();
                   },
                   "the graph page taking the keys"));
           }},
          {"graph measuring", [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(start_run(w)); }, {},
           busy}}},
        {"ZepNoModel", L"", zep_project_without_model, kBoth,
         {{"no model",
           [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(open_zep_project(w));
               ASSERT_TRUE(w.WaitFor(
                   [](const ProgramView& v) { return v.title == L"P" && v.StatusHas(L"No model"); },
                   "the project open without a model"));
           }}}},
        {"WavAnimation", L"wav animation", {}, kBoth,
         {{"list", [](ProgramWalker& w) { ASSERT_TRUE(w.WaitForScreen("ScreenModulWavAnimation")); }},
          {"list menu", [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Project")); }},
          {"project",
           [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(close_menu(w));
               ASSERT_NO_FATAL_FAILURE(new_wav_project(w));
           }},
          {"menu", [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Project")); }},
          {"busy",
           [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(close_menu(w));
               ASSERT_NO_FATAL_FAILURE(start_run(w));
           }},
          {"stopped", stop_run},
          // Its animation view: the view's keys, the animation started and stopped by its key.
          {"animation view",
           [](ProgramWalker& w) {
               ASSERT_TRUE(test::press_shown(w, L"View"));
               ASSERT_NE(test::wait_shown_key(w, L"Start\nAnimation"), 0u);
           },
           {kSoft}}}},
        {"AdvancedBalancer", L"", {}, kSoftOnly, adv_balancer_steps(true)},
        // The side-button layout's launcher has no icon of the advanced balancer: there the
        // program starts in it.
        {"AdvancedBalancer", L"advanced balancer", {}, {kSide}, adv_balancer_steps(false)},
    };
    return all;
}

// --- The table -------------------------------------------------------------------------

// The bottom rows of the measurement modules that show one panel (soft keys F8 to F11).
// The settings dialog shows its title (the caption on one line) in the message bar.
std::vector<Key> panel_bottom(const wchar_t* settings, bool idle, const wchar_t* title = nullptr) {
    if (idle)
        return {off(F8), titled_dialog(F10, settings, title), on(F11, L"MENU", Act::Dialog)};
    return {off(F8), off(F9), off(F10), off(F11)};
}

std::vector<Key> join(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A project list's soft keys: the list's menu on F8, MENU on F11, the list's ENTER.
// The analyser's, recorder's, balancer's and deflection shape's lists have it on F5, the
// project lists of the advanced balancer and the waveform animation on F8.
// The menu's title of the lists with their menu key on F5: kPreviewAndListStates.
std::vector<Key> soft_list(const wchar_t* menu, bool rows, K menuKey = F5) {
    Key menuOn = on(menuKey, menu, Act::Menu, L"New");
    if (menuKey == F8)
        menuOn.title = menu;
    std::vector<Key> keys{menuOn, on(F11, L"MENU", Act::Dialog)};
    keys.push_back(rows ? on(ENTER, nullptr) : off(ENTER));
    return keys;
}

// The side buttons of a project list's bottom row (F5 to F9).
std::vector<Key> side_list(const wchar_t* menu, const wchar_t* f7 = nullptr) {
    std::vector<Key> keys{on(F5, menu, Act::Menu, L"New"), on(F6, L"Sensors", Act::Menu),
                          on(F8, L"Global", Act::Menu), on(F9, L"Main\nScreen")};
    keys.push_back(f7 != nullptr ? on(F7, f7) : off(F7));
    return keys;
}

// A pop-up menu's keys: in the soft-key layout its ENTER, ESC and arrows; in the classic
// layout the standard buttons of a menu (ENTER "OK", ESC "Cancel", UP and DOWN on; LEFT,
// RIGHT, F10, TAB, F2 and F3 off).
std::vector<Key> soft_menu() {
    return {on(ENTER, nullptr), on(ESC, nullptr), off(LEFT), off(RIGHT),
            off(F2),           off(F3),           off(F4),   off(F5)};
}
std::vector<Key> side_menu() {
    return {on(ENTER, L"OK"), on(ESC, L"Cancel"), on(UP, nullptr), on(DOWN, nullptr),
            off(LEFT),        off(RIGHT),         off(F10),        off(TAB),
            off(F2),          off(F3)};
}

// The analyser and its modes. In the soft-key layout the list shows its menu key ("Set") on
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

std::vector<KeyRow> key_states() {
    std::vector<KeyRow> rows{
        // The launcher: the arrows move the focus between the icons, ENTER opens one;
        // soft keys: MENU on F11, ESC off; side buttons: ENTER "OK", ESC off, "Sensors",
        // "Global", "Exit", F7 and F2 off.
        {"Launcher", "idle", kSoft,
         {on(ENTER, nullptr), on(RIGHT, nullptr, Act::Moves), on(LEFT, nullptr, Act::Moves),
          off(ESC), on(F11, L"MENU", Act::Dialog)}},
        {"Launcher", "idle", kSide,
         {on(ENTER, L"OK"), on(RIGHT, kPicture, Act::Moves), on(LEFT, kPicture, Act::Moves),
          on(DOWN, kPicture, Act::Moves), on(UP, kPicture, Act::Moves), off(F10), off(TAB),
          on(F5, L""),
          off(ESC), off(F2), off(F7), on(F6, L"Sensors", Act::Menu),
          on(F8, L"Global", Act::Menu), on(F9, L"Exit")}},
        // The sensors menu open over it: its rows take the arrows, ENTER "OK" and ESC
        // "Cancel"; the launcher's own paging and remote keys are off.
        {"Launcher", "sensors menu", kSide,
         {on(ENTER, L"OK"), on(ESC, L"Cancel"), on(UP, kPicture), on(DOWN, kPicture),
          off(LEFT), off(RIGHT), off(F10), off(TAB), off(F2), off(F3), on(F6, L"Sensors"),
          on(F9, L"Exit")}},

        // The stethoscope: START on F2 and ENTER, the loudness on UP and DOWN (LEFT and RIGHT
        // in the classic layout, UP its mute), the channels on F3 to F6 (F10, TAB, ESC, F2),
        // the side of the stereo output on F8 (F5), its settings on F10 (F7).
        {"Stethoscope", "idle", kSoft,
         {on(F2, L"START"), on(F3, L"AC 1"), on(F7, L"Volume"), on(ENTER, nullptr),
          on(UP, nullptr), on(DOWN, nullptr), off(LEFT), off(RIGHT), on(ESC, nullptr),
          titled_dialog(F10, L"Playback\nSettings", L"Playback Settings"),
          on(F11, L"MENU", Act::Dialog)}},
        {"Stethoscope", "idle", kSide,
         {on(ENTER, L"START"), on(F10, L"AC 1"), on(F6, L"L2"),
          on(F7, L"Playback\nSettings", Act::Dialog, L"Playback Settings"),
          on(F8, L"Global", Act::Menu), on(F9, L"Main\nScreen"), on(LEFT, nullptr),
          on(RIGHT, nullptr), off(DOWN), on(UP, L"Mute", Act::Toggles, L"Unmute"), off(F3)}},
        {"Stethoscope", "busy", kSoft,
         {on(F2, L"STOP"), off(ENTER), on(ESC, nullptr),
          titled_dialog(F10, L"Playback\nSettings", L"Playback Settings"), off(F11),
          off(F9)}},
        {"Stethoscope", "busy", kSide,
         {on(ENTER, L"STOP"), off(F6),
          on(F7, L"Playback\nSettings", Act::Dialog, L"Playback Settings"), off(F8), off(F9)}},
        // Its volume page: the mute on F8, F10 and F11 empty, BACK to the first page.
        {"Stethoscope", "volume page", kSoft,
         {on(F8, L"Mute", Act::Toggles, L"Unmute"), off(F10), off(F11), on(BACK, nullptr), on(ENTER, nullptr)}},
        {"Stethoscope", "volume page left", kSoft,
         {on(F2, L"START"), on(F7, L"Volume"), on(F10, L"Playback\nSettings"), off(BACK)}},
        {"Stethoscope", "stopped", kSoft, {on(F2, L"START"), on(ENTER, nullptr), on(F11, L"MENU")}},
        {"Stethoscope", "stopped", kSide, {on(ENTER, L"START"), on(F9, L"Main\nScreen")}},

        {"StethoscopeStereo", "idle", kSoft,
         {on(F8, L"Left /\nRight", Act::Moves), on(F10, L"Playback\nSettings")}},
        {"StethoscopeStereo", "idle", kSide,
         {on(F5, L"Left /\nRight", Act::Moves), on(F7, L"Playback\nSettings")}},
        {"StethoscopeStereo", "busy", kSoft,
         {on(F2, L"STOP"), on(F8, L"Left /\nRight"), on(F10, L"Playback\nSettings")}},
        {"StethoscopeStereo", "busy", kSide,
         {on(ENTER, L"STOP"), on(F5, L"Left /\nRight"), off(F6),
          on(F7, L"Playback\nSettings"), off(F8), off(F9)}},
        {"StethoscopeStereo", "menu", kSide,
         join(side_menu(), {on(F5, L"Left /\nRight"), on(F6, L"L2"),
                            on(F7, L"Playback\nSettings"), on(F8, L"Global")})},

        // The ultrasound: START on F2 and ENTER, its settings on F10 (F7), the mute on F8 (UP).
        {"Ultrasound", "idle", kSoft,
         {on(F2, L"START"), on(ENTER, nullptr), off(UP), off(DOWN), off(LEFT), off(RIGHT),
          on(ESC, nullptr), on(F8, L"Mute", Act::Toggles, L"Unmute"),
          titled_dialog(F10, L"Ultrasound\nSettings", L"Ultrasound Settings"),
          on(F11, L"MENU", Act::Dialog)}},
        {"Ultrasound", "idle", kSide,
         {on(ENTER, L"START"), on(ESC, L"Main\nScreen"), off(F5), on(F6, L"L2"),
          on(F7, L"Ultrasound\nSettings", Act::Dialog, L"Ultrasound Settings"),
          on(F8, L"Global", Act::Menu), on(F9, L"Main\nScreen"), off(TAB), off(DOWN),
          on(UP, L"Mute", Act::Toggles, L"Unmute"), off(F3)}},
        {"Ultrasound", "busy", kSoft,
         {on(F2, L"STOP"), on(F3, L"Auto\nScale"), off(ENTER), off(F10), off(F11)}},
        {"Ultrasound", "busy", kSide,
         {on(ENTER, L"STOP"), on(F2, L"Auto\nScale"), off(ESC), off(F5), off(F6), off(F7),
          off(F8), off(F9)}},
        {"Ultrasound", "stopped", kSoft, {on(F2, L"START"), either(F3, L"Auto\nScale"), on(ENTER, nullptr)}},
        {"Ultrasound", "stopped", kSide, {on(ENTER, L"START"), on(ESC, L"Main\nScreen")}},

        // The motor-current analysis: START on F2 and ENTER, the views on F3, F4 and F5, the
        // cursor on F7, its settings on F10 (F7 of the classic layout).
        {"Mca", "idle", kSoft,
         join({on(F2, L"START"), on(F4, L"Power Quality", Act::Moves), on(F3, L"Rotor", Act::Moves),
               either(F5, L"Ecc."), off(F6), on(F7, L"Cursor"), on(ENTER, nullptr), off(UP),
               off(DOWN), on(ESC, nullptr)},
              panel_bottom(L"MCSA\nSettings", true, L"MCSA Settings"))},
        {"Mca", "idle", kSide,
         {on(ENTER, L"START"), on(ESC, L"Main\nScreen"), off(F5), on(F6, L"Sensors", Act::Menu),
          on(F7, L"MCSA\nSettings", Act::Dialog), on(F8, L"Global", Act::Menu),
          on(F9, L"Main\nScreen"), on(TAB, L"Power Quality", Act::Moves),
          on(F10, L"Rotor", Act::Moves), either(F2, L"Ecc."), off(F3), off(RIGHT),
          off(LEFT), off(DOWN), off(UP)}},
        {"Mca", "busy", kSoft, join({on(F2, L"STOP"), off(ENTER)}, panel_bottom(nullptr, false))},
        {"Mca", "busy", kSide,
         {on(ESC, L"STOP"), off(ENTER), off(F5), off(F6), off(F7), off(F8), off(F9)}},
        {"Mca", "stopped", kSoft, join({on(F2, L"START"), on(ENTER, nullptr)}, panel_bottom(L"MCSA\nSettings", true, L"MCSA Settings"))},
        {"Mca", "stopped", kSide, {on(ENTER, L"START"), on(ESC, L"Main\nScreen"), on(F9, L"Main\nScreen")}},

        // The fault-source expert: START on F2 and ENTER, F3 to F7 and the arrows off, its
        // settings on F10 (F7).
        {"Tevra", "idle", kSoft,
         join({on(F2, L"START"), off(F3), off(F4), off(F5), off(F6), off(F7), on(ENTER, nullptr),
               off(UP), off(DOWN), off(LEFT), off(RIGHT), on(ESC, nullptr)},
              panel_bottom(L"TEVRA\nSettings", true, L"TEVRA Settings"))},
        {"Tevra", "idle", kSide,
         {on(ENTER, L"START"), on(ESC, L"Main\nScreen"), off(F5), on(F6, L"Sensors", Act::Menu),
          on(F7, L"TEVRA\nSettings", Act::Dialog), on(F8, L"Global", Act::Menu),
          on(F9, L"Main\nScreen"), off(F10), off(TAB), off(F2)}},
        {"Tevra", "busy", kSoft, join({on(F2, L"STOP"), off(ENTER)}, panel_bottom(nullptr, false))},
        {"Tevra", "busy", kSide,
         {on(ESC, L"STOP"), off(ENTER), off(F5), off(F6), off(F7), off(F8), off(F9)}},
        {"Tevra", "stopped", kSoft, join({on(F2, L"START")}, panel_bottom(L"TEVRA\nSettings", true, L"TEVRA Settings"))},
        {"Tevra", "stopped", kSide, {on(ENTER, L"START"), on(ESC, L"Main\nScreen")}},

        // Playing a record: "Record" (F2; F3 of the classic layout) takes the keys to the
        // record strip; START stays on ENTER.
        {"TevraRecord", "idle", kSoft,
         join({on(F2, L"Record"), on(ENTER, nullptr), on(ESC, nullptr)},
              panel_bottom(L"TEVRA\nSettings", true, L"TEVRA Settings"))},
        {"TevraRecord", "idle", kSide,
         {on(F3, L"Record"), on(ENTER, L"START"), on(ESC, L"Main\nScreen"), on(F9, L"Main\nScreen")}},
        // The record strip selected (F3): the strip's arrows, the module's keys beside them.
        {"TevraRecord", "strip", kSide,
         {on(F3, L"Record"), on(ENTER, L"START"), on(ESC, L"Main\nScreen"), off(F10), off(TAB),
          off(F2), on(F6, L"Sensors"), on(F7, L"TEVRA\nSettings"), on(F9, L"Main\nScreen")}},

        // The balancer playing a record: "Record" on F2 (F3) takes the keys to the record view.
        {"BalancerRecord", "idle", kSoft, {on(F2, L"Record"), on(ENTER, nullptr), on(ESC, nullptr)}},
        {"BalancerRecord", "idle", kSide,
         {on(F3, L"Record"), on(ENTER, L"START"), on(ESC, L"Close\nProject")}},

        // A route's point list: ENTER measures the selected point.
        {"RoutePoints", "points", kSoft, {on(ENTER, nullptr), on(F11, L"MENU")}},
        {"RoutePoints", "points", kSide, {on(ENTER, nullptr), on(F9, L"Close\nProject")}},
        // While a point measures the classic layout shows its stop on ESC.
        {"RoutePoints", "point measuring", kSide, {on(ESC, L"STOP"), off(F5), off(F7), off(F9)}},
        {"RoutePoints", "points after", kSoft, {on(ENTER, nullptr), on(F11, L"MENU")}},
        {"RoutePoints", "points after", kSide, {on(ENTER, nullptr), on(F9, L"Close\nProject")}},

        // The lubrication module: as the fault-source expert with its own settings key.
        {"Pomur", "idle", kSoft,
         join({on(F2, L"START"), off(F3), off(F4), off(F5), off(F6), off(F7), on(ENTER, nullptr),
               off(UP), off(DOWN), off(LEFT), off(RIGHT), on(ESC, nullptr)},
              panel_bottom(L"Pomur\nSettings", true, L"Pomur Settings"))},
        {"Pomur", "idle", kSide,
         {on(ENTER, L"START"), on(ESC, L"Main\nScreen"), off(F5), on(F6, L"Sensors", Act::Menu),
          on(F7, L"Pomur\nSettings", Act::Dialog), on(F8, L"Global", Act::Menu),
          on(F9, L"Main\nScreen"), off(F10), off(TAB), off(F2)}},
        {"Pomur", "busy", kSoft, join({on(F2, L"STOP"), off(ENTER)}, panel_bottom(nullptr, false))},
        {"Pomur", "busy", kSide,
         {on(ESC, L"STOP"), off(ENTER), off(F5), off(F6), off(F7), off(F8), off(F9)}},
        {"Pomur", "stopped", kSoft, join({on(F2, L"START")}, panel_bottom(L"Pomur\nSettings", true, L"Pomur Settings"))},
        {"Pomur", "stopped", kSide, {on(ENTER, L"START"), on(ESC, L"Main\nScreen")}},
        // A menu over the panel: the menu's buttons, the module's bottom row beside them (F5
        // off: the module has no menu there).
        {"Pomur", "sensors menu", kSide,
         join(side_menu(), {off(F5), on(F6, L"Sensors"), on(F7, L"Pomur\nSettings"),
                            on(F8, L"Global"), on(F9, L"Main\nScreen")})},

        // The calibration: ENTER starts, ESC stops (off while idle), the connection on F2 (F10
        // of the classic layout), its settings on F10 (F7); "Sensors" off.
        {"Calibration", "idle", kSoft,
         join({on(F2, L"Connect"), off(F4), off(F5), off(F6), off(F7), on(ENTER, nullptr),
               off(ESC), off(UP), off(DOWN), off(LEFT), off(RIGHT)},
              panel_bottom(L"Calibration\nSettings", true, L"Calibration Settings"))},
        {"Calibration", "idle", kSide,
         {on(ENTER, L"START"), on(F10, L"Connect"), off(ESC), off(F2), off(F3), off(RIGHT),
          off(LEFT), off(DOWN), off(UP), off(F5), off(F6),
          on(F7, L"Calibration\nSettings", Act::Dialog), on(F8, L"Global", Act::Menu),
          on(F9, L"Main\nScreen")}},
        // ENTER stays on while it runs: it stops the run too.
        {"Calibration", "busy", kSoft,
         join({on(F2, L"Connect"), off(F3), on(ENTER, nullptr), on(ESC, nullptr)},
              panel_bottom(nullptr, false))},
        {"Calibration", "busy", kSide,
         {on(ENTER, L"STOP"), on(F10, L"Connect"), off(TAB), off(ESC), off(F5), off(F6),
          off(F7), off(F8), off(F9)}},
        {"Calibration", "stopped", kSoft, {on(ENTER, nullptr), off(ESC), on(F11, L"MENU")}},
        {"Calibration", "stopped", kSide, {on(ENTER, L"START"), on(F9, L"Main\nScreen")}},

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

        // The self test's first page (the ICP supply of each input, and of all): its page
        // keys, START (ENTER), NEXT to the next page, PREV off on the first.
        {"SelfTest", "idle", kSoft,
         {on(F2, L"AC 1"), on(F3, L"AC 2"), on(F4, L"AC 3"), on(F5, L"AC 4"), on(F6, L"ALL"),
          on(F7, L"START"), off(F8), on(F9, L"NEXT"), on(F11, L"Main\nScreen"),
          on(ENTER, nullptr), off(ESC)}},
        {"SelfTest", "idle", kSide,
         {on(F10, L"AC 1"), on(TAB, L"AC 2"), on(ESC, L"AC 3"), on(F2, L"AC 4"), on(F3, L"ALL"),
          on(ENTER, L"START"), off(F5), on(F6, L"NEXT"), off(F7), off(F8),
          on(F9, L"Main\nScreen"), off(RIGHT), off(LEFT), off(DOWN), off(UP)}},
        {"SelfTest", "second page", kSoft,
         {on(F8, L"PREV"), on(F9, L"NEXT"), on(F7, L"START"), on(ENTER, nullptr)}},
        {"SelfTest", "second page", kSide,
         {on(F5, L"PREV"), on(F6, L"NEXT"), on(ENTER, L"START"), on(F9, L"Main\nScreen")}},
        // While a page runs: STOP (ENTER, and ESC of the soft keys); the pages and the way
        // out are off.
        {"SelfTest", "running", kSoft,
         {on(F7, L"STOP"), on(ENTER, nullptr), on(ESC, nullptr), off(F8, L"PREV"),
          off(F9, L"NEXT"), off(F10), off(F11)}},
        {"SelfTest", "running", kSide,
         {on(ENTER, L"STOP"), off(F5), off(F6), off(F7), off(F8), off(F9)}},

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
        // The deflection shape with a project open: ENTER measures, "View" on F8 (F5), its
        // settings on F10 (F7), ESC closes the project.
        {"ZepProject", "idle", kSoft,
         {on(F2, L"Fit"), on(F3, L"Start\nAnimation"),
          on(F4, L"Enter\nDirection"), on(F5, L"Blink\nOn", Act::Toggles, L"Blink\nOff"),
          on(F6, L"Hide\nOn", Act::Toggles, L"Hide\nOff"), on(F7, L"Zoom"), on(UP, nullptr),
          on(DOWN, nullptr), on(ENTER, nullptr), on(ESC, nullptr), on(F8, L"View"),
          titled_dialog(F10, L"ZEP\nSettings", L"ZEP Settings"), on(F11, L"MENU", Act::Dialog)}},
        {"ZepProject", "idle", kSide,
         {on(ENTER, L"START"), on(ESC, L"Close\nProject"), on(F10, L"Fit"),
          on(TAB, L"Arrow\nMode"), on(F2, L"Start\nAnimation"),
          on(F3, L"Enter\nDirection"),
          on(UP, kPicture), on(DOWN, kPicture), on(LEFT, kPicture), on(RIGHT, kPicture),
          on(F5, L"View"), on(F6, L"Sensors", Act::Menu), on(F7, L"ZEP\nSettings", Act::Dialog, L"ZEP Settings"),
          on(F8, L"Global", Act::Menu), on(F9, L"Close\nProject")}},

        {"ZepProject", "arrow mode zoom", kSide,
         {on(TAB, L"Arrow\nMode"), off(LEFT), off(RIGHT), on(UP, kPicture), on(DOWN, kPicture),
          on(ENTER, L"START")}},
        {"ZepProject", "arrow mode toggles", kSide,
         {on(TAB, L"Arrow\nMode"), off(LEFT), off(RIGHT),
          on(UP, L"Blink\nOn", Act::Toggles, L"Blink\nOff"),
          on(DOWN, L"Hide\nOn", Act::Toggles, L"Hide\nOff")}},
        {"ZepProject", "arrow mode points again", kSide,
         {on(UP, kPicture), on(DOWN, kPicture), on(LEFT, kPicture), on(RIGHT, kPicture)}},
        // A menu over the view: its standard buttons, the bottom row as on the view.
        {"ZepProject", "sensors menu", kSide,
         join(side_menu(), {on(F5, L"View"), on(F9, L"Close\nProject")})},
        {"ZepProject", "view page", kSoft,
         {pair_key(F2, L"Zoom", On::Yes), pair_key(F3, L"Zoom", On::Yes),
          pair_key(F4, L"Move", On::Yes), pair_key(F5, L"Move", On::Yes),
          pair_key(F6, L"Rotate", On::Yes), pair_key(F7, L"Rotate", On::Yes),
          pair_key(F8, L"Move", On::Yes), pair_key(F9, L"Move", On::Yes),
          pair_key(F10, L"Rotate", On::Yes), pair_key(F11, L"Rotate", On::Yes), on(BACK, nullptr)}},
        {"ZepProject", "view page left", kSoft, {on(F2, L"Fit"), on(F7, L"Zoom"), off(BACK)}},
        // The graph page holding the keys: its own (START on F2), the live result's 180° and
        // Save off while there is none (on ESC and F2 of the classic layout), the bottom row
        // as on the view.
        {"ZepProject", "graph", kSoft,
         {on(F2, L"START"), off(F5, L"180°\nOn"), off(F6, L"Save"), on(F8, L"View"),
          on(F10, L"ZEP\nSettings"), on(F11, L"MENU"), on(ENTER, nullptr), on(ESC, nullptr)}},
        {"ZepProject", "graph", kSide,
         {on(ENTER, L"START"), off(ESC), off(F2), on(F5, L"View"), on(F6, L"Sensors"),
          on(F7, L"ZEP\nSettings"), on(F8, L"Global"), on(F9, L"Close\nProject")}},
        // Measuring there: STOP (F2; ESC of the classic layout), "View" the bottom row's only
        // key.
        {"ZepProject", "graph measuring", kSoft,
         {on(F2, L"STOP"), on(ESC, nullptr), on(F8, L"View"), off(F9), off(F10), off(F11)}},
        {"ZepProject", "graph measuring", kSide,
         {off(ENTER), on(ESC, L"STOP"), on(F5, L"View"), off(F6), off(F7), off(F8), off(F9)}},

        // Without a model the view's keys are off (soft keys with their captions); ESC
        // closes the project, the bottom row stays.
        {"ZepNoModel", "no model", kSoft,
         {off(F2, L"Fit"), off(F3, L"Start\nAnimation"), off(F4, L"Enter\nDirection"),
          off(F5, L"Blink\nOn"), off(F6, L"Hide\nOn"), off(F7, L"Zoom"), off(ENTER), off(UP),
          off(DOWN), off(LEFT), off(RIGHT), on(ESC, nullptr), on(F8, L"View"),
          on(F10, L"ZEP\nSettings"), on(F11, L"MENU")}},
        {"ZepNoModel", "no model", kSide,
         {off(ENTER), on(ESC, L"Close\nProject"), off(F10), off(TAB), off(F2), off(F3), off(UP),
          off(DOWN), off(LEFT), off(RIGHT), on(F5, L"View"), on(F7, L"ZEP\nSettings"),
          on(F9, L"Close\nProject")}},

        // A waveform-animation project open: START on F2 (ENTER), the project's menu on F8
        // (F5), "View" on F10 (F7); ESC "Close" (STOP while it measures).
        {"WavAnimation", "project", kSoft,
         {on(F2, L"START"), on(F8, L"Project", Act::Menu), on(F10, L"View"),
          on(F11, L"MENU", Act::Dialog)}},
        {"WavAnimation", "project", kSide,
         {on(ENTER, L"START"), on(ESC, L"Close"), on(F5, L"Project", Act::Menu),
          on(F6, L"Sensors", Act::Menu), on(F7, L"View"), on(F8, L"Global", Act::Menu),
          on(F9, L"Close\nProject")}},
        {"WavAnimation", "menu", kSoft,
         join(soft_menu(), {on(F8, L"Project"), on(F10, L"View"), on(F11, L"MENU")})},
        {"WavAnimation", "menu", kSide, side_menu()},
        {"WavAnimation", "busy", kSoft, {on(F2, L"STOP"), off(F8), off(F10), off(F11)}},
        {"WavAnimation", "busy", kSide,
         {on(ESC, L"STOP"), off(ENTER), off(F5), off(F6), off(F7), off(F8), off(F9)}},
        {"WavAnimation", "stopped", kSoft, {on(F2, L"START"), on(F8, L"Project"), on(F11, L"MENU")}},
        {"WavAnimation", "stopped", kSide, {on(ENTER, L"START"), on(ESC, L"Close")}},
        {"WavAnimation", "animation view", kSoft,
         {on(F5, L"Start\nAnimation", Act::Toggles, L"Stop\nAnimation"), on(F8, L"Project"),
          on(F10, L"View"), on(F11, L"MENU")}},

        // The project lists of the deflection shape, the waveform animation and the advanced
        // balancer, and their menus.
        {"Zep", "list", kSoft, soft_list(L"Project", false)},
        {"Zep", "list", kSide, side_list(L"Project")},
        {"Zep", "list menu", kSoft, soft_menu()},
        {"Zep", "list menu", kSide, side_menu()},
        {"WavAnimation", "list", kSoft,
         join(soft_list(L"Project", false, F8), {off(F3, L"Find"), off(F4, L"Multi\noff")})},
        {"WavAnimation", "list", kSide, side_list(L"Project")},
        {"WavAnimation", "list menu", kSoft, soft_menu()},
        {"WavAnimation", "list menu", kSide, side_menu()},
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
    };
    // The titles of the set lists' menus: kPreviewAndListStates.
    for (const char* screen : {"Analyser", "Runup", "Octave", "Route"}) {
        const std::string name = screen;
        for (KeyRow& row : analyser_rows(screen, name == "Route" ? L"Route" : L"Set",
                                         name == "Analyser" || name == "Octave"))
            rows.push_back(std::move(row));
    }
    return rows;
}

// The recorder preview's and the lists' own keys, the titles of the list menus, the record
// strips and a point measured from the route's list.
std::vector<KeyRow> preview_and_list_states() {
    return {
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
        // The set lists' menus show their titles, the caption of the key that opened them.
        // The analyser's project list has check marks, the find key and the page keys (one
        // row: find and "Multi" off).
        {"Analyser", "list", kSoft,
         {titled_menu(F5, L"Set", L"Set"), on(F6, L"Page\nUp"), on(F7, L"Page\nDown"),
          off(F3, L"Find"), off(F4, L"Multi\noff")}},
        {"Runup", "list", kSoft, {titled_menu(F5, L"Set", L"Set")}},
        {"Octave", "list", kSoft, {titled_menu(F5, L"Set", L"Set")}},
        {"Route", "list", kSoft, {titled_menu(F5, L"Route", L"Route")}},
        {"Recorder", "list", kSoft, {titled_menu(F5, L"Project", L"Project")}},
        // The balancer's project list marks its rows (check-on-select); F8 is the list's, not
        // the module's menu.
        {"Balancer", "list", kSoft,
         {titled_menu(F5, L"Project", L"Project"), off(F4, L"Multi\noff"), off(F8, L"")}},
        {"Zep", "list", kSoft, {titled_menu(F5, L"Project", L"Project")}},
        // The record list's properties key: "Properties" on F2 (RIGHT of the classic layout)
        // opens the record read-only and shows its properties.
        {"Recorder", "list with a record", kSoft, {on(F2, L"Properties", Act::Dialog)}},
        {"Recorder", "list with a record", kSide, {on(RIGHT, L"Properties", Act::Dialog)}},
        // The analyser's project lists have their page keys, and in the classic layout their
        // own two buttons: "OK" opens, "Main\nScreen" leaves the module.
        {"Analyser", "list", kSide, {on(ENTER, L"OK"), on(ESC, L"Main\nScreen")}},
        {"Runup", "list", kSide, {on(ENTER, L"OK"), on(ESC, L"Main\nScreen")}},
        {"Octave", "list", kSide, {on(ENTER, L"OK"), on(ESC, L"Main\nScreen")}},
        {"Route", "list", kSide, {on(ENTER, L"OK"), on(ESC, L"Main\nScreen")}},
        // The record strip of the fault-source expert selected: the strip's keys (the cursor
        // pair browses it; the arrows have no graph to act on), the module's bottom keys
        // cleared, BACK the way back.
        {"TevraRecord", "strip", kSoft,
         {off(F10), off(F11), off(LEFT), off(RIGHT), on(F8, L"Mute", Act::Toggles, L"Unmute"),
          on(BACK, nullptr)}},
        // The balancer's record view: the strip's own keys (the cursor pair browses it), BACK
        // the way back; in the classic layout buttons F10, TAB, ESC and F2 off, F3 and ENTER
        // on.
        {"BalancerRecord", "record view", kSoft,
         {off(LEFT), off(RIGHT), on(F8, L"Mute", Act::Toggles, L"Unmute"), on(BACK, nullptr)}},
        {"BalancerRecord", "record view", kSide,
         {off(F10), off(TAB), off(ESC), off(F2), on(F3, nullptr), on(ENTER, nullptr)}},
        // A point measured from the route's list: its stop key on F2, START not offered, the
        // F8 to F11 row off.
        {"RoutePoints", "point measuring", kSoft,
         {on(F2, L"STOP"), off(F8), off(F9), off(F10), off(F11)}},
        // The balancer's project list leaves the module by its ESC, "Main\nScreen".
        {"Balancer", "list", kSide, {on(ESC, L"Main\nScreen")}},
    };
}

const std::vector<KeyRow> kKeyStates = key_states();
const std::vector<KeyRow> kPreviewAndListStates = preview_and_list_states();

const std::vector<KeyRow>& registered_rows() {
    static const std::vector<KeyRow> rows = [] {
        std::vector<KeyRow> all = kKeyStates;
        all.insert(all.end(), kPreviewAndListStates.begin(), kPreviewAndListStates.end());
        return all;
    }();
    return rows;
}

// --- Reading and pressing the keys -----------------------------------------------------

// What one key shows: its caption, whether it is on, and the pixels drawn on its face.
struct Shown {
    bool exists = false;
    std::wstring caption;
    std::wstring pairCaption;
    bool enabled = false;
    gfx::Rect rect;
};

// The key as the layout shows it (UI thread).
Shown shown_key(K key, KeyLayout layout) {
    Shown s;
    const CMyButton* button = nullptr;
    if (layout == kSide) {
        const int i = side_button_of(key);
        if (i < 0 || !side_button_windows().Exist())
            return s;
        button = &side_button_windows().At(i);
    } else if (widgets::SoftKeyPanels* panels = widgets::soft_key_panels()) {
        button = &panels->buttons[size_t(key)];
    }
    if (button == nullptr || !button->IsWindow())
        return s;
    s.exists = true;
    s.caption = layout == kSide ? button->Face().ShownCaption()
                                : soft_key_manager().GetKeyCaption(int(key));
    s.enabled = layout == kSide ? button->IsWindowEnabled() && button->IsWindowVisible()
                                : soft_key_manager().IsKeyEnabledAt(int(key));
    if (layout == kSoft && key <= F11)
        s.pairCaption = soft_key_manager().PairCaption(int(key) / 2);
    s.rect = main_window()->ScreenToClient(button->ClientToScreen(button->GetClientRect()));
    return s;
}

std::string narrow(const wchar_t* text) {
    return text == nullptr ? "(any)" : text == kPicture ? "(a picture)" : platform::to_utf8(text);
}

// The faults of the row's keys as they stand; empty when all are right. With holds, whether
// the state held when they were read goes to held.
std::string key_faults(ProgramWalker& w, const KeyRow& row,
                       const std::function<bool()>& holds = {}, bool* held = nullptr) {
    std::vector<Shown> shown;
    w.OnUi([&shown, &row, &holds, held] {
        for (const Key& k : row.keys)
            shown.push_back(shown_key(k.key, row.layout));
        if (held != nullptr)
            *held = !holds || holds();
    });
    const gfx::Image frame = w.Frame();
    std::string faults;
    for (size_t i = 0; i < row.keys.size(); ++i) {
        const Key& k = row.keys[i];
        const Shown& s = shown[i];
        const std::string name = kKeyNames[k.key];
        if (!s.exists) {
            if (k.on == On::Yes)
                faults += name + " is not shown; ";
            continue;
        }
        if (k.on == On::Yes && !s.enabled)
            faults += name + " \"" + platform::to_utf8(s.caption) + "\" is off; ";
        if (k.on == On::No && s.enabled)
            faults += name + " \"" + platform::to_utf8(s.caption) + "\" is on; ";
        if (k.pair) {
            if (s.enabled && s.pairCaption != k.caption)
                faults += name + " is under \"" + platform::to_utf8(s.pairCaption) + "\", not \"" +
                          narrow(k.caption) + "\"; ";
            if (s.enabled && test::off_ground_pixels(frame, s.rect) <= 20)
                faults += name + " is blank; ";
            continue;
        }
        if (k.caption == nullptr || (k.on == On::No && row.layout == kSide))
            continue;
        if (k.caption == kPicture) {
            if (!s.caption.empty())
                faults += name + " shows \"" + platform::to_utf8(s.caption) + "\", not a picture; ";
            else if (test::off_ground_pixels(frame, s.rect) <= 20)
                faults += name + " is blank; ";
        } else if (s.caption != k.caption) {
            faults += name + " shows \"" + platform::to_utf8(s.caption) + "\", not \"" +
                      narrow(k.caption) + "\"; ";
        }
    }
    return faults;
}

uint32_t key_code(K key) {
    return SoftKeyManager::KeyCode(int(key));
}

// The pixels of the screen's content (without the key column and rows), to see that a key
// changed what is drawn.
std::vector<uint32_t> content_pixels(ProgramWalker& w) {
    gfx::Rect area;
    w.OnUi([&area] {
        if (Screen* s = ProgramWalker::TopScreen())
            area = test::in_frame(*s, s->GetClientRect());
    });
    const gfx::Image frame = w.Frame();
    std::vector<uint32_t> pixels;
    area = area.Intersect(frame.Bounds());
    for (int y = area.top; y < area.bottom; ++y) {
        const uint32_t* line = frame.Row(y);
        pixels.insert(pixels.end(), line + area.left, line + area.right);
    }
    return pixels;
}

// Presses the key once and checks what it does (then undoes it where it opened something).
void press_and_check(ProgramWalker& w, const KeyRow& row, const Key& k) {
    const std::string where = std::string(row.screen) + ", " + row.state + ": " +
                              kKeyNames[k.key] + " \"" + narrow(k.caption) + "\"";
    SCOPED_TRACE(where);
    const ProgramView before = w.View();
    const std::vector<uint32_t> drawn = k.act == Act::Moves ? content_pixels(w) : std::vector<uint32_t>();
    ASSERT_TRUE(w.Key(key_code(k.key)));
    ASSERT_TRUE(w.Settle());
    const ProgramView after = w.View();
    switch (k.act) {
    case Act::None:
        break;
    case Act::Menu:
        if (after.popup.empty() || after.popup == before.popup) {
            ADD_FAILURE() << "opens no menu; " << after.Describe();
            return;
        }
        if (k.what != nullptr) {
            EXPECT_EQ(after.popup[0], k.what) << after.Describe();
        }
        if (k.title != nullptr) {
            EXPECT_EQ(after.message, k.title) << "the menu's title; " << after.Describe();
        }
        ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
        ASSERT_TRUE(w.WaitFor([&before](const ProgramView& v) { return v.popup == before.popup; },
                              "the menu closed by ESC"));
        break;
    case Act::Dialog:
        if (after.dialog.empty() || after.dialog == before.dialog) {
            ADD_FAILURE() << "opens no dialog; " << after.Describe();
            return;
        }
        if (k.what != nullptr) {
            EXPECT_TRUE(after.dialogText.find(k.what) != std::wstring::npos ||
                        after.StatusHas(k.what))
                << "no \"" << narrow(k.what) << "\" in the dialog or its title; "
                << after.Describe();
        }
        if (k.title != nullptr) {
            EXPECT_EQ(after.message, k.title) << "the dialog's title; " << after.Describe();
        }
        ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
        ASSERT_TRUE(w.WaitFor([&before](const ProgramView& v) { return v.dialog == before.dialog; },
                              "the dialog closed by ESC"));
        break;
    case Act::Moves:
        EXPECT_NE(content_pixels(w), drawn) << "nothing drawn changed; " << after.Describe();
        break;
    case Act::Toggles: {
        auto caption = [&w, &row, &k] {
            std::wstring text;
            w.OnUi([&text, &row, &k] { text = shown_key(k.key, row.layout).caption; });
            return text;
        };
        EXPECT_EQ(caption(), k.what) << after.Describe();
        ASSERT_TRUE(w.Key(key_code(k.key)));
        ASSERT_TRUE(w.Settle());
        EXPECT_EQ(caption(), k.caption) << "pressed again; " << w.View().Describe();
        break;
    }
    }
    ASSERT_TRUE(w.Settle());
}

// Checks the row in the state the step reached (reaching it again while it ended before its
// keys were read).
void check_state(ProgramWalker& w, const Step& step, const KeyRow& row) {
    SCOPED_TRACE(std::string(row.screen) + ", " + row.state);
    ASSERT_TRUE(w.Settle());
    bool held = true;
    std::string faults = key_faults(w, row, step.holds, &held);
    for (int again = 0; !held && again < 3; ++again) {
        ASSERT_NO_FATAL_FAILURE(step.reach(w)) << w.View().Describe();
        faults = key_faults(w, row, step.holds, &held);
    }
    ASSERT_TRUE(held) << "the state ended before its keys were read, three times";
    EXPECT_EQ(faults, "") << w.View().Describe();
    if (!faults.empty())
        return;
    for (const Key& k : row.keys)
        if (k.act != Act::None && k.on == On::Yes) {
            ASSERT_NO_FATAL_FAILURE(press_and_check(w, row, k));
        }
    // The state is the same after the keys pressed (the next step starts from it).
    EXPECT_EQ(key_faults(w, row), "") << "after its keys were pressed; " << w.View().Describe();
}

// With R6600_KEY_TABLE_FRAMES set to a folder, each state's frame is saved there as a PNG
// (<walk>-<state>.png), to look at the keys as drawn.
void save_frame(ProgramWalker& w, std::string name) {
    const char* folder = std::getenv("R6600_KEY_TABLE_FRAMES");
    if (folder == nullptr || *folder == '\0')
        return;
    std::replace(name.begin(), name.end(), ' ', '-');
    ASSERT_TRUE(w.Settle());
    std::string error;
    EXPECT_TRUE(gfx::save_png(w.Frame(), std::filesystem::path(folder) / (name + ".png"), &error))
        << error;
}

// --- The tests -------------------------------------------------------------------------

struct WalkRun {
    const Walk* walk = nullptr;
    KeyLayout layout = kSoft;
    std::string Name() const {
        return std::string(walk->screen) + (layout == kSide ? "OnSideButtons" : "");
    }
};

void PrintTo(const WalkRun& run, std::ostream* out) {
    *out << run.Name();
}

std::vector<WalkRun> walk_runs() {
    std::vector<WalkRun> runs;
    for (const Walk& walk : walks())
        for (KeyLayout layout : walk.layouts)
            runs.push_back({&walk, layout});
    return runs;
}

class ScreenKeys : public ::testing::TestWithParam<WalkRun> {};

TEST_P(ScreenKeys, ByState) {
    const Walk& walk = *GetParam().walk;
    const KeyLayout layout = GetParam().layout;
    ProgramWalker::Options options;
    options.openModule = walk.open;
    options.prepare = walk.prepare;
    options.layout = layout;
    ProgramWalker w(options);
    ProgramWalker::SetContext("key table " + GetParam().Name());
    ASSERT_TRUE(w.Start());
    for (const Step& step : walk.steps) {
        if (!in_layout(step, layout))
            continue;
        ProgramWalker::SetContext("key table " + GetParam().Name() + ", " + step.state);
        SCOPED_TRACE(step.state);
        ASSERT_NO_FATAL_FAILURE(step.reach(w)) << w.View().Describe();
        save_frame(w, GetParam().Name() + "-" + step.state);
        for (const KeyRow& row : registered_rows())
            if (row.layout == layout && walk.screen == std::string(row.screen) &&
                step.state == std::string(row.state)) {
                ASSERT_NO_FATAL_FAILURE(check_state(w, step, row));
            }
    }
}

INSTANTIATE_TEST_SUITE_P(KeyTable, ScreenKeys, ::testing::ValuesIn(walk_runs()),
                         [](const ::testing::TestParamInfo<WalkRun>& info) {
                             return info.param.Name();
                         });

// Every row of both tables is a state a walk reaches in the row's layout, and no row is
// written twice.
TEST(KeyTableRows, EveryRowIsAStateAWalkReaches) {
    std::set<std::string> reached;
    for (const WalkRun& run : walk_runs())
        for (const Step& step : run.walk->steps)
            if (in_layout(step, run.layout))
                reached.insert(std::string(run.walk->screen) + "/" + step.state +
                           (run.layout == kSide ? "/side" : "/soft"));
    std::set<std::string> seen;
    for (const std::vector<KeyRow>* table : {&kKeyStates, &kPreviewAndListStates}) {
        seen.clear();
        for (const KeyRow& row : *table) {
            const std::string id = std::string(row.screen) + "/" + row.state +
                                   (row.layout == kSide ? "/side" : "/soft");
            EXPECT_TRUE(reached.count(id)) << id << " is reached by no walk";
            EXPECT_TRUE(seen.insert(id).second) << id << " is written twice";
            for (const Key& k : row.keys)
                EXPECT_TRUE(row.layout == kSoft || side_button_of(k.key) >= 0)
                    << id << ": " << kKeyNames[k.key] << " has no side button";
        }
    }
}

}  // namespace
