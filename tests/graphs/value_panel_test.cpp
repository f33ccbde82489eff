// The value panel of the plot areas: the value's font against the legend, the min/max line,
// an empty value, and the font that only shrinks until the next layout.

#include <gtest/gtest.h>

#include <memory>

#include "core/definitions.h"
#include "graphs/table.h"
#include "plot_fixture.h"
#include "system/gui/rect_helpers.h"
#include "system/gui/text_measure.h"

namespace {

class ValuePanel : public test::PlotTest {
  protected:
    void SetUp() override {
        PlotTest::SetUp();
        auto& sized = plot_style().SizedFonts;
        for (size_t i = 0; i < sized.size(); ++i) {
            sized[i].font = gfx::Font::Create(L"DejaVu Sans", -(13 + 7 * int(i)), 400);
            const gfx::Size s =
                measure_text_with_font(sized[i].font, L"888888.888e+888MMM 888888.888e+888M");
            sized[i].width = s.cx;
            sized[i].height = s.cy;
        }
        plot_style().GraphColors[7] = test::kCursorColour;  // the texts' colour
        status_.style = &plot_style().Markers.general;
        status_.upperText = L"> 2.8";
        status_.lowerText = L"ISO";
    }

    // The box of the value alone in ladder font f, centred in the area and widened by its
    // height to the left.
    gfx::Rect BoxAt(const SignalWindow& area, const std::wstring& text, int f) const {
        const gfx::Rect box = utils::center_in_rect(
            area.areaRect, measure_text_with_font(plot_style().SizedFonts[size_t(f)].font, text));
        return gfx::Rect(box.left - box.Height(), box.top, box.right, box.bottom);
    }
    // The narrowest area that holds that box: the box is centred, then widened on one side.
    int32_t Needed(const std::wstring& text, int f) const {
        const gfx::Rect b = BoxAt(area_, text, f);
        return b.Width() + b.Height();
    }

    SignalWindow2D area_;
    Tools::Table empty_;
    ValuePanelStatus status_;
    gfx::DrawContext dc_{image_};
};

TEST_F(ValuePanel, ValueOverTheLegendTakesTheLargestSmallerFontThatClearsIt) {
    area_.SetArea(gfx::Rect(0, 0, 600, 400), 0, false);
    const std::wstring value = L"12.34";
    area_.DrawValuePanelPlain(dc_, value, empty_, INVALID_VALUE, INVALID_VALUE, false, false);
    ASSERT_EQ(area_.fontIndex, 7);
    const gfx::Rect big = BoxAt(area_, value, 7);

    // A legend reaching a few pixels into the font-7 box.
    Tools::Table legend;
    const gfx::FontPtr& f = plot_style().Fonts[style::FontLabel];
    const int32_t gap = font_height(f);
    const int32_t legendHeight = big.top + 4 - gap;
    const int32_t percent = 100 * legendHeight / font_height(f) + 1;
    legend.AddNext(std::make_shared<Tools::TableSpaceCell>(L"MMMMMMMMMMMMMMMMMMMM", f, percent));
    area_.SetArea(gfx::Rect(0, 0, 600, 400), 0, false);
    area_.DrawValuePanelPlain(dc_, value, legend, INVALID_VALUE, INVALID_VALUE, false, false);
    const int32_t taken = area_.fontIndex;
    ASSERT_GE(taken, 0);
    ASSERT_LT(taken, 7);
    ASSERT_EQ(area_.OccupiedRects().size(), 1u);
    const gfx::Rect occupied = area_.OccupiedRects()[0];
    EXPECT_TRUE(utils::rects_overlap(big, occupied));
    EXPECT_FALSE(utils::rects_overlap(BoxAt(area_, value, taken), occupied));
    EXPECT_TRUE(utils::rects_overlap(BoxAt(area_, value, taken + 1), occupied));
}

TEST_F(ValuePanel, MinMaxLineNeedsBothValuesAndItsSwitches) {
    area_.SetArea(gfx::Rect(0, 0, 600, 400), 0, false);
    struct Case {
        double max;
        bool hide;
        bool show;
        bool drawn;
    };
    for (const Case c : {Case{3.0, false, true, true}, Case{INVALID_VALUE, false, true, false},
                         Case{3.0, true, true, false}, Case{3.0, false, false, false}}) {
        image_.Fill(test::kBackground);
        area_.DrawValuePanelPlain(dc_, L"", empty_, 1.0, c.max, c.hide, c.show);
        EXPECT_EQ(area_.OccupiedRects().size(), c.drawn ? 1u : 0u) << c.max;
        EXPECT_EQ(CountNotBackground(gfx::Rect(0, 300, 300, 400)) > 0, c.drawn) << c.max;
    }
}

TEST_F(ValuePanel, EmptyValueDrawsOnlyLegendStatusAndMinMax) {
    area_.SetArea(gfx::Rect(0, 0, 600, 400), 0, false);
    Tools::Table legend;
    legend.AddNext(std::make_shared<Tools::TableStrCell>(L"R: 50 mm/s", plot::axis_font(), 0,
                                                         test::kTextColour));
    area_.DrawValuePanel(dc_, L"", L"mm/s", legend, status_, L"[R+120%]", 1.0, 3.0, false, true);
    EXPECT_EQ(area_.OccupiedRects().size(), 4u);  // legend, min/max, two status lines
    EXPECT_TRUE(area_.ValueBox().IsEmpty());
    EXPECT_EQ(area_.fontIndex, 7);
    // Nothing in the middle, where the value would be.
    EXPECT_EQ(CountNotBackground(gfx::Rect(150, 120, 450, 280)), 0);
    EXPECT_GT(CountNotBackground(gfx::Rect(0, 0, 200, 40)), 0);
    EXPECT_GT(CountNotBackground(gfx::Rect(400, 0, 600, 40)), 0);
}

TEST_F(ValuePanel, FontOnlyShrinksUntilTheNextLayout) {
    const std::wstring wide = L"123456789";
    // An area wide enough for font 5, too narrow for font 6.
    const int32_t width = (Needed(wide, 5) + Needed(wide, 6)) / 2;
    ASSERT_LT(Needed(wide, 5) + 2, width);
    ASSERT_GT(Needed(wide, 6) - 2, width);
    const gfx::Rect rect(0, 0, width, 450);
    area_.SetArea(rect, 0, false);
    area_.DrawValuePanelPlain(dc_, wide, empty_, INVALID_VALUE, INVALID_VALUE, false, false);
    ASSERT_EQ(area_.fontIndex, 5);
    area_.DrawValuePanelPlain(dc_, L"1", empty_, INVALID_VALUE, INVALID_VALUE, false, false);
    EXPECT_EQ(area_.fontIndex, 5);
    EXPECT_EQ(area_.ValueBox().Height(), BoxAt(area_, L"1", 5).Height());
    area_.SetArea(rect, 0, false);
    area_.DrawValuePanelPlain(dc_, L"1", empty_, INVALID_VALUE, INVALID_VALUE, false, false);
    EXPECT_EQ(area_.fontIndex, 7);
}

TEST_F(ValuePanel, FitValueFontTakesTheLargestThatHoldsTheText) {
    const auto& ladder = plot_style().SizedFonts;
    const int32_t lines = 5 * font_height(plot::axis_font());
    // The upper fonts need the box height less five axis lines to hold their sample height.
    const int32_t roomFor7 = lines + ladder[7].height;
    const int32_t roomBelow4 = lines + ladder[4].height - 1;
    struct Case {
        int32_t width, height, start, expected;  // -1: none fits
    };
    for (const Case c :
         {Case{600, roomFor7, 9, 7}, Case{600, roomFor7, -1, 7}, Case{600, roomFor7, 7, 7},
          Case{600, roomFor7, 2, 2}, Case{Needed(L"42", 7) - 2, roomFor7, 7, 6},
          Case{Needed(L"42", 7), roomFor7, 7, 7}, Case{600, roomFor7 - 1, 7, 6},
          Case{600, roomBelow4, 7, 3}, Case{3, roomFor7, 7, -1}, Case{600, 3, 7, -1}}) {
        const gfx::FontPtr font = fit_value_font(L"42", c.width, c.height, c.start);
        if (c.expected < 0)
            EXPECT_EQ(font, nullptr) << c.width << " x " << c.height << " from " << c.start;
        else
            EXPECT_EQ(font, ladder[size_t(c.expected)].font)
                << c.width << " x " << c.height << " from " << c.start;
    }
}

}  // namespace
