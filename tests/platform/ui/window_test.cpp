// Window life, tree, geometry, state, focus and the thread rule.

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "platform/gfx/pen.h"
#include "platform/ui/top_level_window.h"
#include "platform/ui_headless/harness.h"
#include "recording_window.h"

namespace ui {
namespace {

using test::Log;
using test::RecordingWindow;

// Checks how windows behave by driving them through a headless harness and comparing the handler
// calls they log with an expected list. Scene supplies the harness, one log and a top-level
// parent; the test windows append to that log through a pointer, so the order of calls across
// several windows can be read from a single list. Tests that care about a later step clear the log
// once creation is done. The scene is declared before the windows that use it, so stack windows go
// away before their parent and the log.
class LifeWindow : public Window {
  public:
    LifeWindow(std::string name, Log* log) : name_(std::move(name)), log_(log) {}
    // Returned from OnCreate: 0 lets the creation go on, while -1 makes Create fail.
    int create_result = 0;
    // Only for windows made with new, because OnNcDestroy then runs delete on this object.
    bool delete_on_final = false;
    // Extra work for the destroy handler, run after its log entry is written; empty unless a test
    // sets it.
    std::function<void()> on_destroy;

  protected:
    int OnCreate() override {
        log_->push_back(name_ + ":create");
        return create_result;
    }
    void OnSize(int cx, int cy) override {
        log_->push_back(fmt::format("{}:size {}x{}", name_, cx, cy));
    }
    void OnShowWindow(bool show) override { log_->push_back(name_ + (show ? ":show" : ":hide")); }
    void OnDestroy() override {
        log_->push_back(name_ + ":destroy");
        if (on_destroy)
            on_destroy();
    }
    void OnNcDestroy() override {
        log_->push_back(name_ + ":final");
        // This has to stay the last step: once the object has deleted itself, no member may be
        // read, not even the name or the log pointer.
        if (delete_on_final)
            delete this;
    }

  private:
    std::string name_;
    // Not owned; the log must outlive the window, since the destroy handlers still write to it.
    Log* log_;
};

// The member order matters: the harness and the log exist before the top-level window is created
// and are still there when it is destroyed.
struct Scene {
    Harness h;
    Log log;
    TopLevelWindow top;
    // EXPECT rather than ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor. The window sits at the screen's origin, so the positions of its
    // children are also screen positions until a test moves it.
    Scene() { EXPECT_TRUE(top.CreateTopLevel(L"top", {0, 0, 400, 300}, false)); }
};

TEST(WindowLife, CreateRunsTheCreateHandlerSizesAndShows) {
    Scene s;
    LifeWindow w("w", &s.log);
    ASSERT_TRUE(w.Create(L"W", L"text", WS_VISIBLE, {10, 20, 110, 70}, &s.top, 7));
    // Rectangles are left, top, right, bottom, so {10, 20, 110, 70} gives 110 - 10 = 100 by 70 -
    // 20 = 50. The size arrives before the window is shown.
    EXPECT_EQ(s.log, (Log{"w:create", "w:size 100x50", "w:show"}));
    EXPECT_EQ(w.GetDlgCtrlID(), 7);
    EXPECT_EQ(w.GetWindowText(), L"text");
    EXPECT_EQ(w.GetParent(), &s.top);
    EXPECT_EQ(w.GetOwner(), &s.top);
    EXPECT_EQ(w.GetTopLevel(), &s.top);
    EXPECT_TRUE(w.IsWindowVisible());
    EXPECT_EQ(s.top.GetDlgItem(7), &w);
    // A window without a parent is only a top-level window.
    LifeWindow orphan("o", &s.log);
    EXPECT_FALSE(orphan.Create(L"W", L"", 0, {0, 0, 1, 1}, nullptr, 1));
}

TEST(WindowLife, ACreateHandlerMayRefuse) {
    Scene s;
    LifeWindow w("w", &s.log);
    w.create_result = -1;
    EXPECT_FALSE(w.Create(L"W", L"", WS_VISIBLE, {0, 0, 10, 10}, &s.top, 1));
    EXPECT_FALSE(w.IsWindow());
    // A refused window still gets both destroy handlers, but no size or show call, so those
    // handlers must cope with a window that was never fully set up.
    EXPECT_EQ(s.log, (Log{"w:create", "w:destroy", "w:final"}));
    EXPECT_TRUE(s.top.Children().empty());
}

TEST(WindowLife, DestroyRunsHandlersParentFirstThenFinalChildrenFirst) {
    Scene s;
    LifeWindow p("p", &s.log), c1("c1", &s.log), c2("c2", &s.log), g("g", &s.log);
    ASSERT_TRUE(p.Create(L"P", L"", WS_VISIBLE, {0, 0, 100, 100}, &s.top, 1));
    ASSERT_TRUE(c1.Create(L"C", L"", WS_VISIBLE, {0, 0, 10, 10}, &p, 1));
    ASSERT_TRUE(g.Create(L"G", L"", WS_VISIBLE, {0, 0, 5, 5}, &c1, 1));
    ASSERT_TRUE(c2.Create(L"C", L"", WS_VISIBLE, {20, 0, 30, 10}, &p, 2));
    s.log.clear();
    EXPECT_TRUE(p.DestroyWindow());
    // The destroy handlers walk down the tree in child order (p, c1, g, c2) and the final ones run
    // in exactly the reverse order. A parent's destroy handler can therefore still use its
    // children, while its final handler runs after theirs.
    EXPECT_EQ(s.log, (Log{"p:destroy", "c1:destroy", "g:destroy", "c2:destroy", "c2:final",
                          "g:final", "c1:final", "p:final"}));
    EXPECT_FALSE(g.IsWindow());
    // A second call finds no window left and reports false.
    EXPECT_FALSE(p.DestroyWindow());
}

TEST(WindowLife, DestroyReleasesFocusCaptureTimersAndQueuedMessages) {
    Scene s;
    RecordingWindow p("p", &s.log), c("c", &s.log);
    ASSERT_TRUE(p.Create(L"P", L"", WS_VISIBLE, {0, 0, 100, 100}, &s.top, 1));
    ASSERT_TRUE(c.Create(L"C", L"", WS_VISIBLE, {0, 0, 10, 10}, &p, 1));
    ASSERT_TRUE(c.SetFocus());
    c.SetCapture();
    // The timer and the message below are both still outstanding when the parent goes, and neither
    // may be delivered afterwards.
    c.SetTimer(1, 10);
    c.PostMessage(WM_APP + 1);
    // The parent is destroyed, not the window holding the focus and the capture, so the release
    // has to reach descendants too.
    p.DestroyWindow();
    EXPECT_EQ(Window::GetFocus(), nullptr);
    EXPECT_EQ(Window::GetCapture(), nullptr);
    // Runs well past the 10 ms timer: a surviving timer or queued message would be delivered here
    // and leave an entry in the log.
    s.h.Advance(100);
    EXPECT_TRUE(s.log.empty());
}

TEST(WindowLife, AWindowDestroyedAndDeletedInsideItsOwnHandlerIsNeverTouchedAgain) {
    Scene s;
    // Heap window that deletes itself in its final-destroy handler, destroyed from its
    // own key handler (AddressSanitizer reports any later touch).
    struct SelfDestroying : LifeWindow {
        using LifeWindow::LifeWindow;
        // The object is already freed when DestroyWindow returns, so nothing may follow this call.
        void OnKeyDown(const Message&) override { DestroyWindow(); }
        bool PreTranslateMessage(Message&) override { return false; }
    };
    // The object frees itself in its final handler, so the test has no delete of its own, and w
    // dangles after the key press below.
    auto* w = new SelfDestroying("w", &s.log);
    w->delete_on_final = true;
    ASSERT_TRUE(w->Create(L"W", L"", WS_VISIBLE, {0, 0, 10, 10}, &s.top, 1));
    // Taken while the object is alive; the later lookup by handle then needs no access to the
    // freed window.
    const WindowHandle h = w->Handle();
    ASSERT_TRUE(w->SetFocus());
    s.h.KeyDown(VK_RETURN);  // the char that would follow is dropped with the window
    EXPECT_EQ(Window::FromHandle(h), nullptr);
    EXPECT_EQ(s.log.back(), "w:final");
    // The key is released after the window that had the focus is gone, so the release must find no
    // stale target.
    s.h.KeyUp(VK_RETURN);
}

// The owner of a child object frees it in its own destroy handler and asks for a paint
// (the main window's clean-up when the session ends over a dialog): the rest of the
// destruction and the paint go on without the freed child and its children (AddressSanitizer
// reports any touch).
TEST(WindowLife, AChildObjectDeletedInItsParentsDestroyHandlerIsNeverTouchedAgain) {
    Scene s;
    LifeWindow p("p", &s.log);
    // Freed by the parent's destroy handler below, not at the end of the test.
    auto* c = new LifeWindow("c", &s.log);
    LifeWindow g("g", &s.log), sibling("s", &s.log);
    ASSERT_TRUE(p.Create(L"P", L"", WS_VISIBLE, {0, 0, 100, 100}, &s.top, 1));
    ASSERT_TRUE(c->Create(L"C", L"", WS_VISIBLE, {0, 0, 50, 50}, &p, 1));
    ASSERT_TRUE(g.Create(L"G", L"", WS_VISIBLE, {0, 0, 5, 5}, c, 1));
    ASSERT_TRUE(sibling.Create(L"S", L"", WS_VISIBLE, {60, 0, 90, 10}, &p, 2));
    const WindowHandle child = c->Handle();
    // Runs after p has logged its destroy and before the children get their turn, so c disappears
    // in the middle of the walk. The forced repaint then goes through the tree while it is only
    // partly taken down.
    p.on_destroy = [&] {
        delete c;
        s.top.Invalidate();
        s.top.UpdateWindow();
    };
    s.log.clear();
    EXPECT_TRUE(p.DestroyWindow());
    EXPECT_EQ(Window::FromHandle(child), nullptr);
    EXPECT_FALSE(g.IsWindow());
    EXPECT_FALSE(sibling.IsWindow());
    // c has no entries: its derived part is already gone when the base destructor runs, so virtual
    // calls no longer reach LifeWindow. Its child g still gets both handlers, and the final calls
    // keep their reverse order with c left out.
    EXPECT_EQ(s.log, (Log{"p:destroy", "g:destroy", "s:destroy", "s:final", "g:final", "p:final"}));
    EXPECT_TRUE(s.top.Children().empty());
}

TEST(WindowLife, HandlesAreNeverReused) {
    Scene s;
    std::set<WindowHandle> seen{s.top.Handle()};
    for (int i = 0; i < 50; ++i) {
        // Destroyed at the end of each round, which would free its handle for the next one if
        // handles were recycled.
        Window w;
        ASSERT_TRUE(w.Create(L"W", L"", 0, {0, 0, 1, 1}, &s.top, i));
        // The second member of the result is false when the set already holds the handle.
        EXPECT_TRUE(seen.insert(w.Handle()).second);
    }
}

TEST(WindowLife, DeletingTheObjectDestroysTheWindow) {
    Scene s;
    WindowHandle h;
    {
        // Leaving the block runs only the destructor; there is no DestroyWindow call, yet the
        // handle and the parent's child list must both be cleared.
        Window w;
        ASSERT_TRUE(w.Create(L"W", L"", WS_VISIBLE, {0, 0, 10, 10}, &s.top, 1));
        h = w.Handle();
    }
    EXPECT_EQ(Window::FromHandle(h), nullptr);
    EXPECT_TRUE(s.top.Children().empty());
}

TEST(WindowGeometry, ConversionsBetweenWindowsAndTheScreen) {
    Scene s;
    // Moved away from the origin so that screen and client coordinates differ and a missing offset
    // shows up.
    s.top.MoveWindow({50, 40, 450, 340});
    Window p, c;
    ASSERT_TRUE(p.Create(L"P", L"", WS_VISIBLE | WS_BORDER, {10, 20, 110, 120}, &s.top, 1));
    ASSERT_TRUE(c.Create(L"C", L"", WS_VISIBLE, {5, 5, 25, 15}, &p, 1));
    // The parent's origin is added: 50 + 10 = 60 across and 40 + 20 = 60 down, with the 100 x 100
    // size kept.
    EXPECT_EQ(p.GetWindowRect(), gfx::Rect(60, 60, 160, 160));
    // The border takes one pixel on each side: 100 - 2 = 98.
    EXPECT_EQ(p.GetClientRect(), gfx::Rect(0, 0, 98, 98));
    // Child positions count from inside the parent's border: 60 + 1 + 5 = 66 on both axes, then 20
    // x 10 in size.
    EXPECT_EQ(c.GetWindowRect(), gfx::Rect(66, 66, 86, 76));
    EXPECT_EQ(c.ClientToScreen(gfx::Point{1, 2}), (gfx::Point{67, 68}));
    EXPECT_EQ(c.ScreenToClient(gfx::Point{67, 68}), (gfx::Point{1, 2}));
    // Relative to the parent's client area, as passed to Create.
    EXPECT_EQ(c.GetNormalRect(), gfx::Rect(5, 5, 25, 15));
    EXPECT_EQ(s.h.Loop().WindowFromPoint({70, 70}), &c);
    EXPECT_EQ(s.h.Loop().WindowFromPoint({60, 60}), &p);  // the border
    EXPECT_EQ(s.h.Loop().WindowFromPoint({55, 45}), &s.top);
    EXPECT_EQ(s.h.Loop().WindowFromPoint({10, 10}), nullptr);
}

TEST(WindowState, MovingKeepsTheZOrderAndSendsSizeOnlyWhenTheSizeChanges) {
    Scene s;
    LifeWindow a("a", &s.log);
    Window b;
    ASSERT_TRUE(a.Create(L"A", L"", WS_VISIBLE, {0, 0, 10, 10}, &s.top, 1));
    ASSERT_TRUE(b.Create(L"B", L"", WS_VISIBLE, {0, 0, 10, 10}, &s.top, 2));
    s.log.clear();
    // Still 10 x 10, so this move logs nothing; the next one widens the window to 20 and logs the
    // single entry.
    a.MoveWindow({5, 5, 15, 15});
    a.MoveWindow({5, 5, 25, 15});
    EXPECT_EQ(s.log, (Log{"a:size 20x10"}));
    EXPECT_EQ(s.top.Children(), (std::vector<Window*>{&a, &b}));
    a.BringWindowToTop();
    // The last child in the list is the topmost one.
    EXPECT_EQ(s.top.Children(), (std::vector<Window*>{&b, &a}));
}

TEST(WindowState, InputAndFocusNeedTheWindowAndItsAncestorsVisibleAndEnabled) {
    Scene s;
    RecordingWindow p("p", &s.log), c("c", &s.log);
    ASSERT_TRUE(p.Create(L"P", L"", WS_VISIBLE, {0, 0, 100, 100}, &s.top, 1));
    ASSERT_TRUE(c.Create(L"C", L"", WS_VISIBLE, {0, 0, 10, 10}, &p, 1));
    Window hidden;
    ASSERT_TRUE(hidden.Create(L"H", L"", 0, {0, 0, 10, 10}, &s.top, 2));
    EXPECT_FALSE(hidden.SetFocus());

    // The result is the former disabled state, not success: false here means the window was
    // enabled.
    EXPECT_FALSE(p.EnableWindow(false));  // was enabled
    EXPECT_FALSE(c.CanTakeInput());
    EXPECT_FALSE(c.SetFocus());
    EXPECT_TRUE(p.EnableWindow(true));  // was disabled
    ASSERT_TRUE(c.SetFocus());
    EXPECT_EQ(Window::GetFocus(), &c);
    p.ShowWindow(false);  // hiding an ancestor clears the focus
    EXPECT_EQ(Window::GetFocus(), nullptr);
    EXPECT_FALSE(c.IsWindowVisible());
    p.ShowWindow(true);
    ASSERT_TRUE(c.SetFocus());
    // Disabling the focused window itself drops the focus, just as hiding its parent did above.
    c.EnableWindow(false);
    EXPECT_EQ(Window::GetFocus(), nullptr);
}

TEST(WindowState, FocusChangesNotifyBothWindows) {
    Scene s;
    struct FocusWatch : Window {
        std::vector<std::string>* out;
        std::string name;
        void OnSetFocus(WindowHandle) override { out->push_back(name + " gets"); }
        void OnKillFocus(WindowHandle) override { out->push_back(name + " loses"); }
    } a, b;
    std::vector<std::string> events;
    // The pointer has no initial value, so it must be set before a window can gain the focus.
    a.out = b.out = &events;
    a.name = "a";
    b.name = "b";
    ASSERT_TRUE(a.Create(L"A", L"", WS_VISIBLE, {0, 0, 10, 10}, &s.top, 1));
    ASSERT_TRUE(b.Create(L"B", L"", WS_VISIBLE, {0, 0, 10, 10}, &s.top, 2));
    a.SetFocus();
    // The window already has the focus, so this call notifies nobody.
    a.SetFocus();
    b.SetFocus();
    // The old window hears of its loss before the new one hears of its gain.
    EXPECT_EQ(events, (std::vector<std::string>{"a gets", "a loses", "b gets"}));
}

TEST(WindowState, TabStopsInZOrderSkipHiddenAndDisabledAndWrap) {
    Scene s;
    Window a, b, c, d, plain;
    ASSERT_TRUE(a.Create(L"A", L"", WS_VISIBLE | WS_TABSTOP, {0, 0, 1, 1}, &s.top, 1));
    ASSERT_TRUE(plain.Create(L"N", L"", WS_VISIBLE, {0, 0, 1, 1}, &s.top, 2));
    ASSERT_TRUE(b.Create(L"B", L"", WS_VISIBLE | WS_TABSTOP, {0, 0, 1, 1}, &s.top, 3));
    ASSERT_TRUE(c.Create(L"C", L"", WS_TABSTOP, {0, 0, 1, 1}, &s.top, 4));
    ASSERT_TRUE(
        d.Create(L"D", L"", WS_VISIBLE | WS_TABSTOP | WS_DISABLED, {0, 0, 1, 1}, &s.top, 5));
    // Only a and b qualify: plain has no tab stop, c is not visible and d is disabled. Forward and
    // backward from a therefore both give b.
    EXPECT_EQ(s.top.GetNextDlgTabItem(&a), &b);
    EXPECT_EQ(s.top.GetNextDlgTabItem(&b), &a);
    EXPECT_EQ(s.top.GetNextDlgTabItem(&a, true), &b);
    EXPECT_EQ(s.top.GetNextDlgTabItem(nullptr), &a);
    // Disabling each window met, as a modal dialog does, ends back at the start.
    std::vector<Window*> disabled;
    // The search has to work from a window that was just disabled: from a it finds b, and from the
    // disabled b it wraps to a and stops. The starting window must stay enabled, or the loop would
    // not meet it again.
    for (Window* w = s.top.GetNextDlgTabItem(&a); w != &a; w = s.top.GetNextDlgTabItem(w)) {
        w->EnableWindow(false);
        disabled.push_back(w);
    }
    EXPECT_EQ(disabled, (std::vector<Window*>{&b}));
}

TEST(WindowState, TextFontRedrawAndColourRequests) {
    Scene s;
    RecordingWindow parent("p", &s.log);
    struct Label : RecordingWindow {
        using RecordingWindow::RecordingWindow;
        bool reflect = false;
        bool OnCtlColorReflect(ColourRequest& r) override {
            if (!reflect)
                return false;
            r.text_colour = gfx::Colour(1, 2, 3);
            r.background_mode = gfx::BkMode::Transparent;
            // A null brush is a real object that paints nothing, unlike the nullptr above, which
            // means that nobody supplied a brush.
            r.brush = gfx::Brush::Null();
            return true;
        }
    } label("label", &s.log);
    ASSERT_TRUE(parent.Create(L"P", L"", WS_VISIBLE, {0, 0, 100, 100}, &s.top, 1));
    ASSERT_TRUE(label.Create(kStaticClass, L"", WS_VISIBLE, {0, 0, 50, 20}, &parent, 1));
    s.h.RunUntilIdle();

    ColourRequest none = label.RequestColours(WM_CTLCOLORSTATIC);
    EXPECT_EQ(none.brush, nullptr);
    label.reflect = true;
    ColourRequest own = label.RequestColours(WM_CTLCOLORSTATIC);
    EXPECT_EQ(own.control, label.Handle());
    EXPECT_EQ(own.text_colour, gfx::Colour(1, 2, 3));
    EXPECT_TRUE(own.brush && own.brush->IsNull());

    label.SetWindowText(L"abc");
    EXPECT_EQ(label.GetWindowText(), L"abc");
    // Read with no idle run since the text change, so the equality below also shows that
    // SetWindowText left no paint waiting.
    const int paints = label.paints;
    gfx::FontPtr font = gfx::Font::Create(L"Arial", -12);
    // The second argument asks for a repaint: false only stores the font, true leads to exactly
    // one more paint.
    label.SetFont(font, false);
    s.h.RunUntilIdle();
    EXPECT_EQ(label.paints, paints);
    label.SetFont(font, true);
    s.h.RunUntilIdle();
    EXPECT_EQ(label.paints, paints + 1);
    EXPECT_EQ(label.GetFont(), font);
    label.SendMessage(WM_SETREDRAW, 0);
    EXPECT_FALSE(label.IsRedrawOn());
}

TEST(WindowState, AnUnhandledWheelGoesToTheParent) {
    Scene s;
    RecordingWindow parent("p", &s.log);
    Window inner;
    ASSERT_TRUE(parent.Create(L"P", L"", WS_VISIBLE, {0, 0, 100, 100}, &s.top, 1));
    ASSERT_TRUE(inner.Create(L"I", L"", WS_VISIBLE, {10, 10, 50, 50}, &parent, 1));
    s.h.RunUntilIdle();
    // The point lies inside the inner window, which does not handle the wheel. One notch is a
    // delta of 120.
    s.h.Wheel({20, 20}, 1);
    EXPECT_EQ(s.log, (Log{"p:WHEEL"}));
    EXPECT_EQ(parent.received.back().wheel_delta, 120);
}

TEST(WindowState, TopLevelSurfaceFollowsTitleGeometryVisibilityAndIcon) {
    Scene s;
    TopLevelWindow w;
    ASSERT_TRUE(w.CreateTopLevel(L"Vantri", {10, 20, 330, 260}, true, false));
    auto surface = s.h.Backend().SurfaceOf(w.Handle());
    ASSERT_TRUE(surface.has_value());
    EXPECT_EQ(surface->title, L"Vantri");
    EXPECT_TRUE(surface->decorated);
    EXPECT_FALSE(surface->visible);
    // The frame buffer matches the window's size: 330 - 10 = 320 by 260 - 20 = 240.
    EXPECT_EQ(w.FrameBuffer().GetSize(), (gfx::Size{320, 240}));
    w.ShowWindow(true);
    w.SetWindowText(L"other");
    w.MoveWindow({0, 0, 160, 120});
    surface = s.h.Backend().SurfaceOf(w.Handle());
    EXPECT_TRUE(surface->visible);
    EXPECT_EQ(surface->title, L"other");
    EXPECT_EQ(surface->rect, gfx::Rect(0, 0, 160, 120));
    EXPECT_EQ(w.FrameBuffer().GetSize(), (gfx::Size{160, 120}));
    // An unreadable picture file is reported by the result and leaves the surface without an icon.
    EXPECT_FALSE(w.SetIcon("/nonexistent/icon.png"));
    EXPECT_FALSE(s.h.Backend().SurfaceOf(w.Handle())->has_icon);
    w.DestroyWindow();
    EXPECT_FALSE(s.h.Backend().SurfaceOf(w.Handle()).has_value());
}

TEST(WindowState, CursorShowCounter) {
    Scene s;
    EventLoop& loop = s.h.Loop();
    EXPECT_EQ(loop.ShowCursor(false), -1);
    EXPECT_FALSE(s.h.Backend().CursorVisible());
    EXPECT_EQ(loop.ShowCursor(false), -2);
    EXPECT_EQ(loop.ShowCursor(true), -1);
    // The cursor shows only while the counter is at least 0, so two hides need two shows: -1, -2,
    // -1, 0.
    EXPECT_FALSE(s.h.Backend().CursorVisible());
    EXPECT_EQ(loop.ShowCursor(true), 0);
    EXPECT_TRUE(s.h.Backend().CursorVisible());
}

TEST(WindowState, SleepGoesThroughTheClock) {
    Scene s;
    const int64_t before = s.h.Now();
    // Moves the virtual clock forward, and the platform's tick count follows the same clock.
    s.h.Loop().Sleep(500);
    EXPECT_EQ(s.h.Now(), before + 500);
    EXPECT_EQ(platform::tick_count(), uint32_t(before + 500));
}

// The check is compiled into debug builds only (NDEBUG leaves it out).
TEST(ThreadRuleDeathTest, WindowOperationsOffTheUiThreadAbort) {
#ifdef NDEBUG
    GTEST_SKIP() << "the UI-thread check exists only in debug builds";
#endif
    // This style runs the test program again for the child process instead of going on from a
    // plain fork, which suits a statement that starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Scene s;
            Window w;
            w.Create(L"W", L"", WS_VISIBLE, {0, 0, 10, 10}, &s.top, 1);
            std::thread t([&] { w.Invalidate(); });
            t.join();
        },
        "off the UI thread");
}

}  // namespace
}  // namespace ui
