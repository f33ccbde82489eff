// The wire-model view's logic without a window: camera, fit, wheel, resize, deflection
// scale, navigation and the animation step.

#include "animation/zep_window.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <cfloat>
#include <cmath>

#include "core/json_file.h"
#include "support/test_support.h"
#include "zep_test_model.h"

namespace {

using zep::ZepWindow;

std::wstring write_model(const test::TempDir& dir, const zep::Model& model,
                         const std::string& name = "cube.model") {
    Json::Value doc;
    zep::WriteModel(doc, model);
    EXPECT_EQ(r6600::write_json_file(dir.Wide(name), doc), 0);
    return dir.Wide(name);
}

// A window-less view of the cube in a 400 x 300 stored size.
struct CubeView {
    test::TempDir dir;
    ZepWindow view;
    CubeView() {
        view.SetStoredSize({400, 300});
        view.LoadModel(write_model(dir, zep_test::cube_model()));
    }
    zep::Vec3 Screen(const std::string& id) const {
        for (const auto& v : view.GetModel().vertices)
            if (v.id == id)
                return view.ViewMatrix().Point({v.x, v.y, v.z});
        return {};
    }
};

TEST(ZepWindowView, CameraDefaultsAndTheFilesNegatedAzimuth) {
    CubeView c;
    EXPECT_EQ(c.view.Camera().azimuth, 2.0);
    EXPECT_EQ(c.view.Camera().elevation, 2.1);
    EXPECT_EQ(c.view.Camera().scale, 1.0);
    EXPECT_EQ(c.view.SelectedDir(), 1);
    EXPECT_EQ(c.view.CursorVertex(), "v1");

    zep::Model withCamera = zep_test::cube_model();
    withCamera.has_camera = true;
    withCamera.camera_azimuth = 0.5;
    withCamera.camera_elevation = 0.25;
    withCamera.camera_scale = 40.0;
    withCamera.camera_shift_x = 3.0;
    withCamera.camera_shift_y = -4.0;
    c.view.LoadModel(write_model(c.dir, withCamera, "camera.model"));
    EXPECT_EQ(c.view.Camera().azimuth, -0.5);
    EXPECT_EQ(c.view.Camera().elevation, 0.25);
    EXPECT_EQ(c.view.Camera().scale, 40.0);
    EXPECT_EQ(c.view.Camera().shiftX, 3.0);
    EXPECT_EQ(c.view.Camera().shiftY, -4.0);

    // An unreadable file: the empty model, nothing to navigate, fit changes nothing.
    c.view.LoadModel(c.dir.Wide("missing.model"));
    EXPECT_TRUE(c.view.GetModel().vertices.empty());
    EXPECT_EQ(c.view.SelectedDir(), 0);
    EXPECT_FALSE(c.view.NextDir());
    EXPECT_FALSE(c.view.NextVertex());
    c.view.FitToWindow();
    EXPECT_EQ(c.view.Camera().scale, 40.0);
}

TEST(ZepWindowView, FitScalesByTheDeflectionFractionAndCentresTheCentroid) {
    const double radius = std::sqrt(0.75);  // centre of the unit cube to a corner
    struct Case {
        double deflectionScale;
        double factor;  // 1 - min(fraction, 0.2)
    } cases[] = {{0.5, 0.9}, {3.0, 0.8}, {-1.0, 1.0}};
    for (const Case& k : cases) {
        CubeView c;
        c.view.SetDeflectionScale(k.deflectionScale);
        c.view.Pan(17, -9);
        c.view.FitToWindow();
        EXPECT_NEAR(c.view.Camera().scale, k.factor * 300 / (2 * radius), 1e-12);
        const zep::Vec3 p = c.view.ViewMatrix().Point(c.view.Centroid());
        EXPECT_NEAR(p.x, 200.0, 1e-9);
        EXPECT_NEAR(p.y, 150.0, 1e-9);
    }
    ZepWindow v;
    v.SetDeflectionScale(3);
    EXPECT_EQ(v.DeflectionFraction(), 0.2);
    v.SetDeflectionScale(-1);
    EXPECT_EQ(v.DeflectionFraction(), 0.0);
    v.SetDeflectionScale(0.5);
    EXPECT_DOUBLE_EQ(v.DeflectionFraction(), 0.1);
}

TEST(ZepWindowView, WheelZoomsAboutThePointer) {
    CubeView a, b;
    a.view.FitToWindow();
    a.view.Pan(13, 7);
    b.view.SetCamera(a.view.Camera());
    // At the client centre a notch up is exactly Zoom(1.2).
    ui::Message up;
    up.point = {200, 150};
    up.wheel_delta = 120;
    a.view.OnMouseWheel(up);
    b.view.Zoom(1.2);
    EXPECT_EQ(a.view.Camera().scale, b.view.Camera().scale);
    EXPECT_EQ(a.view.Camera().shiftX, b.view.Camera().shiftX);
    EXPECT_EQ(a.view.Camera().shiftY, b.view.Camera().shiftY);

    // Elsewhere, a notch down scales every point about the pointer: what lies under it stays.
    const gfx::Point pointer{310, 40};
    ui::Message down;
    down.point = pointer;
    down.wheel_delta = -120;
    const zep::Vec3 before = a.Screen("v7");
    a.view.OnMouseWheel(down);
    const zep::Vec3 after = a.Screen("v7");
    const double f = 1 / 1.2;
    EXPECT_NEAR(after.x - pointer.x, f * (before.x - pointer.x), 1e-9);
    EXPECT_NEAR(after.y - pointer.y, f * (before.y - pointer.y), 1e-9);
}

TEST(ZepWindowView, ResizeNeedsBothDimensionsChangedAndKeepsTheSelectedVertexInPlace) {
    CubeView c;
    c.view.FitToWindow();
    c.view.Pan(30, 20);
    const zep::ViewCamera before = c.view.Camera();
    c.view.OnSize(500, 300);  // the height is unchanged
    c.view.OnSize(0, 200);
    EXPECT_EQ(c.view.StoredSize(), (gfx::Size{400, 300}));
    EXPECT_EQ(c.view.Camera().shiftX, before.shiftX);
    EXPECT_EQ(c.view.Camera().shiftY, before.shiftY);

    const zep::Vec3 p = c.Screen("v1");
    c.view.OnSize(800, 450);
    EXPECT_EQ(c.view.StoredSize(), (gfx::Size{800, 450}));
    const zep::Vec3 q = c.Screen("v1");
    EXPECT_NEAR(q.x / 800, p.x / 400, 1e-12);
    EXPECT_NEAR(q.y / 450, p.y / 300, 1e-12);
}

TEST(ZepWindowView, NavigationWrapsAndFollowsTextOrder) {
    CubeView c;
    ZepWindow& v = c.view;
    EXPECT_TRUE(v.NextDir());
    EXPECT_EQ(v.SelectedDir(), 2);
    EXPECT_TRUE(v.NextDir());  // wraps to the first direction of the vertex
    EXPECT_EQ(v.SelectedDir(), 1);
    EXPECT_TRUE(v.PreviousDir());
    EXPECT_EQ(v.SelectedDir(), 2);

    // The cursor walks the selected vertex and its neighbours that own directions.
    EXPECT_FALSE(v.CursorOffSelection());
    EXPECT_TRUE(v.NextVertex());
    EXPECT_EQ(v.CursorVertex(), "v2");
    EXPECT_TRUE(v.CursorOffSelection());
    EXPECT_EQ(v.SelectedDir(), 2);  // only the cursor moved
    EXPECT_TRUE(v.NextVertex());
    EXPECT_EQ(v.CursorVertex(), "v1");
    EXPECT_TRUE(v.PreviousVertex());
    EXPECT_EQ(v.CursorVertex(), "v2");
    // A cursor outside the neighbour set (v2's only direction hidden) jumps to the first.
    v.SetMeasuredDirs({3});
    v.SetHideMeasured(true);
    EXPECT_TRUE(v.NextVertex());
    EXPECT_EQ(v.CursorVertex(), "v1");
    v.SetHideMeasured(false);
    EXPECT_TRUE(v.SetCursorVertex("v2"));
    EXPECT_FALSE(v.SetCursorVertex("v8"));  // no direction there
    EXPECT_TRUE(v.SelectDirAtCursor());
    EXPECT_EQ(v.SelectedDir(), 3);
    EXPECT_FALSE(v.CursorOffSelection());
    EXPECT_FALSE(v.SelectDir(99));

    // Hiding measured directions.
    v.SelectDir(1);
    v.SetMeasuredDirs({1, 2});
    v.SetHideMeasured(true);
    EXPECT_FALSE(v.NextDir());
    EXPECT_FALSE(v.SelectDir(2));
    EXPECT_EQ(v.SelectedDir(), 1);
    v.SetHideMeasured(false);

    // The next unmeasured direction: same vertex first, then the neighbours, then any.
    v.SetMeasuredDirs({1});
    EXPECT_TRUE(v.SelectNextUnmeasured());
    EXPECT_EQ(v.SelectedDir(), 2);
    EXPECT_TRUE(v.SelectNextUnmeasured());  // 2 is unmeasured: nothing changes
    EXPECT_EQ(v.SelectedDir(), 2);
    v.SetMeasuredDirs({1, 2});
    EXPECT_TRUE(v.SelectNextUnmeasured());
    EXPECT_EQ(v.SelectedDir(), 3);
    v.SetMeasuredDirs({1, 2, 3});
    EXPECT_FALSE(v.SelectNextUnmeasured());
    EXPECT_EQ(v.SelectedDir(), 3);
}

TEST(ZepWindowView, AnimationStepAndDeflectionIgnoreUnusableFrequencies) {
    CubeView c;
    ZepWindow& v = c.view;
    zep::ComponentTable table;
    table[1] = {{2.0, 0.0, 10.0}};
    table[3] = {{1.0, 0.5, 40.0}};
    struct Bad {
        const char* what;
        zep::DeflectionComponent component;
    } bad[] = {{"none", {0, 0, 0}},
               {"zero", {100.0, 0.0, 0.0}},
               {"negative", {100.0, 0.0, -5.0}},
               {"no value", {100.0, 0.0, DBL_MAX}},
               {"float no value", {100.0, 0.0, double(FLT_MAX)}},
               {"nan amplitude", {std::nan(""), 0.0, 10.0}},
               {"infinite phase", {1.0, HUGE_VAL, 10.0}}};
    std::vector<zep::Vec3> reference;
    for (const Bad& b : bad) {
        zep::ComponentTable t = table;
        if (std::string(b.what) != "none")
            t[2] = {b.component};
        v.SetComponents(t);
        EXPECT_EQ(v.Time(), 0.0);
        EXPECT_NEAR(v.TimeStep() / 20, 0.001, 1e-15) << b.what;  // G = 20 Hz
        v.OnTimer(ZepWindow::kAnimationTimer);
        EXPECT_NEAR(v.Time(), 0.001, 1e-15) << b.what;
        const std::vector<zep::Vec3> offsets = v.VertexOffsets();
        if (reference.empty())
            reference = offsets;
        for (size_t i = 0; i < offsets.size(); ++i) {
            EXPECT_EQ(offsets[i].x, reference[i].x) << b.what << i;
            EXPECT_EQ(offsets[i].z, reference[i].z) << b.what << i;
        }
    }
    // v1 moves along x by E x 2 sin(2 pi 10 t); v2 along z; the others stay.
    const double e = v.DeflectionFraction() * std::sqrt(0.75) / 2.0;
    EXPECT_NEAR(reference[0].x, e * 2.0 * std::sin(2 * M_PI * 10 * 0.001), 1e-12);
    EXPECT_NEAR(reference[1].z, e * std::sin(2 * M_PI * 40 * 0.001 + 0.5), 1e-12);
    EXPECT_EQ(reference[6].x, 0.0);

    // No usable components: the model rests and the step is a twentieth.
    v.SetComponents({{2, {{1.0, 0.0, -5.0}}}});
    EXPECT_EQ(v.TimeStep(), 1.0);
    EXPECT_EQ(v.DeflectionFactor(), 0.0);
    v.OnTimer(ZepWindow::kAnimationTimer);
    EXPECT_DOUBLE_EQ(v.Time(), 0.05);
}

}  // namespace
