// The classic balancer's measurement window and polar graph, headless: what each view shows
// for one- and two-plane jobs, the common scale during a measurement and after a refresh,
// the limit colours of the result view and the picture probes of the polar graph.

#include "balancing/balancer_meas_wnd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>

#include "balancer_buffers.h"
#include "balancing/balancer_data.h"
#include "balancing/balancer_polar_graph.h"
#include "balancing/balancing_drawing_style.h"
#include "balancing_jobs.h"
#include "core/definitions.h"
#include "system/app_paths.h"
#include "widgets/widgets_fixture.h"

namespace {

namespace fs = std::filesystem;
using r6600::BalancingSetup;

// Pixels of the picture close to a pure colour.
int count_near(const gfx::Image& image, const gfx::Rect& rect, gfx::ColorRef colour) {
    // The rect is half-open and is clipped to the picture, so a rect partly outside counts just
    // the part inside, and one wholly outside gives 0.
    const gfx::Colour c = gfx::Colour::FromColorRef(colour);
    int n = 0;
    for (int y = std::max(rect.top, 0); y < std::min(rect.bottom, image.Height()); ++y)
        for (int x = std::max(rect.left, 0); x < std::min(rect.right, image.Width()); ++x) {
            const gfx::Colour p = image.GetPixel(x, y);
            // Each channel may differ by at most 39, so softened glyph or disc edges near the
            // colour still count while clearly different hues do not.
            if (std::abs(p.r - c.r) < 40 && std::abs(p.g - c.g) < 40 && std::abs(p.b - c.b) < 40)
                ++n;
        }
    return n;
}

// Each test fills data_ through Open or OpenSetup, then calls Show to build the window on it.
// data_ is declared before wnd_, so it also outlives the window when the members are destroyed.
class BalancerMeasWndTest : public test::WidgetsTest {
  protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        // The layout's style fills the program's diagram resources: they go back afterwards,
        // so that the picture tests after these find the ones they started with.
        savedSkin_ = program_skin_resources();
        StartLayout();
        // The copy runs without an overwrite option, so it throws if a file of the same name is
        // already there. The pictures folder must therefore start without a "none" picture in
        // every test.
        const fs::path pictures(app_paths().balancer_pictures_dir);
        fs::create_directories(pictures);
        fs::copy(fs::path(R6600_SOURCE_DIR) / "data/Bmp/balancer/none", pictures / "none",
                 fs::copy_options::recursive);
        fs::create_directories(dir_ / "jobs");
    }
    void TearDown() override {
        // The window was created under the base fixture's main_, so it has to go before the base
        // class tears down. The saved skin is put back last, when no window of the test is left to
        // draw with it.
        wnd_.reset();
        WidgetsTest::TearDown();
        program_skin_resources() = savedSkin_;
    }
    std::wstring Jobs() const { return dir_.Wide("jobs"); }

    // The job saved under "Job" and opened into the data on its first run.
    void Open(r6600::ProjectBalancer& job) {
        // A failed ASSERT in this helper leaves the helper but not the calling test, which then
        // carries on with whatever data_ holds.
        job.directory = Jobs();
        job.name = L"Job";
        ASSERT_EQ(job.Save(), r6600::NoError);
        bool old = false;
        ASSERT_TRUE(data_.OpenProject(Jobs(), L"Job", old, nullptr));
        data_.GoToFirstRun();
    }
    // Enough for tests that need no stored readings: a new job with this setup and one added run.
    // Readings come afterwards through EnterReading.
    void OpenSetup(const BalancingSetup& setup) {
        r6600::ProjectBalancer job(nullptr);
        job.ApplySetup(&setup);
        job.AddRun();
        Open(job);
    }
    void Show(int mode = BalancerMeasWnd::kValuesView) {
        // The window starts in the given mode and gets its texts from Refresh. The idle run then
        // lets pending messages finish before a test looks at visibility or pixels.
        wnd_ = std::make_unique<BalancerMeasWnd>();
        ASSERT_TRUE(wnd_->Create(&main_, data_, {0, 0, 800, 540}, mode));
        wnd_->Refresh();
        harness_.RunUntilIdle();
    }
    gfx::Image Shot() { return harness_.Snapshot(*wnd_); }

    BalancerData data_;
    std::unique_ptr<BalancerMeasWnd> wnd_;
    SkinResources savedSkin_;
};

TEST_F(BalancerMeasWndTest, PolarGraphDrawsDataOnlyWithAScale) {
    BalancerPolarGraph graph;
    ASSERT_TRUE(graph.CreateChild(&main_, {0, 0, 200, 200}, 0));
    const gfx::ColorRef marker = graph.Painter().Skin().markerColour;
    graph.SetVector(2.0, 45.0);
    graph.SetUnitText(L"mm/s RMS");
    graph.SetScale(0.0);
    graph.Redraw();
    // This count is the baseline: pixels near the marker colour that the graph shows even at scale
    // 0, where no marker is drawn. Comparing against it keeps them out of the result.
    const int withoutScale = count_near(graph.Buffer(), graph.ClientRect(), marker);
    graph.SetScale(4.0);
    graph.Redraw();
    const gfx::Image& scaled = graph.Buffer();
    const int withScale = count_near(scaled, graph.ClientRect(), marker);
    EXPECT_GT(withScale, withoutScale + 40);  // the marker disc of radius 5
    // The marker lies up and right of the centre at half the ring radius.
    const gfx::Point c = graph.Painter().Centre();
    // Amplitude 2.0 on scale 4.0 gives half the plot radius. At 45 degrees sine and cosine are
    // both 0.707, and y is subtracted because it grows downwards. The square of 7 x 7 pixels fits
    // inside the disc, so well over 20 of its 49 pixels must match.
    const double r = graph.Painter().PlotRadius() * 0.5;
    const gfx::Rect around{int(c.x + r * 0.707) - 3, int(c.y - r * 0.707) - 3,
                           int(c.x + r * 0.707) + 4, int(c.y - r * 0.707) + 4};
    EXPECT_GT(count_near(scaled, around, marker), 20);
    graph.DestroyWindow();

    // An invalid, negative or NaN amplitude counts as 0, so the scale never starts from a bad
    // reading. With a spectrum set, its larger maximum decides: amplitude 2.5 and spectrum 7.0
    // give 7.0.
    struct Case {
        double amplitude;
        double spectrumMax;  // < 0: no spectrum
        double expected;
    };
    const Case cases[] = {
        {r6600::invalid_double(), -1, 0.0},
        {-3.0, -1, 0.0},
        {2.5, -1, 2.5},
        {-3.0, 1.5, 1.5},
        {2.5, 7.0, 7.0},
        {std::nan(""), -1, 0.0},
    };
    for (const Case& k : cases) {
        // No window is created for these graphs; ScaleMaximum works from the vector and the
        // spectrum alone.
        BalancerPolarGraph g;
        r6600::BalancingViewCache spectrum;
        spectrum.maxDisplayAmplitude = k.spectrumMax;
        g.SetVector(k.amplitude, 0.0);
        if (k.spectrumMax >= 0)
            g.SetSpectrum(&spectrum);
        EXPECT_DOUBLE_EQ(g.ScaleMaximum(), k.expected) << k.amplitude << " " << k.spectrumMax;
    }
}

TEST_F(BalancerMeasWndTest, OnePlaneHasNoPointTitlesAndBareFactorLabels) {
    r6600::ProjectBalancer job(nullptr);
    balancing_test::one_plane_job(job);
    Open(job);
    data_.SetCurrentRun(1);
    Show();
    // The reference is kept across the change to the result view below, so SetMode must reuse the
    // column and not build a new one.
    BalancerPlaneColumn& column = wnd_->Column(0);
    EXPECT_EQ(wnd_->ColumnCount(), 1);
    EXPECT_FALSE(column.PointLabel().IsWindowVisible());
    EXPECT_EQ(column.AmplitudeFactor().GetLabelText(false), L"DFA");
    EXPECT_EQ(column.PhaseFactor().GetLabelText(false), L"DFP");
    EXPECT_TRUE(column.AmplitudeFactor().Value().IsWindowVisible());
    EXPECT_EQ(wnd_->TitleLabel().GetStoredText(), L"Trial Weight");
    EXPECT_TRUE(wnd_->IsTrialGroupShown());

    // SetMode is followed by Refresh before the checks, since the titles and the visibility of the
    // fields depend on the mode. With one plane the plane title is empty, yet the correction
    // weight keeps its number.
    wnd_->SetMode(BalancerMeasWnd::kResultView);
    wnd_->Refresh();
    EXPECT_EQ(column.PlaneTitle().GetStoredText(), L"");
    EXPECT_FALSE(column.PlaneTitle().IsWindowVisible());
    EXPECT_EQ(column.CorrectionTitle().GetStoredText(), L"Correction Weight 1");
    EXPECT_FALSE(column.AmplitudeFactor().Value().IsWindowVisible());
}

TEST_F(BalancerMeasWndTest, TwoPlanesNameThePointsAndTheFactors) {
    r6600::ProjectBalancer job(nullptr);
    balancing_test::two_plane_job(job);
    Open(job);
    data_.SetCurrentRun(1);
    Show();
    EXPECT_EQ(wnd_->Column(0).PointLabel().GetStoredText(), L"Point A");
    EXPECT_EQ(wnd_->Column(1).PointLabel().GetStoredText(), L"Point B");
    EXPECT_EQ(wnd_->Column(1).AmplitudeFactor().GetLabelText(false), L"DFA12:");
    EXPECT_EQ(wnd_->TitleLabel().GetStoredText(), L"Trial Weight in Plane 1");
    // The effect shows on the complete correction run only.
    EXPECT_FALSE(wnd_->Column(0).Effect().Value().IsWindowVisible());
    data_.SetCurrentRun(3);
    wnd_->Refresh();
    EXPECT_FALSE(wnd_->IsTrialGroupShown());
    // The expected value comes from the project itself, so the check holds whether or not the
    // prepared job leaves run 3 complete.
    EXPECT_EQ(wnd_->Column(0).Effect().Value().IsWindowVisible(), data_.Project().IsRunComplete(3));
}

TEST_F(BalancerMeasWndTest, SlidingBlocksHideTheTrialGroupAndShowTheBlockFields) {
    BalancingSetup setup;
    setup.correctionWeightMode = 2;
    setup.slidingBlocks = 3;
    OpenSetup(setup);
    data_.GoToFirstRun();
    data_.EnterReading(0, 0, 1, 2.0, 10.0, 1500.0);
    ASSERT_TRUE(data_.GoToNextRun());
    // Two angles for three blocks: the third block's field is still shown, but with "-" for its
    // missing angle. Block(3) exists in the column too and stays hidden, as the setup has three
    // blocks.
    data_.SetSlidingBlockAngles(0, {10.0, 130.0});
    Show();
    EXPECT_FALSE(wnd_->IsTrialGroupShown());
    EXPECT_FALSE(wnd_->TitleLabel().IsWindowVisible());
    BalancerPlaneColumn& column = wnd_->Column(0);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(column.Block(i).Value().IsWindowVisible()) << i;
    EXPECT_FALSE(column.Block(3).Value().IsWindowVisible());
    EXPECT_EQ(column.Block(0).GetLabelText(false), L"Sliding Block 1:");
    EXPECT_EQ(column.Block(2).Value().GetWindowText(), L"-");
    wnd_->SetMode(BalancerMeasWnd::kResultView);
    wnd_->Refresh();
    EXPECT_FALSE(column.TrialNote().IsWindowVisible());
}

TEST_F(BalancerMeasWndTest, SpeedIsShownWithTheDecimalsOfItsUnit) {
    // Hz shows one decimal, so 123.45 becomes 123.5; rpm shows none, so 1500.4 becomes 1500.
    struct Case {
        r6600::Unit unit;
        double speed;
        const wchar_t* text;
    };
    const Case cases[] = {
        {r6600::kUnitHz, 25.0, L"25.0"},
        {r6600::kUnitHz, 123.45, L"123.5"},
        {r6600::kUnitRpm, 1500.4, L"1500"},
    };
    for (const Case& c : cases) {
        BalancingSetup setup;
        setup.speedUnit = c.unit;
        OpenSetup(setup);
        data_.EnterReading(0, 0, 1, 2.0, 10.0, c.speed);
        Show();
        EXPECT_EQ(wnd_->Column(0).Speed().Value().GetWindowText(), c.text) << c.speed;
        // The window goes before data_ is opened again for the next case, and the job folder is
        // removed so that the next case saves "Job" into an empty place.
        wnd_.reset();
        fs::remove_all(dir_ / "jobs" / "Job");
    }
}

TEST_F(BalancerMeasWndTest, TheScaleGrowsDuringAMeasurementAndARefreshRecomputesIt) {
    OpenSetup(BalancingSetup());
    auto owned = std::make_unique<balancer_test::SpectrumApsBuffer>(
        balancer_test::aps_item(0, r6600::kUnitMmPerS));
    // Ownership moves into data_ below, and this plain pointer is kept to publish readings later.
    // It also supplies the item in the same call that releases owned, where the order of the
    // arguments is not fixed.
    r6600::DataBuffer* buffer = owned.get();
    data_.AdoptMeasurement(std::make_unique<r6600::ProjectItem>(buffer->GetItem()),
                           r6600::OwnedDataBuffer(owned.release()));
    Show();
    EXPECT_EQ(wnd_->Scale(), 0.0);
    balancer_test::publish(*buffer, 3.7, 20.0, 25.0);
    wnd_->OnMeasurementTick();
    // The peak 3.7 is rounded up to a scale of 4.0. The later 0.55 leaves it there: during a
    // measurement the scale does not shrink, so the graph does not jump between readings.
    EXPECT_DOUBLE_EQ(wnd_->Scale(), 4.0);
    EXPECT_EQ(wnd_->Column(0).Amplitude().Value().GetWindowText(), L"3.7");
    balancer_test::publish(*buffer, 0.55, 20.0, 25.0);
    wnd_->OnMeasurementTick();
    EXPECT_DOUBLE_EQ(wnd_->Scale(), 4.0);
    EXPECT_DOUBLE_EQ(wnd_->Column(0).Polar().Scale(), 4.0);
    // A blocked reading shows its status in red and no values.
    balancer_test::publish(*buffer, 0.55, 20.0, 25.0, 0x80);
    wnd_->OnMeasurementTick();
    const std::wstring status = wnd_->StatusLabel().GetStoredText();
    EXPECT_FALSE(status.empty());
    EXPECT_EQ(wnd_->Column(0).Amplitude().Value().GetWindowText(), L"-");
    // A tick between two readings leaves the status as the last reading set it.
    wnd_->OnMeasurementTick();
    EXPECT_EQ(wnd_->StatusLabel().GetStoredText(), status);

    data_.StoreReadings();  // stores the blocked reading: nothing
    data_.EnterReading(0, 0, 1, 0.55, 20.0, 1500.0);
    // Unlike a tick, UpdateScale starts afresh from the readings at hand, so 0.55 now gives 0.6
    // and the earlier 4.0 is forgotten. The comparison allows a tiny error because 0.6 has no
    // exact binary value.
    wnd_->UpdateScale();
    EXPECT_NEAR(wnd_->Scale(), 0.6, 1e-12);
    EXPECT_NEAR(wnd_->Column(0).Polar().Scale(), 0.6, 1e-12);
    wnd_->Refresh();
    EXPECT_NEAR(wnd_->Scale(), 0.6, 1e-12);
}

TEST_F(BalancerMeasWndTest, APlaneThatIsNotMeasuredIsDisabled) {
    r6600::ProjectBalancer job(nullptr);
    balancing_test::two_plane_job(job);
    // Both planes get the same default channel, so they cannot be measured together and just the
    // selected one is enabled.
    const std::vector<r6600::BalancingPlane> oneChannel(2);
    job.SetPlaneChannels(oneChannel);
    Open(job);
    Show();
    ASSERT_EQ(data_.SelectedPlane(), 0);
    EXPECT_TRUE(wnd_->Column(0).IsEnabled());
    EXPECT_FALSE(wnd_->Column(1).IsEnabled());
    EXPECT_FALSE(wnd_->Column(1).Amplitude().Value().IsWindowEnabled());
    // Selecting through the window changes the plane in data_ and swaps the enabled columns at
    // once, without a Refresh.
    wnd_->SelectSecondPlane();
    EXPECT_EQ(data_.SelectedPlane(), 1);
    EXPECT_FALSE(wnd_->Column(0).IsEnabled());
    EXPECT_TRUE(wnd_->Column(1).IsEnabled());
    wnd_->SelectFirstPlane();
    EXPECT_EQ(data_.SelectedPlane(), 0);
}

TEST_F(BalancerMeasWndTest, UnbalanceIsRedAboveItsLimitAndGreenWithin) {
    BalancingSetup setup = balancing_test::setup_for(1);
    setup.radius1 = 100.0;
    setup.rotorMass = 50.0;
    setup.qualityGrade = 0.001;
    r6600::ProjectBalancer job(nullptr);
    balancing_test::one_plane_job(job, setup);
    Open(job);
    data_.SetCurrentRun(2);
    Show(BalancerMeasWnd::kResultView);
    harness_.RunUntilIdle();
    double quality = 0, unbalance = 0, permissible = 0;
    ASSERT_TRUE(data_.Project().RunUnbalance(2, quality, unbalance));
    ASSERT_TRUE(data_.Project().PermissibleUnbalance(2, 0, permissible));
    // Checked before the colours, so a change in the job's figures fails here and not as a
    // puzzling pixel count. The tiny quality grade makes the limit small; 1000.0 below turns the
    // relation round.
    ASSERT_GT(unbalance, permissible);
    EXPECT_EQ(wnd_->UnbalanceField().GetLabelText(false), L"Res. Unbalance:");
    // This copy of the rect is used again after the setup changes, so the field must keep its
    // place across Refresh.
    const gfx::Rect value = wnd_->UnbalanceField().Value().GetNormalRect();
    // The two hues as the screen's ground lets them be read.
    const gfx::ColorRef above =
        balancing_style::screen_signal(gfx::Colour::FromColorRef(BalancerMeasWnd::kAboveLimit))
            .ToColorRef();
    const gfx::ColorRef within =
        balancing_style::screen_signal(gfx::Colour::FromColorRef(BalancerMeasWnd::kWithinLimit))
            .ToColorRef();
    EXPECT_GT(count_near(Shot(), value, above), 3);
    EXPECT_EQ(count_near(Shot(), value, within), 0);

    BalancingSetup generous = data_.Project().GetSetup();
    generous.qualityGrade = 1000.0;
    ASSERT_TRUE(data_.ApplySetup(generous, nullptr));
    wnd_->Refresh();
    harness_.RunUntilIdle();
    ASSERT_TRUE(data_.Project().RunUnbalance(2, quality, unbalance));
    ASSERT_TRUE(data_.Project().PermissibleUnbalance(2, 0, permissible));
    ASSERT_LT(unbalance, permissible);
    EXPECT_GT(count_near(Shot(), value, within), 3);
    EXPECT_EQ(count_near(Shot(), value, above), 0);

    // On the trial run the figures are the initial ones.
    data_.SetCurrentRun(1);
    wnd_->Refresh();
    EXPECT_EQ(wnd_->UnbalanceField().GetLabelText(false), L"Init. Unbalance:");
}

TEST_F(BalancerMeasWndTest, ComponentsShowTheTrialWeightsComponent) {
    BalancingSetup setup;
    setup.components1 = 12;
    OpenSetup(setup);
    data_.EnterReading(0, 0, 1, 2.0, 10.0, 1500.0);
    ASSERT_TRUE(data_.GoToNextRun());
    // Twelve components stand 30 degrees apart and are numbered from 1 at 0 degrees. 95 degrees
    // belongs to the one at 90, which is number 4. Typing 4 gives (4 - 1) x 30 = 90, not the
    // stored 95, and text that is no number gives 0.
    data_.SetTrialWeight(0, 10.0, 95.0);
    Show();
    EXPECT_EQ(wnd_->AngleField().GetLabelText(false), L"Component:");
    EXPECT_EQ(wnd_->AngleField().Value().GetWindowText(), L"4");
    // A typed component 4 is the angle of its component.
    wnd_->AngleField().Value().SetText(L"4");
    EXPECT_DOUBLE_EQ(wnd_->TypedTrialAngle(), 90.0);
    wnd_->AngleField().Value().SetText(L"x");
    EXPECT_DOUBLE_EQ(wnd_->TypedTrialAngle(), 0.0);
}

TEST(CorrectionArc, LengthOnTheRadius) {
    // The arc takes the shorter way round: 200 degrees counts as 160, about 279.25 mm on a radius
    // of 100 mm.
    EXPECT_NEAR(correction_arc_length(200.0, 100.0, r6600::kUnitMillimetre),
                160.0 * M_PI / 180.0 * 100.0, 1e-9);
    // The sign is dropped, and the radius is given in millimetres whatever the unit of the result:
    // a quarter turn on 100 mm is about 0.157 m.
    EXPECT_NEAR(correction_arc_length(-90.0, 100.0, r6600::kUnitMetre), M_PI / 2 * 0.1, 1e-12);
}

}  // namespace
