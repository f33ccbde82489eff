// The polar painter: geometry of its point rule, and probes of what it paints, read back
// from PNG files by an independent reader.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ink.h"
#include "platform/gfx/brush.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/font.h"
#include "platform/gfx/pen.h"
#include "platform/gfx/picture.h"
#include "png_check.h"
#include "system/test_files.h"
#include "system/gui/polar_painter.h"
#include "system/gui/text_measure.h"
#include "system/gui/value_text_hooks.h"

namespace {

using gfx::Point;
using gfx::Rect;

// As large as the fixture's image, so painter coordinates are image pixels and the default centre
// is (200, 200).
const Rect kBounds(0, 0, 400, 400);

// The tolerance is inclusive and holds for each channel separately. It is meant for pixels that a
// curve covers only partly; fully covered pixels are compared exactly elsewhere.
bool near_colour(const test::Rgb& c, int r, int g, int b, int tolerance) {
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance &&
           std::abs(c.b - b) <= tolerance;
}

// Each test starts with a white image, paints on it through a DrawContext, and reads it back
// either directly with GetPixel or through a saved PNG. White stands for "nothing drawn", so a
// test that paints several times has to fill the image again in between.
class PolarPainterTest : public ::testing::Test {
  protected:
    PolarPainterTest() : image_(400, 400) { image_.Fill(gfx::Colour(255, 255, 255)); }

    // The full scale of 10 lies on a radius of (400 - 2 * 20) / 2 = 180 pixels, which gives 18
    // pixels per unit: magnitude 5 lies 90 pixels from the centre. The painter is returned by
    // value, so direction, zero angle or sectors set on one do not reach the next.
    PolarPainter Painter(bool reduced = false) {
        PolarPainter p;
        p.Layout(kBounds, 10.0, 20, 0, 0, 0, 0, reduced);
        return p;
    }
    // Saves the picture and asks the independent reader.
    std::vector<std::string> Query(const std::vector<std::string>& queries) {
        // The same name is used for each query, so a later probe in the same test overwrites the
        // earlier picture.
        const auto png = dir_ / "probe.png";
        EXPECT_TRUE(gfx::save_png(image_, png));
        return test::png_query(png, queries);
    }
    // The arguments change places here: ink_box takes the background before the area.
    test::InkBox test_ink(const Rect& area, gfx::Colour background) {
        return test::ink_box(image_, background, area);
    }
    // An answer of the wrong length becomes -1, which fails both a comparison with 0 and a check
    // for more than 0, so a broken reader cannot pass for an empty picture.
    int NonWhite() {
        const auto answer = Query({"nonwhite"});
        return answer.size() == 1 ? std::stoi(answer[0]) : -1;
    }

    test::TempDir dir_;
    gfx::Image image_;
};

TEST_F(PolarPainterTest, LayoutAndPointRule) {
    PolarPainter p = Painter();
    EXPECT_EQ(p.PlotRect(), Rect(20, 20, 380, 380));
    EXPECT_EQ(p.Centre(), (Point{200, 200}));
    EXPECT_EQ(p.OuterRadius(), 180);
    EXPECT_EQ(p.PlotRadius(), 180);
    EXPECT_DOUBLE_EQ(p.Scale(), 18.0);
    EXPECT_EQ(p.GridCircleCount(), 4);
    // The reduced layout keeps the outer radius for the rim and puts the full scale at four fifths
    // of it: 180 * 4 / 5 = 144.
    EXPECT_EQ(Painter(true).PlotRadius(), 144);
    EXPECT_EQ(Painter(true).GridCircleCount(), 5);

    // The radius here is in pixels, not in units of the scale: 90 pixels up from y = 200 is y =
    // 110.
    EXPECT_EQ(p.PointAtDegrees(90, 90), (Point{200, 110}));  // counter-clockwise: up
    // The offset from the centre is rounded, not the final coordinate: 2.5 becomes 3 on both
    // sides, giving 203 and 197. Rounding 197.5 itself would give 198 and make the two sides
    // unequal.
    EXPECT_EQ(p.PointAtDegrees(2.5, 0), (Point{203, 200}));  // halves away from zero
    EXPECT_EQ(p.PointAtDegrees(2.5, 180), (Point{197, 200}));
    // Complex values are in units of the scale: an imaginary part of 5 is 5 * 18 = 90 pixels up.
    EXPECT_EQ(p.PointOfComplex({0.0, 5.0}), (Point{200, 110}));
    p.SetClockwise(true);
    EXPECT_EQ(p.PointAtDegrees(90, 90), (Point{200, 290}));
    // The direction is put back first, so the zero angle is checked on its own.
    p.SetClockwise(false);
    p.SetZeroAngle(90);
    // The zero angle of 90 stays set for the next lines. An angle of -90 therefore points right,
    // where the huge radius is held to 1,000,000 pixels: x = 200 + 1,000,000.
    EXPECT_EQ(p.PointAtDegrees(90, 0), (Point{200, 110}));
    // Far and non-finite points stay defined.
    EXPECT_EQ(p.PointAtDegrees(1e300, 0 - 90), (Point{1000200, 200}));
    // A radius or angle that is not finite has no direction to follow, so the point falls back to
    // the centre.
    EXPECT_EQ(p.PointAt(std::nan(""), 0), p.Centre());
    EXPECT_EQ(p.PointAt(10, std::numeric_limits<double>::infinity()), p.Centre());

    // Odd layouts: the centre truncates, extras move the plot rectangle.
    PolarPainter q;
    // (-11 + 0) / 2 is -5 when truncated towards zero; rounding down would give -6.
    q.Layout(Rect(-11, 0, 0, 30), 1.0, 0, 0, 0, 0, 0, false);
    EXPECT_EQ(q.Centre(), (Point{-5, 15}));
    // The margin of 10 applies to all four sides and the extras add to it: left 10 + 5 = 15, right
    // 400 - 10 - 15 = 375, top 10 + 20 = 30, bottom 400 - 10 = 390. Both sides of the result are
    // 360 long, hence the radius of 180 before the reduction.
    q.Layout(kBounds, 4.0, 10, 5, 15, 20, 0, true);
    EXPECT_EQ(q.PlotRect(), Rect(15, 30, 375, 390));
    EXPECT_EQ(q.PlotRadius(), 4 * 180 / 5);
}

TEST_F(PolarPainterTest, SectorCountBelowOneKeepsTheAngle) {
    PolarPainter p = Painter();
    p.SetSectorCount(8);
    EXPECT_DOUBLE_EQ(p.SectorAngle(), 45.0);
    // Counts of zero and below are ignored rather than stored: 360 / 8 = 45 stays in force, and
    // 360 is never divided by zero.
    p.SetSectorCount(0);
    p.SetSectorCount(-2);
    EXPECT_DOUBLE_EQ(p.SectorAngle(), 45.0);
}

TEST_F(PolarPainterTest, GridProbes) {
    gfx::DrawContext dc(image_);
    // Four circles over a radius of 180 stand 45 pixels apart, so the inner ones cross the
    // right-hand side at x = 245, 290 and 335, and the outer one passes through (200, 20). The
    // probes at y = 202 keep two pixels off the line through the centre, where an axis would hide
    // the circles.
    Painter().DrawGrid(dc);
    const auto answer =
        Query({"px:200,20", "px:245,202", "px:290,202", "px:335,202", "px:236,202"});
    ASSERT_EQ(answer.size(), 5u) << answer[0];
    EXPECT_TRUE(near_colour(test::parse_rgb(answer[0]), 0, 0, 0, 40)) << answer[0];
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(near_colour(test::parse_rgb(answer[i]), 0x96, 0x96, 0x96, 16)) << answer[i];
    // x = 236 is where the reduced layout has its first circle; the normal grid must leave it
    // white.
    EXPECT_EQ(answer[4], "255,255,255");
}

TEST_F(PolarPainterTest, ReducedGridHasFourDashedCircles) {
    gfx::DrawContext dc(image_);
    // The full scale lies at 144 pixels here, so its four circles are 36 pixels apart: x = 236,
    // 272, 308 and 344.
    Painter(true).DrawGrid(dc);
    const auto answer = Query({"px:236,202", "px:272,202", "px:308,202", "px:344,202"});
    ASSERT_EQ(answer.size(), 4u) << answer[0];
    for (const std::string& a : answer)
        EXPECT_TRUE(near_colour(test::parse_rgb(a), 0x96, 0x96, 0x96, 16)) << a;
}

TEST_F(PolarPainterTest, VectorMarkersFollowDirectionAndZeroAngle) {
    struct Case {
        bool clockwise;
        double zero, magnitude, angle;
        // The pixel at the marker's centre: magnitude 5 is 90 pixels, up or down from (200, 200).
        Point red;
    } const cases[] = {
        {false, 0, 5, 90, {200, 110}},
        {true, 0, 5, 90, {200, 290}},
        {false, 90, 5, 0, {200, 110}},
    };
    for (const Case& c : cases) {
        // The first and the last case expect the same pixel, so a marker left over from the first
        // would let the last one pass without drawing.
        image_.Fill(gfx::Colour(255, 255, 255));
        gfx::DrawContext dc(image_);
        PolarPainter p = Painter();
        p.SetClockwise(c.clockwise);
        p.SetZeroAngle(c.zero);
        p.DrawVectorMarker(dc, c.magnitude, c.angle);
        const auto answer =
            Query({"px:" + std::to_string(c.red.x) + "," + std::to_string(c.red.y)});
        ASSERT_EQ(answer.size(), 1u);
        // The centre of the marker is fully covered, so the colour has to match exactly.
        EXPECT_EQ(answer[0], "255,0,0") << c.clockwise << " " << c.zero;
    }
}

TEST_F(PolarPainterTest, NothingIsDrawnForMissingValuesOrAFullCircleArc) {
    gfx::DrawContext dc(image_);
    PolarPainter p = Painter();
    // The largest double stands for a value that is not there.
    const double missing = std::numeric_limits<double>::max();
    p.DrawVectorMarker(dc, missing, 90);
    p.DrawVectorMarker(dc, 5, missing);
    p.DrawVectorMarker(dc, std::nan(""), 90);
    p.DrawVectorMarker(dc, 5, std::numeric_limits<double>::infinity());
    // One missing part is enough to suppress a complex marker, though the other part is valid.
    p.DrawComplexMarker(dc, {missing, 1.0}, gfx::rgb(0, 0, 255), 255, 4);
    // Start and end of a full turn are the same point, and an arc between equal points is not
    // drawn.
    p.DrawArc(dc, 100, 0, 360);
    // A full scale that is no positive finite number gives no scale: no markers, labels or
    // cloud.
    for (double scale : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        PolarPainter q;
        q.Layout(kBounds, scale, 20, 0, 0, 0, 0, false);
        // Zero is the mark for "no scale"; without it, dividing by 0 or by NaN would send infinite
        // or undefined positions into the drawing calls below.
        EXPECT_EQ(q.Scale(), 0.0);
        q.DrawVectorMarker(dc, 5, 90);
        q.DrawScaleLabels(dc);
        q.DrawPointCloud(dc, {1.0}, {0.0});
    }
    // One count covers all the calls above, since they share the image. A failure tells that
    // something was drawn, not which call did it.
    EXPECT_EQ(NonWhite(), 0);
}

TEST_F(PolarPainterTest, ArcDrawsBetweenDistinctPoints) {
    gfx::DrawContext dc(image_);
    // At 45 degrees the arc passes 100 * 0.707 = 70.7 pixels right and up, which is the probe
    // (270, 129). The probe (129, 270) lies opposite, on the part of the circle that must stay
    // empty.
    Painter().DrawArc(dc, 100, 0, 90);
    // The quarter from three o'clock up to twelve, not the other three quarters.
    const auto answer = Query({"px:270,129", "px:129,270"});
    ASSERT_EQ(answer.size(), 2u);
    EXPECT_EQ(answer[0], "0,0,0");
    EXPECT_EQ(answer[1], "255,255,255");
}

TEST_F(PolarPainterTest, SymbolWithoutPictureFillsItsSquareWithTheBrush) {
    gfx::DrawContext dc(image_);
    dc.SelectBrush(gfx::Brush::Create(gfx::Colour(0, 0, 255)));
    // Without a pen, only the brush can leave ink, so the blue probes prove the fill.
    dc.SelectPen(gfx::Pen::Null());
    PolarPainter p = Painter();
    const gfx::VectorPicture empty;
    // The last argument is half the side of the square: around (290, 200) it covers 280 to 300. A
    // null picture and an empty one must take the same path.
    p.DrawSymbol(dc, 90, 0, nullptr, 10);
    p.DrawSymbol(dc, 90, 180, &empty, 10);
    // The second symbol replaces the first as the last label rectangle: centre x = 200 - 90 = 110,
    // 10 pixels to each side.
    EXPECT_EQ(p.LastLabelRect(), Rect(100, 190, 120, 210));
    const auto answer = Query({"px:290,200", "px:110,200", "px:200,200"});
    ASSERT_EQ(answer.size(), 3u);
    EXPECT_EQ(answer[0], "0,0,255");
    EXPECT_EQ(answer[1], "0,0,255");
    EXPECT_EQ(answer[2], "255,255,255");
}

TEST_F(PolarPainterTest, CloudPointsDoNotDarkenWhereTheyOverlap) {
    gfx::DrawContext dc(image_);
    PolarPainter p = Painter();
    // Two points at the same place (one given with a negative magnitude turned by 180
    // degrees), one missing, one alone.
    const double pi = 3.14159265358979323846;
    // Angles are in radians here, unlike in the marker calls. Magnitude -5 at -pi/2 turns into 5
    // at pi/2, so the first two points both land on (200, 110); the last one stands alone at (110,
    // 200).
    p.DrawPointCloud(dc, {5.0, -5.0, std::numeric_limits<double>::max(), 5.0},
                     {pi / 2, -pi / 2, 0.0, pi});
    const auto answer = Query({"px:200,110", "px:110,200"});
    ASSERT_EQ(answer.size(), 2u);
    // The doubled point must have the colour of the single one. The colour reads like a green of
    // (0, 128, 0) at half strength over white; a second layer of it would give about (64, 160,
    // 64), far outside the tolerance.
    EXPECT_TRUE(near_colour(test::parse_rgb(answer[0]), 128, 192, 128, 3)) << answer[0];
    EXPECT_TRUE(near_colour(test::parse_rgb(answer[1]), 128, 192, 128, 3)) << answer[1];
}

TEST_F(PolarPainterTest, CloudLandsOnDevicePointsForOffsetBounds) {
    gfx::DrawContext dc(image_);
    PolarPainter p;
    // The radius is 100 pixels, so 10 pixels per unit: magnitude 5 lands at (250, 250), and
    // magnitude 20 would land at x = 400, beyond the right bound of 300. With bounds that do not
    // start at (0, 0), a cloud placed relative to its bounds instead of the image misses the
    // probe.
    p.Layout(Rect(100, 150, 300, 350), 10.0, 0, 0, 0, 0, 0, false);  // centre (200, 250)
    p.DrawPointCloud(dc, {5.0, 20.0}, {0.0, 0.0});                   // the second outside
    const auto answer = Query({"px:250,250", "nonwhite"});
    ASSERT_EQ(answer.size(), 2u);
    EXPECT_TRUE(near_colour(test::parse_rgb(answer[0]), 128, 192, 128, 3)) << answer[0];
    // A disc of diameter 6 covers about 28 pixels, plus a partly covered rim. Two discs would
    // cover at least 56.
    EXPECT_LT(std::stoi(answer[1]), 50);  // one disc of diameter 6, clipped to the bounds
}

// The labels are compared with the same texts drawn into the same boxes.
class PolarLabelTest : public PolarPainterTest {
  protected:
    void SetUp() override { font_ = gfx::Font::Create(L"Arial", -13); }
    // The reader is shared by the whole process, so one left behind would change the labels of
    // later tests.
    void TearDown() override { utils::set_phase_range_reader(nullptr); }

    // Angle labels every 210 degrees (0 and 210) against reference texts.
    bool LabelsRead(const std::wstring& at0, const std::wstring& at210) {
        image_.Fill(gfx::Colour(255, 255, 255));
        gfx::DrawContext dc(image_);
        dc.SelectFont(font_);
        PolarPainter p = Painter();
        // With a step of 210 the next angle would be 420, past the full turn, so exactly two
        // labels appear. The empty list means that there is nothing to avoid.
        p.DrawAngleLabels(dc, 150, 210, {});
        gfx::Image expected(400, 400);
        expected.Fill(gfx::Colour(255, 255, 255));
        gfx::DrawContext edc(expected);
        // The boxes below are measured with the selected font, so both contexts need the same one
        // for the labels to fall on the same pixels.
        edc.SelectFont(font_);
        const unsigned flags = gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_SINGLELINE;
        // The boxes come from the painter itself, so a difference between the images is a
        // difference in text or in how it is drawn, not in the expected position.
        edc.DrawText(at0, p.LabelRectAt(edc, 150, 0, at0), flags);
        edc.DrawText(at210, p.LabelRectAt(edc, 150, 210, at210), flags);
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x)
                if (!(image_.GetPixel(x, y) == expected.GetPixel(x, y)))
                    return false;
        return true;
    }

    gfx::FontPtr font_;
};

TEST_F(PolarLabelTest, PhaseRangeDecidesTheLabelsAbove180) {
    EXPECT_TRUE(LabelsRead(L"0\u00B0", L"-150\u00B0"));
    // Shows that the comparison can tell the two texts apart; otherwise the checks around it would
    // prove little.
    EXPECT_FALSE(LabelsRead(L"0\u00B0", L"210\u00B0"));
    // With no reader set, 210 is shown as 210 - 360 = -150. A reader that returns 1 keeps the
    // angle as it is.
    utils::set_phase_range_reader([]() -> int32_t { return 1; });
    EXPECT_TRUE(LabelsRead(L"0\u00B0", L"210\u00B0"));
}

TEST_F(PolarLabelTest, LabelsAvoidRectanglesAndStepsBelowOneDrawNothing) {
    gfx::DrawContext dc(image_);
    dc.SelectFont(font_);
    PolarPainter p = Painter();
    // Sectors are set so that the silence of the number calls below comes from the step or the
    // avoided rectangle, not from a missing sector count.
    p.SetSectorCount(4);
    // A loop advancing by 0 would never reach the full turn, and one advancing by -30 would move
    // away from it, so such steps have to be turned away before drawing.
    p.DrawAngleLabels(dc, 150, 0, {});
    p.DrawAngleLabels(dc, 150, -30, {});
    p.DrawSectorNumbers(dc, 150, 0, {});
    p.DrawAngleLabels(dc, 150, 90, {kBounds});  // every label meets the bounds
    p.DrawSectorNumbers(dc, 150, 1, {kBounds});
    // A painter whose sector count was never set has no sectors to number, even with a valid step
    // and nothing to avoid.
    PolarPainter no_sectors = Painter();
    no_sectors.DrawSectorNumbers(dc, 150, 1, {});
    EXPECT_EQ(NonWhite(), 0);
    // The counterpart to the checks above: the same call with sectors and nothing to avoid does
    // leave ink, so font and radius were not the reason for the empty picture.
    p.DrawSectorNumbers(dc, 150, 1, {});
    EXPECT_GT(NonWhite(), 0);
}

TEST_F(PolarLabelTest, ScaleLabelsReachThePlotRadiusOnlyWhenReduced) {
    // Ink in the band just above the circle of the full scale, right of the axis.
    auto ink_above_full_scale = [&](bool reduced) {
        image_.Fill(gfx::Colour(255, 255, 255));
        gfx::DrawContext dc(image_);
        SkinResources skin;
        // The font for the scale labels comes from the skin here; none is selected into the
        // context by hand.
        skin.diagramFont = font_;
        PolarPainter p(skin);
        p.Layout(kBounds, 10.0, 20, 0, 0, 0, 0, reduced);
        p.DrawScaleLabels(dc);
        const int h = text_height(dc);
        // The circle of the full scale is at y = 200 - 144 = 56 when reduced and at y = 200 - 180
        // = 20 otherwise.
        const int y_full = p.Centre().y - p.PlotRadius();
        int ink = 0;
        // The band is one text line high and starts at x = 201, so that a vertical axis at x = 200
        // does not count as label ink.
        for (int y = y_full - h; y < y_full; ++y)
            for (int x = 201; x < 260; ++x)
                ink += image_.GetPixel(x, y) == gfx::Colour(255, 255, 255) ? 0 : 1;
        return ink;
    };
    EXPECT_GT(ink_above_full_scale(true), 0);
    EXPECT_EQ(ink_above_full_scale(false), 0);
}

}  // namespace

namespace {

TEST_F(PolarPainterTest, PiesFollowTheDirection) {
    for (bool clockwise : {false, true}) {
        image_.Fill(gfx::Colour(255, 255, 255));
        gfx::DrawContext dc(image_);
        dc.SelectBrush(gfx::Brush::Create(gfx::Colour(0, 0, 255)));
        dc.SelectPen(gfx::Pen::Null());
        PolarPainter p = Painter();
        p.SetClockwise(clockwise);
        // The wedge reaches 10 degrees to either side of 90. Counter-clockwise it points up and
        // covers (200, 130); clockwise it is mirrored and covers (200, 270).
        p.DrawPie(dc, 100, 80, 100);  // a narrow wedge around 90 degrees
        const gfx::Colour up = image_.GetPixel(200, 130), down = image_.GetPixel(200, 270);
        // Comparing truth values checks both directions at once: the wedge is on the expected side
        // and absent from the other.
        EXPECT_EQ(up == gfx::Colour(0, 0, 255), !clockwise);
        EXPECT_EQ(down == gfx::Colour(0, 0, 255), clockwise);
        // This point lies at 180 degrees, outside the wedge for both directions. A pie drawn the
        // long way round, over the other 340 degrees, would cover it.
        EXPECT_EQ(image_.GetPixel(130, 200), gfx::Colour(255, 255, 255));  // not the rest
    }
}

TEST_F(PolarPainterTest, RadialArrowReportsTheReachOfItsHead) {
    gfx::DrawContext dc(image_);
    PolarPainter p = Painter();
    Rect out;
    p.DrawRadialArrow(dc, 100, 20, 0, out);
    // Along the ray the head runs from radius 100 to 120, that is x = 300 to 320; across it, it
    // takes 10 pixels to each side of y = 200.
    EXPECT_EQ(out, Rect(300, 190, 320, 210));
    EXPECT_LT(image_.GetPixel(303, 200).r, 64);  // inside the head, near its tip
}

TEST_F(PolarLabelTest, FrameLaysOutAroundItsLabelsAndFitsTheScaleText) {
    SkinResources skin;
    skin.diagramFont = font_;
    for (int i = 0; i < 6; ++i)
        skin.fitFonts[size_t(i)] = gfx::Font::Create(L"Arial", -(8 + 4 * i));
    PolarPainter p(skin);
    gfx::DrawContext dc(image_);
    // An alignment set beforehand, so that the check after the frame shows whether the caller's
    // setting comes back.
    dc.SetTextAlign(gfx::TA_BASELINE);
    p.DrawFrame(dc, kBounds, 10.0, L"10 mm/s", true);
    EXPECT_EQ(dc.GetTextAlign(), gfx::TA_BASELINE);

    // A context of its own for measuring, so that selecting font_ here does not disturb the font
    // that the frame left in dc, which is checked at the end.
    gfx::DrawContext measure(image_);
    measure.SelectFont(font_);
    const int h = text_height(measure);
    // The widest label, and 2 pixels more: a label starts beyond the ring's width.
    const int m = std::max(
        {measure_text(measure, L"180\u00B0").cx, measure_text(measure, L" 0\u00B0").cx, h}) + 2;
    EXPECT_EQ(p.PlotRect(), Rect(m, m, 400 - m, 400 - m));
    // The margin is the part of the label space beyond one text height. As m is at least h + 2, it
    // cannot become negative.
    EXPECT_EQ(p.Margin(), m - h);
    EXPECT_EQ(p.Centre(), (Point{200, 200}));
    const int r = p.OuterRadius();
    const gfx::Colour white(255, 255, 255);
    // " 0°" stands above the horizontal axis right of the circle, its cell's bottom the
    // label gap above it.
    const auto zero = test_ink(Rect(200 + r + 2, 200 - h, 400, 199), white);
    EXPECT_FALSE(zero.empty);
    // "270°" hangs below the circle right of the vertical axis.
    EXPECT_FALSE(test_ink(Rect(202, 200 + r + 2, 260, 200 + r + h), white).empty);
    // The full-scale text in the top-right corner, in a fitted font.
    const auto scale = test_ink(Rect(201, 0, 400, 200 - r - 2), white);
    ASSERT_FALSE(scale.empty);
    EXPECT_LE(scale.right, 399);
    EXPECT_GE(scale.top, 1);
    // The fitted font stays selected after the frame; unlike the text alignment, the font is not
    // put back.
    EXPECT_NE(dc.GetFont(), font_);
}

TEST_F(PolarLabelTest, InsideLabelsStayWithinTheirCircle) {
    gfx::DrawContext dc(image_);
    dc.SelectFont(font_);
    PolarPainter p = Painter();
    // The angles below are multiples of 10, so with 17 added no ray falls exactly on an axis, and
    // the boxes are tested in slanted positions.
    p.SetZeroAngle(17);
    for (int a = 0; a < 360; a += 10) {
        const Rect box = p.LabelRectInside(dc, 100, a, L"-150\u00B0");
        ASSERT_FALSE(box.IsEmpty());
        for (Point corner : {box.TopLeft(), box.BottomRight(), Point{box.left, box.bottom},
                             Point{box.right, box.top}}) {
            const double dist = std::hypot(corner.x - 200.0, corner.y - 200.0);
            // The box is centred half its diagonal inside the radius, and no corner is further
            // from its centre than that, so the corners stay within the circle at every angle. The
            // extra pixel allows for rounding.
            EXPECT_LE(dist, 101.0) << a;
        }
        // Centred on a point of the ray, not far inside.
        const Rect at = p.LabelRectAt(dc, 100, a, L"-150\u00B0");
        EXPECT_EQ(at.GetSize(), box.GetSize());
        const double shift = std::hypot(at.left - box.left, at.top - box.top);
        // Both boxes have the same size, so the distance between their corners is how far the
        // label moved inwards. A box of 40 by 30 has a diagonal of 50 and moves by 25.
        EXPECT_NEAR(shift, std::ceil(std::hypot(at.Width(), at.Height()) / 2), 1.5) << a;
    }
    // Space reserved from this size has to hold even the widest angle label, with a sign and three
    // digits.
    EXPECT_GE(max_angle_label_size(dc), measure_text(dc, L"-360\u00B0").cx);
}

// Each label drawn is the text centred in its box, the box on the ray: inside, on or
// outside the radius by half the box's diagonal; the box becomes the last label rectangle.
TEST_F(PolarLabelTest, LabelsStandInsideOnOrOutsideTheRadius) {
    const std::wstring text = L"Rot. 90\u00B0";
    enum Kind { Inside, At, Outside };
    for (Kind kind : {Inside, At, Outside}) {
        for (double angle : {0.0, 135.0, 250.0}) {
            image_.Fill(gfx::Colour(255, 255, 255));
            gfx::DrawContext dc(image_);
            dc.SelectFont(font_);
            PolarPainter p = Painter();
            const gfx::Size size = measure_text(dc, text);
            // Half the box's diagonal, rounded up: the distance at which a box clears the radius
            // whatever the angle.
            const int d = int(std::ceil(std::hypot(double(size.cx), double(size.cy)) / 2));
            Rect box;
            if (kind == Inside) {
                p.DrawLabelInside(dc, 100, angle, text);
                box = p.LabelRectInside(dc, 100, angle, text);
            } else if (kind == At) {
                p.DrawLabelAt(dc, 100, angle, text);
                box = p.LabelRectAt(dc, 100, angle, text);
            } else {
                p.DrawLabelOutside(dc, 100, angle, text);
                // An outside label is the "at" label of a radius enlarged by d.
                box = p.LabelRectAt(dc, 100 + d, angle, text);
            }
            EXPECT_EQ(p.LastLabelRect(), box) << kind << " " << angle;
            // The box comes from the painter, so its distance from the centre is worked out
            // separately; otherwise a shared error in drawing and box would go unnoticed. The
            // tolerance covers the rounding of point and box.
            const double centre = std::hypot((box.left + box.right) / 2.0 - 200.0,
                                             (box.top + box.bottom) / 2.0 - 200.0);
            EXPECT_NEAR(centre, kind == Inside ? 100 - d : kind == At ? 100 : 100 + d, 1.5)
                << kind << " " << angle;

            gfx::Image expected(400, 400);
            expected.Fill(gfx::Colour(255, 255, 255));
            gfx::DrawContext edc(expected);
            edc.SelectFont(font_);
            edc.DrawText(text, box, gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_SINGLELINE);
            EXPECT_TRUE(test::same_pixels(image_, expected)) << kind << " " << angle;
        }
    }
}

// The cross: both diagonals of its square in red, two pixels wide, whatever pen is
// selected, and that pen selected again afterwards.
TEST_F(PolarPainterTest, CrossIsRedWithThePenKept) {
    gfx::DrawContext dc(image_);
    const gfx::PenPtr blue = gfx::Pen::Create(gfx::PenStyle::Solid, 1, gfx::Colour(0, 0, 255));
    dc.SelectPen(blue);
    // The square reaches 8 pixels from its centre: 292 to 308 and 192 to 208.
    Painter().DrawCross(dc, 100, 0, 8);  // around (300, 200)
    EXPECT_EQ(dc.GetPen(), blue);
    // One point on each of the four arms, 5 pixels from the centre both ways, so both diagonals
    // must be complete.
    for (Point on : {Point{295, 195}, Point{305, 205}, Point{305, 195}, Point{295, 205}})
        EXPECT_EQ(image_.GetPixel(on.x, on.y), gfx::Colour(255, 0, 0)) << on.x << "," << on.y;
    const test::InkBox ink = test_ink(kBounds, gfx::Colour(255, 255, 255));
    EXPECT_NEAR(ink.left, 292, 1);
    EXPECT_NEAR(ink.right, 309, 1);
    EXPECT_NEAR(ink.top, 192, 1);
    EXPECT_NEAR(ink.bottom, 209, 1);
    // A filled square or an upright cross would cover this point.
    EXPECT_EQ(image_.GetPixel(306, 200), gfx::Colour(255, 255, 255));  // between the arms
}

// The outline circle and the arc arrow take the selected pen's colour; the arc arrow runs
// from centre - sweep / 2 over the sweep in screen degrees, its cap at the end or start.
TEST_F(PolarPainterTest, CircleOutlineAndArcArrowUseThePenColour) {
    const gfx::Colour white(255, 255, 255);
    {
        gfx::DrawContext dc(image_);
        dc.SelectPen(gfx::Pen::Create(gfx::PenStyle::Solid, 1, gfx::Colour(0, 0, 255)));
        Painter().DrawCircleOutline(dc, 100, 3.0f);
        const test::InkBox ink = test_ink(kBounds, white);
        EXPECT_NEAR(ink.left, 98, 1);
        EXPECT_NEAR(ink.right, 302, 1);
        EXPECT_EQ(image_.GetPixel(200, 200), white);
        // Five pixels inside the rim: the circle is an outline and must not be filled.
        EXPECT_EQ(image_.GetPixel(200, 105), white);
        const gfx::Colour rim = image_.GetPixel(300, 200);
        EXPECT_LT(rim.r, 64);
        EXPECT_GT(rim.b, 192);
    }
    // Centre 90, sweep 60: from 60 to 120 degrees clockwise on the screen, the lower part.
    auto ink_near = [&](int x, int y) {
        // Counts ink in a square of 15 by 15 pixels, large enough to take in an arrow cap.
        int n = 0;
        for (int j = y - 7; j <= y + 7; ++j)
            for (int i = x - 7; i <= x + 7; ++i)
                n += image_.GetPixel(i, j) == white ? 0 : 1;
        return n;
    };
    // Screen y grows downwards: 100 * cos 60 = 50 to the side and 100 * sin 60 = 86.6, rounded to
    // 87, below the centre.
    const Point start{250, 287}, end{150, 287};  // the points at 60 and 120 degrees
    for (bool flag : {true, false}) {
        image_.Fill(white);
        gfx::DrawContext dc(image_);
        dc.SelectPen(gfx::Pen::Create(gfx::PenStyle::Solid, 1, gfx::Colour(0, 128, 0)));
        Painter().DrawArcArrow(dc, 100, 90, 60, flag);
        const test::InkBox ink = test_ink(kBounds, white);
        ASSERT_FALSE(ink.empty);
        // The bare arc ends at y = 287; the 17 pixels above that leave room for the cap.
        EXPECT_GE(ink.top, 270) << flag;  // nothing above the lower part of the circle
        // The middle of the sweep, at 90 degrees. The pen has no red, so a low red value shows
        // that the line covers the white.
        EXPECT_LT(image_.GetPixel(200, 300).r, 128) << flag;
        // A bare line end leaves less ink than one with a cap, so comparing the two ends tells
        // where the cap is: at the end for true, at the start for false.
        if (flag)
            EXPECT_GT(ink_near(end.x, end.y), ink_near(start.x, start.y));
        else
            EXPECT_GT(ink_near(start.x, start.y), ink_near(end.x, end.y));
    }
}

TEST(TextMeasure, MaxTextWidthTakesTheFirstTexts) {
    gfx::Image image(10, 10);
    gfx::DrawContext dc(image);
    dc.SelectFont(gfx::Font::Create(L"Arial", -13));
    const std::vector<std::wstring> texts = {L"ab", L"Wide text", L"", L"Much wider text"};
    const int wide = measure_text(dc, texts[1]).cx;
    const int widest = measure_text(dc, texts[3]).cx;
    // The widest text has to be the last one, or a count of 3 and a count of 4 would give the same
    // result.
    ASSERT_GT(widest, wide);
    EXPECT_EQ(max_text_width(dc, texts, 0), 0);
    EXPECT_EQ(max_text_width(dc, texts, 1), measure_text(dc, texts[0]).cx);
    // The first three texts leave out the widest, and the empty one among them adds nothing.
    EXPECT_EQ(max_text_width(dc, texts, 3), wide);
    EXPECT_EQ(max_text_width(dc, texts, 4), widest);
    EXPECT_EQ(max_text_width(dc, texts, 99), widest);  // n beyond the list: the whole list
    EXPECT_EQ(max_text_width(dc, {}, 5), 0);
}

TEST(TextMeasure, FitFontSelectsTheLargestThatFits) {
    gfx::Image image(10, 10);
    gfx::DrawContext dc(image);
    std::vector<gfx::FontPtr> fonts;
    for (int i = 0; i < 6; ++i)
        fonts.push_back(gfx::Font::Create(L"Arial", -(8 + 6 * i)));
    const gfx::Size at3 = fonts[3]->Measure(L"Wide");
    // The box is exactly what font 3 needs, so fonts 4 and 5 are too large. The last argument is
    // the highest index that may be chosen.
    EXPECT_EQ(fit_font(fonts, dc, at3.cx, at3.cy, L"Wide", 5), 3);
    EXPECT_EQ(dc.GetFont(), fonts[3]);
    // Font 3 would fit, but the limit of 2 comes first.
    EXPECT_EQ(fit_font(fonts, dc, at3.cx, at3.cy, L"Wide", 2), 2);
    EXPECT_EQ(fit_font(fonts, dc, 1, 1, L"Wide", 5), 0);  // none fits: the smallest stays
    EXPECT_EQ(dc.GetFont(), fonts[0]);
    // A limit beyond the list is cut to the last index, 5.
    EXPECT_EQ(fit_font(fonts, dc, 1000, 1000, L"Wide", 99), 5);
}

}  // namespace
