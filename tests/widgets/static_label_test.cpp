/*
 * Tests text labels by what they paint over a green parent window. A paint counter shows whether a
 * text change caused any drawing, and Inked finds the drawn area by looking for pixels that differ
 * from the background in the top-level window's frame buffer. Painting happens while the harness
 * runs until idle, so a test makes that call between a change and a look at pixels or counts. The
 * last two tests also check the style-to-flag mapping and the placement helpers, which need no
 * painting.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gfx/brush.h"
#include "platform/gfx/font.h"
#include "platform/gfx/image.h"
#include "platform/ui/static_control.h"
#include "platform/ui/top_level_window.h"
#include "platform/ui_headless/harness.h"
#include "system/gui/window_helpers.h"
#include "widgets/my_static_display.h"
#include "widgets/window_bases.h"

namespace {

constexpr gfx::Colour kGreen{0, 160, 0};
constexpr gfx::Colour kBlue{0, 0, 255};

class CountingLabel : public widgets::MyStaticDisplay {
  public:
    int paints = 0;

  protected:
    // Still draws after counting, so a test can check paint counts and pixels on the same label.
    void OnPaint(gfx::DrawContext& dc) override {
        ++paints;
        MyStaticDisplay::OnPaint(dc);
    }
};

class StaticLabel : public ::testing::Test {
  protected:
    // The parent covers the whole 400 by 300 top-level window, so pixels outside a label are
    // green. The run at the end paints that green before a test adds its label.
    void SetUp() override {
        ASSERT_TRUE(top_.CreateTopLevel(L"t", {0, 0, 400, 300}, false));
        parent_.SetBackgroundBrush(gfx::Brush::Create(kGreen));
        ASSERT_TRUE(parent_.Create(widgets::kPlainWindowClass, L"", ui::WS_VISIBLE,
                                   {0, 0, 400, 300}, &top_, 1));
        harness_.RunUntilIdle();
    }

    // The smallest rectangle holding the pixels of r that are not the colour.
    gfx::Rect Inked(const gfx::Rect& r, gfx::Colour background) const {
        // Stays empty when the whole area has the background colour. Right and bottom are
        // exclusive: ink at (12, 15) and (20, 18) gives the box 12, 15, 21, 19. Coordinates are
        // the frame buffer's and match those of the labels because the parent sits at 0, 0.
        gfx::Rect box;
        const gfx::Image& frame = top_.FrameBuffer();
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                if (frame.GetPixel(x, y) != background)
                    box = box.Union(gfx::Rect(x, y, x + 1, y + 1));
            }
        }
        return box;
    }

    // Members are built in this order and destroyed in reverse, so the harness exists before the
    // first window and outlives the last, and parent_ goes before top_.
    ui::Harness harness_;
    ui::TopLevelWindow top_;
    ui::Window parent_;
    gfx::FontPtr font_ = gfx::Font::Create(L"Arial", 20);
};

TEST_F(StaticLabel, SameTextPaintsNothingAndABlankedLabelKeepsItsText) {
    CountingLabel label;
    ASSERT_TRUE(label.Create(L"one", &parent_, font_, 0, nullptr, 10, 10, 200, 30, ui::SS_LEFT, 1));
    harness_.RunUntilIdle();
    // Drops the paints caused by creating the label, so the next count belongs to the text change
    // alone.
    label.paints = 0;
    label.SetText(L"two");
    harness_.RunUntilIdle();
    EXPECT_EQ(label.paints, 1);
    label.SetText(L"two");
    harness_.RunUntilIdle();
    EXPECT_EQ(label.paints, 1);

    // The result is the previous state: 1 for the shown label, then 0 on both later calls, even
    // the one that shows it again.
    EXPECT_EQ(label.SetTextVisible(0), 1);
    EXPECT_EQ(label.GetWindowText(), L"");
    // A text set while the label is blanked is stored but not shown; it appears once the label is
    // made visible.
    label.SetText(L"three");
    EXPECT_EQ(label.GetWindowText(), L"");
    EXPECT_EQ(label.SetTextVisible(0), 0);
    EXPECT_EQ(label.SetTextVisible(1), 0);
    EXPECT_EQ(label.GetWindowText(), L"three");
    harness_.RunUntilIdle();
    EXPECT_FALSE(Inked({10, 10, 210, 40}, kGreen).IsEmpty());

    // A null text counts as an empty one.
    label.SetText(nullptr);
    EXPECT_EQ(label.GetStoredText(), L"");
    harness_.RunUntilIdle();
    // The first null text had to erase "three", so the counter restarts here and measures the
    // repeated null alone.
    label.paints = 0;
    label.SetText(nullptr);
    harness_.RunUntilIdle();
    EXPECT_EQ(label.paints, 0);
    EXPECT_TRUE(Inked({10, 10, 210, 40}, kGreen).IsEmpty());
}

TEST_F(StaticLabel, TransparentLabelShowsTheParentOpaqueOneItsBrush) {
    widgets::MyStaticDisplay clear, solid;
    ASSERT_TRUE(clear.Create(L"WWWWWWWWWW", &parent_, font_, gfx::rgb(255, 0, 0), nullptr, 10, 10,
                             300, 30, ui::SS_LEFT, 1));
    ASSERT_TRUE(solid.Create(L"WWWWWWWWWW", &parent_, font_, gfx::rgb(255, 0, 0),
                             gfx::Brush::Create(kBlue), 10, 60, 300, 30, ui::SS_LEFT, 1));
    EXPECT_TRUE(clear.IsTransparent());
    EXPECT_FALSE(solid.IsTransparent());
    harness_.RunUntilIdle();
    const gfx::Rect longText = Inked({10, 10, 310, 40}, kGreen);
    // Guarantees that the loop at the end has columns to probe: it starts at x = 60, and ink wider
    // than 100 that begins at 10 or later reaches beyond 110.
    ASSERT_GT(longText.Width(), 100);
    // Around the text of the transparent label the parent shows.
    EXPECT_EQ(top_.FrameBuffer().GetPixel(305, 38), kGreen);
    EXPECT_EQ(top_.FrameBuffer().GetPixel(305, 88), kBlue);

    // A label without a brush cannot erase its old letters itself, so the parent has to be drawn
    // again beneath it.
    clear.SetText(L"x");
    solid.SetText(L"x");
    harness_.RunUntilIdle();
    const gfx::Rect shortText = Inked({10, 10, 310, 40}, kGreen);
    EXPECT_LT(shortText.right, 40);
    // Where the long text was, the parent's colour again, and the brush in the other.
    for (int x = 60; x < longText.right; x += 7) {
        EXPECT_EQ(top_.FrameBuffer().GetPixel(x, (longText.top + longText.bottom) / 2), kGreen)
            << x;
        // The solid label lies 50 pixels lower than the clear one, and 60 - 10 is that offset: a
        // text middle of 22 is probed at row 72.
        EXPECT_EQ(top_.FrameBuffer().GetPixel(x, 60 + (longText.top + longText.bottom) / 2 - 10),
                  kBlue)
            << x;
    }
}

TEST_F(StaticLabel, AlignmentStyles) {
    widgets::MyStaticDisplay right, centred, prefixed;
    ASSERT_TRUE(
        right.Create(L"Right", &parent_, font_, 0, nullptr, 10, 10, 200, 30, ui::SS_RIGHT, 1));
    ASSERT_TRUE(centred.Create(L"Mid", &parent_, font_, 0, nullptr, 10, 60, 200, 80,
                               ui::SS_CENTER | ui::SS_CENTERIMAGE, 1));
    harness_.RunUntilIdle();
    const gfx::Rect r = Inked({10, 10, 210, 40}, kGreen);
    // The label ends at x = 210, exclusive. Up to 5 pixels are allowed for blank space beside the
    // last letter.
    EXPECT_GE(r.right, 205);
    EXPECT_LE(r.right, 210);
    EXPECT_GT(r.left, 100);

    const gfx::Rect c = Inked({10, 60, 210, 140}, kGreen);
    ASSERT_FALSE(c.IsEmpty());
    // Compares the free space on both sides: ink from 90 to 131 leaves 80 and 79, a difference of
    // 1. The vertical tolerance is wider because "Mid" has no descenders, so its ink sits above
    // the middle of the text line.
    EXPECT_LE(std::abs((c.left - 10) - (210 - c.right)), 3);
    EXPECT_LE(std::abs((c.top - 60) - (140 - c.bottom)), 6);

    // Words wrap in the left style and stay on one line without word wrap.
    EXPECT_EQ(ui::StaticControl::TextFlags(ui::SS_LEFT), gfx::DT_LEFT | gfx::DT_WORDBREAK);
    EXPECT_EQ(ui::StaticControl::TextFlags(ui::SS_LEFTNOWORDWRAP | ui::SS_NOPREFIX),
              gfx::DT_LEFT | gfx::DT_NOPREFIX);
    EXPECT_EQ(ui::StaticControl::TextFlags(ui::SS_CENTER | ui::SS_CENTERIMAGE),
              gfx::DT_CENTER | gfx::DT_SINGLELINE | gfx::DT_VCENTER);
}

TEST_F(StaticLabel, PlacementHelpers) {
    widgets::MyStaticDisplay label;
    ASSERT_TRUE(label.Create(L"a", &parent_, nullptr, 0, nullptr, 0, 0, 10, 10, 0, 1));
    // Arguments are left, right, the edge to sit against and the height. The result is the far
    // edge, here 100 - 20 = 80, ready to serve as the edge for the next window; placing below
    // gives 100 + 20 = 120.
    EXPECT_EQ(widgets::place_window_above(label, 10, 60, 100, 20), 80);
    EXPECT_EQ(label.GetNormalRect(), gfx::Rect(10, 80, 60, 100));
    EXPECT_EQ(utils::normal_top(label), 80);
    EXPECT_EQ(widgets::place_window_below(label, 10, 60, 100, 20), 120);
    EXPECT_EQ(label.GetNormalRect(), gfx::Rect(10, 100, 60, 120));
    EXPECT_EQ(utils::normal_bottom(label), 120);
}

}  // namespace
