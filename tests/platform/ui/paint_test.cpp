// Invalidation, paint order and clipping, scrolling, immediate drawing and presentation,
// held paints and input flushing.

#include <gtest/gtest.h>

#include "platform/gfx/pen.h"
#include "platform/ui/top_level_window.h"
#include "platform/ui_headless/harness.h"
#include "recording_window.h"

namespace ui {
namespace {

using test::Log;
using test::RecordingWindow;

const gfx::Colour kRed{255, 0, 0};
const gfx::Colour kBlue{0, 0, 255};
const gfx::Colour kGreen{0, 160, 0};
const gfx::Colour kYellow{255, 255, 0};

// The first paint is run and its log lines and presentations are cleared, so a test sees just what
// it causes. The windows' own counters are not reset: parent.paints starts at 1. The parent sits
// at the top window's origin, so both share coordinates, and the child covers 10 to 50 in each
// direction.
struct Scene {
    Harness h;
    Log log;
    TopLevelWindow top;
    RecordingWindow parent{"P", &log};
    RecordingWindow child{"C", &log};
    Scene() {
        EXPECT_TRUE(top.CreateTopLevel(L"top", {100, 50, 300, 200}, false));
        parent.fill = true;
        parent.log_paints = true;
        parent.colour = kRed;
        child.fill = true;
        child.log_paints = true;
        child.colour = kBlue;
        EXPECT_TRUE(parent.Create(L"P", L"", WS_VISIBLE, {0, 0, 200, 150}, &top, 1));
        EXPECT_TRUE(child.Create(L"C", L"", WS_VISIBLE, {10, 10, 50, 50}, &parent, 2));
        h.RunUntilIdle();
        log.clear();
        h.Backend().ClearPresentations();
    }
    // Reads the frame as it stands, in the top window's coordinates, without painting first;
    // pending updates must be run before the call. Pixel (15, 15) is the child's own (5, 5).
    gfx::Colour Pixel(int x, int y) { return top.FrameBuffer().GetPixel(x, y); }
};

TEST(Paint, FirstShowPaintsParentsBeforeChildren) {
    Harness h;
    Log log;
    TopLevelWindow top;
    RecordingWindow a{"A", &log}, b{"B", &log}, a1{"A1", &log};
    a.log_paints = b.log_paints = a1.log_paints = true;
    ASSERT_TRUE(top.CreateTopLevel(L"top", {0, 0, 100, 100}, false));
    ASSERT_TRUE(a.Create(L"A", L"", WS_VISIBLE, {0, 0, 50, 50}, &top, 1));
    ASSERT_TRUE(a1.Create(L"A1", L"", WS_VISIBLE, {0, 0, 10, 10}, &a, 1));
    ASSERT_TRUE(b.Create(L"B", L"", WS_VISIBLE, {40, 40, 90, 90}, &top, 2));
    h.RunUntilIdle();
    // The order follows the tree, not the order of invalidation: A is finished together with its
    // child A1 before its sibling B starts.
    EXPECT_EQ(log, (Log{"A:erase", "A:paint", "A1:erase", "A1:paint", "B:erase", "B:paint"}));
}

TEST(Paint, TwoInvalidationsGiveOnePaintOfTheirUnion) {
    Scene s;
    s.parent.InvalidateRect({100, 60, 110, 70}, false);
    s.parent.InvalidateRect({120, 80, 130, 90}, false);
    EXPECT_TRUE(s.parent.HasPendingUpdate());
    s.h.RunUntilIdle();
    // One paint from the scene's first show and one for both rectangles together.
    EXPECT_EQ(s.parent.paints, 2);
    EXPECT_FALSE(s.parent.HasPendingUpdate());
    const gfx::Rect both[] = {{100, 60, 110, 70}, {120, 80, 130, 90}};
    // The clip keeps the two rectangles apart. Their bounding box, 100 to 130 by 60 to 90, would
    // paint more than was asked for.
    EXPECT_EQ(s.parent.last_paint_clip, gfx::Region::FromRects(both));
    EXPECT_EQ(s.log, (Log{"P:paint"}));
}

TEST(Paint, AParentsInvalidatedAreaRepaintsTheChildOverItAfterwards) {
    Scene s;
    s.parent.InvalidateRect({0, 0, 30, 30}, false);
    s.h.RunUntilIdle();
    EXPECT_EQ(s.log, (Log{"P:paint", "C:paint"}));
    // The area ends at 30 and the child starts at 10, so 20 pixels of the child are covered in
    // each direction, given in its own coordinates.
    EXPECT_EQ(s.child.last_paint_clip, gfx::Region(gfx::Rect(0, 0, 20, 20)));
    EXPECT_EQ(s.Pixel(15, 15), kBlue);
    EXPECT_EQ(s.Pixel(5, 5), kRed);
    EXPECT_EQ(s.Pixel(35, 35), kBlue);  // the child outside that area is untouched
}

// A window painted at once (UpdateWindow) before the parent's pending paint of the same
// area is painted over by that paint: the parent's paint is followed by its children's
// again, so no child is left under the parent's background (a closed menu over a page).
TEST(Paint, AParentsLaterPaintIsFollowedByTheChildrenItCovers) {
    Scene s;
    RecordingWindow menu{"M", &s.log};
    menu.fill = true;
    menu.colour = kYellow;
    ASSERT_TRUE(menu.Create(L"M", L"", WS_VISIBLE, {0, 0, 40, 40}, &s.top, 3));
    s.h.RunUntilIdle();
    ASSERT_EQ(s.Pixel(15, 15), kYellow);
    // Green belongs to the top window alone, so a green pixel at the end would mean that its late
    // paint was left lying over the page.
    s.top.SetBackgroundBrush(gfx::Brush::Create(kGreen));
    menu.DestroyWindow();  // the top window and what lies beneath repaint the area
    s.parent.Invalidate(true);
    s.parent.UpdateWindow();  // the page painted at once, the top window's paint still due
    // Cleared after the immediate paint, so the log below holds just what the top window's pending
    // paint brings about.
    s.log.clear();
    s.h.RunUntilIdle();
    EXPECT_EQ(s.Pixel(15, 15), kBlue) << "the child over the area";
    EXPECT_EQ(s.Pixel(5, 5), kRed) << "the parent over the area";
    EXPECT_EQ(s.Pixel(35, 35), kBlue);
    EXPECT_EQ(s.log, (Log{"P:erase", "P:paint", "C:erase", "C:paint"}));
}

TEST(Paint, ClipExcludesSiblingsAboveAndChildrenOnlyWithClipChildren) {
    Scene s;
    RecordingWindow above{"S", &s.log};
    above.fill = true;
    above.colour = kGreen;
    // The sibling covers 30 to 70 of the parent and the child 10 to 50. They share 30 to 50, which
    // is 20 to 40 in the child's coordinates.
    ASSERT_TRUE(above.Create(L"S", L"", WS_VISIBLE, {30, 30, 70, 70}, &s.parent, 3));
    s.h.RunUntilIdle();
    s.log.clear();
    s.child.Invalidate(false);
    s.h.RunUntilIdle();
    // The child's corner under its sibling is not painted.
    EXPECT_EQ(s.child.last_paint_clip,
              gfx::Region(gfx::Rect(0, 0, 40, 40)).Subtract(gfx::Rect(20, 20, 40, 40)));
    EXPECT_EQ(s.Pixel(45, 45), kGreen);
    EXPECT_EQ(s.Pixel(15, 15), kBlue);

    // The parent paints over its children unless it clips them.
    s.parent.InvalidateRect({0, 0, 20, 20}, false);
    s.h.RunUntilIdle();
    EXPECT_EQ(s.parent.last_paint_clip, gfx::Region(gfx::Rect(0, 0, 20, 20)));
    // Adds the style and removes none. The child starts at (10, 10), so the clip for the same
    // rectangle now lacks its corner from 10 to 20.
    s.parent.ModifyStyle(0, WS_CLIPCHILDREN);
    s.parent.InvalidateRect({0, 0, 20, 20}, false);
    s.h.RunUntilIdle();
    EXPECT_EQ(s.parent.last_paint_clip,
              gfx::Region(gfx::Rect(0, 0, 20, 20)).Subtract(gfx::Rect(10, 10, 20, 20)));
}

TEST(Paint, HidingAWindowRepaintsWhatLayBeneathEraseFirst) {
    Scene s;
    // With its own fill off the parent draws nothing in OnPaint, so green can come just from the
    // erase step.
    s.parent.fill = false;
    s.parent.SetBackgroundBrush(gfx::Brush::Create(kGreen));
    s.child.ShowWindow(false);
    s.h.RunUntilIdle();
    EXPECT_EQ(s.log, (Log{"P:erase", "P:paint"}));
    EXPECT_EQ(s.parent.last_paint_clip, gfx::Region(gfx::Rect(10, 10, 50, 50)));
    EXPECT_EQ(s.Pixel(30, 30), kGreen);
    EXPECT_EQ(s.Pixel(5, 5), kRed);  // outside the uncovered area nothing changed

    // Destroying and moving uncover in the same way.
    s.log.clear();
    s.child.ShowWindow(true);
    s.h.RunUntilIdle();
    EXPECT_EQ(s.Pixel(30, 30), kBlue);
    // The child moves from 10..50 to 20..60 across. The strip at 10..20 is uncovered and turns
    // green, and 50..60 is newly covered and turns blue.
    s.child.MoveWindow({20, 10, 60, 50});
    s.h.RunUntilIdle();
    EXPECT_EQ(s.Pixel(15, 30), kGreen);
    EXPECT_EQ(s.Pixel(55, 30), kBlue);
    s.child.DestroyWindow();
    s.h.RunUntilIdle();
    EXPECT_EQ(s.Pixel(55, 30), kGreen);
}

TEST(Paint, ScrollingMovesPixelsAndPaintsOnlyTheBand) {
    Scene s;
    int offset = 0;
    RecordingWindow w{"W", &s.log};
    w.on_paint = [&](gfx::DrawContext& dc) {
        // Each row's red value is its content row, y + offset, so a pixel tells which row of the
        // content it shows. The highest value used is 99 + 15 = 114, which fits in a byte.
        for (int y = 0; y < 100; ++y)
            dc.FillSolidRect({0, y, 100, y + 1}, gfx::Colour(uint8_t(y + offset), 0, 0));
    };
    ASSERT_TRUE(w.Create(L"W", L"", WS_VISIBLE, {100, 0, 200, 100}, &s.parent, 3));
    s.h.RunUntilIdle();
    EXPECT_EQ(s.Pixel(150, 50).r, 50);
    const int paints = w.paints;

    // The content offset must change before the scroll is painted. The new band, rows 90 to 99, is
    // then drawn with 100 to 109 and continues the moved rows above it.
    offset = 10;
    w.ScrollWindow(0, -10);
    s.h.RunUntilIdle();
    EXPECT_EQ(w.paints, paints + 1);
    EXPECT_EQ(w.last_paint_clip, gfx::Region(gfx::Rect(0, 90, 100, 100)));
    // Rows 0 to 89 hold moved pixels and the rest come from the paint. Both must show y + 10, or
    // there is a seam at row 90.
    for (int y = 0; y < 100; ++y)
        ASSERT_EQ(s.Pixel(150, y).r, y + 10) << "row " << y;

    // A pending update moves with the pixels it stands for.
    w.InvalidateRect({0, 50, 100, 60}, false);
    offset = 15;
    // The waiting band at 50..60 goes up by 5 to 45..55, and the scroll uncovers 95..100 at the
    // bottom, so two bands are due.
    w.ScrollWindow(0, -5);
    EXPECT_EQ(w.GetUpdateRgn(),
              gfx::Region::FromRects(std::vector<gfx::Rect>{{0, 45, 100, 55}, {0, 95, 100, 100}}));
    s.h.RunUntilIdle();
    for (int y = 0; y < 100; ++y)
        ASSERT_EQ(s.Pixel(150, y).r, y + 15) << "row " << y;
}

TEST(Paint, ImmediateDrawingIsPresentedAtTheEndOfItsPass) {
    Scene s;
    // Starts at a value other than the expected 0, so the test fails if the timer handler does not
    // run.
    size_t presented_in_handler = 99;
    const int paints = s.child.paints;
    s.child.on_timer = [&](uint32_t) {
        WindowDC dc = s.child.GetDC();
        dc->FillSolidRect({0, 0, 5, 5}, kYellow);
        presented_in_handler = s.h.Backend().Presentations().size();
        EXPECT_EQ(s.Pixel(10, 10), kYellow);  // drawn into the frame at once...
    };
    s.child.SetTimer(1, 100);
    s.h.Advance(100);
    EXPECT_EQ(presented_in_handler, 0u);  // ...but not shown during the handler
    const auto presented = s.h.Backend().Presentations();
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented[0].window, s.top.Handle());
    ASSERT_EQ(presented[0].rects.size(), 1u);
    // The child's whole area is presented, from 10 to 50, though just 5 by 5 pixels were drawn.
    EXPECT_EQ(presented[0].rects[0], gfx::Rect(10, 10, 50, 50));
    // Drawing through GetDC goes straight into the frame and causes no OnPaint.
    EXPECT_EQ(s.child.paints, paints);
}

TEST(Paint, ImmediateDrawingIsClippedToTheVisibleArea) {
    Scene s;
    RecordingWindow above{"S", &s.log};
    // This window has no fill and no yellow of its own, so yellow inside it could come just from
    // the child's drawing.
    ASSERT_TRUE(above.Create(L"S", L"", WS_VISIBLE, {30, 30, 70, 70}, &s.parent, 3));
    s.h.RunUntilIdle();
    {
        WindowDC dc = s.child.GetDC();
        // Larger than the child on each side. Pixel (9, 9) lies just outside the child's corner,
        // and (35, 35) lies under the sibling.
        dc->FillSolidRect({-100, -100, 500, 500}, kYellow);
    }
    EXPECT_EQ(s.Pixel(15, 15), kYellow);
    EXPECT_EQ(s.Pixel(9, 9), kRed);
    EXPECT_NE(s.Pixel(35, 35), kYellow);
}

TEST(Paint, RedrawOffHoldsPaintsOfTheWindowAndItsChildren) {
    Scene s;
    s.parent.SetRedraw(false);
    s.parent.Invalidate(false);
    s.h.RunUntilIdle();
    EXPECT_TRUE(s.log.empty());
    EXPECT_TRUE(s.parent.HasPendingUpdate());
    // The update held back while redraw was off is painted now, with no further Invalidate from
    // the test.
    s.parent.SetRedraw(true);
    s.h.RunUntilIdle();
    EXPECT_EQ(s.log, (Log{"P:paint", "C:paint"}));
}

TEST(Paint, UpdateWindowPaintsAtOnce) {
    Scene s;
    s.parent.InvalidateRect({0, 0, 20, 20}, false);
    // The log is checked without running the loop. The area reaches 10 pixels into the child, so
    // the child is painted in the same call.
    s.parent.UpdateWindow();
    EXPECT_EQ(s.log, (Log{"P:paint", "C:paint"}));
    s.parent.UpdateWindow();  // nothing pending: nothing painted
    EXPECT_EQ(s.log.size(), 2u);
    s.parent.InvalidateRect({100, 100, 120, 120}, false);
    // Drops the pending update without painting it, so the log stays at two lines.
    s.parent.ValidateRect();
    EXPECT_FALSE(s.parent.HasPendingUpdate());
    s.h.RunUntilIdle();
    EXPECT_EQ(s.log.size(), 2u);
}

TEST(Paint, BorderedWindowHasItsClientAreaInsideAOnePixelBorder) {
    Scene s;
    RecordingWindow framed{"F", &s.log};
    framed.fill = true;
    framed.colour = kYellow;
    ASSERT_TRUE(
        framed.Create(L"F", L"", WS_VISIBLE | WS_BORDER, {100, 100, 120, 110}, &s.parent, 4));
    s.h.RunUntilIdle();
    // The outer size is 20 by 10, and the border takes one pixel on each side.
    EXPECT_EQ(framed.GetClientRect(), gfx::Rect(0, 0, 18, 8));
    EXPECT_EQ(framed.ClientToScreen(gfx::Point{0, 0}), (gfx::Point{100 + 100 + 1, 50 + 100 + 1}));
    EXPECT_EQ(s.Pixel(100, 100), gfx::Colour(0, 0, 0));
    // Right and bottom edges are exclusive: a window ending at (120, 110) has its last border
    // pixel at (119, 109).
    EXPECT_EQ(s.Pixel(119, 109), gfx::Colour(0, 0, 0));
    EXPECT_EQ(s.Pixel(101, 101), kYellow);
}

TEST(Paint, FlushInputDropsQueuedKeysAndClicksButDispatchesApplicationMessages) {
    Scene s;
    ASSERT_TRUE(s.child.SetFocus());
    DeviceEvent key;
    key.kind = DeviceEvent::Kind::KeyDown;
    key.key = 'Q';
    key.text = L"q";
    s.h.Backend().Inject(key);
    DeviceEvent press;
    press.kind = DeviceEvent::Kind::ButtonDown;
    // In screen coordinates. Less the top window's origin (100, 50) this is (30, 30), inside the
    // child.
    press.point = {130, 80};
    s.h.Backend().Inject(press);
    // A key message that was posted, not injected as device input, is dropped by the flush as
    // well.
    s.child.PostMessage(WM_KEYDOWN, VK_RETURN, 0);
    s.child.PostMessage(WM_APP + 2);
    s.h.Loop().FlushInput();
    EXPECT_EQ(s.log, (Log{"C:APP2"}));
    // A second run shows that the input is gone and not merely put off.
    s.h.RunUntilIdle();
    EXPECT_EQ(s.log, (Log{"C:APP2"}));
}

TEST(Paint, PeekSeesQueuedMessagesOfAKindWithoutRemovingThem) {
    Scene s;
    DeviceEvent move;
    move.kind = DeviceEvent::Kind::MouseMove;
    move.point = {130, 80};  // over the child
    s.h.Backend().Inject(move);
    s.parent.PostMessage(WM_APP + 1);
    EventLoop& loop = s.h.Loop();
    // The move is addressed to the window under the pointer, so the child has it and the parent,
    // asked next, does not.
    EXPECT_TRUE(loop.HasQueuedMessage(s.child.Handle(), WM_MOUSEMOVE, WM_MOUSEMOVE));
    EXPECT_FALSE(loop.HasQueuedMessage(s.parent.Handle(), WM_MOUSEMOVE, WM_MOUSEMOVE));
    EXPECT_TRUE(loop.HasQueuedMessage(s.parent.Handle(), WM_APP, WM_APP + 10));
    EXPECT_FALSE(loop.HasQueuedMessage(s.child.Handle(), WM_MOUSEWHEEL, WM_MOUSEWHEEL));
    s.h.RunUntilIdle();
    // The move reached the loop when it was peeked at, after the post.
    EXPECT_EQ(s.log, (Log{"P:APP1", "C:MOVE"}));
}

TEST(Paint, ScreenCaptureComposesOverlappingTopLevelWindows) {
    Scene s;  // top at (100, 50), 200 x 150, red with a blue child
    TopLevelWindow over;
    ASSERT_TRUE(over.CreateTopLevel(L"over", {250, 100, 350, 180}, false));
    over.SetBackgroundBrush(gfx::Brush::Create(kYellow));
    s.h.RunUntilIdle();
    // The image starts at screen point (90, 40), so a screen point loses that much: (260, 110) is
    // read at (170, 70). That point lies in both top-level windows.
    gfx::Image shot = s.top.CaptureScreen({90, 40, 360, 210});
    ASSERT_EQ(shot.GetSize(), (gfx::Size{270, 170}));
    EXPECT_EQ(shot.GetPixel(5, 5), gfx::Colour(0, 0, 0));             // no window there
    EXPECT_EQ(shot.GetPixel(10 + 5, 10 + 5), kRed);                   // top's parent
    EXPECT_EQ(shot.GetPixel(10 + 20, 10 + 20), kBlue);                // top's child
    EXPECT_EQ(shot.GetPixel(250 - 90 + 10, 100 - 40 + 10), kYellow);  // the window above
    over.SetForeground();
    // The window raised last wins, so the pixel that was yellow above now shows the red parent.
    s.top.SetForeground();
    shot = s.top.CaptureScreen({90, 40, 360, 210});
    EXPECT_EQ(shot.GetPixel(250 - 90 + 10, 100 - 40 + 10), kRed);
}

}  // namespace
}  // namespace ui
