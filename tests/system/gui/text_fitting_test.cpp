// Breaking text into lines for a width, fitting it by font, anchored drawing and
// shortening paths.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ink.h"
#include "platform/gfx/font_table.h"
#include "system/gui/text_measure.h"

namespace {

using gfx::Rect;

// The context draws on image_, so image_ has to be declared before dc_ in order to be built first
// and destroyed last.
class TextFittingTest : public ::testing::Test {
  protected:
    TextFittingTest() : image_(400, 200), dc_(image_) {
        dc_.SelectFont(font_);
        table_.Build(L"Arial", 400);
    }
    // Measures with whatever font dc_ holds at the moment, so expected widths are only right while
    // font_ is selected.
    int Width(const std::wstring& text) { return measure_text(dc_, text).cx; }

    gfx::FontPtr font_ = gfx::Font::FromPoints(L"Arial", 12);
    gfx::Image image_;
    gfx::DrawContext dc_;
    gfx::FontTable table_;
};

TEST_F(TextFittingTest, WrappingBreaksAtSeparatorsOnlyWhereALineIsTooWide) {
    // Wide enough for any one of the letters but not for two with an underscore between them,
    // which forces a break at each one.
    const int w = std::max(Width(L"a"), std::max(Width(L"b"), Width(L"c")));
    const struct {
        std::wstring text;
        int width;
        std::wstring wrapped;
    } cases[] = {
        // Underscores used as breaks disappear; each letter stands on its own line.
        {L"a_b_c", w, L"a\nb\nc"},
        // A text exactly as wide as the width stays whole.
        {L"one two", Width(L"one two"), L"one two"},
        {L"one two", Width(L"one two") + 1, L"one two"},
        // A word wider than the width is never split.
        {L"extraordinary is", Width(L"extra"), L"extraordinary\nis"},
        // A line feed gives way to an earlier break and becomes a space.
        {L"iiii wwww\nii", Width(L"wwww ii"), L"iiii\nwwww ii"},
        {L"ab\ncd", Width(L"ab"), L"ab\ncd"},
    };
    for (const auto& c : cases) {
        // Wrapping rewrites the text in place, so the case is copied first.
        std::wstring text = c.text;
        const gfx::Size size = wrap_text_to_width(dc_, text, c.width, false);
        EXPECT_EQ(text, c.wrapped) << std::string(c.text.begin(), c.text.end());
        // Without clamping, the size returned is that of the text with its new line breaks.
        EXPECT_EQ(size, measure_text(dc_, text));
    }
}

TEST_F(TextFittingTest, ClampingLimitsTheWidthOfAWordThatStaysWider) {
    std::wstring text = L"extraordinary is";
    const int width = Width(L"extra");
    EXPECT_GT(wrap_text_to_width(dc_, text, width, false).cx, width);
    // The first call has already changed the text, so it is set again for a fair second run.
    text = L"extraordinary is";
    // Clamping limits only the reported width; the long word itself stays whole.
    EXPECT_EQ(wrap_text_to_width(dc_, text, width, true).cx, width);
    // The font form measures the same.
    std::wstring again = L"a_b_c";
    wrap_text_with_font(font_, again, Width(L"a") + 1, false);
    EXPECT_EQ(again, L"a\nb\nc");
}

TEST_F(TextFittingTest, FittingFindsTheLargestFontOrTellsThatNoneFits) {
    const std::wstring text = L"Fitting";
    const gfx::Size at10 = table_.At(10)->Measure(text);
    dc_.SelectFont(font_);
    // The box is measured with font 10, so the search down from 29 passes the larger fonts and
    // stops there.
    EXPECT_EQ(fit_font_index(table_.Fonts(), dc_, at10.cx, at10.cy, text, 29), 10);
    EXPECT_EQ(dc_.GetFont(), font_);  // the previous font again
    EXPECT_EQ(fit_font_index(table_.Fonts(), dc_, at10.cx, at10.cy, text, 7), 7);
    // None fitting is reported as -1 here, whereas the fit_font that takes a list of fonts falls
    // back to index 0.
    EXPECT_EQ(fit_font_index(table_.Fonts(), dc_, 1, 1, text, 29), -1);
    // This form leaves the font of its last attempt selected. The search runs downwards, so that
    // is font 0.
    EXPECT_EQ(fit_font_index_selecting(table_.Fonts(), dc_, 1, 1, text, 29), -1);
    EXPECT_EQ(dc_.GetFont(), table_.At(0));  // the last one tried
    // The call above changed the selection; the check at the end needs font_ as the previous font.
    dc_.SelectFont(font_);
    // Starts as true, so that the first call has to clear it.
    bool fits = true;
    EXPECT_EQ(fit_font(table_, dc_, 1, 1, text, fits), table_.At(0));
    EXPECT_FALSE(fits);
    EXPECT_EQ(fit_font(table_, dc_, at10.cx, at10.cy, text, fits), table_.At(10));
    EXPECT_TRUE(fits);
    EXPECT_EQ(dc_.GetFont(), font_);
}

TEST_F(TextFittingTest, WrappedFittingShrinksUntilTheWrappedTextFits) {
    const std::wstring text = L"a text of several words";
    std::wstring wrapped = text;
    const int width = Width(L"several");
    // The height that font 3 needs serves as the allowed height, so at least index 3 is known to
    // fit and the search must not end below it.
    const gfx::Size size = wrap_text_with_font(table_.At(3), wrapped, width, false);
    int index = 29;
    fit_wrapped_font_index(dc_, table_, index, text, width, size.cy, true);
    EXPECT_GE(index, 3);
    // Wraps the original text again with the chosen font, to check the fit independently of the
    // search.
    std::wstring check = text;
    const gfx::Size got = wrap_text_with_font(table_.At(index), check, width, false);
    EXPECT_LE(got.cx, width);
    EXPECT_LE(got.cy, size.cy);
    // Nothing fits: index 0, untried.
    index = 29;
    fit_wrapped_font_index(dc_, table_, index, text, 2, 2, true);
    EXPECT_EQ(index, 0);
    // The search stops on reaching index 0 without trying it, so font 1 is the last one selected.
    EXPECT_EQ(dc_.GetFont(), table_.At(1));
    // Without wrapping: the one-line search, -1 when nothing fits.
    index = 29;
    fit_wrapped_font_index(dc_, table_, index, text, 2, 2, false);
    EXPECT_EQ(index, -1);
}

TEST_F(TextFittingTest, PathsLoseTheirLeadingSegmentsFirstThenTheirEnd) {
    const std::wstring path = L"/data/projects/pump/record";
    const struct {
        int width;
        std::wstring shortened;
    } cases[] = {
        {Width(path), path},
        {Width(L".../projects/pump/record"), L".../projects/pump/record"},
        {Width(L".../.../pump/record"), L".../.../pump/record"},
        {Width(L".../.../.../record"), L".../.../.../record"},
        {9, path},  // too narrow to try
    };
    // Each width is exactly that of the expected form, so the form before it, with one segment
    // more, is too wide.
    for (const auto& c : cases)
        EXPECT_EQ(shorten_path_to_width(path, c.width, dc_), c.shortened) << c.width;
    // Past the segments, six characters at a time come off the end.
    const std::wstring cut = shorten_path_to_width(L"/p/averyveryverylongname", 40, dc_);
    EXPECT_EQ(cut.substr(0, 4), L".../");
    EXPECT_EQ(cut.substr(cut.size() - 3), L"...");
    // Cutting ends when the text fits or when fewer than six characters are left to take away.
    EXPECT_TRUE(Width(cut) <= 40 || cut.size() < 6) << std::string(cut.begin(), cut.end());
    // Five characters without a separator that stay too wide come back unchanged.
    EXPECT_EQ(shorten_path_to_width(L"WWWWW", 10, dc_), L"WWWWW");
    EXPECT_EQ(shorten_path_to_width(L"", 100, dc_), L"");
}

TEST_F(TextFittingTest, AnchoredTextPutsItsBoxAroundThePoint) {
    const gfx::Colour white(255, 255, 255);
    const gfx::Size box = measure_text(dc_, L"HHH");
    const struct {
        // 0 puts the top or left edge of the box at the point, 1 its middle, 2 its bottom or right
        // edge.
        int vertical;
        int horizontal;
        Rect expected;  // the measured box
    } cases[] = {
        {0, 0, {200, 100, 200 + box.cx, 100 + box.cy}},
        {1,
         1,
         {200 - box.cx / 2, 100 - box.cy / 2, 200 - box.cx / 2 + box.cx,
          100 - box.cy / 2 + box.cy}},
        {2, 2, {200 - box.cx, 100 - box.cy, 200, 100}},
    };
    for (const auto& c : cases) {
        image_.Fill(white);
        // Only the glyphs should leave ink, not a background box behind them.
        dc_.SetBkMode(gfx::BkMode::Transparent);
        draw_text_at(dc_, L"HHH", 200, 100, c.vertical, c.horizontal);
        const test::InkBox ink = test::ink_box(image_, white);
        ASSERT_FALSE(ink.empty);
        EXPECT_GE(ink.left, c.expected.left);
        EXPECT_LE(ink.right, c.expected.right);
        EXPECT_GE(ink.top, c.expected.top);
        EXPECT_LE(ink.bottom, c.expected.bottom);
        // Staying within the box is not enough: the ink must also begin in its first third, so the
        // text is not pushed to the right.
        EXPECT_LT(ink.left - c.expected.left, box.cx / 3) << c.horizontal;
    }
}

TEST_F(TextFittingTest, TextInARectangleIsCentredOnItsMiddleOrOnItsBottomEdge) {
    const gfx::Colour white(255, 255, 255);
    const Rect rect(0, 0, 400, 100);
    const int h = measure_text(dc_, L"HHH").cy;
    auto ink_centre_y2 = [&](unsigned flags) {
        image_.Fill(white);
        draw_text_in_rect(dc_, L"HHH", rect, flags);
        // Twice the centre, so that a middle between two rows needs no fraction; the expected
        // shifts below are doubled to match.
        return test::ink_box(image_, white).CentreY2();
    };
    // The position without a vertical flag is the reference for the two shifts. With h = 18, flag
    // 4 moves the text by 50 - 9 = 41 rows, a difference of 82 here.
    const int top = ink_centre_y2(1);
    // Flag 4 moves the text down by 50 - h / 2, flag 8 by 100 - h / 2.
    EXPECT_EQ(ink_centre_y2(1 | 4) - top, 2 * (50 - h / 2));
    // The text is centred on the bottom edge, so its lower half hangs below the rectangle; the
    // image is 200 high and leaves room for it.
    EXPECT_EQ(ink_centre_y2(1 | 8) - top, 2 * (100 - h / 2));
    image_.Fill(white);
    draw_text_in_rect(dc_, L"HHH", rect, 2);
    // Flag 2 aligns to the right edge at 400, so the ink ends within its last few pixels.
    EXPECT_GT(test::ink_box(image_, white).right, 390);
}

}  // namespace
