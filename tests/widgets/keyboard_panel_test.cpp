// The soft-key panels' painting: background, a frame open towards the screen edge and
// separators between the keys, probed pixel by pixel.

#include "widgets/keyboard_panel.h"

#include <gtest/gtest.h>

#include <vector>

#include "system/gui/ink.h"
#include "widgets_fixture.h"

namespace {

class KeyboardPanelTest : public test::WidgetsTest {
  protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        StartLayout();
        keyboard_ = skin().keyboardColour;
        border_ = skin().keyboardBorderColour;
        w_ = drawing_style().FrameWidth;
        ASSERT_EQ(w_, 5);
    }
    gfx::Image Paint(KeyboardPanel& panel, const gfx::Rect& rect, std::vector<int32_t> stops,
                     int32_t side) {
        EXPECT_TRUE(
            panel.Create(L"KeyboardPanel", L"", ui::WS_CHILD | ui::WS_VISIBLE, rect, &main_, 1));
        panel.SetStops(std::move(stops), side);
        panel.Invalidate();
        harness_.RunUntilIdle();
        return harness_.Snapshot(panel);
    }
    // Runs of frame-coloured pixels along a line of the picture from one point to another
    // (one coordinate fixed).
    int Runs(const gfx::Image& image, gfx::Point from, gfx::Point to) const {
        int runs = 0;
        bool in = false;
        const int steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
        for (int i = 0; i <= steps; ++i) {
            const int x = from.x + (to.x - from.x) * i / steps;
            const int y = from.y + (to.y - from.y) * i / steps;
            const bool frame = image.GetPixel(x, y) == border_;
            runs += frame && !in;
            in = frame;
        }
        return runs;
    }

    gfx::Colour keyboard_;
    gfx::Colour border_;
    int w_ = 0;
};

TEST_F(KeyboardPanelTest, TheLeftPanelSeparatesSevenStopsWithFiveLinesShortOfItsInnerEdge) {
    KeyboardPanel panel;
    const std::vector<int32_t> stops{0, 123, 257, 389, 522, 654, 788};
    const gfx::Image p = Paint(panel, {0, 64, 100, 64 + 788 + 5}, stops, KeyboardPanel::Left);
    ASSERT_EQ(p.GetSize(), (gfx::Size{100, 793}));
    // Between the frame's top and bottom lines, five separators.
    EXPECT_EQ(Runs(p, {50, 3 * w_}, {50, 793 - 3 * w_}), 5);
    const int e = w_ / 2;
    for (size_t i = 1; i < 6; ++i) {
        const int y = e + stops[i];
        EXPECT_EQ(p.GetPixel(0, y), border_) << i;               // from the outer edge
        EXPECT_EQ(p.GetPixel(100 - 5 * w_, y), border_) << i;    // short of the inner edge ...
        EXPECT_EQ(p.GetPixel(100 - 3 * w_, y), keyboard_) << i;  // ... by 4 frame widths
    }
    // The frame: along the inner edge, not along the outer one.
    EXPECT_EQ(p.GetPixel(100 - e - 1, 60), border_);
    EXPECT_EQ(p.GetPixel(1, 60), keyboard_);
    EXPECT_EQ(p.GetPixel(50, e), border_);
    EXPECT_EQ(p.GetPixel(50, 60), keyboard_);
}

TEST_F(KeyboardPanelTest, TheBottomPanelSeparatesFiveStopsWithThreeLines) {
    KeyboardPanel panel;
    const std::vector<int32_t> stops{0, 191, 382, 573, 764};
    const gfx::Image p = Paint(panel, {191, 800, 191 + 764 + 5, 864}, stops, KeyboardPanel::Bottom);
    EXPECT_EQ(Runs(p, {3 * w_, 40}, {769 - 3 * w_, 40}), 3);
    const int e = w_ / 2;
    for (size_t i = 1; i < 4; ++i) {
        const int x = e + stops[i];
        EXPECT_EQ(p.GetPixel(x, 63), border_) << i;        // from the outer (bottom) edge
        EXPECT_EQ(p.GetPixel(x, 5 * w_), border_) << i;    // short of the top ...
        EXPECT_EQ(p.GetPixel(x, 3 * w_), keyboard_) << i;  // ... by 4 frame widths
    }
    EXPECT_EQ(p.GetPixel(e, 30), border_);      // left side of the frame
    EXPECT_EQ(p.GetPixel(100, 63), keyboard_);  // the frame stays open at the bottom
}

TEST_F(KeyboardPanelTest, TheRightPanelMirrorsTheLeftAndAnUnknownSideIsPlain) {
    KeyboardPanel right;
    const std::vector<int32_t> stops{0, 112, 340, 452, 564, 676, 788};
    const gfx::Image p = Paint(right, {1125, 64, 1225, 64 + 793}, stops, KeyboardPanel::Right);
    EXPECT_EQ(Runs(p, {50, 3 * w_}, {50, 793 - 3 * w_}), 5);
    EXPECT_EQ(p.GetPixel(99, 2 + 112), border_);
    EXPECT_EQ(p.GetPixel(5 * w_, 2 + 112), border_);
    EXPECT_EQ(p.GetPixel(3 * w_, 2 + 112), keyboard_);
    EXPECT_EQ(p.GetPixel(w_ / 2, 60), border_);  // the inner edge is framed
    EXPECT_EQ(p.GetPixel(98, 60), keyboard_);    // the outer edge is open

    KeyboardPanel plain;
    const gfx::Image q = Paint(plain, {0, 0, 60, 60}, stops, 7);
    EXPECT_EQ(test::ink_box(q, keyboard_).empty, true);
}

}  // namespace
