// The module launcher: its grid of pages and dots for given icon metrics, the icons that
// "icons.json" hides, the walk of the arrows, taps and double taps, the held-key exit, the
// disc's button command files and the metrics a skin cannot be trusted with.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/app_constants.h"
#include "platform/ui/virtual_keys.h"
#include "shell/screen_launcher.h"
#include "system/app_paths.h"
#include "system/flash_transfer.h"
#include "tools/disc_tasks.h"
#include "tools/flash_exchange.h"
#include "widgets/btn_bar.h"
#include "widgets/dialog_support.h"
#include "widgets/drawing_style.h"
#include "widgets/launcher_icon.h"
#include "widgets/skin.h"

namespace {

class LauncherTest : public test::DialogTest {
  protected:
    void TearDown() override {
        launcher_.reset();
        last_launcher_module() = 0;
        test::DialogTest::TearDown();
    }

    // Skin icon metrics with room for columns x rows on the screen area, the rows leaving
    // the bottom free for the page dots.
    void FixMetrics(int columns, int rows) {
        const r6600::ScreenArea& a = r6600::screen_area();
        Skin& k = skin();
        k.iconSpacingX = 20;
        k.iconWidth = (a.right - a.left) / columns - k.iconSpacingX;
        k.iconTop = 60;
        k.iconSpacingY = 20;
        k.iconHeight = (a.bottom - a.top - k.iconSpacingY - k.iconTop) / (rows + 1) + 1;
    }
    ScreenLauncher& NewLauncher() {
        launcher_.reset();
        harness_.RunUntilIdle();
        launcher_ = std::make_unique<ScreenLauncher>();
        EXPECT_TRUE(launcher_->Create(&recMain_));
        harness_.RunUntilIdle();
        return *launcher_;
    }
    void WriteIconsFile(const std::string& json) {
        test::write_bytes(dir_ / "work/data/icons.json", json);
    }
    std::vector<int> IconIds() const {
        std::vector<int> ids;
        for (const auto& icon : launcher_->Icons())
            ids.push_back(icon->GetDlgCtrlID());
        return ids;
    }
    gfx::Point CentreOf(const ui::Window& w) const {
        const gfx::Rect r = w.GetWindowRect();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    std::unique_ptr<ScreenLauncher> launcher_;
};

TEST_F(LauncherTest, TenIconsInRoomForFourByTwoMakeTwoPagesWithDots) {
    UseSoftKeys();
    FixMetrics(4, 2);
    ScreenLauncher& l = NewLauncher();
    ASSERT_EQ(l.Icons().size(), 10u);
    EXPECT_EQ(l.Columns(), 4);
    EXPECT_EQ(l.Rows(), 2);
    EXPECT_EQ(l.PerPage(), 8);
    EXPECT_EQ(l.Pages(), 2);
    const auto& icons = l.Icons();
    EXPECT_EQ(icons[8]->GetNormalRect(), icons[0]->GetNormalRect());
    EXPECT_EQ(icons[9]->GetNormalRect(), icons[1]->GetNormalRect());
    EXPECT_TRUE(icons[7]->IsWindowVisible());
    EXPECT_FALSE(icons[8]->IsWindowVisible());

    // Two dots: the current page's filled, the other only outlined.
    ASSERT_EQ(l.Dots().size(), 2u);
    const gfx::Image shot = harness_.Snapshot(l);
    const gfx::Colour dotColour = drawing_style().Colors[1];
    auto centre = [&](const gfx::Rect& r) {
        return shot.GetPixel((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    EXPECT_EQ(centre(l.Dots()[0]), dotColour);
    EXPECT_NE(centre(l.Dots()[1]), dotColour);
    const gfx::Rect& other = l.Dots()[1];
    EXPECT_NE(shot.GetPixel(other.left, (other.top + other.bottom) / 2),
              shot.GetPixel(other.left - 3, (other.top + other.bottom) / 2))
        << "an outline";

    // DOWN on the last icon walks past the empty places of page 2 to the first icon; TAB
    // shows page 2 again.
    l.ShowPage(9);
    icons[9]->SetFocus();
    l.OnKey(ui::VK_DOWN, 0);
    EXPECT_EQ(l.FocusedIndex(), 0);
    EXPECT_EQ(l.FirstVisible(), 0);
    l.OnKey(ui::VK_UP, 0);
    EXPECT_EQ(l.FocusedIndex(), 9) << "UP walks back";
    EXPECT_EQ(l.FirstVisible(), 8);
}

TEST_F(LauncherTest, ThreeIconsInOneRowHaveOnePageAndNoVerticalButtons) {
    UseClassic();
    FixMetrics(4, 2);
    WriteIconsFile(R"({"hidden": {"balancer": 1, "tevra": 1, "pomur": 1, "octave": 1,
                      "bumptest": 1, "zep": 1}})");
    ScreenLauncher& l = NewLauncher();
    ASSERT_EQ(IconIds(), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(l.Columns(), 3);
    EXPECT_EQ(l.Rows(), 1);
    EXPECT_EQ(l.Pages(), 1);
    EXPECT_TRUE(l.Dots().empty());
    const BtnBar& bar = screen_button_bar();
    EXPECT_EQ(bar.Button(side_button_index(ui::VK_UP)).enabled, 0);
    EXPECT_EQ(bar.Button(side_button_index(ui::VK_DOWN)).enabled, 0);
    EXPECT_EQ(bar.Button(side_button_index(ui::VK_LEFT)).enabled, 1);
    EXPECT_EQ(bar.Button(side_button_index(ui::VK_TAB)).enabled, 0) << "no next page";
}

// Only true and non-zero numbers hide; every other value, and every file that is not a
// list of that form, shows the module.
TEST_F(LauncherTest, IconsFileHidesOnlyTrueAndNonZeroEntries) {
    UseSoftKeys();
    const std::vector<int> all{1, 3, 5, 4, 19, 8, 7, 9, 11, 12};
    struct Case {
        const char* json;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {R"({"hidden": {"tevra": true, "pomur": 1, "zep": "yes", "octave": 0}})",
         {1, 3, 5, 4, 19, 9, 11, 12}},
        {R"({"hidden": {"TEVRA": true, "runup": false, "recorder": null, "zep": [1],
             "bumptest": {"a": 1}, "octave": 0.5}})",
         {1, 3, 5, 4, 19, 8, 7, 11, 12}},
        {R"({"hidden": ["tevra"]})", all},
        {R"({"hidden": true})", all},
        {R"({"hidden": {"tevra": tru)", all},
        {"[1, 2]", all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        WriteIconsFile(c.json);
        NewLauncher();
        EXPECT_EQ(IconIds(), c.shown);
    }
    std::string huge = R"({"hidden": {"tevra": true}, "pad": ")";
    huge.append(100000, 'x');
    WriteIconsFile(huge + "\"}");
    NewLauncher();
    EXPECT_EQ(IconIds(), all) << "a file beyond the size bound is not read";
}

// A skin may come from a disc: sizes that leave no room per icon take the layout's own.
TEST_F(LauncherTest, SkinMetricsWithoutRoomTakeTheLayoutsOwn) {
    UseSoftKeys();
    const LayoutRecord& record = layout_record();
    skin().iconWidth = record.iconWidth;
    skin().iconSpacingX = record.iconSpacingX;
    skin().iconHeight = record.iconHeight;
    NewLauncher();
    const int columns = launcher_->Columns();
    const int rows = launcher_->Rows();

    skin().iconHeight = 0;
    NewLauncher();
    EXPECT_EQ(launcher_->Rows(), rows);
    skin().iconHeight = record.iconHeight;
    skin().iconWidth = 30;
    skin().iconSpacingX = -30;
    NewLauncher();
    EXPECT_EQ(launcher_->Columns(), columns);
    EXPECT_EQ(launcher_->Icons().size(), 10u);
}

TEST_F(LauncherTest, TapFocusesAndDoubleTapOpensTheModule) {
    UseSoftKeys();
    FixMetrics(4, 2);
    ScreenLauncher& l = NewLauncher();
    widgets::Icon& recorder = *l.Icons()[2];
    ASSERT_EQ(recorder.GetDlgCtrlID(), 5);
    harness_.ClearPostedAppMessages();
    harness_.Tap(CentreOf(recorder));
    harness_.RunUntilIdle();
    EXPECT_TRUE(recorder.IsSelected());
    auto switches = [&] {
        std::vector<intptr_t> ids;
        for (const ui::Message& m : harness_.PostedAppMessages())
            if (m.id == Screen::kSwitchPageMessage)
                ids.push_back(m.lparam);
        return ids;
    };
    EXPECT_TRUE(switches().empty());
    harness_.Advance(1000);
    harness_.DoubleTap(CentreOf(recorder));
    harness_.RunUntilIdle();
    EXPECT_EQ(switches(), (std::vector<intptr_t>{5}));
}

// F9 exits the launcher; held with F10 and ESC (classic layout) it is the terminating
// shortcut.
TEST_F(LauncherTest, ExitWithTheHeldCombinationIsTheTerminatingShortcut) {
    UseClassic();
    ScreenLauncher& l = NewLauncher();
    l.OnKey(ui::vk_f(9), 0);
    EXPECT_TRUE(LogHas(L"exit button pressed"));
    EXPECT_FALSE(LogHas(L"terminating shortcut pressed"));
    harness_.KeyDown(ui::VK_F10);
    harness_.KeyDown(ui::VK_ESCAPE);
    l.OnKey(ui::vk_f(9), 0);
    harness_.KeyUp(ui::VK_ESCAPE);
    harness_.KeyUp(ui::VK_F10);
    EXPECT_TRUE(LogHas(L"terminating shortcut pressed"));
    harness_.RunUntilIdle();
    EXPECT_EQ(std::count(recMain_.appMessages.begin(), recMain_.appMessages.end(),
                         Screen::kSwitchPageMessage),
              2);
}

// F8 held with the combination (classic layout: F10 and ESC) runs the disc's "OnButton*"
// command files by the real runner, each after its question: a file with its interpreter
// line runs, one that would need a shell cannot start and says so.
std::vector<std::wstring> g_prompts;

uint32_t answer_prompt(const std::wstring& text, const std::wstring&, uint32_t,
                       const std::wstring&) {
    g_prompts.push_back(text);
    constexpr uint32_t kYes = 0x08;
    constexpr uint32_t kNo = 0x04;
    return text.rfind(L"Execute", 0) == 0 ? kYes : kNo;
}

TEST_F(LauncherTest, F8WithTheCombinationRunsTheButtonCommandFilesWithoutAShell) {
    UseClassic();
    namespace fs = std::filesystem;
    const fs::path disc(app_paths().disc_fallback_dir);
    fs::create_directories(disc);
    test::write_bytes(disc / "OnButton1.bat", "#!/bin/sh\necho ran > marker\n");
    // Command-shell syntax with no interpreter line: only a shell would run it.
    test::write_bytes(disc / "OnButton2.cmd", "echo ran > shell_marker\n");
    for (const char* f : {"OnButton1.bat", "OnButton2.cmd"})
        fs::permissions(disc / f, fs::perms::owner_all);
    FlashExchange exchange;
    FlashTransfer* previousTransfer = set_flash_transfer(&exchange);
    const DiscPrompt previousPrompt = set_disc_prompt(&answer_prompt);
    g_prompts.clear();

    ScreenLauncher& l = NewLauncher();
    harness_.KeyDown(ui::VK_F10);
    harness_.KeyDown(ui::VK_ESCAPE);
    l.OnKey(ui::vk_f(8), 0);
    harness_.KeyUp(ui::VK_ESCAPE);
    harness_.KeyUp(ui::VK_F10);

    set_disc_prompt(previousPrompt);
    set_flash_transfer(previousTransfer);
    EXPECT_TRUE(LogHas(L"Execute cmd on button"));
    EXPECT_EQ(test::read_bytes(disc / "marker"), "ran\n");
    EXPECT_FALSE(fs::exists(disc / "shell_marker"));
    const std::vector<std::wstring> expected = {
        L"Execute \"OnButton1.bat\"?", L"\"OnButton1.bat\" returned 0",
        L"Delete \"OnButton1.bat\"?",  L"Execute \"OnButton2.cmd\"?",
        L"\"OnButton2.cmd\" returned -1", L"Delete \"OnButton2.cmd\"?"};
    EXPECT_EQ(g_prompts, expected);
}

}  // namespace
