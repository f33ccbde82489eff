// The balancing pictures drawn into memory images and probed: vector diagram captions,
// labels, lines and scale; rotor picture senses, components, arc and symbols; the two-plane
// correction panel.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <complex>
#include <string>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "balancing/balancing_vector_diagram.h"
#include "balancing/correction_result_panel.h"
#include "balancing/rotor_position_picture.h"
#include "balancing_jobs.h"
#include "balancing_pictures_fixture.h"
#include "params/balancing_vector_table.h"
#include "platform/gfx/picture.h"
#include "system/gui/text_measure.h"
#include "texts/balancing_texts.h"

namespace balancing_test {
namespace {

using C = std::complex<double>;
using r6600::BalancingVectorTable;

// Integer halves: (3, 4) and (6, 8) give (4, 6), so the probe can sit half a pixel off the true
// midpoint of a line.
gfx::Point middle(gfx::Point a, gfx::Point b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// The outer rows are measuring points, the inner vectors their runs in order. The number of points
// comes from the outer size, so `{{}}` is a table of one point without a vector, not an empty
// table.
BalancingVectorTable table_of(const std::vector<std::vector<C>>& rows) {
    BalancingVectorTable t;
    t.Init(int32_t(rows.size()), r6600::kUnitMmPerS, 3);
    for (size_t p = 0; p < rows.size(); ++p) {
        for (C v : rows[p])
            t.Add(int32_t(p), v.real(), v.imag());
    }
    return t;
}

// A label drawn as the diagram draws it: bottom-right corner 4 pixels above and left of
// the point.
InkMatch label_at(const gfx::Image& image, gfx::Point p, const std::wstring& text) {
    // The lambda draws on the blank reference image, so probing never changes the picture. Its
    // context is a fresh one, so a match needs the picture to have used that context's initial
    // font.
    return text_ink_in(image, [&](gfx::DrawContext& dc) {
        dc.SetTextAlign(gfx::TA_RIGHT | gfx::TA_BOTTOM);
        dc.TextOut(p.x - 4, p.y - 4, text);
    });
}

// A text centred in its box on a point, as the polar labels are drawn.
InkMatch centred_at(const gfx::Image& image, gfx::Point p, const std::wstring& text) {
    return text_ink_in(image, [&](gfx::DrawContext& dc) {
        // The extent is halved as a double and truncated afterwards, which keeps odd widths whole:
        // a text 7 wide on x = 100 gets the box 96 to 103.
        const gfx::Size s = dc.GetTextExtent(text);
        const gfx::Rect box(int(p.x - s.cx / 2.0), int(p.y - s.cy / 2.0), int(p.x + s.cx / 2.0),
                            int(p.y + s.cy / 2.0));
        dc.DrawText(text, box, gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_SINGLELINE);
    });
}

// Without DT_VCENTER the text hangs from the top of r, so the caller's top must be the exact line
// where the caption starts. DT_NOPREFIX keeps an ampersand as a character.
InkMatch centred_in(const gfx::Image& image, const gfx::Rect& r, const std::wstring& text) {
    return text_ink_in(image, [&](gfx::DrawContext& dc) {
        dc.DrawText(text, r, gfx::DT_CENTER | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
    });
}

using BalancingVectorDiagramTest = BalancingPicturesTest;

// Captions depend on the number of points in the table. The same diagram object draws both cases,
// so the second one also shows that Init replaces the earlier table.
TEST_F(BalancingVectorDiagramTest, TwoPointsAreCaptionedAndOnePointIsNot) {
    ProjectBalancer job;
    const BalancingSetup two_planes = setup_for(2);
    job.ApplySetup(&two_planes);
    const BalancingVectorTable two = table_of({{C(3, 0)}, {C(0, 2)}});
    gfx::Image image(800, 400);
    gfx::DrawContext dc(image);
    BalancingVectorDiagram diagram;
    diagram.Init(&two, &job);
    diagram.DrawAll(dc, {0, 0, 800, 400});
    const int h = text_height(dc);
    // Each point gets half of the 800 pixels, with its caption centred in that half, 5 pixels
    // below the top and one text line high.
    const gfx::Rect left(0, 5, 400, 5 + h), right(400, 5, 800, 5 + h);
    EXPECT_TRUE(centred_in(image, left, L"Point A").Shows());
    EXPECT_TRUE(centred_in(image, right, L"Point B").Shows());
    // The wrong caption must fail in the same box; otherwise the two matches above could come from
    // a probe that accepts anything dark.
    EXPECT_FALSE(centred_in(image, left, L"Point B").Shows());

    // One point: the whole diagram without caption, as DrawPoint draws it.
    const BalancingVectorTable one = table_of({{C(3, 0), C(1, 1)}});
    // Both images need the same size: the comparison below runs over the raw bytes of all 400
    // rows, stride included.
    gfx::Image all(400, 400), single(400, 400);
    gfx::DrawContext allDc(all), singleDc(single);
    diagram.Init(&one, &job);
    diagram.DrawAll(allDc, {0, 0, 400, 400});
    diagram.DrawPoint(singleDc, 0, {0, 0, 400, 400});
    EXPECT_EQ(std::memcmp(all.Data(), single.Data(), size_t(all.Stride()) * 400), 0);
    // Equal bytes would also result if both drawings carried a caption, so its absence is checked
    // separately.
    EXPECT_FALSE(centred_in(all, {0, 5, 400, 5 + h}, L"Point A").Shows());
}

// The number of planes decides what a run is called and which earlier run it is joined to. Index 2
// is the first correction run with one plane, but the second trial run with two.
TEST_F(BalancingVectorDiagramTest, RunLabelsAndTheirLines) {
    // Labels run parallel to the vectors; the pairs in lines and noLines are indices into them.
    struct Case {
        int planes;
        std::vector<C> vectors;
        std::vector<std::wstring> labels;
        std::vector<std::pair<int, int>> lines;
        std::vector<std::pair<int, int>> noLines;
    };
    const auto at = [](double m, double deg) { return std::polar(m, deg * kPi / 180.0); };
    // Trial runs and the first correction run are joined to the initial run, a later correction
    // run to the one before it. Hence CR2 has a line to CR1 ({2, 3} with one plane, {3, 4} with
    // two) and none to IR.
    const Case cases[] = {
        {1,
         {at(5, 0), at(7, 90), at(4, 180), at(7, 200)},
         {L"IR", L"TR", L"CR1", L"CR2"},
         {{0, 1}, {0, 2}, {2, 3}},
         {{0, 3}, {1, 2}}},
        {2,
         {at(5, 0), at(7, 90), at(6, 135), at(4, 180), at(7, 200)},
         {L"IR", L"TR1", L"TR2", L"CR1", L"CR2"},
         {{0, 1}, {0, 2}, {0, 3}, {3, 4}},
         {{0, 4}, {1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.planes);
        ProjectBalancer job;
        const BalancingSetup setup = setup_for(c.planes);
        job.ApplySetup(&setup);
        const BalancingVectorTable table = table_of({c.vectors});
        gfx::Image image(400, 400);
        gfx::DrawContext dc(image);
        BalancingVectorDiagram diagram;
        diagram.Init(&table, &job);
        diagram.DrawPoint(dc, 0, {0, 0, 400, 400});
        const PolarPainter& g = diagram.Geometry();
        // The longest vector in both cases is 7, which rounds up to a full scale of 8.
        EXPECT_DOUBLE_EQ(diagram.FullScale(), 8.0);
        std::vector<gfx::Point> p;
        // Scale turns the vector's length into pixels and PointAt takes radians, so the expected
        // points follow from the geometry of the drawing just made.
        for (C v : c.vectors)
            p.push_back(g.PointAt(std::abs(v) * g.Scale(), std::arg(v)));
        for (size_t m = 0; m < p.size(); ++m) {
            EXPECT_TRUE(label_at(image, p[m], c.labels[m]).Shows()) << m;
            EXPECT_TRUE(is_red(Pixel(image, {p[m].x + 3, p[m].y}))) << m;  // the run's circle
        }
        // A single trial run is not numbered, two are. The shorter "TR" is no accidental match for
        // "TR1": labels are right-aligned, so its letters would fall on different pixels.
        EXPECT_FALSE(label_at(image, p[1], c.planes == 1 ? L"TR1" : L"TR").Shows());
        for (auto [a, b] : c.lines)
            EXPECT_TRUE(is_red(Pixel(image, middle(p[size_t(a)], p[size_t(b)])))) << a << "-" << b;
        // One pixel per pair is enough because the vectors keep these midpoints off the drawn
        // lines. With one plane, IR (5, 0) and CR2 (-6.6, -2.4) meet near (-0.8, -1.2), beside the
        // line from IR to CR1, which runs along y = 0.
        for (auto [a, b] : c.noLines)
            EXPECT_FALSE(is_red(Pixel(image, middle(p[size_t(a)], p[size_t(b)])))) << a << "-" << b;
    }
}

TEST_F(BalancingVectorDiagramTest, NiceFullScaleAndTheEmptyScale) {
    // The scale is the next round value at or above the longest vector: 3.7 gives 4, 10 stays 10,
    // and 0 stays 0 instead of becoming some smallest scale. The tolerance is for decimals such as
    // 0.6 that a double can't hold exactly.
    const std::pair<double, double> cases[] = {{3.7, 4}, {0.55, 0.6}, {10, 10}, {0, 0},
                                               {1.1, 1.2}, {0.0123, 0.016}};
    for (auto [longest, scale] : cases)
        EXPECT_NEAR(balancing_full_scale(longest), scale, 1e-12) << longest;

    // Amplitude labels stand right of the upward axis, above the centre; a table without a
    // vector longer than 0 draws the grid without them.
    ProjectBalancer job;
    const BalancingSetup one_plane = setup_for(1);
    job.ApplySetup(&one_plane);
    // Counts dark pixels in a strip 17 wide. It starts 3 pixels right of the centre to miss the
    // axis itself, and 12 pixels above the plot circle to take in a label at its top.
    auto dark_beside_axis = [&](const BalancingVectorTable& table) {
        gfx::Image image(400, 400);
        gfx::DrawContext dc(image);
        BalancingVectorDiagram diagram;
        diagram.Init(&table, &job);
        diagram.DrawPoint(dc, 0, {0, 0, 400, 400});
        const PolarPainter& g = diagram.Geometry();
        int dark = 0;
        for (int y = g.Centre().y - g.PlotRadius() - 12; y < g.Centre().y - 2; ++y) {
            for (int x = g.Centre().x + 3; x < g.Centre().x + 20; ++x)
                dark += is_dark(Pixel(image, {x, y})) ? 1 : 0;
        }
        return dark;
    };
    // The limit of 20 asks just for some lettering, not for particular digits. The two zeros below
    // are exact, as the grid alone leaves no dark pixel in the strip. They cover a vector of
    // length 0 and a point with no vector at all.
    EXPECT_GT(dark_beside_axis(table_of({{C(3.7, 0)}})), 20);
    EXPECT_EQ(dark_beside_axis(table_of({{C(0, 0)}})), 0);
    EXPECT_EQ(dark_beside_axis(table_of({{}})), 0);
}

using RotorPositionPictureTest = BalancingPicturesTest;

// The two planes of one job must turn opposite ways under the same setup. The flag reverses
// rotation 0 (clockwise without it, see the arc test), while rotation 2 puts the weight on the
// left with or without it.
TEST_F(RotorPositionPictureTest, SenseFollowsRotationFlagAndPlane) {
    ProjectBalancer job;
    BalancingSetup s = setup_for(2);
    s.rotation = 0;
    // The setup must be applied before the case table is built, because RotationOf is asked for
    // there.
    job.ApplySetup(&s);
    struct Case {
        int rotation;
        bool flag;
        bool right;  // a 90 degree weight right of the centre
    };
    const Case cases[] = {{job.RotationOf(0), false, true}, {job.RotationOf(1), false, false},
                          {1, true, true}, {0, true, false}, {2, false, false}, {2, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation << " " << c.flag);
        gfx::Image image(300, 300);
        gfx::DrawContext dc(image);
        RotorPositionPicture picture;
        picture.DrawSingleWeight(dc, {0, 0, 300, 300}, 90, c.rotation, c.flag, 0, false);
        const PolarPainter& g = picture.Geometry();
        const gfx::Point w = g.PointAtDegrees(picture.WeightRadius(), 90);
        const gfx::Point top = g.PointAtDegrees(picture.WeightRadius(), 0);
        // PointAtDegrees follows the picture's own sense, so a wrong sense would move w along with
        // the weight and the pixel check alone would still pass. Comparing w with the centre
        // catches that; half a radius of margin rules out rounding.
        EXPECT_EQ(w.x > g.Centre().x + picture.WeightRadius() / 2, c.right);
        EXPECT_EQ(w.x < g.Centre().x - picture.WeightRadius() / 2, !c.right);
        EXPECT_LT(top.y, g.Centre().y - picture.WeightRadius() / 2);  // 0 at 12 o'clock
        EXPECT_TRUE(is_dark(Pixel(image, w)));  // no symbol file: a filled circle
        // The mirrored place must be blank: with the centre at 150 and the weight at 250, that is
        // x = 50.
        EXPECT_TRUE(is_background(Pixel(image, {2 * g.Centre().x - w.x, w.y})));
    }
}

TEST_F(RotorPositionPictureTest, ShippedSymbolReplacesTheCircle) {
    // Must come before the drawing. The scratch directory belongs to the single test, so the
    // circle checks in other tests still find no symbol.
    InstallSymbols();
    gfx::Image image(300, 300);
    gfx::DrawContext dc(image);
    RotorPositionPicture picture;
    picture.DrawSingleWeight(dc, {0, 0, 300, 300}, 90, 0, false, 0, false);
    const gfx::Point w = picture.Geometry().PointAtDegrees(picture.WeightRadius(), 90);
    EXPECT_FALSE(is_dark(Pixel(image, w)));  // the symbol's light centre
    // A centre that isn't dark could also mean that nothing was drawn, so a second pixel close
    // beside it must be coloured. With a plot radius of 120 it lies 120 / 50 + 2 = 4 pixels to the
    // right.
    const gfx::Colour ring = Pixel(image, {w.x + picture.Geometry().PlotRadius() / 50 + 2, w.y});
    EXPECT_FALSE(is_background(ring));
}

TEST_F(RotorPositionPictureTest, ManyComponentsDrawNoSectorsAndEveryFourthNumber) {
    const struct {
        int count;
        bool sectors;
    } cases[] = {{12, true}, {60, true}, {72, false}};
    for (auto c : cases) {
        SCOPED_TRACE(c.count);
        gfx::Image image(400, 400);
        gfx::DrawContext dc(image);
        RotorPositionPicture picture;
        // The two components are 1 and the one opposite: 7 of 12, 31 of 60, 37 of 72, each at 180
        // degrees.
        picture.DrawComponentWeights(dc, {0, 0, 400, 400}, c.count, 1, c.count / 2 + 1, 0, false,
                                     180);
        const PolarPainter& g = picture.Geometry();
        // A quarter of the component pitch: 7.5 degrees for 12 components, 1.5 for 60 and 1.25 for
        // 72.
        const double edge = 360.0 / c.count / 4;  // a sector's side next to component 1
        const gfx::Point inside = g.PointAtDegrees(picture.RimRadius() * 0.6, edge);
        EXPECT_EQ(is_dark(Pixel(image, inside)), c.sectors);
        if (c.count == 72) {
            // With 72 components the pitch is 5 degrees, so number n stands at (n - 1) * 5: 5 at
            // 20 degrees, 13 at 60. The numbers between are probed at their own places below and
            // must be missing.
            for (int n : {1, 5, 9, 13})
                EXPECT_TRUE(centred_at(image, g.PointAtDegrees(picture.NumberRadius(), (n - 1) * 5.0),
                                       std::to_wstring(n))
                                .Shows())
                    << n;
            for (int n : {3, 7, 11})
                EXPECT_FALSE(centred_at(image, g.PointAtDegrees(picture.NumberRadius(), (n - 1) * 5.0),
                                        std::to_wstring(n))
                                 .Shows())
                    << n;
        }
    }
}

// From 0 to 200 degrees the short way is 160 degrees backwards, ending at -160. The probe at -90
// lies on it; 90 and 170 lie on the long way.
TEST_F(RotorPositionPictureTest, ArcOfTwoHundredDegreesRunsTheShortWay) {
    gfx::Image image(300, 300);
    gfx::DrawContext dc(image);
    RotorPositionPicture picture;
    picture.DrawSingleWeight(dc, {0, 0, 300, 300}, 200, 0, false, 0, true);
    const PolarPainter& g = picture.Geometry();
    // Left and right in the checks below hold just for a clockwise picture, so the test stops here
    // if the sense differs.
    ASSERT_TRUE(picture.IsClockwise());
    const int u = picture.RimRadius();
    EXPECT_TRUE(is_red(Pixel(image, g.PointAtDegrees(u, -90))));   // through the left half
    EXPECT_FALSE(is_red(Pixel(image, g.PointAtDegrees(u, 90))));   // not the right
    EXPECT_FALSE(is_red(Pixel(image, g.PointAtDegrees(u, 170))));  // nor past the weight
    EXPECT_LT(picture.ArcLabelRect().right, g.Centre().x);
}

// The arc's label is the picture's short form of the word: its box follows the shortcut
// text, whatever the long word reads.
TEST_F(RotorPositionPictureTest, ArcIsLabelledWithItsShortcut) {
    // References into the shared texts: the assignments below change what every later drawing
    // reads, until the registered strings are put back.
    std::wstring& shortcut = texts::Balancer().ArcShortcut;
    std::wstring& word = texts::Balancer().Arc;
    const std::wstring registeredShortcut = shortcut, registeredWord = word;
    const auto label_width = [] {
        gfx::Image image(300, 300);
        gfx::DrawContext dc(image);
        RotorPositionPicture picture;
        picture.DrawSingleWeight(dc, {0, 0, 300, 300}, 120, 0, false, 0, true);
        return picture.ArcLabelRect().Width();
    };
    // Word and shortcut are given opposite lengths in both rounds, so a box measured from the long
    // word would come out narrower in the second round and fail.
    shortcut = L"O";
    word = L"Obloukova delka";
    const int narrow = label_width();
    shortcut = L"OOOOOOOO";
    word = L"O";
    const int wide = label_width();
    // Put back before the check; an early return or a fatal assertion above this point would leave
    // the changed texts to the following tests.
    shortcut = registeredShortcut;
    word = registeredWord;
    // Eight letters against one, but just a factor of 3, which leaves room for a fixed margin in
    // the box.
    EXPECT_GT(wide, narrow * 3);
}

using CorrectionResultPanelTest = BalancingPicturesTest;

// One panel shows both kinds of plane side by side: angle and mass for a plane without components,
// mass and component pairs for a plane divided into them.
TEST_F(CorrectionResultPanelTest, TwoPlanesShowCaptionsAndTheComponentRows) {
    BalancingSetup s = setup_for(2);
    s.components1 = 1;  // not used
    s.components2 = 6;
    ProjectBalancer job;
    two_plane_job(job, s);
    // The rows need a complete first correction run; these assertions stop the test before the
    // probes if the job is not in the expected state.
    ASSERT_EQ(job.LastCompleteRun(), 3);
    ASSERT_FALSE(job.HasComponents(0));
    ASSERT_TRUE(job.HasComponents(1));

    gfx::Image image(800, 500);
    gfx::DrawContext dc(image);
    CorrectionResultPanel panel;
    panel.Draw(dc, {0, 0, 800, 500}, job);
    // Measured after Draw on the same context, so it relies on Draw having given the font back.
    const int h = text_height(dc);
    EXPECT_TRUE(centred_in(image, {0, 5, 400, 5 + h}, L"Plane 1").Shows());
    EXPECT_TRUE(centred_in(image, {400, 5, 800, 5 + h}, L"Plane 2").Shows());

    const int labelWidth = CorrectionResultPanel::LabelColumnWidth(dc);
    auto label_row = [&](int left, int row, const std::wstring& text) {
        // The rows start five text lines above the bottom edge: with h = 16, row 0 begins at 420
        // and row 3 ends at 484, one line short of the 500.
        const int top = 500 - 5 * h + row * h;
        return text_ink_in(image, [&](gfx::DrawContext& rc) {
            rc.DrawText(text, gfx::Rect(left + 5, top, left + 5 + labelWidth, top + h),
                        gfx::DT_LEFT | gfx::DT_VCENTER | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
        });
    };
    EXPECT_TRUE(label_row(0, 0, L"Angle:").Shows());
    EXPECT_TRUE(label_row(0, 1, L"Mass:").Shows());
    EXPECT_TRUE(label_row(400, 0, L"Mass 1:").Shows());
    EXPECT_TRUE(label_row(400, 1, L"Component 1:").Shows());
    EXPECT_TRUE(label_row(400, 2, L"Mass 2:").Shows());
    EXPECT_TRUE(label_row(400, 3, L"Component 2:").Shows());
    EXPECT_FALSE(label_row(0, 1, L"Component 1:").Shows());
}

}  // namespace
}  // namespace balancing_test

namespace balancing_test {
namespace {

TEST_F(BalancingPicturesTest, BuildersGiveTheSelectionBack) {
    // Components in plane 2 only, so the panel goes through both of its row layouts while the
    // selection is watched.
    BalancingSetup s = setup_for(2);
    s.components2 = 6;
    ProjectBalancer job;
    two_plane_job(job, s);
    r6600::BalancingVectorTable table;
    job.FillVectorTable(table);

    gfx::Image image(600, 400);
    gfx::DrawContext dc(image);
    // Pen, brush and font are unusual on purpose, and Opaque is the reverse of what the keeper
    // sets, so anything not given back shows up.
    const gfx::PenPtr pen = gfx::Pen::Create(gfx::PenStyle::Solid, 3, gfx::Colour(1, 2, 3));
    const gfx::BrushPtr brush = gfx::Brush::Create(gfx::Colour(4, 5, 6));
    const gfx::FontPtr font = gfx::Font::FromPoints(L"Arial", 13, true);
    dc.SelectPen(pen);
    dc.SelectBrush(brush);
    dc.SelectFont(font);
    dc.SetBkMode(gfx::BkMode::Opaque);
    auto unchanged = [&] {
        return dc.GetPen() == pen && dc.GetBrush() == brush && dc.GetFont() == font &&
               dc.GetBkMode() == gfx::BkMode::Opaque;
    };

    BalancingVectorDiagram diagram;
    diagram.Init(&table, &job);
    diagram.DrawAll(dc, {0, 0, 600, 400});
    // Checked after each drawing, so a failure points at the painter that kept its own objects.
    EXPECT_TRUE(unchanged());
    diagram.DrawPoint(dc, 1, {0, 0, 300, 300});
    EXPECT_TRUE(unchanged());
    RotorPositionPicture picture;
    picture.DrawComponentWeights(dc, {0, 0, 300, 300}, 6, 1, 2, 0, false, 0);
    EXPECT_TRUE(unchanged());
    picture.DrawSingleWeight(dc, {0, 0, 300, 300}, 30, 1, true, 0, true);
    EXPECT_TRUE(unchanged());
    CorrectionResultPanel panel;
    panel.Draw(dc, {0, 0, 600, 400}, job);
    EXPECT_TRUE(unchanged());

    // The keeper alone: nothing without a context, everything back after Restore.
    DcObjectKeeper keeper;
    // Restore before any Attach must do nothing.
    keeper.Restore();
    keeper.Attach(dc);
    // Attach itself switches to transparent text, besides remembering the old state.
    EXPECT_EQ(dc.GetBkMode(), gfx::BkMode::Transparent);
    dc.SelectPen(gfx::Pen::Create(gfx::PenStyle::Solid, 1, gfx::Colour(9, 9, 9)));
    // Even a selection cleared to null has to be undone, not just one replaced by another object.
    dc.SelectFont(nullptr);
    keeper.Restore();
    EXPECT_TRUE(unchanged());
    // Restore also lets go of the context, so the keeper is back in its state before Attach.
    EXPECT_EQ(keeper.Context(), nullptr);
}

}  // namespace
}  // namespace balancing_test
