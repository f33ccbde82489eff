// Vector pictures played by index, and the label line whose unit keeps its place.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "graphs/label_value_line.h"
#include "graphs/metafile_holder.h"
#include "measure_stub.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/font.h"
#include "platform/gfx/image.h"
#include "support/test_support.h"

namespace {

void write_text(const std::filesystem::path& path, const std::string& text) {
    // Binary mode writes the bytes unchanged. The stream is a temporary, so the file is closed at
    // the end of this statement and can be loaded straight away.
    std::ofstream(path, std::ios::binary) << text;
}

std::string solid_svg(const char* colour) {
    return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">") +
           "<rect width=\"10\" height=\"10\" fill=\"" + colour + "\"/></svg>";
}

TEST(MetaFiles, ListPlaysFrameZeroForAnIndexOutOfRange) {
    test::TempDir dir;
    const char* colours[] = {"#ff0000", "#00ff00", "#0000ff", "#ffff00", "#00ffff"};
    MetaFileList list;
    // Each frame has its own solid colour, so one pixel at the centre tells which frame was
    // played.
    for (int i = 0; i < 5; ++i) {
        const auto path = dir / ("frame" + std::to_string(i) + ".svg");
        write_text(path, solid_svg(colours[i]));
        list.Add(path);
    }
    ASSERT_EQ(list.Count(), 5u);
    gfx::Image image(40, 40);
    gfx::DrawContext dc(image);
    const gfx::Rect rect(0, 0, 40, 40);
    const auto probe = [&](int index) {
        // Cleared to white, which is none of the frame colours, so a call that draws nothing
        // cannot be mistaken for the frame played before.
        image.Fill(gfx::Colour(255, 255, 255));
        list.Play(dc, rect, index);
        dc.BeginDirect();
        const gfx::Colour c = image.GetPixel(20, 20);
        dc.EndDirect();
        return c;
    };
    EXPECT_EQ(probe(2), gfx::Colour(0, 0, 255));
    // With five frames, 7 is past the end and -1 is before the start; both must give the red of
    // frame 0. Index 4 below is still valid and gives the last frame's colour.
    EXPECT_EQ(probe(7), gfx::Colour(255, 0, 0));
    EXPECT_EQ(probe(-1), gfx::Colour(255, 0, 0));
    EXPECT_EQ(probe(4), gfx::Colour(0, 255, 255));
}

TEST(MetaFiles, OnlyVectorPicturesLoad) {
    test::TempDir dir;
    static const char kNotAPicture[] = "\x01\x00\x00\x00 EMF header, nothing more";
    // The length is passed explicitly because the bytes contain zeros, at which a plain C string
    // would end after the first byte. The - 1 leaves out the terminator.
    write_text(dir / "logo.emf", std::string(kNotAPicture, sizeof kNotAPicture - 1));
    write_text(dir / "good.svg", solid_svg("#000000"));
    MetaFileHolder holder;
    // The good picture is loaded first, so the failed load after it has something to clear.
    EXPECT_TRUE(holder.Load(dir / "good.svg"));
    EXPECT_FALSE(holder.Load(dir / "missing.svg"));
    EXPECT_TRUE(holder.IsEmpty());  // the failed load left nothing behind
    EXPECT_FALSE(holder.Load(dir / "logo.emf"));

    gfx::Image image(10, 10);
    gfx::DrawContext dc(image);
    EXPECT_EQ(holder.Play(dc, gfx::Rect(0, 0, 10, 10)), 0);

    MetaFileList list;
    // A picture that fails to load takes no place in the list, so indices count the loaded
    // pictures only.
    list.Add(dir / "missing.svg");
    list.Add(dir / "logo.emf");
    EXPECT_EQ(list.Count(), 0u);
    list.Play(dc, gfx::Rect(0, 0, 10, 10), 0);  // an empty list draws nothing
    list.Add(dir / "good.svg");
    EXPECT_EQ(list.Count(), 1u);
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
}

// The line drawn at (10, 30) with label, value and unit, in black on white.
gfx::Image draw_line(LabelValueLine& line, const wchar_t* value) {
    gfx::Image image(300, 40);
    image.Fill(gfx::Colour(255, 255, 255));
    gfx::DrawContext dc(image);
    dc.SetBkMode(gfx::BkMode::Transparent);
    line.Draw(dc, 10, 30, value);
    // Draw has to leave the context's text alignment at left and top, whatever it uses for its own
    // output.
    EXPECT_EQ(dc.GetTextAlign(), gfx::TA_LEFT | gfx::TA_TOP);
    return image;
}

// Compares the full height from column "from" to the right edge. The sizes are taken from the
// first image, so the second must be at least as large; draw_line gives both the same size.
bool same_columns(const gfx::Image& a, const gfx::Image& b, int from) {
    for (int x = from; x < a.Width(); ++x) {
        for (int y = 0; y < a.Height(); ++y) {
            if (!(a.GetPixel(x, y) == b.GetPixel(x, y)))
                return false;
        }
    }
    return true;
}

TEST(LabelValueLine, UnitKeepsItsPlaceForValuesUpToTheSample) {
    const gfx::FontPtr font = gfx::Font::FromPoints(L"Arial", 15);
    LabelValueLine line(font);
    line.SetLabel(L"Level: ");
    line.SetUnit(L" dB");
    line.SetValueSample(L"999");
    // The 10 is the x position used in draw_line. The label and the width reserved for the sample
    // follow, and the unit starts after them.
    const int unit_x = 10 + line.LabelWidth() + line.ValueWidth();
    const gfx::Image seven = draw_line(line, L"7");
    const gfx::Image hundred = draw_line(line, L"120");
    const gfx::Image wide = draw_line(line, L"12345");
    EXPECT_TRUE(same_columns(seven, hundred, unit_x));
    // The counter-check: from the value's first column on, the images must differ, so the equal
    // units are not just two equal images.
    EXPECT_FALSE(same_columns(seven, hundred, 10 + line.LabelWidth()));
    // A value wider than the sample moves the unit to the right.
    EXPECT_FALSE(same_columns(seven, wide, unit_x));
    // The moved unit is the same unit drawn further right.
    const int shift = font->Measure(L"12345").cx - line.ValueWidth();
    ASSERT_GT(shift, 0);
    // Stops where the shifted column would leave the image.
    for (int x = unit_x; x + shift < wide.Width(); ++x) {
        for (int y = 0; y < wide.Height(); ++y)
            ASSERT_EQ(seven.GetPixel(x, y), wide.GetPixel(x + shift, y)) << x << ", " << y;
    }
}

TEST(LabelValueLine, SameLabelIsNotMeasuredAgain) {
    // This measure gives 8 per character, so "Shock" is 40 wide and "999" is 24. Its counter shows
    // whether a label was measured again.
    test::FixedWidthMeasure counting;
    const gfx::FontPtr font = gfx::Font::FromPoints(L"Arial", 15);
    LabelValueLine line(font, &counting);
    line.SetLabel(L"Shock");
    EXPECT_EQ(counting.measured, 1);
    EXPECT_EQ(line.LabelWidth(), 40);
    EXPECT_EQ(counting.Font(), font);
    line.SetLabel(L"Shock");
    EXPECT_EQ(counting.measured, 1);
    line.SetLabel(L"shock");  // the comparison is exact
    EXPECT_EQ(counting.measured, 2);
    line.SetValueSample(L"999");
    EXPECT_EQ(line.ValueWidth(), 24);
}

}  // namespace
