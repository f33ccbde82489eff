// Modal loops, timers on the virtual clock, posting and the order of the queue.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/ui/top_level_window.h"
#include "platform/ui_headless/harness.h"
#include "recording_window.h"

namespace ui {
namespace {

using test::Log;
using test::RecordingWindow;

// Members are destroyed in reverse order, so the windows go before the log they write to, and the
// harness goes last. The constructor creates just the top window; a and b are plain objects until
// a test calls Create on them.
struct Scene {
    Harness h;
    Log log;
    TopLevelWindow main;
    RecordingWindow a{"A", &log};
    RecordingWindow b{"B", &log};
    Scene() { EXPECT_TRUE(main.CreateTopLevel(L"main", {0, 0, 320, 240}, false)); }
};

// Three scripts drive two nested loops. A is told to end first, with 7, but its call sits beneath
// B's on the stack, so B's 5 comes back before it.
TEST(ModalLoops, NestedDialogsKeepTimersRunningAndReturnInnermostFirst) {
    Scene s;
    RecordingWindow clock_owner("main-timer", &s.log);
    ASSERT_TRUE(clock_owner.Create(L"Clock", L"", WS_VISIBLE, {0, 0, 10, 10}, &s.main, 5));
    int ticks = 0;
    clock_owner.on_timer = [&](uint32_t) { ++ticks; };
    // The period divides the later 500 ms exactly: ticks fall 125, 250, 375 and 500 ms into that
    // advance, the last one on its closing edge, which gives the expected 4.
    clock_owner.SetTimer(1, 125);

    ASSERT_TRUE(s.a.Create(L"DialogA", L"", WS_VISIBLE, {20, 20, 200, 200}, &s.main, 1));
    std::vector<std::string> order;
    int ticks_under_b = -1;

    // A's loop, once idle, opens B; B's loop, once idle, lets 500 ms pass and ends A;
    // B goes on until its second script ends it.
    s.h.OnModalIdle({L"DialogA", L""}, [&] {
        // A failing ASSERT in a lambda leaves the lambda, not the test, so the outer loop would
        // still be running after it.
        ASSERT_TRUE(s.b.Create(L"DialogB", L"", WS_VISIBLE, {40, 40, 150, 150}, &s.main, 2));
        // B exists and is visible here but has not entered its loop, so A is still the sole modal
        // window.
        EXPECT_EQ(s.h.ModalWindows(), (std::vector<Window*>{&s.a}));
        // This call blocks inside A's idle script. A's own RunModalLoop cannot return until it
        // does.
        const int code = s.b.RunModalLoop();
        order.push_back("B returned " + std::to_string(code));
    });
    s.h.OnModalIdle({L"DialogB", L""}, [&] {
        EXPECT_EQ(s.h.ModalWindows(), (std::vector<Window*>{&s.a, &s.b}));
        // The difference is taken so that ticks from before this script do not count.
        const int before = ticks;
        s.h.Advance(500);
        ticks_under_b = ticks - before;
        s.a.EndModalLoop(7);
    });
    s.h.OnModalIdle({L"DialogB", L""}, [&] {
        // A is marked but still waits for B.
        EXPECT_TRUE(order.empty());
        // A left this list as soon as it was told to end, although its RunModalLoop has not
        // returned yet.
        EXPECT_EQ(s.h.ModalWindows(), (std::vector<Window*>{&s.b}));
        s.b.EndModalLoop(5);
    });

    const int code = s.a.RunModalLoop();
    order.push_back("A returned " + std::to_string(code));
    EXPECT_EQ(order, (std::vector<std::string>{"B returned 5", "A returned 7"}));
    EXPECT_EQ(ticks_under_b, 4);
    // The expectations inside the scripts count for nothing if a script is not run, so the test
    // also checks that none is left over.
    EXPECT_EQ(s.h.PendingScripts(), 0u);
    EXPECT_TRUE(s.h.Loop().ModalStack().empty());
}

TEST(ModalLoops, DestroyingTheWindowEndsItsLoopWith2) {
    Scene s;
    ASSERT_TRUE(s.a.Create(L"DialogA", L"", WS_VISIBLE, {20, 20, 200, 200}, &s.main, 1));
    // The window goes while its own loop is on the stack, so the loop has to finish without it and
    // still give a result.
    s.h.OnModalIdle({L"", L""}, [&] { s.a.DestroyWindow(); });
    EXPECT_EQ(s.a.RunModalLoop(), 2);
    EXPECT_FALSE(s.a.IsWindow());
    // A window that does not exist runs no loop.
    EXPECT_EQ(s.a.RunModalLoop(), -1);
}

TEST(ModalLoops, EndingFromAHandlerReturnsAfterThatDispatch) {
    Scene s;
    ASSERT_TRUE(s.a.Create(L"DialogA", L"", WS_VISIBLE, {20, 20, 200, 200}, &s.main, 1));
    s.a.on_app = [&](const Message& m) {
        if (m.id == WM_APP + 1)
            s.a.EndModalLoop(int(m.wparam));
    };
    // Both messages are queued before the loop starts. The first carries 3 in wparam, which the
    // handler turns into the loop's result.
    s.a.PostMessage(WM_APP + 1, 3);
    s.a.PostMessage(WM_APP + 2);
    EXPECT_EQ(s.a.RunModalLoop(), 3);
    // The second message waits for the next loop.
    EXPECT_EQ(s.log, (Log{"A:APP1"}));
    // No modal loop is running now; the message left in the queue is delivered by the ordinary
    // run.
    s.h.RunUntilIdle();
    EXPECT_EQ(s.log, (Log{"A:APP1", "A:APP2"}));
}

TEST(ModalLoops, CloseEndsAModalLoopWith2AndDestroysOtherwise) {
    Scene s;
    ASSERT_TRUE(s.a.Create(L"DialogA", L"", WS_VISIBLE, {20, 20, 200, 200}, &s.main, 1));
    // The same message is posted twice in this test. Here a modal loop is running, so it ends that
    // loop and the window survives.
    s.h.OnModalIdle({L"DialogA", L""}, [&] { s.a.PostMessage(WM_CLOSE); });
    EXPECT_EQ(s.a.RunModalLoop(), 2);
    EXPECT_TRUE(s.a.IsWindow());
    // With no loop to end, the close now destroys the window.
    s.a.PostMessage(WM_CLOSE);
    s.h.RunUntilIdle();
    EXPECT_FALSE(s.a.IsWindow());
}

TEST(ModalLoops, DisplayCloseRequestIsIgnoredWhileCloseIsDisabled) {
    Scene s;
    struct Closing : TopLevelWindow {
        int closes = 0;
        // Counts without calling the base class, so the step from 0 to 1 shows which of the two
        // requests got through.
        void OnClose() override { ++closes; }
    } top;
    ASSERT_TRUE(top.CreateTopLevel(L"t", {0, 0, 50, 50}, true));
    top.SetCloseEnabled(false);
    s.h.RequestClose(top.Handle());
    EXPECT_EQ(top.closes, 0);
    top.SetCloseEnabled(true);
    s.h.RequestClose(top.Handle());
    EXPECT_EQ(top.closes, 1);
}

TEST(Timers, SettingAgainRestarts) {
    Scene s;
    ASSERT_TRUE(s.a.Create(L"A", L"", WS_VISIBLE, {0, 0, 10, 10}, &s.main, 1));
    std::vector<int64_t> fired;
    s.a.on_timer = [&](uint32_t) { fired.push_back(s.h.Now()); };
    s.a.SetTimer(1, 100);
    s.h.Advance(60);
    // Set again at 60, the timer is due at 60 + 100 = 160 and then at 260, where the clock stops.
    // Had the first setting survived, 100 would be in the list too.
    s.a.SetTimer(1, 100);
    s.h.Advance(200);
    EXPECT_EQ(fired, (std::vector<int64_t>{160, 260}));
}

TEST(Timers, ZeroIntervalRunsAt10Ms) {
    Scene s;
    ASSERT_TRUE(s.a.Create(L"A", L"", WS_VISIBLE, {0, 0, 10, 10}, &s.main, 1));
    std::vector<int64_t> fired;
    s.a.on_timer = [&](uint32_t) { fired.push_back(s.h.Now()); };
    s.a.SetTimer(1, 0);
    // One millisecond short of the 10 ms period, so nothing may have fired. The next advance ends
    // at 9 + 21 = 30, just on the third tick.
    s.h.Advance(9);
    EXPECT_TRUE(fired.empty());
    s.h.Advance(21);
    EXPECT_EQ(fired, (std::vector<int64_t>{10, 20, 30}));
}

TEST(Timers, ALateTimerFiresOnceAndKeepsItsPeriodFromThen) {
    Scene s;
    ASSERT_TRUE(s.a.Create(L"A", L"", WS_VISIBLE, {0, 0, 10, 10}, &s.main, 1));
    std::vector<int64_t> fired;
    s.a.on_timer = [&](uint32_t) { fired.push_back(s.h.Now()); };
    s.a.SetTimer(1, 100);
    // Moving the clock itself dispatches nothing, unlike Advance on the harness, which fires
    // timers at their own times on the way. The timer is therefore found late, at 1000.
    s.h.Clock().Advance(1000);  // a jump of ten periods
    s.h.RunUntilIdle();
    EXPECT_EQ(fired, (std::vector<int64_t>{1000}));
    // The missed periods are not made up: the next tick is one period after the late one, at 1000
    // + 100.
    s.h.Advance(100);
    EXPECT_EQ(fired, (std::vector<int64_t>{1000, 1100}));
}

TEST(Timers, DueTimersComeInDeadlineOrderOneMessageEach) {
    Scene s;
    ASSERT_TRUE(s.a.Create(L"A", L"", WS_VISIBLE, {0, 0, 10, 10}, &s.main, 1));
    ASSERT_TRUE(s.b.Create(L"B", L"", WS_VISIBLE, {0, 0, 10, 10}, &s.main, 2));
    s.a.SetTimer(1, 30);
    s.b.SetTimer(2, 20);
    s.a.SetTimer(3, 10);
    // At 35 all three are overdue, with deadlines 30, 20 and 10 in the order they were set. Timer
    // 3 has missed several periods and still gives one message.
    s.h.Clock().Advance(35);
    s.h.RunUntilIdle();
    EXPECT_EQ(s.log, (Log{"A:TIMER3", "B:TIMER2", "A:TIMER1"}));
}

TEST(Timers, ADestroyedWindowsTimerNeverFires) {
    Scene s;
    ASSERT_TRUE(s.a.Create(L"A", L"", WS_VISIBLE, {0, 0, 10, 10}, &s.main, 1));
    s.a.SetTimer(1, 50);
    s.a.KillTimer(1);
    ASSERT_TRUE(s.b.Create(L"B", L"", WS_VISIBLE, {0, 0, 10, 10}, &s.main, 2));
    s.b.SetTimer(1, 50);
    s.b.DestroyWindow();
    s.h.Advance(500);
    EXPECT_TRUE(s.log.empty());
    // An empty log could also mean that ticks were dropped on delivery; the empty table shows that
    // killing a timer and destroying its window both remove the entry.
    EXPECT_TRUE(s.h.Loop().Timers().Timers().empty());
}

TEST(Timers, AWaitingPostBeatsADueTimer) {
    Scene s;
    ASSERT_TRUE(s.a.Create(L"A", L"", WS_VISIBLE, {0, 0, 10, 10}, &s.main, 1));
    s.a.SetTimer(1, 100);
    // The timer is already due before the post is queued, and the post is still dispatched first.
    s.h.Clock().Advance(100);
    s.a.PostMessage(WM_APP + 4);
    s.h.RunUntilIdle();
    EXPECT_EQ(s.log, (Log{"A:APP4", "A:TIMER1"}));
}

TEST(Timers, TimerMessagesPassThePreTranslateWalk) {
    Scene s;
    struct Watch : TopLevelWindow {
        std::vector<uint32_t> seen;
        bool PreTranslateMessage(Message& m) override {
            seen.push_back(m.id);
            // Returning true stops the message here. Timer 2 of the child is therefore seen by the
            // top window but missing from the child's log, while timer 1 appears in both.
            return m.id == WM_TIMER && m.timer_id == 2;
        }
    } top;
    ASSERT_TRUE(top.CreateTopLevel(L"t", {0, 0, 50, 50}, false));
    ASSERT_TRUE(s.a.Create(L"A", L"", WS_VISIBLE, {0, 0, 10, 10}, &top, 1));
    s.a.SetTimer(1, 10);
    s.a.SetTimer(2, 15);
    s.a.PostMessage(WM_APP + 9);
    s.h.Advance(15);
    EXPECT_EQ(top.seen, (std::vector<uint32_t>{WM_APP + 9, WM_TIMER, WM_TIMER}));
    EXPECT_EQ(s.log, (Log{"A:APP9", "A:TIMER1"}));
}

TEST(Posting, APostFromAnotherThreadWakesAWaitingLoop) {
    Scene s;
    ASSERT_TRUE(s.a.Create(L"A", L"", WS_VISIBLE, {0, 0, 10, 10}, &s.main, 1));
    s.a.on_app = [&](const Message& m) { s.a.EndModalLoop(int(m.wparam)); };
    // The thread gets a copy of the handle and does not touch the window object.
    const WindowHandle target = s.a.Handle();
    std::thread poster;
    s.h.OnModalIdle({L"A", L""}, [&] {
        poster = std::thread([target] {
            // This is real time, not the virtual clock. It gives the loop time to run out of work
            // and start waiting.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            EXPECT_TRUE(platform::post_to_ui(target, WM_APP + 1, 6, 0));
        });
    });
    // The loop has nothing to do and waits in the display until the post wakes it.
    EXPECT_EQ(s.a.RunModalLoop(), 6);
    // A thread that is still joinable when its object is destroyed terminates the program.
    poster.join();
}

TEST(Posting, ThePlatformPosterRefusesGoneWindowsAndWorksWithoutALoop) {
    {
        Scene s;
        ASSERT_TRUE(s.a.Create(L"A", L"", WS_VISIBLE, {0, 0, 10, 10}, &s.main, 1));
        // Kept by value so that it can still be tried after the window is gone.
        const WindowHandle h = s.a.Handle();
        EXPECT_TRUE(platform::post_to_ui(h, WM_APP + 8));
        s.h.RunUntilIdle();
        EXPECT_EQ(s.log, (Log{"A:APP8"}));
        s.a.DestroyWindow();
        EXPECT_FALSE(platform::post_to_ui(h, WM_APP + 8));
        EXPECT_FALSE(platform::post_to_ui(0, WM_APP + 8));
        // A message queued for a window that goes before it is dispatched is dropped.
        ASSERT_TRUE(s.b.Create(L"B", L"", WS_VISIBLE, {0, 0, 10, 10}, &s.main, 2));
        // Accepted, because the window exists at this moment; the destruction that follows is what
        // makes the message undeliverable.
        EXPECT_TRUE(s.b.PostMessage(WM_APP + 3));
        s.b.DestroyWindow();
        s.h.RunUntilIdle();
        EXPECT_EQ(s.log, (Log{"A:APP8"}));
    }
    // No user interface at all (the engine without windows).
    EXPECT_FALSE(platform::post_to_ui(1, WM_APP + 8));
}

TEST(Posting, InvokeLaterRunsInQueueOrderAndInvokeAndWaitReturnsAfterTheRun) {
    Scene s;
    ASSERT_TRUE(s.a.Create(L"A", L"", WS_VISIBLE, {0, 0, 10, 10}, &s.main, 1));
    s.a.PostMessage(WM_APP + 1);
    // The closure takes its place in the same queue as posted messages, so it runs between the two
    // posts around it.
    s.h.Loop().InvokeLater([&] { s.log.push_back("closure"); });
    s.a.PostMessage(WM_APP + 2);
    s.h.RunUntilIdle();
    EXPECT_EQ(s.log, (Log{"A:APP1", "closure", "A:APP2"}));

    std::atomic<bool> ran{false};
    std::atomic<bool> answered{false};
    bool result = false;
    std::thread caller([&] {
        result = s.h.Loop().InvokeAndWait([&] { ran = true; });
        answered = true;
    });
    // The caller may not have queued its closure yet when a run finds nothing to do, so the run is
    // repeated until the closure has been executed.
    while (!ran)
        s.h.RunUntilIdle();
    // The join orders the caller's write to result before the read below, which is why result can
    // be a plain bool.
    caller.join();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(result);
}

TEST(Posting, InvokeAndWaitTimesOutWhenTheUiThreadIsBlockedAndNeverRunsLater) {
    Scene s;
    bool ran = false;
    bool result = true;
    // The UI thread joins the caller: the wait must give up instead of dead-locking.
    std::thread caller([&] { result = s.h.Loop().InvokeAndWait([&] { ran = true; }, 50); });
    caller.join();
    EXPECT_FALSE(result);
    // The queue is served again after the timeout. A closure that was still in it would run now
    // and set ran.
    s.h.RunUntilIdle();
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace ui
