// The drawing style: fonts by layout and their fitting, palette, brushes and pens from the
// skin, cell and screen metrics, and the resources handed to the diagram painters.

#include "widgets/drawing_style.h"

#include <gtest/gtest.h>

#include "platform/gfx/font.h"
#include "python_files.h"
#include "system/gui/text_measure.h"
#include "widgets/drawing_style_names.h"
#include "widgets_fixture.h"

namespace {

// Colours written as 0xRRGGBB.
constexpr auto hex = gfx::Colour::FromPixel;

// A test writes its skin file and global settings first and calls StartLayout afterwards, which
// builds the style from them. Each later change is again followed by StartLayout before the style
// is read.
class DrawingStyleTest : public test::WidgetsTest {
  protected:
    void SkinFile(const std::string& text) {
        test::write_python_files(dir_.path(), {{"work/data/Bmp/skin.cfg", text}});
    }
    // Returns a reference into the style's own font array, not a copy, so the tests ask for it
    // again after each StartLayout. The index is one of the font constants of namespace style and
    // is not checked here.
    const gfx::FontPtr& Font(int i) const { return drawing_style().Fonts[size_t(i)]; }
};

// Heights are negative because they give the character height rather than the cell height. For
// example 22.5 points x 96 / 72 = 30 gives -30, and 12 points give -16.
TEST_F(DrawingStyleTest, FontSizesFollowTheLayoutAtNinetySixDotsPerInch) {
    const struct {
        const wchar_t* facelift;
        int font;
        int height;  // character height: -(points x 96 / 72), rounded
        bool bold;
        const wchar_t* face;
    } cases[] = {
        {L"2", style::FontLarge, -30, false, L"Calibri"},  // 22.5 points
        {L"2", style::FontNormal, -20, false, L"Calibri"},
        {L"2", style::FontValue, -19, false, L"Calibri"},
        {L"2", style::FontLabelBold, -16, true, L"Calibri"},
        {L"2", style::FontClock, -27, false, L"Roboto Condensed"},
        {L"2", style::FontClockSmall, -13, false, L"Roboto Condensed"},
        {L"1", style::FontTitle, -21, false, L"Arial"},
        {L"1", style::FontClock, -27, true, L"Arial"},
        {L"1", style::FontClockFit, -16, true, L"Arial"},
        {L"0", style::FontTitle, -16, false, L"Arial"},
        {L"0", style::FontTitleBold, -16, true, L"Arial"},
    };
    // The setting has to be in place before StartLayout, since the layout decides the face, size
    // and weight of a font. FontClock shows this: Roboto Condensed in layout 2, bold Arial in
    // layout 1, both at -27.
    for (const auto& c : cases) {
        SetGlobal(L"facelift", c.facelift);
        StartLayout();
        // Stops the test on an empty font pointer, which the next lines would dereference.
        ASSERT_TRUE(Font(c.font)) << c.font;
        EXPECT_EQ(Font(c.font)->Height(), c.height) << c.facelift << " " << c.font;
        EXPECT_EQ(Font(c.font)->IsBold(), c.bold) << c.facelift << " " << c.font;
        EXPECT_EQ(Font(c.font)->Face(), c.face) << c.facelift << " " << c.font;
    }
    // From here on the style is that of layout 0, the last case of the loop. Table entry 29 is 105
    // points, which is 140 pixels at 96 dots per inch.
    EXPECT_EQ(FontTableBold().At(29)->Height(), gfx::points_to_height(105));
    EXPECT_TRUE(FontTableBold().At(0)->IsBold());
    EXPECT_EQ(drawing_style().SizedFonts[7].font->Height(), gfx::points_to_height(45));
    // The stored width is that of this sample in the entry's own font, so it has to change
    // together with the font.
    EXPECT_EQ(drawing_style().SizedFonts[0].width,
              measure_text_with_font(drawing_style().SizedFonts[0].font,
                                     L"888888.888e+888MMM 888888.888e+888M")
                  .cx);
}

TEST_F(DrawingStyleTest, TheSoftKeyIconTextFontIsCappedAtATwentySixPixelCell) {
    // 40 points would be about 53 pixels, well above the cap, while the 12 points further down are
    // 16 pixels and stay as written.
    SkinFile("[ICON_TEXT]\nfont height=40\n");
    StartLayout();
    // font_height gives the positive height of the whole cell, which is what the cap limits;
    // Height() would give the negative character height.
    EXPECT_EQ(font_height(Font(style::FontBigValue)), 26);
    EXPECT_FALSE(Font(style::FontBigValue)->IsBold());

    SkinFile("[ICON_TEXT]\nfont height=12\n");
    StartLayout();
    EXPECT_EQ(Font(style::FontBigValue)->Height(), gfx::points_to_height(12));
}

// The size from the skin is reduced in steps of one tenth of itself until the sample word is at
// most 96 pixels wide. With 30 points a step is 3 points, so the sizes tried are 30, 27, 24 and so
// on.
TEST_F(DrawingStyleTest, TheClassicIconTextFontShrinksInTenthsUntilTheSampleFits) {
    SetGlobal(L"facelift", L"1");
    SkinFile("[ICON_TEXT]\nfont height=30\n");
    StartLayout();
    const gfx::FontPtr& font = Font(style::FontBigValue);
    EXPECT_TRUE(font->IsBold());
    EXPECT_LE(measure_text_with_font(font, L"VYVAZOVANI").cx, 96);
    // The largest tenth that fits: one tenth more does not.
    int k = 10;
    // Finds which tenth was chosen: k tenths of 30 points are 30 * k tenths of a point, so k = 6
    // would be 180, or 18 points. The search also ends at k = 1 without a match, hence the
    // assertion after it.
    while (k > 1 && font->Height() != gfx::point_tenths_to_height(30 * k))
        --k;
    ASSERT_EQ(font->Height(), gfx::point_tenths_to_height(30 * k));
    // Proves that the font did shrink, and keeps k + 1 at 10 or less for the next check.
    ASSERT_LT(k, 10);
    // The face and the bold weight must be those of the fitted font, or the two widths could not
    // be compared.
    EXPECT_GT(measure_text_with_font(gfx::Font::FromPointTenths(L"Arial", 30 * (k + 1), true),
                                     L"VYVAZOVANI")
                  .cx,
              96);
}

// The last step is one tenth of the size, even if the sample is still too wide there: 900 points
// end at 90 points, written as 900 tenths. Zero and negative sizes skip the fitting and are
// converted directly.
TEST_F(DrawingStyleTest, TheClassicIconTextFontStopsAtATenthOrDoesNotFitAtAll) {
    SetGlobal(L"facelift", L"1");
    const struct {
        const char* height;
        int expected;
    } cases[] = {
        {"900", gfx::point_tenths_to_height(900)},  // stays wider than 96 pixels
        {"0", 0},                                   // icons without names: no fitting
        {"-4", gfx::points_to_height(-4)},
        {"2147483647", gfx::point_tenths_to_height(1000)},  // taken as 1000 points
    };
    for (const auto& c : cases) {
        SkinFile(std::string("[ICON_TEXT]\nfont height=") + c.height + "\n");
        StartLayout();
        EXPECT_EQ(Font(style::FontBigValue)->Height(), c.expected) << c.height;
    }
}

TEST_F(DrawingStyleTest, TheKeyFontFitsTheClockStripOrEndsAtOnePoint) {
    StartLayout();
    const gfx::Rect strip = layout_record().ClockStripRect();
    // The sample has two lines, a time above a date, so the font has to fit both the width and the
    // height of the strip.
    const gfx::Size sample =
        measure_text_with_font(Font(style::KeyFont), L"88:88 m.m.\n88.88.8888");
    EXPECT_LE(sample.cx, strip.Width());
    EXPECT_LE(sample.cy, strip.Height());
    EXPECT_EQ(Font(style::KeyFont)->Face(), L"Roboto Condensed");
    // Heights are negative, so "greater or equal" means no larger than 14 points, which is -19.
    EXPECT_GE(Font(style::KeyFont)->Height(), gfx::points_to_height(14));

    // A strip one pixel wide.
    SetGlobal(L"bottom buttons lefts", L"101, 300, 500, 700, 900");
    StartLayout();
    EXPECT_EQ(layout_record().ClockStripRect().Width(), 1);
    // Nothing fits in one pixel, so the fitting ends at its lower limit of one point: 96 / 72 =
    // 1.33, rounded to a height of -1.
    EXPECT_EQ(Font(style::KeyFont)->Height(), gfx::points_to_height(1));
    const gfx::FontPtr oneBox = fit_font_to_sample(L"88", {1, 1}, L"Arial", 14, true);
    EXPECT_EQ(oneBox->Height(), -1);
    EXPECT_TRUE(oneBox->IsBold());
}

TEST_F(DrawingStyleTest, PaletteBrushesAndPensComeFromTheTableAndTheSkin) {
    SkinFile(
        "[MAIN SCREEN]\ncolor=1;2;3\ntext color=4;5;6\nkeyboard color=7;8;9\n"
        "keyboard text color=10;11;12\nkeyboard border color=13;14;15\n");
    StartLayout();
    const DrawingStyle& s = drawing_style();
    // The five skin colours fill the palette entries 15 to 19 in this order; 1;2;3 becomes
    // 0x010203.
    EXPECT_EQ(s.Colors[15], hex(0x010203));
    EXPECT_EQ(s.Colors[16], hex(0x040506));
    EXPECT_EQ(s.Colors[17], hex(0x070809));
    EXPECT_EQ(s.Colors[18], hex(0x0A0B0C));
    EXPECT_EQ(s.Colors[19], hex(0x0D0E0F));
    EXPECT_EQ(s.Colors[33], hex(0x707070));  // the soft-key value
    EXPECT_EQ(s.Colors[56], hex(0xCC0000));
    EXPECT_EQ(s.Brushes[style::WhiteBrush]->GetColour(), hex(0xFFFFFF));
    EXPECT_EQ(s.Brushes[style::BlackBrush]->GetColour(), hex(0x000000));
    // Brushes are made from the finished palette: this one has the colour of entry 15, and the
    // keyboard brush that of entry 17.
    EXPECT_EQ(s.Brushes[style::MainBackgroundBrush]->GetColour(), hex(0x010203));
    EXPECT_EQ(s.Brushes[style::KeyboardBrush]->GetColour(), hex(0x070809));
    EXPECT_EQ(s.Brushes[23]->GetColour(), hex(0x1E1E1E));
    EXPECT_EQ(s.SelectBrushes[2][2]->GetColour(), hex(0x007A94));
    EXPECT_EQ(s.SelectMarkerBrush->GetColour(), hex(0xCC0000));
    EXPECT_EQ(s.LevelBrushes[3]->GetColour(), hex(0x60FF00));
    EXPECT_EQ(s.LevelBrushes[19]->GetColour(), hex(0xFF0000));
    EXPECT_EQ(s.GraphBrushes[style::Palette31Brush]->GetColour(), hex(0xFFFACD));
    EXPECT_EQ(s.Pens[style::PenDialogFrame]->Style(), gfx::PenStyle::InsideFrame);
    EXPECT_EQ(s.Pens[style::PenDialogFrame]->Width(), 3);
    EXPECT_TRUE(s.Pens[style::NullPen]->IsNull());
    EXPECT_EQ(s.Pens[11]->Style(), gfx::PenStyle::Dot);
    EXPECT_EQ(s.FrameWidth, 5);
    EXPECT_EQ(s.FramePen->Width(), 5);
    // The frame takes the keyboard border colour, palette entry 19, and its pen is as wide as
    // FrameWidth.
    EXPECT_EQ(s.FramePen->GetColour(), hex(0x0D0E0F));

    // In the classic layout the same skin file gives another entry 33 and no frame at all.
    SetGlobal(L"facelift", L"1");
    StartLayout();
    EXPECT_EQ(drawing_style().Colors[33], hex(0xECE9D8));
    EXPECT_EQ(drawing_style().FrameWidth, 0);
}

TEST_F(DrawingStyleTest, CellAndScreenMetricsAreMeasuredInTheirFonts) {
    SetGlobal(L"rec preview height", L"3");
    StartLayout();
    const DrawingStyle& s = drawing_style();
    // The mark column is as wide as the widest of the three marks plus 2 pixels.
    int widest = 0;
    for (const wchar_t* mark : {L"\u2713", L"!", L"\" "})
        widest = std::max(widest, measure_text_with_font(Font(style::FontNormal), mark).cx);
    EXPECT_EQ(s.CellMetrics[0], 12);
    EXPECT_EQ(s.CellMetrics[1], widest + 2);
    // A row must hold either one line in the normal font or a value with a small line below it,
    // whichever is higher.
    EXPECT_EQ(s.CellMetrics[3],
              std::max(font_height(Font(style::FontNormal)),
                       font_height(Font(style::FontValue)) + font_height(Font(style::FontSmall))));
    const LayoutMetrics& m = s.Metrics;
    EXPECT_EQ(m.workWidth, 1025);
    EXPECT_EQ(m.workHeight34, 736 * 3 / 4);
    EXPECT_EQ(m.workInnerWidth, 1005);
    EXPECT_EQ(m.titleLineHeight, font_height(Font(style::FontNormal)));
    // The height setting counts text lines, not pixels: 3 lines of the label font.
    EXPECT_EQ(m.recordPreviewStripHeight, 3 * font_height(Font(style::FontLabel)));
    EXPECT_EQ(m.valueFieldMetrics[6],
              measure_text_with_font(Font(style::FontLabel), L"+888888.88888").cx);
    // Entry 1 is derived from entry 6, the width of the number sample, by adding 5 pixels.
    EXPECT_EQ(m.valueFieldMetrics[1], 5 + m.valueFieldMetrics[6]);
    EXPECT_EQ(m.buttonPictureInset, 0);
    EXPECT_EQ(m.leftButtons[0], gfx::Rect(-1, -1, -1, -1));

    const SkinResources& r = program_skin_resources();
    // The painters get the fonts of the style and of the font table, so StartLayout must have run
    // before these resources are read.
    EXPECT_EQ(r.diagramFont, Font(style::FontLabel));
    EXPECT_EQ(r.gradedFonts[8], FontTableNormal().At(8));
    EXPECT_EQ(r.gridColour, gfx::rgb(0x96, 0x96, 0x96));
}

}  // namespace
