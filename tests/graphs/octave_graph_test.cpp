// The octave graph: the overall bars and the cursor walking onto them, the bar width, the
// band labels, the cursor's remembered place, max hold in trend mode, the header timer and
// the factory row.

#include <gtest/gtest.h>

#include "graphs/axis_rounding.h"
#include "graphs/graph_factory.h"
#include "graphs/graph_octave.h"
#include "graphs/plot_style.h"
#include "graphs/trend_state.h"
#include "spectrum_graph_fixture.h"
#include "storage/data_buffer_octave.h"
#include "texts/number_texts.h"

namespace {

// Octave signal buffer whose definition a test can replace while a graph is showing it.
// SetDefinition changes settings, lengths, bands and overall values together, so a graph refreshed
// afterwards finds data that match the new resolution.
class OctaveBuffer : public test::SignalBuffer<r6600::DataBufferOctave> {
  public:
    // Full range (code 0) at the given resolution and weighting, all bands at 1.
    OctaveBuffer(r6600::OctResolutions resolution, int32_t weighting)
        : test::SignalBuffer<r6600::DataBufferOctave>(19, 1) {
        SetDefinition(resolution, weighting);
    }
    void SetDefinition(r6600::OctResolutions resolution, int32_t weighting) {
        auto* s = GetItemTypeParam().GetSettings<r6600::OctaveSettings>();
        s->octRange = r6600::OctRangeFull;
        s->octResolution = resolution;
        s->octWeighting = static_cast<r6600::OctWeightings>(weighting);
        // Asked for only after the range and resolution are written, since this length sizes the
        // buffer, the header and the loop over the bands. A new setting that affects the length
        // must be stored above this line.
        const int32_t n = GetItemTypeParam().GetDataLength();
        SetLength(n);
        Header().SetDataLength(n);
        for (int32_t i = 0; i < n; ++i)
            GetBands()[i] = 1.0;
        // The L bar reads leading value 0 and the weighted bar leading value 1. They differ so
        // that a readout shows which of the two bars the cursor is on.
        GetLeading(0) = 2.0;
        GetLeading(1) = 1.5;
        GetLeading(2) = 2.0;
        SetComplete(true);
    }
};

class OctaveGraph : public test::SpectrumGraphTest {
  protected:
    void SetUp() override {
        SpectrumGraphTest::SetUp();
        // The rounder is a shared hook that outlives the test. The previous one is kept here and
        // put back in TearDown, otherwise later tests would get their labels rounded by this one.
        previous_ = set_preferred_number_rounder(round_to_preferred_number);
    }
    void TearDown() override {
        set_preferred_number_rounder(previous_);
        SpectrumGraphTest::TearDown();
    }
    PreferredNumberRounder previous_ = nullptr;
};

TEST_F(OctaveGraph, FactoryBuildsItForCode19) {
    EXPECT_NE(dynamic_cast<CGraphOctave*>(CreateGraph(19, 0, false).get()), nullptr);
}

TEST_F(OctaveGraph, OverallBarsFollowTheBandsAndTheWeighting) {
    struct Case {
        int32_t weighting;
        int32_t last;
        bool weighted;
        const wchar_t* label;
    };
    for (const Case& c :
         {Case{1, 34, true, L"A"}, Case{0, 33, false, nullptr}, Case{7, 33, false, L"???"}}) {
        OctaveBuffer b(r6600::OctResolution1_3, c.weighting);
        auto g = Show<CGraphOctave>(b);
        ASSERT_EQ(g->BandCount(), 33) << c.weighting;
        EXPECT_EQ(g->GetCursorLast(), c.last) << c.weighting;
        EXPECT_EQ(g->HasWeightedBar(), c.weighted) << c.weighting;
        EXPECT_EQ(g->WeightedBar().IsEmpty(), !c.weighted) << c.weighting;
        // A null label means the case makes no claim about the text. The check is needed because a
        // wide string must not be compared with a null pointer.
        if (c.label != nullptr) {
            EXPECT_EQ(g->WeightingLabel(), c.label) << c.weighting;
        }
        // The L bar is rightmost without a weighted bar.
        if (!c.weighted) {
            EXPECT_GT(g->LBar().right, g->Area().plotRect.right);
        }
        g->SetActive(true, true);
        // Starting on the last band makes the first step to the right leave the bands and land on
        // the L bar.
        b.GetView().cursor = 32;
        ASSERT_TRUE(g->DoMoveCursorRight(0));
        EXPECT_EQ(b.GetView().cursor, 33);
        EXPECT_EQ(g->ReadoutText(), L"L=" + format_graph_value(2.0)) << c.weighting;
        // This view field tells which overall bar the cursor is on: 1 for L and 2 for the weighted
        // bar. On a band it is 0, as the resolution test below checks.
        EXPECT_EQ(b.viewField2, 1);
        if (c.weighted) {
            ASSERT_TRUE(g->DoMoveCursorRight(0));
            EXPECT_EQ(g->ReadoutText(), L"A=" + format_graph_value(1.5));
            EXPECT_EQ(b.viewField2, 2);
        }
        EXPECT_FALSE(g->CanMoveCursorRight()) << c.weighting;
    }
}

// A repeat count of 10 moves three positions, from 4 to 7 and back. At the edge the move is cut
// short: three places left of 1 would be -2, so the cursor stops at 0 and the move still reports
// success.
TEST_F(OctaveGraph, RepeatTenMovesThreePlaces) {
    OctaveBuffer b(r6600::OctResolution1_3, 1);
    auto g = Show<CGraphOctave>(b);
    g->SetActive(true, true);
    b.GetView().cursor = 4;
    ASSERT_TRUE(g->DoMoveCursorRight(10));
    EXPECT_EQ(b.GetView().cursor, 7);
    ASSERT_TRUE(g->DoMoveCursorLeft(10));
    EXPECT_EQ(b.GetView().cursor, 4);
    b.GetView().cursor = 1;
    ASSERT_TRUE(g->DoMoveCursorLeft(10));
    EXPECT_EQ(b.GetView().cursor, 0);
}

// 700 / 35 gives 20. 200 / 35 would give only 5, so the minimum of 10 applies. At both widths the
// L bar ends 5 pixels left of the weighted bar.
TEST_F(OctaveGraph, BarWidthIsAThirtyFifthOfTheWindowAndAtLeastTen) {
    for (auto [width, bar] : {std::pair{700, 20}, std::pair{200, 10}}) {
        OctaveBuffer b(r6600::OctResolution1_3, 1);
        auto g = Show<CGraphOctave>(b, gfx::Rect(0, 0, width, 300));
        EXPECT_EQ(g->LBar().Width(), bar) << width;
        EXPECT_EQ(g->WeightedBar().Width(), bar) << width;
        EXPECT_EQ(g->LBar().right, g->WeightedBar().left - 5) << width;
    }
}

// The level grid runs across the bands and on over both overall bars, but not through the
// level labels left of the plot.
TEST_F(OctaveGraph, LevelGridRunsFromThePlotToTheOverallBars) {
    // Must be set before Show, because the pixels counted below come from the frame drawn there.
    instrument_globals().graphGrid = true;
    OctaveBuffer b(r6600::OctResolution1_1, 1);
    auto g = Show<CGraphOctave>(b);
    const gfx::Image& frame = g->Buffer();
    const gfx::Rect p = g->Area().plotRect;
    const gfx::Rect a = g->Area().areaRect;
    const gfx::Colour grid = plot::grid_dotted_pen()->GetColour();
    // Counts the pixels of exactly the grid pen's colour over the height of the plot, from x0 up
    // to but not including x1. A blended pixel does not count.
    const auto grid_pixels = [&](int x0, int x1) {
        int n = 0;
        for (int y = p.top; y < p.bottom; ++y)
            for (int x = x0; x < x1; ++x)
                n += frame.GetPixel(x, y) == grid ? 1 : 0;
        return n;
    };
    EXPECT_EQ(grid_pixels(a.left, a.left + 8), 0);  // left of the labels
    EXPECT_GT(grid_pixels(p.left + 1, p.right), 0);
    EXPECT_GT(grid_pixels(g->LBar().left, g->WeightedBar().right), 0);  // through both bars
}

// The whole vector is compared, so the number and order of the labels matter as well as their
// texts. The nominal numbers depend on the rounder installed in SetUp.
TEST_F(OctaveGraph, LabelsReadTheNominalThirdOctaveSeries) {
    const std::vector<std::wstring> nominal = {
        L"12.5", L"16",   L"20",    L"25",    L"31.5",  L"40",   L"50",   L"63",   L"80",
        L"100",  L"125",  L"160",   L"200",   L"250",   L"315",  L"400",  L"500",  L"630",
        L"800",  L"1000", L"1250",  L"1600",  L"2000",  L"2500", L"3150", L"4000", L"5000",
        L"6300", L"8000", L"10000", L"12500", L"16000", L"20000"};
    OctaveBuffer b(r6600::OctResolution1_3, 1);
    auto g = Show<CGraphOctave>(b);
    ASSERT_NE(g->GetXLabels(), nullptr);
    EXPECT_EQ(*g->GetXLabels(), nominal);
}

TEST_F(OctaveGraph, ResolutionChangeKeepsTheNearestBand) {
    // Band centres of 1/1: 16, 31.5, 63, 125, ... ; the cursor on 125 Hz (band 3).
    OctaveBuffer b(r6600::OctResolution1_1, 1);
    auto g = Show<CGraphOctave>(b);
    b.GetView().cursor = 3;
    {
        // Redrawing after the cursor is set stores its place in the view fields, and the later
        // Refresh relies on that. The braces release the lock before Refresh is called.
        GraphBufferLock lock(*g);
        g->Redraw();
    }
    EXPECT_EQ(b.viewField2, 0);
    // The tolerance leaves room for a computed band centre that is not exactly the nominal 125.
    EXPECT_NEAR(b.viewField1, 125.0, 2.0);
    b.SetDefinition(r6600::OctResolution1_3, 1);
    g->Refresh();
    ASSERT_EQ(g->BandCount(), 33);
    // Compared by label because the index has to change: 125 Hz is band 3 at 1/1 octave but band
    // 10 at 1/3 octave.
    EXPECT_EQ((*g->GetXLabels())[size_t(b.GetView().cursor)], L"125");

    // On the L bar the cursor stays on the L bar.
    b.GetView().cursor = 33;
    {
        GraphBufferLock lock(*g);
        g->Redraw();
    }
    b.SetDefinition(r6600::OctResolution1_1, 1);
    g->Refresh();
    // At 1/1 octave the bands take positions 0 to 10, so the L bar moves from 33 to 11. Keeping
    // the old index would put the cursor past the end.
    EXPECT_EQ(b.GetView().cursor, 11);
}

// Nearness is the plain difference, not the ratio: 15.0 lies 5 from both 10 and 20, so the lower
// index wins, while 15.1 is nearer to 20. With no bands the result is 0 as well, so a result of 0
// does not prove that a band exists.
TEST(OctaveNearestBand, TiesGoLowAndEndsClamp) {
    const double c[] = {10.0, 20.0, 40.0};
    EXPECT_EQ(nearest_band(c, 3, 20.0), 1);
    EXPECT_EQ(nearest_band(c, 3, 15.0), 0);  // equally near: the lower
    EXPECT_EQ(nearest_band(c, 3, 15.1), 1);
    EXPECT_EQ(nearest_band(c, 3, 1.0), 0);
    EXPECT_EQ(nearest_band(c, 3, 1e9), 2);
    EXPECT_EQ(nearest_band(c, 0, 5.0), 0);
}

TEST_F(OctaveGraph, TrendModeDrawsNoMaxHoldButRaisesIt) {
    OctaveBuffer b(r6600::OctResolution1_3, 1);
    auto g = Show<CGraphOctave>(b);
    EXPECT_TRUE(g->DrewMaxHold());
    // Switched on after Show, so the first frame is drawn outside trend mode and has the max hold.
    // The redraws below then raise the held values without drawing them.
    trend_state().trendMode = 1;
    GraphBufferLock lock(*g);
    b.GetBands()[5] = 3.0;
    b.GetLeading(0) = 4.0;
    g->Redraw();
    EXPECT_FALSE(g->DrewMaxHold());
    EXPECT_DOUBLE_EQ(g->MaxHold()[5], 3.0);
    EXPECT_DOUBLE_EQ(g->LMaximum(), 4.0);
    // The band falls to 0.5 while the held value must stay at 3.0, which shows that a redraw only
    // ever raises it.
    b.GetBands()[5] = 0.5;
    g->Redraw();
    EXPECT_DOUBLE_EQ(g->MaxHold()[5], 3.0);
}

// Counts the timer calls and passes them on, so the graph's own handling of the header message
// still runs.
class TimerCountingOctave : public CGraphOctave {
  public:
    int timers = 0;

  protected:
    void OnTimer(uint32_t id) override {
        ++timers;
        CGraphOctave::OnTimer(id);
    }
};

TEST_F(OctaveGraph, HeaderMessageTimerFiresOnce) {
    OctaveBuffer b(r6600::OctResolution1_3, 1);
    auto g = Show<TimerCountingOctave>(b);
    g->SetHeaderMessage(L"x.msk");
    harness.Advance(2000);
    EXPECT_EQ(g->timers, 1);
    // The much longer second wait shows that the timer does not repeat after its single call.
    harness.Advance(10000);
    EXPECT_EQ(g->timers, 1);
}

}  // namespace
