// The frequency-response graph: the areas and height classes of its views, the coherence
// axes, the curve the cursor keys search in each view, the band window of the time view, the
// Nyquist view's missing X unit text, a line-count change between two searches, and the
// measurement's levels, marks, band mask and value tables on the amplitude views.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "graphs/graph_factory.h"
#include "graphs/graph_fresp.h"
#include "graphs/plot_style.h"
#include "params/cell_settings.h"
#include "params/limit_band_mask.h"
#include "platform/gfx/image.h"
#include "spectrum_graph_fixture.h"
#include "storage/data_buffer_frf.h"
#include "storage/marks.h"
#include "texts/number_texts.h"

namespace {

class FrfBuffer : public test::SignalBuffer<r6600::DataBufferFrf> {
  public:
    explicit FrfBuffer(int32_t lines) : SignalBuffer(11, lines) { Fill(lines); }
    // A response of n lines with peaks every 37 lines, coherence 0.5, and the record header
    // of that length.
    void Fill(int32_t n) {
        if (auto* s = GetItemTypeParam().GetSettings<r6600::FrespSettings>()) {
            s->lines = n;
            s->range = float(n);
        }
        double* re = ResizeRe(size_t(n));
        double* im = ResizeIm(size_t(n));
        double* coh = ResizeCoh(size_t(n));
        for (int32_t i = 0; i < n; ++i) {
            re[i] = 1.0 + (i % 37 == 0 ? 5.0 : 0.0) + 0.001 * i;
            im[i] = -0.5 - (i % 53 == 0 ? 3.0 : 0.0);
            coh[i] = 0.5;
        }
        FitGroupsToResponse();
        SetupSignals(false);
        Header().SetDataLength(n);
        SetComplete(true);
    }
    r6600::LimitBandMask& AttachMask() {
        bandLimits_ = std::make_unique<r6600::LimitBandMask>();
        return *bandLimits_;
    }
};

// Pixels that differ between two pictures inside a rectangle.
int differing(const gfx::Image& a, const gfx::Image& b, const gfx::Rect& r) {
    int n = 0;
    for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = r.left; x <= r.right; ++x)
            n += a.GetPixel(x, y) != b.GetPixel(x, y);
    return n;
}

class FrespGraph : public test::SpectrumGraphTest {
  protected:
    std::unique_ptr<CGraphFresp> ShowView(FrfBuffer& b, int32_t view) {
        b.Settings().frespView = view;
        return Show<CGraphFresp>(b);
    }
    static void SetView(CGraphFresp& g, FrfBuffer& b, int32_t view) {
        b.Settings().frespView = view;
        g.Refresh();
    }
    static gfx::Image Draw(CGraphFresp& g) {
        gfx::Image image(640, 400);
        gfx::DrawContext dc(image);
        GraphBufferLock lock(g);
        g.DrawPlot(dc);
        return image;
    }
};

TEST_F(FrespGraph, FactoryBuildsItForCode11) {
    EXPECT_NE(dynamic_cast<CGraphFresp*>(CreateGraph(11, 0, false).get()), nullptr);
}

TEST_F(FrespGraph, ViewsGiveTheirHeightClassesAndHalvesShareTheMiddleRow) {
    FrfBuffer b(400);
    const struct {
        int32_t view;
        int32_t heightClass;
    } cases[] = {{0, 2}, {1, 2}, {2, 2}, {3, 1}, {4, 1}, {5, 1}, {6, 2}, {7, 2}, {9, 3}, {-1, 3}};
    for (const auto& c : cases) {
        auto g = ShowView(b, c.view);
        EXPECT_EQ(g->HeightClass(), c.heightClass) << "view " << c.view;
    }
    auto g = ShowView(b, 0);
    // Upper half: view 0's amplitude, the real part, input time and spectrum, the shared
    // overlay; lower half the partners; whole body the single views.
    EXPECT_EQ(g->Ampl0().areaRect.bottom, g->Phase0().areaRect.top);
    for (const SignalWindow* upper : {static_cast<const SignalWindow*>(&g->Real1()),
                                      static_cast<const SignalWindow*>(&g->TimeIn6()),
                                      static_cast<const SignalWindow*>(&g->SpecIn7()),
                                      static_cast<const SignalWindow*>(&g->CohOverlay01())})
        EXPECT_EQ(upper->areaRect, g->Ampl0().areaRect);
    for (const SignalWindow* lower : {static_cast<const SignalWindow*>(&g->Imag1()),
                                      static_cast<const SignalWindow*>(&g->TimeOut6()),
                                      static_cast<const SignalWindow*>(&g->SpecOut7()),
                                      static_cast<const SignalWindow*>(&g->CohOverlayImag())})
        EXPECT_EQ(lower->areaRect, g->Phase0().areaRect);
    EXPECT_EQ(g->Ampl3().areaRect, g->Coh5().areaRect);
    EXPECT_EQ(g->CohOverlay3().areaRect, g->Ampl3().areaRect);
    EXPECT_EQ(g->Ampl3().areaRect.top, g->Ampl0().areaRect.top);
    EXPECT_EQ(g->Ampl3().areaRect.bottom, g->Phase0().areaRect.bottom);
}

TEST_F(FrespGraph, ViewOutsideTheTableDrawsOnlyTheStatusText) {
    FrfBuffer b(400);
    auto g = ShowView(b, 9);
    const gfx::Image image = Draw(*g);
    EXPECT_TRUE(g->ReadoutText().empty());
    EXPECT_FALSE(g->DrewXUnitText());
    // No curve pixel in the body: everything is the background or the (empty) status line.
    const gfx::Rect& r = g->Ampl3().plotRect;
    int curve = 0;
    for (int32_t y = r.top + 20; y < r.bottom; ++y)
        for (int32_t x = r.left + 1; x < r.right; ++x)
            curve += image.GetPixel(x, y) == plot::signal_general_style().colour;
    EXPECT_EQ(curve, 0);
}

TEST_F(FrespGraph, CoherenceAxesShowZeroToOnePointTwoAndViewZeroUsesTheLightColour) {
    FrfBuffer b(400);
    const gfx::Colour light{12, 200, 34};
    drawing_style().Markers.generalLight.Set(light);
    auto g = ShowView(b, 0);
    const gfx::Image image = Draw(*g);
    for (const SignalWindow2D* a :
         {static_cast<const SignalWindow2D*>(&g->Coh5()), static_cast<const SignalWindow2D*>(&g->CohOverlay3()),
          static_cast<const SignalWindow2D*>(&g->CohOverlay01()),
          static_cast<const SignalWindow2D*>(&g->CohOverlayImag())}) {
        EXPECT_DOUBLE_EQ(a->yAxis.GetView().first, 0.0);
        EXPECT_DOUBLE_EQ(a->yAxis.GetView().second, 1.2);
        EXPECT_FALSE(a->yAxis.IsZoomEnabled());
    }
    int lit = 0;
    const gfx::Rect& r = g->Ampl0().plotRect;
    for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = r.left; x <= r.right; ++x)
            lit += image.GetPixel(x, y) == light;
    EXPECT_GT(lit, 0);
    // The amplitude's read-out carries the coherence (view 0 ends with the phase's).
    SetView(*g, b, 3);
    Draw(*g);
    EXPECT_NE(g->ReadoutText().find(L"; Coh="), std::wstring::npos) << g->ReadoutText();
}

TEST_F(FrespGraph, CursorKeysSearchTheCurveOfTheViewAndPrimaryCursor) {
    FrfBuffer b(400);
    const struct {
        int32_t view;
        uint8_t primary;
        r6600::SignalGroup* group;
    } cases[] = {
        {1, 0, b.GetRealOutput()},       {1, 1, b.GetImagOutput()},
        {1, 2, &b.GetCohGroup()},        {0, 1, b.GetPhaseView()},
        {0, 0, b.GetAmplitudeDisplay()}, {4, 0, b.GetPhaseView()},
        {5, 0, &b.GetCohGroup()},        {3, 1, b.GetAmplitudeDisplay()},
    };
    for (const auto& c : cases) {
        b.Settings().primaryCursor = c.primary;
        auto g = ShowView(b, c.view);
        GraphBufferLock lock(*g);
        EXPECT_EQ(g->GetCursorData(), c.group->GetSamples(0))
            << "view " << c.view << " primary " << int(c.primary);
    }
}

TEST_F(FrespGraph, SpectraViewSearchesTheAmplitudeOnlyAfterAnAmplitudeView) {
    FrfBuffer b(400);
    instrument_globals().cursorType = 1;  // peak search
    auto g = ShowView(b, 7);
    g->SetActive(true, true);
    b.GetView().cursor = 10;
    ASSERT_TRUE(g->DoMoveCursorRight(1));
    EXPECT_EQ(b.GetView().cursor, 10);

    SetView(*g, b, 0);
    SetView(*g, b, 7);
    ASSERT_TRUE(g->DoMoveCursorRight(1));
    EXPECT_GT(b.GetView().cursor, 10);
    instrument_globals().cursorType = 0;
}

TEST_F(FrespGraph, LineCountChangeBetweenDrawingAndSearchStaysInside) {
    FrfBuffer b(400);
    instrument_globals().cursorType = 1;
    auto g = ShowView(b, 0);
    g->SetActive(true, true);
    {
        GraphBufferLock lock(*g);
        b.Fill(1600);
        g->PullNewData();
    }
    SetView(*g, b, 7);
    b.GetView().cursor = 1500;
    g->DoMoveCursorRight(1);
    g->DoMoveCursorRight(1);
    EXPECT_LE(b.GetView().cursor, 1599);
    // Back to fewer lines: the search never reads past the shorter array.
    {
        GraphBufferLock lock(*g);
        b.Fill(100);
    }
    g->DoMoveCursorLeft(1);
    EXPECT_LE(b.GetView().cursor, 99);
    instrument_globals().cursorType = 0;
}

TEST_F(FrespGraph, BandZoomInOnANarrowWindowChangesNothing) {
    FrfBuffer b(400);
    auto g = ShowView(b, 6);
    EXPECT_TRUE(g->HasBandView());
    r6600::SampleWindow& w = b.GetSecondView();
    ASSERT_GT(w.highest, 100);
    GraphBufferLock lock(*g);
    w.first = 50;
    w.last = 53;  // last - first below 4
    w.cursor = 51;
    g->ZoomInX();
    EXPECT_EQ(w.first, 50);
    EXPECT_EQ(w.last, 53);
    // A wide window halves about the cursor and stays inside the limits.
    w.first = 0;
    w.last = 99;
    w.cursor = 10;
    g->ZoomInX();
    EXPECT_EQ(w.first, 0);
    EXPECT_EQ(w.last, 48);
    EXPECT_DOUBLE_EQ(g->TimeIn6().xAxis.GetView().first, 0.0);
}

TEST_F(FrespGraph, TimeViewOffersCursorKeysOnlyInsideTheBandLimits) {
    FrfBuffer b(400);
    auto g = ShowView(b, 6);
    GraphBufferLock lock(*g);
    r6600::SampleWindow& w = b.GetSecondView();
    w.cursor = w.lowest;
    EXPECT_FALSE(g->CanMoveCursorLeft());
    EXPECT_TRUE(g->CanMoveCursorRight());
    w.cursor = w.highest;
    EXPECT_TRUE(g->CanMoveCursorLeft());
    EXPECT_FALSE(g->CanMoveCursorRight());
}

TEST_F(FrespGraph, NyquistViewDrawsNoXUnitText) {
    FrfBuffer b(400);
    auto g = ShowView(b, 2);
    Draw(*g);
    EXPECT_FALSE(g->DrewXUnitText());
    EXPECT_EQ(g->ReadoutText().rfind(L"Re=", 0), 0u) << g->ReadoutText();
    SetView(*g, b, 0);
    Draw(*g);
    EXPECT_TRUE(g->DrewXUnitText());
}

TEST_F(FrespGraph, FixedRangeModeBecomesDefaultOnTheTimeAreasAndLogScaleNeedsOne) {
    FrfBuffer b(400);
    b.Settings().scaleMode = Axe::kFixedRange;
    b.Settings().axeX = 5;
    auto g = ShowView(b, 0);
    EXPECT_EQ(g->TimeIn6().yAxis.GetRangeMode(), Axe::kDefaultRange);
    EXPECT_EQ(g->Real1().yAxis.GetRangeMode(), Axe::kFixedRange);
    EXPECT_EQ(g->Ampl0().xAxis.GetScaleKind(), Axe::kLinear);
    b.Settings().axeX = 1;
    SetView(*g, b, 0);
    EXPECT_EQ(g->Ampl0().xAxis.GetScaleKind(), Axe::kLogarithmic);
}

TEST_F(FrespGraph, UserMaximumGoesThroughTheDisplayUnitAndAnInvalidOneIsIgnored) {
    FrfBuffer b(400);
    b.Settings().display = r6600::kScaleDb;
    b.Settings().scaleValue = 10.0;
    b.Settings().scaleMode = Axe::kFixedRange;
    auto g = ShowView(b, 0);
    EXPECT_NEAR(g->Ampl0().yAxis.GetFixedRange().second, 20.0, 1e-9);
    // The real part's axes take the maximum as it is.
    EXPECT_DOUBLE_EQ(g->Real1().yAxis.GetFixedRange().second, 10.0);
    // Below the dB floor the conversion has no value: the previous range stays.
    b.Settings().scaleValue = 1e-20;
    g->Refresh();
    EXPECT_NEAR(g->Ampl0().yAxis.GetFixedRange().second, 20.0, 1e-9);
}

TEST_F(FrespGraph, AmplitudeViewsDrawLimitLevelsAndFrequencyMarksOnTheAmplitude) {
    FrfBuffer b(400);
    for (const int32_t view : {0, 3}) {
        auto g = ShowView(b, view);
        const SignalWindow2D& ampl = view == 0 ? g->Ampl0() : g->Ampl3();
        b.GetLevelLines().clear();
        b.GetMarks().clear();
        const gfx::Image plain = Draw(*g);
        b.GetLevelLines()[0] = {r6600::LevelLine{3.0, 2}};
        const gfx::Image level = Draw(*g);
        EXPECT_GT(differing(plain, level, ampl.plotRect), 0) << "view " << view;
        b.GetLevelLines().clear();
        b.GetMarks()[0].Add(r6600::make_mark(100.0, 0.0, 0, L"fX", 0));
        const gfx::Image mark = Draw(*g);
        EXPECT_GT(differing(plain, mark, ampl.plotRect), 0) << "view " << view;
        if (view == 0) {  // the phase below carries none of them
            EXPECT_EQ(differing(plain, mark, g->Phase0().plotRect), 0);
        }
    }
}

TEST_F(FrespGraph, AmplitudeViewsCheckTheBandMaskOncePerReading) {
    FrfBuffer b(400);
    r6600::LimitBandMask& mask = b.AttachMask();
    mask.signals = b.GetMainGroup();
    mask.binStep = 1.0;
    mask.binCount = 400;
    // The response is about 1 everywhere but every 37th line, where it rises to 6.
    std::istringstream band("h\n0;0;2\n399;0;2\n");
    ASSERT_EQ(mask.Parse(band), r6600::NoError);
    for (const int32_t view : {0, 3}) {
        auto g = ShowView(b, view);
        mask.loaded = true;  // attaching reports the (missing) file and leaves it unloaded
        g->PullNewData();
        const std::wstring before = g->StatusMessage();
        const gfx::Image first = Draw(*g);
        Draw(*g);  // a redraw of the same reading adds nothing
        const std::wstring crossed =
            before.empty() ? L"Borders crossed" : before + L" & Borders crossed";
        EXPECT_EQ(g->StatusMessage(), crossed) << "view " << view;
        g->PullNewData();
        Draw(*g);
        EXPECT_EQ(g->StatusMessage(), crossed) << "view " << view;
        // The needle of the outside line 37 in the alert colour.
        const SignalWindow2D& ampl = view == 0 ? g->Ampl0() : g->Ampl3();
        const int32_t x = ampl.XPixelRounded(37);
        int alert = 0;
        for (int32_t y = ampl.plotRect.top; y <= ampl.plotRect.bottom; ++y)
            for (int32_t dx = -1; dx <= 1; ++dx)
                alert += first.GetPixel(x + dx, y) == plot_style().GraphColors[3];
        EXPECT_GT(alert, 0) << "view " << view;
    }
    // Views without the amplitude leave the mask alone.
    auto g = ShowView(b, 4);
    g->PullNewData();
    const std::wstring before = g->StatusMessage();
    Draw(*g);
    EXPECT_EQ(g->StatusMessage(), before);
}

TEST_F(FrespGraph, ValueTablesListTheMarkedLinesOfTheDrawnCurve) {
    FrfBuffer b(400);
    auto g = ShowView(b, 3);
    Draw(*g);
    EXPECT_EQ(g->ValueTable().Rows(), 0);  // no listed line: no table
    b.Settings().tablePositions = {37, 5000};
    Draw(*g);
    ASSERT_EQ(g->ValueTable().Rows(), 3);
    EXPECT_EQ(g->ValueTable().Cell(1, 0), L"37");
    // |Re + j Im| at line 37: Re = 6.037, Im = -0.5.
    EXPECT_EQ(g->ValueTable().Cell(1, 1), format_graph_value(std::hypot(6.037, 0.5)));
    EXPECT_EQ(g->ValueTable().Cell(2, 1), format_graph_value(INVALID_VALUE));
    // View 0 ends with the phase area's table.
    SetView(*g, b, 0);
    Draw(*g);
    ASSERT_EQ(g->ValueTable().Rows(), 3);
    EXPECT_EQ(g->ValueTable().Cell(1, 1),
              format_graph_value(std::atan2(-0.5, 6.037) * 180.0 / M_PI));

    // The other views with a frequency axis: the last drawn area's curve at line 37; the
    // Nyquist view lists both parts; the time view draws no table.
    struct Case {
        int32_t view;
        int columns;
        std::vector<double> values;
    };
    for (const Case& c : {Case{1, 2, {-0.5}}, Case{2, 3, {6.037, -0.5}}, Case{5, 2, {0.5}}}) {
        SetView(*g, b, c.view);
        Draw(*g);
        ASSERT_EQ(g->ValueTable().Rows(), 3) << "view " << c.view;
        ASSERT_EQ(g->ValueTable().Columns(), c.columns) << "view " << c.view;
        EXPECT_EQ(g->ValueTable().Cell(1, 0), L"37") << "view " << c.view;
        for (size_t k = 0; k < c.values.size(); ++k)
            EXPECT_EQ(g->ValueTable().Cell(1, int(k) + 1), format_graph_value(c.values[k]))
                << "view " << c.view;
    }
    b.Settings().tablePositions = {3};
    SetView(*g, b, 7);
    Draw(*g);
    EXPECT_EQ(g->ValueTable().Rows(), 2);
    EXPECT_EQ(g->ValueTable().Cell(1, 0), L"3");
    b.Settings().tablePositions = {37, 5000, 7};
    SetView(*g, b, 6);
    Draw(*g);
    EXPECT_EQ(g->ValueTable().Rows(), 2);  // still the spectrum view's table
}

}  // namespace
