// The wire-model view drawn headless: a cube with three directions (1 the reference)
// against a golden picture, with probes of the parts that matter, the blinking cursor
// ring, a deflected frame and a zoom far beyond the screen.
//
// The golden PNG belongs to Debian 12's fonts, FreeType, Cairo and Pango; it is rewritten
// only with R6600_REGENERATE_GOLDEN=1.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include <json/value.h>

#include "animation/animation_wnd.h"
#include "animation/zep_window.h"
#include "core/json_file.h"
#include "platform/ui/top_level_window.h"
#include "platform/ui_headless/golden.h"
#include "platform/ui_headless/harness.h"
#include "support/test_support.h"
#include "widgets/color_scheme.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "zep_test_model.h"

namespace {

using gfx::Colour;
using zep::ZepWindow;

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// The dark scheme's colours and a fixed font for the view, restored afterwards.
struct ViewStyle {
    DrawingStyle saved = drawing_style();
    ViewStyle() {
        const SchemeColours& dark = dark_scheme();
        for (size_t i = 0; i < dark.graph.size(); ++i)
            drawing_style().GraphColors[i] = dark.graph[i];
        drawing_style().Fonts[style::FontNormal] = gfx::Font::FromPoints(L"DejaVu Sans", 9);
    }
    ~ViewStyle() { drawing_style() = saved; }
};

struct Scene {
    ViewStyle style;
    ui::Harness h;
    test::TempDir dir;
    ui::TopLevelWindow top;
    ZepWindow view;
    zep::WireView::Colours colours = zep::WireView::CurrentColours();

    Scene() {
        EXPECT_TRUE(top.CreateTopLevel(L"zep", {0, 0, kWidth, kHeight}, false));
        Json::Value doc;
        zep::WriteModel(doc, zep_test::cube_model());
        EXPECT_EQ(r6600::write_json_file(dir.Wide("cube.model"), doc), 0);
        EXPECT_TRUE(view.Create(&top, {0, 0, kWidth, kHeight}));
        view.LoadModel(dir.Wide("cube.model"));
        view.SetShowDirLabels(true);
        view.SetReferenceDir(1);
        view.SetDeflectionScale(0.5);
        view.FitToWindow();
        h.RunUntilIdle();
    }
    gfx::Image Frame() { return top.FrameBuffer().Clone(); }
    zep::Vec3 Screen(const std::string& id, const zep::Vec3& offset = {}) const {
        for (const auto& v : view.GetModel().vertices)
            if (v.id == id)
                return view.ViewMatrix().Point({v.x + offset.x, v.y + offset.y, v.z + offset.z});
        return {};
    }
    // The arrow of a direction: start and unit step on screen.
    std::pair<zep::Vec3, zep::Vec3> Arrow(int id) const {
        for (const auto& d : view.GetModel().dirs) {
            if (d.id != id)
                continue;
            const zep::Vec3 s = Screen(d.vert_id);
            const zep::Vec3 u = view.ViewMatrix().Direction(ZepWindow::UnitVector(d));
            const double len = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
            return {s, {u.x / len, u.y / len, 0}};
        }
        return {};
    }
};

// How many pixels of the colour lie in the square of half-size r around (x, y).
int count_near(const gfx::Image& img, double x, double y, int r, Colour c) {
    int n = 0;
    for (int yy = int(y) - r; yy <= int(y) + r; ++yy)
        for (int xx = int(x) - r; xx <= int(x) + r; ++xx)
            n += ui::probe(img, xx, yy) == c;
    return n;
}

TEST(ZepWindowPicture, CubeWithDirectionsMatchesGolden) {
    Scene s;
    const gfx::Image frame = s.Frame();
    const auto& c = s.colours;
    EXPECT_EQ(ui::probe(frame, 2, kHeight - 2), c.background);
    // Dots: the highlight of the selected direction's vertex, plain dots elsewhere.
    const zep::Vec3 v1 = s.Screen("v1"), v7 = s.Screen("v7");
    EXPECT_EQ(ui::probe(frame, int(v7.x), int(v7.y)), c.vertices);
    EXPECT_GT(count_near(frame, v1.x, v1.y, 3, c.selectedVertices), 10);
    // An edge through its middle.
    const zep::Vec3 v6 = s.Screen("v6");
    EXPECT_GT(count_near(frame, (v6.x + v7.x) / 2, (v6.y + v7.y) / 2, 1, c.edges), 0);
    // Arrows of 30 pixels with flat ends; the labels at the tips, in the arrow's colour
    // and clear of the wires: every arrow of the cube lies along an edge, so each label
    // stands beside its tip rather than beyond it on the edge.
    for (int id : {1, 2, 3}) {
        const auto [start, u] = s.Arrow(id);
        const Colour pen = id == 1 ? c.selectedDirs : c.dirs;
        EXPECT_GT(count_near(frame, start.x + 20 * u.x, start.y + 20 * u.y, 1, pen), 0) << id;
        EXPECT_EQ(count_near(frame, start.x + 31 * u.x, start.y + 31 * u.y, 0, pen), 0) << id;
        ASSERT_EQ(s.view.LabelPlaces().count(id), 1u) << id;
        const gfx::Rect label = s.view.LabelPlaces().at(id);
        const double tipX = start.x + 30 * u.x, tipY = start.y + 30 * u.y;
        EXPECT_LE(std::hypot((label.left + label.right) / 2.0 - tipX,
                             (label.top + label.bottom) / 2.0 - tipY),
                  20.0)
            << id;
        // The text's ink: the pen's colour within a smoothed glyph's tolerance.
        const auto inked = [&pen](Colour p) {
            return std::abs(p.r - pen.r) + std::abs(p.g - pen.g) + std::abs(p.b - pen.b) < 90;
        };
        int ink = 0, wire = 0;
        for (int y = label.top; y < label.bottom; ++y)
            for (int x = label.left; x < label.right; ++x) {
                ink += inked(ui::probe(frame, x, y));
                wire += ui::probe(frame, x, y) == c.edges;
            }
        EXPECT_GT(ink, 3) << id;
        EXPECT_EQ(wire, 0) << id;
    }
    // The axes cross at (right - 50, top + 50).
    EXPECT_EQ(ui::probe(frame, kWidth - 50, 50), c.axes);
    EXPECT_GT(count_near(frame, kWidth - 50, 50, 30, c.axes), 60);

    ui::GoldenOptions options;
    options.channel_tolerance = 8;
    options.max_differing_pixels = size_t(kWidth) * kHeight / 200;
    const ui::GoldenResult result = ui::compare_with_golden(
        frame, std::filesystem::path(R6600_SOURCE_DIR) / "tests/animation/golden/zep_cube.png",
        options);
    EXPECT_TRUE(result.ok) << result.message;
}

TEST(ZepWindowPicture, DotSizesAndVertexLabelsFollowTheirSetters) {
    Scene s;
    const auto& c = s.colours;
    const zep::Vec3 v1 = s.Screen("v1"), v7 = s.Screen("v7");
    const gfx::Image before = s.Frame();
    const int dot = count_near(before, v7.x, v7.y, 8, c.vertices);
    const int highlight = count_near(before, v1.x, v1.y, 8, c.selectedVertices);
    s.view.SetVertexRadius(5);
    s.view.SetHighlightRadius(7);
    s.h.RunUntilIdle();
    const gfx::Image bigger = s.Frame();
    EXPECT_GT(count_near(bigger, v7.x, v7.y, 8, c.vertices), dot + 20);
    EXPECT_GT(count_near(bigger, v1.x, v1.y, 8, c.selectedVertices), highlight + 20);

    // The labels stand above and right of their dots, in the dots' colour.
    const int plain = count_near(bigger, v7.x + 20, v7.y - 15, 10, c.vertices);
    s.view.SetShowVertexLabels(true);
    s.h.RunUntilIdle();
    const auto inked = [&c](Colour p) {
        return std::abs(p.r - c.vertices.r) + std::abs(p.g - c.vertices.g) +
                   std::abs(p.b - c.vertices.b) < 90;
    };
    int ink = 0;
    const gfx::Image labelled = s.Frame();
    for (int y = int(v7.y) - 25; y < int(v7.y) - 5; ++y)
        for (int x = int(v7.x) + 8; x < int(v7.x) + 30; ++x)
            ink += inked(ui::probe(labelled, x, y));
    EXPECT_GT(ink, plain + 3);

    s.view.SetMeasuredDirs({2, 3});
    EXPECT_EQ(s.view.MeasuredDirs(), (std::set<int32_t>{2, 3}));
}

TEST(ZepWindowPicture, CursorRingBlinksOnlyAtRest) {
    Scene s;
    s.view.NextVertex();  // the cursor on v2
    const zep::Vec3 v2 = s.Screen("v2");
    auto ring = [&] {
        s.h.RunUntilIdle();
        return count_near(s.Frame(), v2.x, v2.y, 10, s.colours.suggestedVertices);
    };
    EXPECT_TRUE(s.view.BlinkPhase());
    EXPECT_EQ(ring(), 0);
    s.h.Advance(250);
    EXPECT_FALSE(s.view.BlinkPhase());
    EXPECT_GT(ring(), 20);
    s.h.Advance(250);
    EXPECT_EQ(ring(), 0);
    s.view.StartAnimation();
    s.h.Advance(250);
    EXPECT_FALSE(s.view.BlinkPhase());
    EXPECT_EQ(ring(), 0);
}

// A project without a model file: only the background and the axes cross, in both blink
// phases (the cursor ring has no vertex to go round, not even one at the corner).
TEST(ZepWindowPicture, EmptyModelShowsTheAxesAlone) {
    Scene s;
    s.view.LoadModel(s.dir.Wide("missing.model"));
    ASSERT_TRUE(s.view.GetModel().vertices.empty());
    for (int phase = 0; phase < 2; ++phase) {
        s.h.Advance(250);
        s.h.RunUntilIdle();
        const gfx::Image frame = s.Frame();
        int drawn = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth - 100; ++x)  // left of the axes cross
                drawn += !(ui::probe(frame, x, y) == s.colours.background);
        EXPECT_EQ(drawn, 0) << "blink phase " << s.view.BlinkPhase();
        EXPECT_GT(count_near(frame, kWidth - 50, 50, 30, s.colours.axes), 60);
    }
}

TEST(ZepWindowPicture, DeflectedFrameAndHugeZoom) {
    Scene s;
    s.view.SetShowDirs(false);
    s.view.SetComponents({{1, {{1.0, 0.0, 10.0}}}, {3, {{0.5, 1.0, 10.0}}}});
    s.view.StartAnimation();
    s.h.Advance(500);  // ten steps of 1 / (2.5 x 10 x 20) s
    EXPECT_NEAR(s.view.Time(), 10 * 0.002, 1e-12);
    const gfx::Image frame = s.Frame();  // each step paints at once
    const std::vector<zep::Vec3> offsets = s.view.VertexOffsets();
    ASSERT_NE(offsets[0].x, 0.0);
    for (int i : {0, 1, 6}) {
        const std::string id = "v" + std::to_string(i + 1);
        const zep::Vec3 p = s.Screen(id, offsets[size_t(i)]);
        EXPECT_GT(count_near(frame, p.x, p.y, 1, s.colours.vertices), 0) << id;
    }
    // The undeformed place of v1 is left (v1 moves by about 0.1 x R x the scale).
    const zep::Vec3 rest = s.Screen("v1");
    EXPECT_EQ(count_near(frame, rest.x, rest.y, 1, s.colours.vertices), 0);

    // A zoom that puts every coordinate far beyond the integer range paints.
    s.view.SetShowDirs(true);
    s.view.Zoom(1e12);
    s.h.RunUntilIdle();
    EXPECT_FALSE(s.view.HasPendingUpdate());
    EXPECT_EQ(ui::probe(s.Frame(), kWidth - 50, 50), s.colours.axes);
}

TEST(AnimationWndPicture, PlaysOnTheClockWithAxesAtTheBottomAndTheParameterPanel) {
    ViewStyle style;
    ui::Harness h;
    ui::TopLevelWindow top;
    ASSERT_TRUE(top.CreateTopLevel(L"animation", {0, 0, kWidth, kHeight}, false));
    zep_test::SineAnimation animation;
    animation.Set(L"cube", zep_test::cube_model(), {50, 10});
    zep::AnimationWnd view;
    ASSERT_TRUE(view.Init(&top, {0, 0, kWidth, kHeight}, &animation));
    view.SetShowParameters(true);
    view.FitToWindow();
    h.RunUntilIdle();
    const zep::WireView::Colours c = zep::WireView::CurrentColours();
    const gfx::Image rest = top.FrameBuffer().Clone();
    const int k = zep::font_character_height(zep::view_font());
    EXPECT_EQ(ui::probe(rest, kWidth - (k + 30), kHeight - (k + 30)), c.axes);
    EXPECT_EQ(ui::probe(rest, kWidth - 50, 50), c.background);  // not where the other view has it
    // The panel's two rows at the top right.
    EXPECT_GT(count_near(rest, kWidth - 60, 12, 50, c.axes), 40);

    std::vector<double> times;
    view.SetTimeCallback([&](double t) { times.push_back(t); });
    EXPECT_TRUE(view.TogglePlay());
    h.Advance(1000);
    EXPECT_NEAR(view.Time(), 0.1, 1e-9);
    EXPECT_EQ(times.size(), 20u);  // one report per 50 ms step
    // The model moved: the picture differs from the one at rest.
    EXPECT_NE(ui::colour_histogram(top.FrameBuffer()), ui::colour_histogram(rest));
    EXPECT_TRUE(view.TogglePlay());
    EXPECT_FALSE(view.IsPlaying());
    EXPECT_EQ(view.Time(), 0.0);
    EXPECT_EQ(times.back(), 0.0);
}

}  // namespace
