// Fonts, DrawText, TextOut and measuring.

#include <gtest/gtest.h>

#include <string>

#include "platform/gfx/draw_context.h"
#include "platform/gfx/font_table.h"

namespace gfx {
namespace {

// White is both the fill of each test image and the colour that ink_box takes as "nothing drawn",
// so an image must be filled with it before drawing or the box covers the whole picture.
const Colour kWhite(255, 255, 255);
const Colour kBlack(0, 0, 0);

// The bounding box of the pixels that differ from white; empty when none.
Rect ink_box(const Image& img) {
    // The loop relies on a default Rect being empty and adding nothing in Union. If it pulled (0,
    // 0) into the box, the exact cell comparison in the TextOut test would fail.
    Rect box;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
            if (img.GetPixel(x, y) != kWhite)
                box = box.Union(Rect(x, y, x + 1, y + 1));
    return box;
}

bool ends_with(const std::string& s, const std::string& tail) {
    // The size test must come first: with 3 characters against a tail of 5 the unsigned
    // subtraction would wrap, and compare would throw out_of_range.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Only the end of each path is compared, because the directory in front of it depends on where the
// fonts are installed.
TEST(Fonts, FacesResolveToTheShippedFiles) {
    EXPECT_TRUE(ends_with(Font::FromPoints(L"Arial", 14)->FileFor(U'A'),
                          "liberation2/LiberationSans-Regular.ttf"));
    EXPECT_TRUE(ends_with(Font::FromPoints(L"Arial", 14, true)->FileFor(U'A'),
                          "liberation2/LiberationSans-Bold.ttf"));
    EXPECT_TRUE(ends_with(Font::FromPoints(L"Calibri", 14)->FileFor(U'A'),
                          "crosextra/Carlito-Regular.ttf"));
    EXPECT_TRUE(ends_with(Font::FromPoints(L"Roboto Condensed", 20)->FileFor(U'8'),
                          "unhinted/RobotoCondensed-Regular.ttf"));
    EXPECT_TRUE(ends_with(Font::FromPoints(L"MS Sans Serif", 10)->FileFor(U'A'),
                          "liberation2/LiberationSans-Regular.ttf"));
    EXPECT_TRUE(ends_with(Font::System()->FileFor(U'A'), "liberation2/LiberationSans-Bold.ttf"));
    // Symbols a face lacks come from DejaVu Sans, and from nothing else.
    const FontPtr calibri = Font::FromPoints(L"Calibri", 14);
    EXPECT_TRUE(ends_with(calibri->FileFor(U'\u2713'), "dejavu/DejaVuSans.ttf"));
    EXPECT_TRUE(ends_with(calibri->FileFor(U'\u23CE'), "dejavu/DejaVuSans.ttf"));
    // Either file passes, so the test does not fix which of these symbols Carlito has itself; a
    // third file fails, and the message gives the code point in hex.
    for (char32_t symbol : {U'\u2573', U'\u232B', U'\u21E7', U'\u21EA', U'\u2190', U'\u2192',
                            U'\u1D2C', U'\u1D3F', U'\u1D42', U'\u2082', U'\u00B2'}) {
        const std::string file = calibri->FileFor(symbol);
        EXPECT_TRUE(ends_with(file, "dejavu/DejaVuSans.ttf") ||
                    ends_with(file, "crosextra/Carlito-Regular.ttf"))
            << std::hex << uint32_t(symbol) << " " << file;
    }
}

TEST(Fonts, HeightsFollowLogFontRules) {
    // Points to pixels at 96 dpi with Windows' rounding.
    EXPECT_EQ(points_to_height(14), -19);
    // 8 * 96 / 72 is 10.67, which rounds to 11; the sign is negative because LOGFONT takes a
    // negative height as the character height.
    EXPECT_EQ(points_to_height(8), -11);
    // The size is in tenths of a point: 22.5 * 96 / 72 is exactly 30, so no rounding is involved.
    EXPECT_EQ(point_tenths_to_height(225), -30);
    EXPECT_EQ(mul_div(7, 3, 2), 11);  // 10.5 rounds away from zero
    // -10.5 also goes away from zero, so both signs round to the same magnitude.
    EXPECT_EQ(mul_div(-7, 3, 2), -11);
    // A zero divisor gives -1 instead of a division fault, as MulDiv does on Windows.
    EXPECT_EQ(mul_div(1, 1, 0), -1);
    // A positive height is the cell: ascent + descent.
    const TextMetrics cell = Font::Create(L"Calibri", 26)->Metrics();
    EXPECT_EQ(cell.height, 26);
    EXPECT_EQ(cell.ascent + cell.descent, 26);
    // A negative height is the character height: the cell adds the internal leading.
    const TextMetrics ch = Font::Create(L"Arial", -19)->Metrics();
    EXPECT_EQ(ch.height - ch.internalLeading, 19);
    EXPECT_EQ(ch.height, ch.ascent + ch.descent);
    EXPECT_GT(ch.aveCharWidth, 0);
    // Bold is wider.
    EXPECT_GT(Font::FromPoints(L"Arial", 14, true)->Measure(L"Wide text").cx,
              Font::FromPoints(L"Arial", 14)->Measure(L"Wide text").cx);
}

TEST(Fonts, FontTableClampsItsIndex) {
    FontTable table;
    table.Build(L"Arial", 400);
    EXPECT_EQ(table.At(-3), table.At(0));
    // 29 is the last index, so 40 falls back to it just as -3 falls back to 0.
    EXPECT_EQ(table.At(40), table.At(29));
    EXPECT_EQ(table.At(0)->Height(), points_to_height(8));
    // These heights pin both sides of a change of step: one point per index fits up to 12 (8 + 12
    // = 20), and five per index from 13 on (25 + 16 * 5 = 105).
    EXPECT_EQ(table.At(12)->Height(), points_to_height(20));
    EXPECT_EQ(table.At(13)->Height(), points_to_height(25));
    EXPECT_EQ(table.At(29)->Height(), points_to_height(105));
    // Strictly greater is required of each neighbour, so two sizes that round to the same cell
    // height, or two swapped entries, fail here.
    for (int i = 1; i < FontTable::kCount; ++i)
        EXPECT_GT(table.At(i)->Metrics().height, table.At(i - 1)->Metrics().height) << i;
}

// One row of the DrawText table: what is drawn, where the ink must lie, what is returned.
struct DrawTextCase {
    const char* name;
    std::wstring text;
    unsigned flags;
    Rect rect;
    // Expected, computed from the font's metrics and measured widths.
    int result;
    Rect ink_within;  // all ink inside this box
    int ink_width;    // expected ink box width within +-2 (0: not checked)
};

TEST(DrawText, FlagsTable) {
    const FontPtr font = Font::FromPoints(L"Arial", 14);
    // Expected positions are built from the font's own metrics, so the table holds no pixel sizes
    // that depend on the font file.
    const int H = font->Metrics().height;
    auto w = [&](const wchar_t* s) { return font->Measure(s).cx; };
    // This rectangle is 200 wide and 100 high, which is where the 200 and 100 in the rows below
    // come from.
    const Rect r(10, 10, 210, 110);
    const Rect narrow(10, 10, 60, 110);

    // With vertical centring or bottom alignment the result runs from the top of the rectangle to
    // the end of the text, not just over the text: with H = 22, centred gives 39 + 22 = 61 and
    // bottom gives 100. The word break row returns 3 * H because "a", the long word and "b" each
    // take a line, and clipping cuts the ink to the 50 pixels of the narrow rectangle.
    const DrawTextCase cases[] = {
        {"vcenter single line", L"Hello", DT_VCENTER | DT_SINGLELINE, r, (100 - H) / 2 + H,
         Rect(10, 10 + (100 - H) / 2, 210, 10 + (100 - H) / 2 + H), w(L"Hello")},
        {"vcenter without single line is top", L"Hello", DT_VCENTER, r, H,
         Rect(10, 10, 210, 10 + H), w(L"Hello")},
        {"0x805 is top aligned", L"Hello", 0x805, r, H,
         Rect(10 + (200 - w(L"Hello")) / 2, 10, 210, 10 + H), w(L"Hello")},
        {"bottom single line", L"Hello", DT_BOTTOM | DT_SINGLELINE, r, 100,
         Rect(10, 110 - H, 210, 110), w(L"Hello")},
        {"right and centre", L"Hello", DT_RIGHT | DT_SINGLELINE, r, H,
         Rect(210 - w(L"Hello"), 10, 210, 10 + H), w(L"Hello")},
        {"word break keeps a too-wide word whole, clipped", L"a Supercalifragilistic b",
         DT_WORDBREAK, narrow, 3 * H, Rect(10, 10, 60, 10 + 3 * H), 50},
        {"newline under single line is a space", L"one\ntwo", DT_SINGLELINE, r, H,
         Rect(10, 10, 210, 10 + H), w(L"one two")},
        {"newline breaks lines otherwise", L"one\r\ntwo", 0, r, 2 * H,
         Rect(10, 10, 210, 10 + 2 * H), std::max(w(L"one"), w(L"two"))},
        {"prefix hides the ampersand", L"a&b", DT_SINGLELINE, r, H, Rect(10, 10, 210, 10 + H),
         w(L"ab")},
        {"no prefix draws it", L"a&b", DT_SINGLELINE | DT_NOPREFIX, r, H, Rect(10, 10, 210, 10 + H),
         w(L"a&b")},
        {"double ampersand is one", L"&&", DT_SINGLELINE, r, H, Rect(10, 10, 210, 10 + H), w(L"&")},
        {"fallback symbol keeps the line height", L"a\u2713b\nc", 0, r, 2 * H,
         Rect(10, 10, 210, 10 + 2 * H), 0},
        {"no clip lets text out", L"Supercalifragilistic", DT_NOCLIP | DT_SINGLELINE, narrow, H,
         Rect(10, 10, 10 + w(L"Supercalifragilistic"), 10 + H), w(L"Supercalifragilistic")},
    };
    for (const DrawTextCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The image reaches past both rectangles, so ink that escapes clipping still lands on
        // pixels that ink_box can see.
        Image img(240, 140);
        img.Fill(kWhite);
        DrawContext dc(img);
        dc.SelectFont(font);
        dc.SetBkMode(BkMode::Transparent);
        // DrawText may write to its rectangle, so it gets a copy; the table row is const and stays
        // as the reference for the check below.
        Rect rect = c.rect;
        EXPECT_EQ(dc.DrawText(c.text, rect, c.flags), c.result);
        EXPECT_EQ(rect, c.rect);  // only DT_CALCRECT changes it
        const Rect ink = ink_box(img);
        // An empty ink box would pass the containment check that follows, so a case that draws
        // nothing has to stop here.
        ASSERT_FALSE(ink.IsEmpty());
        // The intersection equals the ink box only when no part of the ink lies outside
        // ink_within.
        EXPECT_EQ(ink.Intersect(c.ink_within), ink)
            << "ink " << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom;
        if (c.ink_width > 0) {
            EXPECT_NEAR(ink.Width(), c.ink_width, 2);
        }
    }
}

TEST(DrawText, PrefixUnderlinesTheNextCharacter) {
    const FontPtr font = Font::FromPoints(L"Arial", 20);
    const TextMetrics m = font->Metrics();
    // Each call draws on a fresh image from the same origin, so the two results can be compared
    // pixel by pixel.
    auto draw = [&](const wchar_t* text, unsigned flags) {
        Image img(120, 50);
        img.Fill(kWhite);
        DrawContext dc(img);
        dc.SelectFont(font);
        dc.DrawText(text, Rect(0, 0, 120, 50), flags | DT_SINGLELINE);
        return img;
    };
    // "a&b" and "ab" differ only by the underline below "b"; the underline lies below the
    // baseline, right of "a".
    const Image pre = draw(L"a&b", 0), plain = draw(L"ab", DT_NOPREFIX);
    int changed = 0;
    const int a_width = font->Measure(L"a").cx;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 120; ++x) {
            if (pre.GetPixel(x, y) != plain.GetPixel(x, y)) {
                ++changed;
                // The text starts at y = 0, so the ascent is also the row of the baseline and
                // m.height the first row below the cell.
                EXPECT_GE(y, m.ascent);
                EXPECT_LT(y, m.height);
                // One pixel of slack lets the underline begin slightly left of the measured end of
                // "a".
                EXPECT_GE(x, a_width - 1);
            }
        }
    }
    // Without this count the loop would pass when no underline is drawn, as it checks only pixels
    // that differ.
    EXPECT_GT(changed, 3);
}

TEST(DrawText, CalcRectMeasuresAndDrawsNothing) {
    const FontPtr font = Font::FromPoints(L"Calibri", 15);
    const int H = font->Metrics().height;
    Image img(100, 100);
    img.Fill(kWhite);
    DrawContext dc(img);
    dc.SelectFont(font);
    // The start is a 1 by 1 box away from the origin, which shows that the old size does not limit
    // the result and that left and top stay put.
    Rect r(5, 7, 6, 8);
    EXPECT_EQ(dc.DrawText(L"a\nbb", r, DT_CALCRECT), 2 * H);
    EXPECT_EQ(r, Rect(5, 7, 5 + font->Measure(L"bb").cx, 7 + 2 * H));
    EXPECT_TRUE(ink_box(img).IsEmpty());
    // With word breaks: wrapped at the width, widened by a longer word.
    const int word = font->Measure(L"Extraordinary").cx;
    // 30 pixels are too few for two of these words together, so "Extraordinary", "and", "so" and
    // "on" take a line each: 4 * H.
    Rect wrap(0, 0, 30, 0);
    EXPECT_EQ(dc.DrawText(L"Extraordinary and so on", wrap, DT_CALCRECT | DT_WORDBREAK), 4 * H);
    EXPECT_EQ(wrap.right, word);
    Rect wide(0, 0, 1000, 0);
    dc.DrawText(L"Extraordinary and so on", wide, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(wide.Height(), H);
    // Measuring agrees: the measure of the program is DT_CALCRECT | DT_NOPREFIX.
    const Size extent = dc.GetTextExtent(L"first line\nsecond & longer line");
    // The text holds an "&", so the two sizes agree only with DT_NOPREFIX; prefix handling would
    // drop the character and narrow the second line.
    Rect calc(0, 0, 0, 0);
    dc.DrawText(L"first line\nsecond & longer line", calc, DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(extent, calc.GetSize());
    EXPECT_EQ(extent.cy, 2 * H);
}

TEST(TextOut, AlignmentAndOpaqueCell) {
    const FontPtr font = Font::FromPoints(L"Arial", 20);
    const TextMetrics m = font->Metrics();
    const int width = font->Measure(L"Hxg").cx;
    // In the centred case the half width is rounded down and the right edge counted from the left
    // one: a width of 41 gives a cell from 80 to 121, with the odd pixel on the right.
    struct Case {
        unsigned align;
        Rect cell;  // for the anchor (100, 60)
    } cases[] = {
        {TA_LEFT | TA_TOP, Rect(100, 60, 100 + width, 60 + m.height)},
        {TA_RIGHT | TA_TOP, Rect(100 - width, 60, 100, 60 + m.height)},
        {TA_CENTER | TA_TOP, Rect(100 - width / 2, 60, 100 - width / 2 + width, 60 + m.height)},
        {TA_LEFT | TA_BOTTOM, Rect(100, 60 - m.height, 100 + width, 60)},
        {TA_LEFT | TA_BASELINE, Rect(100, 60 - m.ascent, 100 + width, 60 - m.ascent + m.height)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        Image img(200, 120);
        img.Fill(kWhite);
        DrawContext dc(img);
        dc.SelectFont(font);
        dc.SetTextAlign(c.align);
        // The background must differ from white, or ink_box could not see the filled cell. No mode
        // is set before the first TextOut, which relies on a new context being opaque.
        dc.SetBkColor(Colour(0, 200, 0));
        dc.TextOut(100, 60, L"Hxg");
        // Opaque mode fills exactly the cell.
        EXPECT_EQ(ink_box(img), c.cell);
        EXPECT_EQ(img.GetPixel(c.cell.left, c.cell.top), Colour(0, 200, 0));
        // Transparent: ink inside the cell, "g" below the baseline.
        img.Fill(kWhite);
        dc.SetBkMode(BkMode::Transparent);
        dc.TextOut(100, 60, L"Hxg");
        const Rect ink = ink_box(img);
        EXPECT_EQ(ink.Intersect(c.cell), ink);
        // The bottom of the box is exclusive, so exceeding the baseline row means that at least
        // one row of ink lies on or below it.
        EXPECT_GT(ink.bottom, c.cell.top + m.ascent);
    }
}

}  // namespace
}  // namespace gfx
