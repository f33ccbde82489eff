// The harness: virtual time, scripted modal loops, recorders, snapshots and golden
// comparison.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/gfx/pen.h"
#include "platform/gfx/picture.h"
#include "platform/ui/top_level_window.h"
#include "platform/ui_headless/golden.h"
#include "platform/ui_headless/harness.h"
#include "support/test_support.h"

namespace ui {
namespace {

namespace fs = std::filesystem;

// Tests the harness that the window tests rely on: time that moves only on request, scripted
// actions run inside modal loops, the record of posted messages, and the comparison of pictures
// with files. TickWindow and KeyBox note what reached them and when, so a test can compare what
// was delivered with what it scheduled, scripted or posted. GoldenFiles gives each picture test
// its own working directory and a cleared regeneration switch.
class TickWindow : public Window {
  public:
    std::vector<int64_t> ticks;
    std::vector<uint32_t> apps;

  protected:
    // Stores the clock's value at the moment of the call, so the list shows at which virtual time
    // each timer fired.
    void OnTimer(uint32_t) override { ticks.push_back(platform::clock().monotonic_ms()); }
    intptr_t OnMessage(Message& m) override {
        // Keeps application messages only; anything below WM_APP is ignored.
        if (m.id >= WM_APP)
            apps.push_back(m.id);
        return 0;
    }
};

TEST(Harness, StartsAtVirtualTimeZeroOnAChosenDisplay) {
    Harness h(kDisplay1225x864);
    EXPECT_EQ(h.Now(), 0);
    EXPECT_EQ(platform::tick_count(), 0u);
    EXPECT_EQ(h.Backend().DisplaySize(), (gfx::Size{1225, 864}));
    EXPECT_EQ(h.Screen().GetSize(), (gfx::Size{1225, 864}));
}

TEST(Harness, AdvanceStopsAtEveryDeadlineAndRunUntilHonoursItsLimit) {
    Harness h;
    TopLevelWindow top;
    ASSERT_TRUE(top.CreateTopLevel(L"t", {0, 0, 100, 100}, false));
    TickWindow w;
    ASSERT_TRUE(w.Create(L"W", L"", WS_VISIBLE, {0, 0, 10, 10}, &top, 1));
    w.SetTimer(1, 40);
    // The 40 ms timer is due at 40, 80 and 120. A single jump to 130 would make the handler read
    // 130 instead of those times.
    h.Advance(130);
    EXPECT_EQ(w.ticks, (std::vector<int64_t>{40, 80, 120}));
    EXPECT_EQ(h.Now(), 130);
    // Two more ticks, at 160 and 200, make five; the run stops there and does not use up its 1000
    // ms.
    EXPECT_TRUE(h.RunUntil([&] { return w.ticks.size() == 5; }, 1000));
    EXPECT_EQ(h.Now(), 200);
    // The condition never holds, so the whole 100 ms pass and the result is false: 200 + 100 =
    // 300.
    EXPECT_FALSE(h.RunUntil([] { return false; }, 100));
    EXPECT_EQ(h.Now(), 300);
}

TEST(Harness, ScriptEntriesRunOnceInOrderForTheirLoop) {
    Harness h;
    TopLevelWindow top;
    ASSERT_TRUE(top.CreateTopLevel(L"t", {0, 0, 100, 100}, false));
    Window dialog;
    ASSERT_TRUE(dialog.Create(L"Dlg", L"Question", WS_VISIBLE, {0, 0, 50, 50}, &top, 1));
    std::vector<std::string> ran;
    // An entry names a window class and a window text, and an empty one matches anything. This
    // entry fits no loop here, so it stays pending without holding up those behind it.
    h.OnModalIdle({L"Other", L""}, [&] { ran.push_back("other"); });
    h.OnModalIdle({L"", L"Question"}, [&] { ran.push_back("first"); });
    h.OnModalIdle({L"Dlg", L""}, [&] {
        ran.push_back("second");
        // Without this call the loop would go on waiting; the value becomes the result of
        // RunModalLoop.
        dialog.EndModalLoop(4);
    });
    EXPECT_EQ(dialog.RunModalLoop(), 4);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(h.PendingScripts(), 1u);
}

// A box that ends its loop with the first key it gets.
class KeyBox : public Window {
  public:
    std::vector<uint32_t> keys;

  protected:
    void OnKeyDown(const Message& m) override {
        keys.push_back(m.key_code);
        // The key code becomes the loop's result, so the caller can tell which key closed it.
        EndModalLoop(int(m.key_code));
    }
};

// Actions run inside the loop they end, which returns only after them: a key they press
// after the closing one waits and goes to the next loop, and the ended loop is no longer
// listed as running.
TEST(Harness, KeysAfterTheClosingOneOfAScriptGoToTheNextLoop) {
    Harness h;
    TopLevelWindow top;
    ASSERT_TRUE(top.CreateTopLevel(L"t", {0, 0, 100, 100}, false));
    KeyBox first, second;
    ASSERT_TRUE(first.Create(L"First", L"", WS_VISIBLE, {0, 0, 50, 50}, &top, 1));
    ASSERT_TRUE(second.Create(L"Second", L"", WS_VISIBLE, {0, 0, 50, 50}, &top, 2));
    h.OnModalIdle({L"First", L""}, [&] {
        EXPECT_EQ(h.ModalWindows(), (std::vector<Window*>{&first}));
        // Reaches the focused box at once, and its handler ends the loop while this script is
        // still running inside it.
        h.Key(VK_ESCAPE);
        EXPECT_TRUE(h.ModalWindows().empty()) << "ended, though it has not returned";
        EXPECT_TRUE(h.Loop().IsModalLoopEnding(first));
        h.Key(VK_RETURN);
        EXPECT_EQ(first.keys, std::vector<uint32_t>{VK_ESCAPE}) << "nothing more reaches it";
    });
    first.SetFocus();
    EXPECT_EQ(first.RunModalLoop(), int(VK_ESCAPE));
    // The ending state lasts only until RunModalLoop returns.
    EXPECT_FALSE(h.Loop().IsModalLoopEnding(first));
    h.OnModalIdle({L"Second", L""}, [&] { h.Key(VK_F2); });
    // The waiting key was pressed while the first box had the focus, but goes to the window
    // focused when it is delivered, so the focus moves before the loop starts.
    second.SetFocus();
    EXPECT_EQ(second.RunModalLoop(), int(VK_RETURN)) << "the waiting key closed it";
    EXPECT_EQ(second.keys, std::vector<uint32_t>{VK_RETURN});
    // Scripts run when a loop has nothing left to do; the waiting key ended this loop before that.
    EXPECT_EQ(h.PendingScripts(), 1u) << "its own script never ran";
}

TEST(Harness, RecordsPostedApplicationMessagesFromAnyThread) {
    Harness h;
    TopLevelWindow top;
    ASSERT_TRUE(top.CreateTopLevel(L"t", {0, 0, 100, 100}, false));
    TickWindow w;
    ASSERT_TRUE(w.Create(L"W", L"", WS_VISIBLE, {0, 0, 10, 10}, &top, 1));
    const WindowHandle target = w.Handle();
    // The thread gets the handle by value and never touches the window object, which belongs to
    // the UI thread.
    std::thread t([target] { platform::post_to_ui(target, WM_APP + 0x1C, 2, 3); });
    // Joined before the next posts, so the order of the recorded messages is fixed.
    t.join();
    w.PostMessage(WM_TIMER, 1);  // not an application message
    w.PostMessage(WM_APP + 8);
    // Read before the queue is run: messages are recorded when posted, not when delivered.
    const std::vector<Message> posted = h.PostedAppMessages();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].id, WM_APP + 0x1C);
    EXPECT_EQ(posted[0].target, target);
    EXPECT_EQ(posted[0].wparam, 2u);
    EXPECT_EQ(posted[0].lparam, 3);
    EXPECT_EQ(posted[1].id, WM_APP + 8);
    h.RunUntilIdle();
    EXPECT_EQ(w.apps, (std::vector<uint32_t>{WM_APP + 0x1C, WM_APP + 8}));
    h.ClearPostedAppMessages();
    EXPECT_TRUE(h.PostedAppMessages().empty());
}

TEST(Harness, DescribesTheTreeAndSnapshotsAWindow) {
    Harness h;
    TopLevelWindow top;
    ASSERT_TRUE(top.CreateTopLevel(L"main", {0, 0, 100, 100}, false));
    Window child;
    child.SetBackgroundBrush(gfx::Brush::Create(gfx::Colour(9, 8, 7)));
    ASSERT_TRUE(child.Create(L"Child", L"c", WS_VISIBLE | WS_DISABLED, {10, 20, 30, 25}, &top, 4));
    h.RunUntilIdle();
    // Each level is indented by two spaces, and the rectangle is written as left, top, right,
    // bottom, relative to the parent.
    EXPECT_EQ(h.DescribeTree(),
              "TopLevel \"main\" id=0 (0,0,100,100)\n  Child \"c\" id=4 (10,20,30,25) disabled\n");
    const gfx::Image shot = h.Snapshot(child);
    ASSERT_EQ(shot.GetSize(), (gfx::Size{20, 5}));
    // The picture holds the child alone: 20 x 5 = 100 pixels, all in its background colour.
    EXPECT_EQ(colour_histogram(shot), (std::map<uint32_t, size_t>{{gfx::rgb(9, 8, 7), 100}}));
}

class GoldenFiles : public ::testing::Test {
  protected:
    // The old directory is saved before the change so that TearDown can restore it. A regeneration
    // switch inherited from the environment would overwrite the golden files instead of comparing
    // with them.
    void SetUp() override {
        old_cwd_ = fs::current_path();
        fs::current_path(dir_.path());
        unsetenv("R6600_REGENERATE_GOLDEN");
    }
    // Runs before the members are destroyed, so the process has left the temporary directory by
    // the time dir_ goes away.
    void TearDown() override {
        fs::current_path(old_cwd_);
        unsetenv("R6600_REGENERATE_GOLDEN");
    }
    static gfx::Image Picture() {
        gfx::Image img(20, 10);
        img.Fill(gfx::Colour(100, 100, 100));
        return img;
    }
    test::TempDir dir_;
    fs::path old_cwd_;
};

TEST_F(GoldenFiles, ComparesWithToleranceAndCountAndWritesPicturesOnFailure) {
    const fs::path golden = dir_ / "pic.png";
    ASSERT_TRUE(gfx::save_png(Picture(), golden));

    gfx::Image close = Picture();
    // Off by 8 up and 8 down, which still counts as equal; the 9 in the next pixel does not.
    close.SetPixel(0, 0, gfx::Colour(108, 92, 100));   // within 8 per channel
    close.SetPixel(1, 0, gfx::Colour(109, 100, 100));  // beyond
    close.SetPixel(2, 0, gfx::Colour(100, 100, 0));    // beyond
    GoldenOptions options;
    // The limit is inclusive: two differing pixels still pass here, and the same picture fails
    // once the limit is 1.
    options.max_differing_pixels = 2;
    GoldenResult r = compare_with_golden(close, golden, options);
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.differing_pixels, 2u);
    // From the third pixel, whose blue falls from 100 to 0.
    EXPECT_EQ(r.largest_channel_difference, 100);
    EXPECT_FALSE(fs::exists(dir_ / "pic.actual.png"));

    options.max_differing_pixels = 1;
    r = compare_with_golden(close, golden, options);
    EXPECT_FALSE(r.ok);
    ASSERT_TRUE(fs::exists(dir_ / "pic.actual.png"));
    ASSERT_TRUE(fs::exists(dir_ / "pic.diff.png"));
    const gfx::Image diff = gfx::load_picture(dir_ / "pic.diff.png");
    EXPECT_EQ(diff.GetPixel(1, 0), gfx::Colour(255, 0, 0));
    // This pixel differs within the tolerance, so the difference picture does not mark it red.
    EXPECT_NE(diff.GetPixel(0, 0), gfx::Colour(255, 0, 0));
    EXPECT_EQ(gfx::load_picture(dir_ / "pic.actual.png").GetPixel(2, 0), gfx::Colour(100, 100, 0));
}

TEST_F(GoldenFiles, SizeMismatchOrMissingGoldenFails) {
    const fs::path golden = dir_ / "pic.png";
    // No golden was saved, so the comparison fails instead of quietly creating one.
    GoldenResult r = compare_with_golden(Picture(), golden);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("cannot read"), std::string::npos);
    // 10 x 10 against the picture's 20 x 10.
    ASSERT_TRUE(gfx::save_png(gfx::Image(10, 10), golden));
    r = compare_with_golden(Picture(), golden);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("size"), std::string::npos);
}

TEST_F(GoldenFiles, RegeneratesOnlyWhenAskedTo) {
    const fs::path golden = dir_ / "new.png";
    setenv("R6600_REGENERATE_GOLDEN", "1", 1);
    GoldenResult r = compare_with_golden(Picture(), golden);
    EXPECT_TRUE(r.ok && r.regenerated) << r.message;
    // Must be cleared before the next comparison, which would otherwise replace the golden with
    // the black picture and pass.
    unsetenv("R6600_REGENERATE_GOLDEN");
    gfx::Image other = Picture();
    other.Fill(gfx::Colour(0, 0, 0));
    r = compare_with_golden(other, golden);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.regenerated);
    // The failed comparison left the golden as it was.
    EXPECT_EQ(gfx::load_picture(golden).GetPixel(0, 0), gfx::Colour(100, 100, 100));
}

TEST(HarnessDeathTest, AModalLoopThatCanNeverGoOnIsReportedInsteadOfHanging) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The loop has no script, timer or posted message to wake it, so only the stall timeout can
    // end the wait. All of it is built inside the statement and so exists only in the child
    // process.
    EXPECT_DEATH(
        {
            Harness h;
            h.Backend().SetStallTimeout(std::chrono::milliseconds(50));
            TopLevelWindow top;
            top.CreateTopLevel(L"t", {0, 0, 100, 100}, false);
            top.RunModalLoop();
        },
        "waits for input that never comes");
}

}  // namespace
}  // namespace ui
