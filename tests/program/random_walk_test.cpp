// The seeded random walk: from each module's screen, keys and touches drawn from what the
// screen offers (F1-F12, the arrows, ENTER, ESC, TAB, digits, touches on the shown buttons
// and controls), the modules' dialogs answered the same way, in either key layout. After
// every step the program runs and its loop answers; a sanitizer report, a crash or a hang
// ends the test process with the walk's context (module, layout, seed, step) printed.
//
//   R6600_WALK_SEED=<seed> R6600_WALK_STEPS=<steps> R6600_WALK_LAYOUT=side
//     build/tests/program/test_program --gtest_filter='RandomWalk/Walk.Module/<name>'
//
// R6600_WALK_STEPS (default 300) sets the steps per module, R6600_WALK_SEED the seed
// (default: a fixed seed per module), R6600_WALK_LAYOUT the key layout of a walk run from
// that command ("soft", the default, or "side"; the suite's rows run each module in both,
// the side-button rows named <name>OnSideButtons), R6600_WALK_TRACE=1 prints every step,
// 2 also what the program showed before it.
//
// What a seed gives: the same sequence of draws (key or touch, which key, which of the
// touch targets shown). It does not give the same walk twice: a step returns when the
// program's loop is idle, while progress dialogs, runs and their ends go by real time, and
// a touch's target is taken from the windows shown at that moment; so past the first step
// that meets timed work (often within the first thousand) a second run of the same command
// takes another path. The printed context tells where a fault was met, not how to meet it
// again: to reproduce one, run the command (several times, with R6600_WALK_TRACE) and read
// the trace. The rows of found walks below are kept as walks through the module where a
// fault was found, with the seed and length that found it; past their first
// timing-dependent step they are new walks, which need not meet that fault again.
//
// At the end a walk prints its steps and, of them, the user actions on the module's own
// screens: steps taken while a progress dialog (or a box over one, its "Cancel?") holds the
// program answer the progress, not the module, and are not counted there.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/ini_file.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/window.h"
#include "support/program_walker.h"
#include "widgets/gui_long_process_dlg.h"
#include "widgets/main_window_link.h"
#include "widgets/processors_dlg.h"

namespace {

using test::ProgramView;
using test::ProgramWalker;

struct WalkModule {
    int id;
    const char* name;     // the test's name
    const wchar_t* open;  // the start module setting
};

const WalkModule kModules[] = {
    {1, "analyser", L"analyzer"},
    {2, "route", L"route"},
    {3, "runup", L"runup"},
    {4, "balancer", L"balancer"},
    {5, "recorder", L"recorder"},
    {6, "stethoscope", L"stethoscope"},
    {7, "pomur", L"pomur"},
    {8, "tevra", L"tevra"},
    {9, "octave", L"octave"},
    {10, "calib", L"calib"},
    {11, "bumptest", L"bumptest"},
    {12, "zep", L"zep"},
    {13, "tests", L"tests"},
    {14, "ultrasound", L"ultrasound"},
    {18, "mcsa", L"mcsa"},
    {19, "advbalancer", L"advanced balancer"},
    {20, "wavanimation", L"wav animation"},
};

const char* layout_name(test::KeyLayout layout) {
    return layout == test::KeyLayout::SideButtons ? "side buttons" : "soft keys";
}

// The layout of a walk run from the command line: R6600_WALK_LAYOUT "side" or "soft".
test::KeyLayout env_layout(test::KeyLayout fallback) {
    const char* value = std::getenv("R6600_WALK_LAYOUT");
    if (value == nullptr || *value == '\0')
        return fallback;
    return std::string(value) == "side" ? test::KeyLayout::SideButtons : test::KeyLayout::SoftKeys;
}

uint64_t env_number(const char* name, uint64_t fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 10) : fallback;
}

// The centres of the shown, enabled windows a touch can reach: those of the innermost
// dialog, or of the main window without one (its soft keys and the page's controls).
std::vector<gfx::Point> touch_targets(ProgramWalker& walker) {
    std::vector<gfx::Point> points;
    walker.OnUi([&points] {
        ui::EventLoop* loop = ui::EventLoop::Current();
        ui::Window* root = main_window();
        const std::vector<ui::WindowHandle> stack = loop->ModalStack();
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            ui::Window* w = loop->FromHandle(*it);
            if (w != nullptr && w != root && !loop->IsModalLoopEnding(*w)) {
                root = w;
                break;
            }
        }
        if (root == nullptr)
            return;
        std::vector<ui::Window*> pending{root};
        while (!pending.empty()) {
            ui::Window* w = pending.back();
            pending.pop_back();
            if (!w->IsWindowVisible() || !w->IsWindowEnabled())
                continue;
            bool shownChild = false;
            for (ui::Window* c : w->Children()) {
                pending.push_back(c);
                shownChild = shownChild || c->IsWindowVisible();
            }
            const gfx::Rect r = w->GetWindowRect();
            if (w != root && !shownChild && r.Width() > 2 && r.Height() > 2)
                points.push_back({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        }
    });
    return points;
}

// Whether a progress dialog holds the program (it, or a box over it, is in the modal stack).
bool under_progress(ProgramWalker& walker) {
    bool progress = false;
    walker.OnUi([&progress] {
        ui::EventLoop* loop = ui::EventLoop::Current();
        for (const ui::WindowHandle handle : loop->ModalStack()) {
            ui::Window* w = loop->FromHandle(handle);
            progress = progress || dynamic_cast<widgets::GuiLongProcessDlg*>(w) != nullptr ||
                       dynamic_cast<widgets::ProcessorsDlg*>(w) != nullptr;
        }
    });
    return progress;
}

struct Step {
    std::string text;
    bool touch = false;
    uint32_t key = 0;
    gfx::Point point;
};

class Walker {
  public:
    explicit Walker(uint64_t seed) : random_(seed) {}

    Step Draw(ProgramWalker& walker) {
        static const uint32_t kKeys[] = {
            ui::vk_f(1),  ui::vk_f(2),  ui::vk_f(3), ui::vk_f(4),  ui::vk_f(5),  ui::vk_f(6),
            ui::vk_f(7),  ui::vk_f(8),  ui::vk_f(9), ui::vk_f(10), ui::vk_f(11), ui::vk_f(12),
            ui::VK_LEFT,  ui::VK_RIGHT, ui::VK_UP,   ui::VK_DOWN,  ui::VK_RETURN, ui::VK_RETURN,
            ui::VK_ESCAPE, ui::VK_TAB,  '0',         '1',          '2',          '5',
            '9'};
        Step step;
        // One step in four is a touch, where there is anything to touch.
        if (std::uniform_int_distribution<int>(0, 3)(random_) == 0) {
            const std::vector<gfx::Point> targets = touch_targets(walker);
            if (!targets.empty()) {
                step.touch = true;
                step.point = targets[std::uniform_int_distribution<size_t>(0, targets.size() - 1)(
                    random_)];
                step.text = "touch " + std::to_string(step.point.x) + "," +
                            std::to_string(step.point.y);
                return step;
            }
        }
        step.key = kKeys[std::uniform_int_distribution<size_t>(0, std::size(kKeys) - 1)(random_)];
        step.text = key_name(step.key);
        return step;
    }

    static std::string key_name(uint32_t vk) {
        for (int n = 1; n <= 12; ++n)
            if (vk == ui::vk_f(n))
                return "F" + std::to_string(n);
        switch (vk) {
            case ui::VK_LEFT: return "LEFT";
            case ui::VK_RIGHT: return "RIGHT";
            case ui::VK_UP: return "UP";
            case ui::VK_DOWN: return "DOWN";
            case ui::VK_RETURN: return "ENTER";
            case ui::VK_ESCAPE: return "ESC";
            case ui::VK_TAB: return "TAB";
            default: return std::string(1, char(vk));
        }
    }

  private:
    std::mt19937_64 random_;
};

const WalkModule& module_named(const std::string& name) {
    for (const WalkModule& m : kModules)
        if (name == m.name)
            return m;
    return kModules[0];
}

void walk(const WalkModule& module, test::KeyLayout layout, uint64_t seed, uint64_t steps) {
    const uint64_t trace = env_number("R6600_WALK_TRACE", 0);
    const std::string name = std::string(module.name) + " (" + layout_name(layout) + ")";
    std::printf("walk of %s: seed %llu, %llu steps\n", name.c_str(),
                static_cast<unsigned long long>(seed), static_cast<unsigned long long>(steps));

    ProgramWalker::Options options;
    options.openModule = module.open;
    options.layout = layout;
    ProgramWalker walker(options);
    ASSERT_TRUE(walker.Start());
    Walker draw(seed);
    std::map<std::string, int> screens;
    std::map<std::string, int> dialogs;
    int starts = 1;
    int startsOnLauncher = 0;  // restarts in a row that came back to the launcher
    uint64_t ownSteps = 0;     // steps on the module's own screens
    for (uint64_t n = 1; n <= steps; ++n) {
        ProgramView view = walker.View();
        // Back into the module when the walk left it for the launcher: by its icon where the
        // launcher of the layout shows one, else by the start setting.
        if (view.screen == "ScreenLauncher" && view.dialog.empty()) {
            ProgramWalker::SetContext("walk " + name + " seed " + std::to_string(seed) +
                                      " step " + std::to_string(n) + ": back into the module");
            const std::vector<int> icons = test::launcher_modules(walker);
            if (std::find(icons.begin(), icons.end(), module.id) != icons.end()) {
                ASSERT_TRUE(test::open_from_launcher(walker, module.id));
            } else {
                ASSERT_TRUE(walker.Stop());
                // The walk may have changed the start setting (a profile loaded, the
                // settings reset): it says so and sets it again, or it could not return.
                const std::wstring config =
                    platform::from_utf8((walker.Work() / "data/KT7.cfg").string());
                const std::wstring open =
                    platform::read_ini_string(L"globals", L"open", L"", config);
                if (open != module.open) {
                    std::printf("walk of %s step %llu: [globals] open is \"%s\"; set again\n",
                                name.c_str(), static_cast<unsigned long long>(n),
                                platform::to_utf8(open).c_str());
                    ASSERT_TRUE(
                        platform::write_ini_string(L"globals", L"open", module.open, config));
                }
                // A start with the setting right that shows the launcher again: the module
                // cannot be reached any more, and the walk would only restart.
                ASSERT_LT(++startsOnLauncher, 2)
                    << "walk of " << name << " step " << n
                    << ": the start setting no longer opens the module";
                ASSERT_TRUE(walker.Restart());
                ++starts;
            }
            continue;
        }
        startsOnLauncher = 0;
        if (!under_progress(walker))
            ++ownSteps;
        const Step step = draw.Draw(walker);
        const std::string context = "walk " + name + " seed " + std::to_string(seed) +
                                    " step " + std::to_string(n) + ": " + step.text + " on " +
                                    view.screen +
                                    (view.dialog.empty() ? "" : " / " + view.dialog);
        ProgramWalker::SetContext(context);
        if (trace)
            std::printf("%s\n", context.c_str());
        if (trace > 1)
            std::printf("  %s\n", view.Describe().c_str());
        const bool alive = step.touch ? walker.Tap(step.point) : walker.Key(step.key);
        if (!alive) {
            // The walk chose the program's end (Exit, a settings change that restarts):
            // it starts again on the same work directory, its saved data included.
            ASSERT_FALSE(walker.Running()) << context;
            ASSERT_TRUE(walker.Restart()) << context;
            ++starts;
            continue;
        }
        view = walker.View();
        // A dialog without the focus gets no key: they reach the page beneath it instead (a
        // screen run over the page gets them from the main window as every page does).
        ASSERT_TRUE(view.dialog.empty() || view.dialogFocused || view.dialog == view.screen)
            << context << "\n" << view.Describe();
        ++screens[view.screen];
        if (!view.dialog.empty())
            ++dialogs[view.dialog];
    }
    std::printf("walk of %s: %llu steps, %llu of them on the module's own screens (the rest on "
                "progress dialogs and their boxes, or back into the module)\n",
                name.c_str(), static_cast<unsigned long long>(steps),
                static_cast<unsigned long long>(ownSteps));
    std::printf("walk of %s: %d starts; screens:", name.c_str(), starts);
    for (const auto& [name, count] : screens)
        std::printf(" %s %d", name.c_str(), count);
    std::printf("; dialogs:");
    for (const auto& [name, count] : dialogs)
        std::printf(" %s %d", name.c_str(), count);
    std::printf("\n");
    EXPECT_TRUE(walker.Stop());
}

// A row of the suite's walks: a module in a key layout.
struct WalkRow {
    WalkModule module;
    test::KeyLayout layout;
};

void PrintTo(const WalkRow& row, std::ostream* out) {
    *out << row.module.name << " (" << layout_name(row.layout) << ")";
}

std::vector<WalkRow> walk_rows() {
    std::vector<WalkRow> rows;
    for (const test::KeyLayout layout : {test::KeyLayout::SoftKeys, test::KeyLayout::SideButtons})
        for (const WalkModule& module : kModules)
            rows.push_back({module, layout});
    return rows;
}

class Walk : public ::testing::TestWithParam<WalkRow> {};

// A row's layout, unless the command line names one for a walk of its own.
TEST_P(Walk, Module) {
    const WalkRow& row = GetParam();
    walk(row.module, env_layout(row.layout),
         env_number("R6600_WALK_SEED", 20240 + uint64_t(row.module.id)),
         env_number("R6600_WALK_STEPS", 300));
}

INSTANTIATE_TEST_SUITE_P(RandomWalk, Walk, ::testing::ValuesIn(walk_rows()),
                         [](const ::testing::TestParamInfo<WalkRow>& info) {
                             return std::string(info.param.module.name) +
                                    (info.param.layout == test::KeyLayout::SideButtons
                                         ? "OnSideButtons"
                                         : "");
                         });

// The walks that found a fault (module, seed, steps; the soft-key layout): walks through the
// same module with the seed and length that found it; they need not meet it again (see the
// file's head).
struct FoundWalk {
    const char* name;
    const char* module;
    uint64_t seed;
    uint64_t steps;
};

const FoundWalk kFound[] = {
    // The self-test's AC calibration page cleared its readings from the buffers' own
    // definitions, which the reset had freed (step 3); the run's status outlived the page
    // whose status bar it wrote into, and wrote into it at the program's exit.
    {"SelfTestClearsItsReadings", "tests", 20253, 300},
    // The information page's log export disabled the main window, which took the focus from
    // the page: no key reached it again, ESC included (from step 95).
    {"InformationPageKeepsTheFocusAfterTheLogExport", "balancer", 20244, 120},
    // The program started again in the same process after the walk had ended it: the key
    // states that the first run's dialogs had saved, and the side buttons' pictures it had
    // freed, were still named by the second run (steps 16303 and 18443).
    {"SecondRunKeepsNoKeyStateOfTheFirst", "analyser", 7, 16400},
    {"SecondRunKeepsNoPictureOfTheFirst", "route", 7, 18500},
};

void PrintTo(const FoundWalk& found, std::ostream* out) {
    *out << found.module << " seed " << found.seed << ", " << found.steps << " steps";
}

class FoundWalks : public ::testing::TestWithParam<FoundWalk> {};

TEST_P(FoundWalks, Replay) {
    const FoundWalk& found = GetParam();
    walk(module_named(found.module), test::KeyLayout::SoftKeys, found.seed, found.steps);
}

INSTANTIATE_TEST_SUITE_P(RandomWalk, FoundWalks, ::testing::ValuesIn(kFound),
                         [](const ::testing::TestParamInfo<FoundWalk>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
