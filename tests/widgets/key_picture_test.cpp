// Key pictures rendered from skin files, stacked text lines and fitted text.

#include "widgets/key_picture.h"

#include <gtest/gtest.h>

#include <string>

#include "python_files.h"
#include "system/gui/ink.h"
#include "system/gui/text_measure.h"
#include "widgets/drawing_style_names.h"
#include "widgets/text_fitting.h"
#include "widgets_fixture.h"

namespace {

using test::PythonFile;

constexpr gfx::Colour kRed(255, 0, 0);
constexpr gfx::Colour kWhite(255, 255, 255);
constexpr gfx::Colour kBlack(0, 0, 0);

// An arrow pointing left, 8 x 6, and the same rows reversed.
constexpr char kLeftArrow[] = "wwwrwwwg/wwrrwwww/wrrrrrrr/wwrrwwww/wwwrwwww/bwwwwwww";

// Reverses each row between the slashes and leaves the order of the rows alone: "ab/cd" becomes
// "ba/dc".
std::string mirrored_rows(std::string rows) {
    size_t start = 0;
    while (start <= rows.size()) {
        size_t end = rows.find('/', start);
        // The last row has no slash after it and ends with the string. The start then moves to
        // size + 1, which ends the loop.
        if (end == std::string::npos)
            end = rows.size();
        std::reverse(rows.begin() + long(start), rows.begin() + long(end));
        start = end + 1;
    }
    return rows;
}

class KeyPictureTest : public test::WidgetsTest {
  protected:
    // Writes the arrow and its mirrored copy as PNG files and looks both up by name without
    // extension. The base class must have run first, because it provides the folder.
    void SetUp() override {
        WidgetsTest::SetUp();
        test::write_python_files(dir_.path(),
                                 {{"keys/left.png", kLeftArrow, PythonFile::Png},
                                  {"keys/right.png", mirrored_rows(kLeftArrow), PythonFile::Png}});
        ASSERT_TRUE(find_picture_file(left_, dir_.Wide("keys"), L"left"));
        ASSERT_TRUE(find_picture_file(right_, dir_.Wide("keys"), L"right"));
    }
    gfx::BrushPtr Keyboard() const { return drawing_style().Brushes[style::KeyboardBrush]; }

    PictureFile left_;
    PictureFile right_;
};

// The mirrored flag has to give exactly the picture that was drawn the other way round, without a
// second file.
TEST_F(KeyPictureTest, AMirroredLeftArrowIsTheRightArrowPixelForPixel) {
    StartLayout();
    KeyPicture mirrored;
    KeyPicture right;
    KeyPicture left;
    mirrored.Render(left_, 0, 0, Keyboard(), true);
    right.Render(right_, 0, 0, Keyboard(), false);
    left.Render(left_, 0, 0, Keyboard(), false);
    // A key size of 0 x 0 keeps the picture at its own 8 x 6 pixels.
    ASSERT_EQ(mirrored.Image().GetSize(), (gfx::Size{8, 6}));
    EXPECT_TRUE(test::same_pixels(mirrored.Image(), right.Image()));
    // The arrow is not symmetrical, so the match above could not come from ignoring the flag.
    EXPECT_FALSE(test::same_pixels(left.Image(), right.Image()));
    // The green pixel is the last one of the first row in the file and comes first after
    // mirroring.
    EXPECT_EQ(mirrored.Image().GetPixel(0, 0), gfx::Colour(0, 255, 0));
}

TEST_F(KeyPictureTest, ALargerKeyCentresThePictureOnTheKeyboardColourOrStretchesIt) {
    StartLayout();
    KeyPicture arrow;
    arrow.Render(left_, 0, 0, Keyboard(), false);
    gfx::Image target(40, 30);
    target.Fill(kWhite);
    {
        gfx::DrawContext dc(target);
        arrow.Draw(dc, gfx::Rect(0, 0, 40, 30));
    }
    const gfx::Colour keyboard = skin().keyboardColour;
    // Both corners lie outside the centred picture, which covers 16 to 24 across and 12 to 18
    // down, so they show the keyboard colour.
    EXPECT_EQ(target.GetPixel(1, 1), keyboard);
    EXPECT_EQ(target.GetPixel(39, 29), keyboard);
    // (20 - 4, 15 - 3) is the picture's corner.
    EXPECT_EQ(target.GetPixel(16 + 3, 12 + 0), kRed);
    // Green and blue mark two opposite corners of the picture, which proves its position and that
    // it was not scaled.
    EXPECT_EQ(target.GetPixel(16 + 7, 12 + 0), gfx::Colour(0, 255, 0));
    EXPECT_EQ(target.GetPixel(16, 12 + 5), gfx::Colour(0, 0, 255));

    // The exact size: 1:1 at the corner, nothing else touched.
    target.Fill(kWhite);
    {
        gfx::DrawContext dc(target);
        arrow.Draw(dc, gfx::Rect(2, 3, 10, 9));
    }
    EXPECT_EQ(target.GetPixel(2 + 3, 3), kRed);
    // Just outside the target rectangle, so the white must remain.
    EXPECT_EQ(target.GetPixel(1, 1), kWhite);

    // Classic: stretched over the key.
    SetGlobal(L"facelift", L"1");
    // The picture is not rendered again: Draw itself follows the current layout when it chooses
    // between centring and stretching.
    StartLayout();
    target.Fill(kWhite);
    {
        gfx::DrawContext dc(target);
        arrow.Draw(dc, gfx::Rect(0, 0, 40, 30));
    }
    // The scale is 40 / 8 = 5 across and 30 / 6 = 5 down, so (0, 29) shows source pixel (0, 5),
    // (39, 0) shows (7, 0) and (20, 13) shows (4, 2).
    EXPECT_EQ(target.GetPixel(0, 29), gfx::Colour(0, 0, 255));
    EXPECT_EQ(target.GetPixel(39, 0), gfx::Colour(0, 255, 0));
    EXPECT_EQ(target.GetPixel(20, 13), kRed);
}

TEST_F(KeyPictureTest, AMissingPictureStaysEmptyAndShowsNothing) {
    StartLayout();
    KeyPicture none;
    // A default PictureFile names no file. Render leaves the picture empty even though a key size
    // is given.
    none.Render(PictureFile(), 10, 10, Keyboard(), false);
    EXPECT_TRUE(none.IsEmpty());
    PictureFile broken;
    test::write_python_files(dir_.path(), {{"keys/broken.png", "not a picture", PythonFile::Utf8}});
    // The lookup succeeds because it goes by the file, not its contents; the failure comes when
    // Render decodes it.
    ASSERT_TRUE(find_picture_file(broken, dir_.Wide("keys"), L"broken"));
    none.Render(broken, 10, 10, Keyboard(), false);
    EXPECT_TRUE(none.IsEmpty());
    gfx::Image target(20, 20);
    target.Fill(kWhite);
    gfx::DrawContext dc(target);
    none.Draw(dc, gfx::Rect(0, 0, 0, 0));
    EXPECT_EQ(target.GetPixel(0, 0), kWhite);
}

TEST(TextLines, RowsAreStackedAroundTheMiddle) {
    TextLines lines;
    lines.Resize(3);
    // Three rows of 20 pixels take 60 of the 100, so the first starts at (100 - 60) / 2 = 20.
    lines.Layout(gfx::Rect(0, 0, 100, 100), 20);
    EXPECT_EQ(lines.At(0).rect, gfx::Rect(0, 20, 100, 40));
    EXPECT_EQ(lines.At(1).rect, gfx::Rect(0, 40, 100, 60));
    EXPECT_EQ(lines.At(2).rect, gfx::Rect(0, 60, 100, 80));
    lines.At(1).text = L"middle";
    // Clears the texts but keeps the rectangles, so new texts can be set without another Layout.
    lines.ClearTexts();
    EXPECT_EQ(lines.At(1).text, L"");
    EXPECT_EQ(lines.At(1).rect, gfx::Rect(0, 40, 100, 60));

    lines.At(1).text = L"HHHH";
    gfx::Image target(100, 100);
    target.Fill(kWhite);
    gfx::DrawContext dc(target);
    // Draw takes no font, so the one selected in the context is used.
    dc.SelectFont(gfx::Font::FromPoints(L"Arial", 10));
    lines.Draw(dc);
    const test::InkBox ink = test::ink_box(target, kWhite);
    ASSERT_FALSE(ink.empty);
    // The other two rows are empty, so all the ink must lie in the middle row, from 40 to 60.
    EXPECT_GE(ink.top, 40);
    EXPECT_LE(ink.bottom, 60);
    // CentreX2 is twice the centre, which keeps it a whole number: the middle of 0 to 100 is 50,
    // giving 100.
    EXPECT_NEAR(ink.CentreX2(), 100, 3);
}

TEST_F(KeyPictureTest, FittedTextTakesTheLargestTableFontThatFits) {
    StartLayout();
    const gfx::Rect rect(0, 0, 120, 30);
    const std::wstring text = L"Fitted text";
    const gfx::FontPtr big = gfx::Font::FromPoints(L"Calibri", 40);
    // Runs one way of drawing on a fresh image with a known font and text colour. It also checks
    // what is left behind: the earlier font is selected again, and the background mode is
    // transparent.
    auto draw = [&](auto&& how) {
        gfx::Image image(200, 60);
        image.Fill(kWhite);
        gfx::DrawContext dc(image);
        dc.SetTextColor(kBlack);
        dc.SelectFont(gfx::Font::System());
        how(dc);
        EXPECT_EQ(dc.GetFont(), gfx::Font::System());
        EXPECT_EQ(dc.GetBkMode(), gfx::BkMode::Transparent);
        return image;
    };
    gfx::DrawContext measure;
    // Searches the table from entry 29 for the largest font in which the text fits the rectangle.
    const int index =
        fit_font_index(FontTableNormal().Fonts(), measure, rect.Width(), rect.Height(), text, 29);
    // Above 0, so the result is a real fit and differs from the drawing with entry 0 further down.
    ASSERT_GT(index, 0);
    // At 40 points the given font is about 53 pixels high and cannot fit into 30, so the function
    // has to go to the table.
    const gfx::Image fitted =
        draw([&](gfx::DrawContext& dc) { draw_text_fitted(dc, text, rect, big, gfx::DT_CENTER); });
    // The same text drawn by hand with the font found above; equal pixels show that the function
    // chose the same entry and the same flags.
    const gfx::Image expected = draw([&](gfx::DrawContext& dc) {
        dc.SetBkMode(gfx::BkMode::Transparent);
        const gfx::FontPtr previous = dc.SelectFont(FontTableNormal().At(index));
        dc.DrawText(text, rect, gfx::DT_CENTER | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
        dc.SelectFont(previous);
    });
    EXPECT_TRUE(test::same_pixels(fitted, expected));
    // A font that fits is kept; the table form starts at its entry.
    const gfx::Image small = draw(
        [&](gfx::DrawContext& dc) { draw_text_fitted_in_table(dc, text, rect, 0, gfx::DT_LEFT); });
    const gfx::Image small_expected = draw([&](gfx::DrawContext& dc) {
        dc.SetBkMode(gfx::BkMode::Transparent);
        const gfx::FontPtr previous = dc.SelectFont(FontTableNormal().At(0));
        dc.DrawText(text, rect, gfx::DT_LEFT | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
        dc.SelectFont(previous);
    });
    EXPECT_TRUE(test::same_pixels(small, small_expected));
    // Guards against both comparisons passing with one and the same font.
    EXPECT_FALSE(test::same_pixels(small, fitted));
}

}  // namespace
