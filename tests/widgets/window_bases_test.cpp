#include <gtest/gtest.h>

#include <optional>

#include "platform/gfx/brush.h"
#include "platform/gfx/image.h"
#include "platform/ui/top_level_window.h"
#include "platform/ui_headless/harness.h"
#include "widgets/double_buf_paint_dc.h"
#include "widgets/drawing_style.h"
#include "widgets/window_bases.h"

namespace {

constexpr gfx::Colour kBackground{20, 40, 60};
constexpr gfx::Colour kRed{255, 0, 0};
constexpr gfx::Colour kBlue{0, 0, 255};

// Counts its size calls and paints, and draws a red picture.
class CountingBuffer : public widgets::CWndDoubleBuffer {
  public:
    int sizeChanges = 0;
    int paints = 0;

  protected:
    void OnSizeChanged(int, int) override { ++sizeChanges; }
    void DrawBuffer(gfx::DrawContext* dc) override { dc->FillSolidRect(ClientRect(), kRed); }
    void OnPaint(gfx::DrawContext& dc) override {
        ++paints;
        CWndDoubleBuffer::OnPaint(dc);
    }
};

class WindowBases : public ::testing::Test {
  protected:
    void SetUp() override {
        drawing_style().GraphColors[0] = kBackground;
        ASSERT_TRUE(top_.CreateTopLevel(L"t", {0, 0, 200, 150}, false));
        top_.SetBackgroundBrush(gfx::Brush::White());
        top_.Invalidate(true);
        harness_.RunUntilIdle();
    }
    void TearDown() override { drawing_style() = DrawingStyle(); }

    gfx::Colour Pixel(int x, int y) const { return top_.FrameBuffer().GetPixel(x, y); }

    ui::Harness harness_;
    ui::TopLevelWindow top_;
};

TEST_F(WindowBases, DoubleBufferSizesPaintsOnceAndBlitsAtOnce) {
    CountingBuffer w;
    ASSERT_TRUE(w.CreateChild(&top_, {10, 10, 10, 30}, 5));
    EXPECT_EQ(w.sizeChanges, 0);
    EXPECT_TRUE(w.Buffer().IsEmpty());
    EXPECT_EQ(w.BufferWidth(), 0);

    w.MoveWindow({10, 10, 60, 40});
    EXPECT_EQ(w.sizeChanges, 1);
    EXPECT_EQ(w.ClientRect(), gfx::Rect(0, 0, 50, 30));
    EXPECT_EQ(w.ClipRegion(), gfx::Region(gfx::Rect(0, 0, 50, 30)));
    harness_.RunUntilIdle();
    // Not drawn yet: the background colour, never stale pixels.
    EXPECT_EQ(Pixel(10, 10), kBackground);
    EXPECT_EQ(Pixel(59, 39), kBackground);

    w.paints = 0;
    w.Redraw();
    w.Redraw();
    EXPECT_EQ(Pixel(30, 20), kBackground);  // nothing on the screen before the paint
    harness_.RunUntilIdle();
    EXPECT_EQ(w.paints, 1);
    EXPECT_EQ(Pixel(30, 20), kRed);

    // A resize drops the picture; the background shows until the next drawing.
    w.MoveWindow({10, 10, 70, 50});
    harness_.RunUntilIdle();
    EXPECT_EQ(Pixel(30, 20), kBackground);
    EXPECT_EQ(Pixel(69, 49), kBackground);

    // BlitNow puts the buffer into the frame without a paint.
    w.paints = 0;
    w.MemDC().FillSolidRect({0, 0, 5, 5}, kBlue);
    w.BlitNow();
    EXPECT_EQ(Pixel(12, 12), kBlue);
    harness_.RunUntilIdle();
    EXPECT_EQ(w.paints, 0);
    EXPECT_EQ(Pixel(12, 12), kBlue);
}

TEST_F(WindowBases, FramedWindowKeepsItsChildInsideTheFrame) {
    widgets::CWndFramed frame(&top_, {20, 20, 80, 70});
    frame.SetFrameColour(gfx::rgb(0, 200, 0));
    frame.SetFrameWidth(3);
    gfx::Rect inner;
    frame.GetInnerRect(inner);
    EXPECT_EQ(inner, gfx::Rect(3, 3, 57, 47));
    harness_.RunUntilIdle();
    // Without a child the frame colour fills everything.
    EXPECT_EQ(Pixel(50, 45), gfx::Colour(0, 200, 0));

    ui::Window child;
    child.SetBackgroundBrush(gfx::Brush::Create(kBlue));
    ASSERT_TRUE(
        child.Create(widgets::kPlainWindowClass, L"", ui::WS_VISIBLE, {0, 0, 5, 5}, &frame, 1));
    frame.MoveWindow({20, 20, 90, 80});
    EXPECT_EQ(child.GetNormalRect(), gfx::Rect(3, 3, 67, 57));
    harness_.RunUntilIdle();
    EXPECT_EQ(Pixel(21, 21), gfx::Colour(0, 200, 0));
    EXPECT_EQ(Pixel(22, 22), gfx::Colour(0, 200, 0));
    EXPECT_EQ(Pixel(23, 23), kBlue);
    EXPECT_EQ(Pixel(86, 76), kBlue);
    EXPECT_EQ(Pixel(87, 77), gfx::Colour(0, 200, 0));
}

TEST_F(WindowBases, BitmapWindowKeepsItsPictureThroughAnEmptySize) {
    widgets::CWndBitmap w;
    ASSERT_TRUE(
        w.Create(widgets::kPlainWindowClass, L"", ui::WS_VISIBLE, {0, 0, 40, 30}, &top_, 1));
    w.MemDC().FillSolidRect({0, 0, 40, 30}, kRed);
    EXPECT_EQ(w.MemDC().GetBkMode(), gfx::BkMode::Transparent);
    // Moved without a new size, it shows the same picture.
    w.MoveWindow({5, 5, 45, 35});
    harness_.RunUntilIdle();
    EXPECT_EQ(Pixel(44, 34), kRed);
    w.MoveWindow({5, 5, 5, 35});
    EXPECT_EQ(w.Picture().GetSize(), (gfx::Size{40, 30}));
    EXPECT_EQ(w.Picture().GetPixel(39, 29), kRed);
    // A new size starts a new picture.
    w.MoveWindow({5, 5, 50, 35});
    EXPECT_EQ(w.Picture().GetPixel(39, 29), gfx::Colour(0, 0, 0));
}

// Paints through the double-buffered context and looks at the screen in between.
class BufferedPainter : public ui::Window {
  public:
    std::optional<gfx::Colour> seenDuringPaint;

  protected:
    void OnPaint(gfx::DrawContext& paint) override {
        {
            widgets::DoubleBufPaintDC dc(*this, paint);
            dc.FillSolidRect({0, 0, 30, 30}, kRed);
            dc.FillSolidRect({0, 0, 15, 30}, kBlue);
            seenDuringPaint = paint.GetPixel(5, 5);
        }
    }
};

TEST_F(WindowBases, DoubleBufferedPaintShowsOnlyTheFinishedPicture) {
    BufferedPainter w;
    ASSERT_TRUE(
        w.Create(widgets::kPlainWindowClass, L"", ui::WS_VISIBLE, {100, 100, 140, 130}, &top_, 1));
    harness_.RunUntilIdle();
    ASSERT_TRUE(w.seenDuringPaint.has_value());
    EXPECT_EQ(*w.seenDuringPaint, gfx::Colour(255, 255, 255));
    EXPECT_EQ(Pixel(105, 105), kBlue);
    EXPECT_EQ(Pixel(120, 105), kRed);
    // What the paint left alone keeps the pixels that were there.
    EXPECT_EQ(Pixel(135, 105), gfx::Colour(255, 255, 255));
}

}  // namespace
