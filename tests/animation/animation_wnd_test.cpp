// The animation source's parameters and JSON, and the animation view's clock, fit, modes
// and registration, without a window.

#include "animation/animation_wnd.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <cmath>
#include <map>
#include <vector>

#include "animation/animation.h"
#include "platform/clock.h"
#include "widgets/soft_key_manager.h"
#include "zep_test_model.h"

namespace {

using zep::AnimationWnd;

using zep_test::SineAnimation;

// The scale moves by a tenth of its value but at least by 1: 50 goes to 45 and 5 to 6. The result
// is held between 0 and 1000, so 995 + 99.5 ends at 1000.
TEST(Animation, ParameterStepsKeepTheirLimitsAndTheSpeedsSign) {
    struct Case {
        double from;
        bool up;
        double scale;  // expected vibration scale
    } scales[] = {{5, true, 6}, {995, true, 1000}, {50, false, 45}, {0.5, false, 0}};
    for (const Case& c : scales) {
        SineAnimation a;
        a.SetParameters(L"", {c.from, 10});
        c.up ? a.IncreaseVibrationScale() : a.DecreaseVibrationScale();
        EXPECT_DOUBLE_EQ(a.GetParameters().vibrationScale, c.scale) << c.from;
    }
    // The speed steps by a tenth too, but at least by 0.001, and the step works on its size
    // whatever the sign: increasing turns -10 into -11, decreasing turns -0.005 into -0.004.
    struct SpeedCase {
        double from;
        bool up;
        double speed;
    } speeds[] = {{0.005, false, 0.004}, {0.0005, false, 0.0}, {-0.005, false, -0.004},
                  {-10, true, -11},      {995, true, 1000},    {0, true, 0.001}};
    for (const SpeedCase& c : speeds) {
        SineAnimation a;
        a.SetParameters(L"", {50, c.from});
        c.up ? a.IncreasePlaybackSpeed() : a.DecreasePlaybackSpeed();
        EXPECT_DOUBLE_EQ(a.GetParameters().playbackSpeed, c.speed) << c.from;
        // The sign bit also tells 0.0 from -0.0, which the comparison above takes as equal, so
        // 0.0005 has to come down to a positive zero.
        EXPECT_FALSE(std::signbit(a.GetParameters().playbackSpeed) != std::signbit(c.from));
    }
}

TEST(Animation, JsonReadsBackAndDefaultsMissingParameters) {
    SineAnimation a;
    a.Set(L"Brücke", zep_test::cube_model(), {120, -25});
    const Json::Value json = a.WriteJson();
    // The literal is split because a hex escape takes in every hex digit behind it, and the c of
    // the second half would become part of the escape.
    EXPECT_EQ(json["model name"].asString(),
              "Br\xc3\xbc"
              "cke");
    EXPECT_EQ(json["parameters"]["vibration scale"].asDouble(), 120);

    SineAnimation b;
    b.ReadJson(json);
    EXPECT_EQ(b.Name(), L"Brücke");
    EXPECT_TRUE(b.GetModel().SameGeometry(a.GetModel()));
    EXPECT_EQ(b.GetParameters().playbackSpeed, -25);
    EXPECT_EQ(b.clears, 1);
    EXPECT_EQ(b.modelChanges, 1);

    // b still holds 120 and -25 here, so missing parameters must be overwritten with the defaults
    // 50 and 10 and not left as they were.
    Json::Value partial = json;
    partial.removeMember("parameters");
    partial["model"]["vertices"] = "not a list";  // a wrong kind reads as the empty model
    b.ReadJson(partial);
    EXPECT_TRUE(b.GetModel().vertices.empty());
    EXPECT_EQ(b.GetParameters().vibrationScale, 50);
    EXPECT_EQ(b.GetParameters().playbackSpeed, 10);
}

TEST(Animation, DeflectionFactorUsesTheLargestMaximum) {
    SineAnimation a;
    a.Set(L"m", zep_test::cube_model(), {50, 10});
    a.maxima = {{1, 0.5}, {2, 4.0}, {3, 2.0}};
    // Half of the cube's radius, which is half its diagonal or sqrt(0.75), is divided by the
    // largest maximum, 4.0, and gives about 0.108. When all maxima are 0 the factor is 0 and
    // nothing is divided by zero.
    EXPECT_DOUBLE_EQ(a.DeflectionFactor(), 0.5 * std::sqrt(0.75) / 4.0);
    a.maxima = {{1, 0}, {2, 0}, {3, 0}};
    EXPECT_EQ(a.DeflectionFactor(), 0.0);
}

// A view of the cube, 600 x 400, on a manual clock.
struct Player {
    // The order of the members matters. They are destroyed from the last to the first, so the view
    // goes before the animation it shows, and the clock outlives the scope that uses it.
    platform::ManualClock clock;
    platform::ScopedClock scoped{clock};
    SineAnimation animation;
    AnimationWnd view;
    std::vector<double> reported;
    Player() {
        animation.Set(L"cube", zep_test::cube_model(), {50, 10});
        view.Init(nullptr, {0, 0, 600, 400}, &animation);
        view.SetTimeCallback([this](double t) { reported.push_back(t); });
    }
};

// At a speed of 10 %, 1000 ms of clock move the animation by 0.1 and 500 ms more by 0.05. The
// second start lies 256 ms before 2^32, so the first step crosses it and must still give the same
// time as the start at 1000.
TEST(AnimationWnd, ClockAdvancesBySpeedAcrossTheTickWrap) {
    for (int64_t start : {int64_t(1000), int64_t(0xFFFFFF00)}) {
        Player p;
        p.clock.Advance(start);
        p.view.Play();
        EXPECT_TRUE(p.view.IsPlaying());
        p.clock.Advance(1000);  // passes 2^32 ms for the second start
        p.view.OnTimer(AnimationWnd::kAnimationTimer);
        EXPECT_NEAR(p.view.Time(), 0.1, 1e-12) << start;
        p.clock.Advance(500);
        p.view.OnTimer(AnimationWnd::kAnimationTimer);
        EXPECT_NEAR(p.view.Time(), 0.15, 1e-12);
        ASSERT_EQ(p.reported.size(), 2u);
        p.view.Stop();
        EXPECT_EQ(p.view.Time(), 0.0);
        EXPECT_EQ(p.reported.back(), 0.0);
        EXPECT_EQ(p.reported.size(), 3u);
        p.view.Stop();  // at t = 0 nothing is reported
        EXPECT_EQ(p.reported.size(), 3u);
        // Reports follow changes of the time, not calls, so setting the same time twice adds just
        // one.
        p.view.SetTime(0.25);
        p.view.SetTime(0.25);
        EXPECT_EQ(p.reported.size(), 4u);
    }
}

TEST(AnimationWnd, FitKeepsScaleAndShiftInATooSmallClient) {
    Player p;
    p.view.FitToWindow();
    const double radius = std::sqrt(0.75) * 1.5;  // vibration scale 50 %
    const int f = zep::font_character_height(zep::view_font());
    // The height limits the fit, being smaller than the width. Two character heights and 60 pixels
    // are taken off, and the rest is shared out over the model's diameter, enlarged by 50 % so
    // that the deflected model fits too.
    EXPECT_NEAR(p.view.Camera().scale, (400 - (2.0 * f + 60)) / (2 * radius), 1e-9);
    const zep::Vec3 c = p.view.ViewMatrix().Point(p.view.Centroid());
    EXPECT_NEAR(c.x, 300, 1e-9);
    EXPECT_NEAR(c.y, 200, 1e-9);

    // The view only stores a size that changes both ways.
    p.view.OnSize(600, 40);
    EXPECT_EQ(p.view.StoredSize(), (gfx::Size{600, 400}));
    // In 40 pixels the room left is 40 - (2f + 60), which is negative for every font, so the
    // camera must stay untouched. The pan makes the shifts differ from 0, so a fit that merely
    // centred the view would be noticed.
    AnimationWnd small;
    small.Init(nullptr, {0, 0, 40, 40}, &p.animation);
    small.Pan(3, 4);
    const zep::ViewCamera before = small.Camera();
    small.FitToWindow();
    EXPECT_EQ(small.Camera().scale, before.scale);
    EXPECT_EQ(small.Camera().shiftX, before.shiftX);
    EXPECT_EQ(small.Camera().shiftY, before.shiftY);
    p.view.Init(nullptr, {0, 0, 600, 400}, &p.animation);  // the animation's view again
}

// Each case starts from the same parameters and a reset camera, presses one arrow in one mode and
// checks all six values, so a side effect on another value is caught. Mode 0 zooms by 1.5, mode 1
// moves by 10 pixels, mode 2 turns by 0.1, and mode 3 changes the animation's own parameters.
TEST(AnimationWnd, ArrowsByMode) {
    Player p;
    struct Case {
        int mode;
        bool (AnimationWnd::*key)();
        bool handled;
        double scale, shiftX, azimuth, elevation, vibration, speed;
    } cases[] = {
        {0, &AnimationWnd::ArrowUp, true, 1.5, 0, 0, M_PI / 2, 50, 10},
        {0, &AnimationWnd::ArrowDown, true, 2.0 / 3, 0, 0, M_PI / 2, 50, 10},
        {0, &AnimationWnd::ArrowLeft, false, 1, 0, 0, M_PI / 2, 50, 10},
        {1, &AnimationWnd::ArrowRight, true, 1, 10, 0, M_PI / 2, 50, 10},
        {1, &AnimationWnd::ArrowLeft, true, 1, -10, 0, M_PI / 2, 50, 10},
        {2, &AnimationWnd::ArrowLeft, true, 1, 0, 0.1, M_PI / 2, 50, 10},
        {2, &AnimationWnd::ArrowUp, true, 1, 0, 0, M_PI / 2 - 0.1, 50, 10},
        {3, &AnimationWnd::ArrowUp, true, 1, 0, 0, M_PI / 2, 55, 10},
        {3, &AnimationWnd::ArrowRight, true, 1, 0, 0, M_PI / 2, 50, 9},
    };
    for (const Case& c : cases) {
        p.animation.SetParameters(L"cube", {50, 10});
        p.view.Reset();
        while (p.view.GetMode() != c.mode)
            p.view.NextMode();
        EXPECT_EQ((p.view.*c.key)(), c.handled) << c.mode;
        EXPECT_DOUBLE_EQ(p.view.Camera().scale, c.scale) << c.mode;
        EXPECT_DOUBLE_EQ(p.view.Camera().shiftX, c.shiftX) << c.mode;
        EXPECT_DOUBLE_EQ(p.view.Camera().azimuth, c.azimuth) << c.mode;
        EXPECT_DOUBLE_EQ(p.view.Camera().elevation, c.elevation) << c.mode;
        EXPECT_DOUBLE_EQ(p.animation.GetParameters().vibrationScale, c.vibration) << c.mode;
        EXPECT_DOUBLE_EQ(p.animation.GetParameters().playbackSpeed, c.speed) << c.mode;
    }
    // The modes cycle through four; the action objects repeat except the last three.
    p.view.NextMode();
    EXPECT_EQ(p.view.GetMode(), 0);
    for (int i = 0; i < AnimationWnd::kActionCount; ++i)
        EXPECT_EQ(p.view.Action(i).repeat, i < 14 ? 1 : 0) << i;
}

TEST(AnimationWnd, HeldMoveKeyStepsGrowWithTheRepeatCount) {
    Player p;
    SoftKeyManager& keys = soft_key_manager();
    keys.Reset();
    // A code outside the nineteen soft keys, whose faces start disabled.
    constexpr uint32_t kKey = 'A';
    keys.SetKeyCallback(kKey, true, &p.view.Action(4));  // move right
    constexpr uint32_t kRepeat = 1u << 30;
    // A press, then held: the manager runs the action on every fourth repeat and counts the
    // runs of the hold, which make the step: five of 10, five of 30, five of 50 pixels.
    keys.Dispatch(kKey, 0);
    EXPECT_EQ(p.view.Camera().shiftX, 10.0);
    for (int i = 0; i < 14 * 4; ++i)
        keys.Dispatch(kKey, kRepeat);
    EXPECT_EQ(keys.HeldSteps(), 14);
    // The 56 repeats give 14 runs, and the first press, which HeldSteps leaves out, makes 15: 50 +
    // 150 + 250 = 450 pixels.
    EXPECT_EQ(p.view.Camera().shiftX, 5 * 10.0 + 5 * 30.0 + 5 * 50.0);
    // A fresh press starts again at 10.
    keys.Dispatch(kKey, 0);
    EXPECT_EQ(p.view.Camera().shiftX, 460.0);
    // The manager outlives this test but was given the address of an action inside p.view, so the
    // key must be cleared before p is destroyed.
    keys.Reset();
}

TEST(AnimationWnd, DeflectionSumsUnitVectorsAndTheAnimationOutlivesNoView) {
    auto p = std::make_unique<Player>();
    // At 0.125 the sines for directions 1, 2 and 3 are those of 45, 90 and 135 degrees, so the
    // offsets are about 0.707, 1 and 0.707 times the factor.
    p->view.SetTime(0.125);
    const std::vector<zep::Vec3> offsets = p->view.VertexOffsets();
    const double e = p->animation.DeflectionFactor();
    // v1: direction 1 along x, direction 2 along y.
    EXPECT_NEAR(offsets[0].x, e * std::sin(2 * M_PI * 0.125), 1e-12);
    EXPECT_NEAR(offsets[0].y, e * std::sin(2 * M_PI * 2 * 0.125), 1e-12);
    EXPECT_NEAR(offsets[1].z, e * std::sin(2 * M_PI * 3 * 0.125), 1e-12);
    EXPECT_EQ(offsets[7].x, 0.0);

    // A view destroyed first unregisters; an animation destroyed first detaches its view.
    {
        SineAnimation other;
        // Locals are destroyed in reverse order, so v goes before other.
        AnimationWnd v;
        v.Init(nullptr, {0, 0, 100, 100}, &other);
        EXPECT_EQ(other.View(), &v);
    }
    auto a = std::make_unique<SineAnimation>();
    AnimationWnd v;
    v.Init(nullptr, {0, 0, 100, 100}, a.get());
    // Here v lives on without its animation. It must have dropped its pointer, and the offsets are
    // then an empty list, with no access to the destroyed object.
    a.reset();
    EXPECT_EQ(v.GetAnimation(), nullptr);
    EXPECT_TRUE(v.VertexOffsets().empty());
}

}  // namespace
