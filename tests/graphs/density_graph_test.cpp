// The amplitude-density graph: band width and boundaries from the counting scale, the two
// areas and their band ranges, the band cursor across them, the label precision and a
// damaged scale.

#include <gtest/gtest.h>

#include <cmath>

#include "core/density_intervals.h"
#include "graphs/graph_density.h"
#include "graphs/graph_factory.h"
#include "spectrum_graph_fixture.h"
#include "storage/data_buffer_density.h"
#include "texts/number_texts.h"

namespace {

// A buffer whose content is two maps from band index to count, one for positive and one for
// negative amplitudes, plus the two numbers that fix the band width. Leaving out the negative map
// gives a record with positive values only.
class DensityBuffer : public test::SignalBuffer<r6600::DataBufferDensity> {
  public:
    DensityBuffer(int32_t interval, int32_t bands, std::map<int32_t, int32_t> positive,
                  std::map<int32_t, int32_t> negative = {})
        : test::SignalBuffer<r6600::DataBufferDensity>(34, 1) {
        store.interval = interval;
        store.bandsPerInterval = bands;
        store.positive = std::move(positive);
        store.negative = std::move(negative);
        // Marked complete only after the scale and both maps are in place, so a graph built on the
        // buffer finds a finished record.
        SetComplete(true);
    }
};

class DensityGraph : public test::SpectrumGraphTest {
  protected:
    // Shows the graph on a 700 by 400 rectangle and activates it. The tests declare the buffer
    // before the graph, so the graph is destroyed first.
    std::unique_ptr<CGraphDensity> Selected(DensityBuffer& b) {
        auto g = Show<CGraphDensity>(b, gfx::Rect(0, 0, 700, 400));
        g->SetActive(true, true);
        return g;
    }
};

TEST_F(DensityGraph, FactoryBuildsItForCode34) {
    EXPECT_NE(dynamic_cast<CGraphDensity*>(CreateGraph(34, 0, false).get()), nullptr);
}

TEST_F(DensityGraph, OctaveThirdsPutOneInBandZeroWithTheMajorBoundary) {
    const r6600::DensityScale scale(0, 3);
    // A third of an octave on a log10 scale: log10(2) / 3 = 0.100343. Boundary k lies at 10^(k *
    // step), so boundary 0 is the value 1 and band 0 starts there.
    EXPECT_NEAR(scale.GetStep(), 0.10034333188799373, 1e-15);
    EXPECT_EQ(scale.BinOf(1.0), 0);
    DensityBuffer b(0, 3, {{0, 10}, {2, 30}});
    auto g = Selected(b);
    const WindowForDensity& p = g->Positive();
    EXPECT_DOUBLE_EQ(p.width, scale.GetStep());
    // Percentages of the record total in double.
    EXPECT_DOUBLE_EQ(p.Percent().at(0), 25.0);
    EXPECT_DOUBLE_EQ(p.Percent().at(2), 75.0);
    // Exactly one major tick, boundary 0 (the value 1), at band 0's left edge.
    const std::vector<AxeValue>& ticks = p.xAxis.GetValues().GetTicks();
    // The checks in the loop would also pass if no tick were major, so the count is asserted
    // separately.
    int majors = 0;
    for (const AxeValue& t : ticks) {
        if (t.major) {
            ++majors;
            EXPECT_EQ(t.pixel, p.XPixelRounded(0.0));
            EXPECT_EQ(t.text, L"1");
        }
    }
    EXPECT_EQ(majors, 1);
}

TEST_F(DensityGraph, PositiveValuesOnlyShowOneAreaWithAnEmptyBandEachSide) {
    // The occupied bands are 3 and 6, so the area runs from 2 to 7 with one empty band at each
    // end.
    DensityBuffer b(10, 10, {{3, 5}, {6, 5}});
    auto g = Selected(b);
    EXPECT_FALSE(g->Negative().IsShown());
    ASSERT_TRUE(g->Positive().IsShown());
    EXPECT_EQ(g->Positive().first, 2);
    EXPECT_EQ(g->Positive().last, 7);
    EXPECT_TRUE(g->Negative().areaRect.IsEmpty());

    // Band 3 at w = 0.1: 10^0.3 to 10^0.4.
    const auto [lo, hi] = g->Positive().BandRange(3);
    EXPECT_NEAR(lo, 1.9952623149688795, 1e-12);
    EXPECT_NEAR(hi, 2.51188643150958, 1e-12);
    g->DensityView().cursorBand = 3;
    // The accessor returns a const reference while the view takes a mutable pointer, hence the
    // cast. The band number alone is ambiguous, since both areas count their own bands.
    g->DensityView().SetCurrent(const_cast<WindowForDensity*>(&g->Positive()));
    {
        GraphBufferLock lock(*g);
        g->Redraw();
    }
    const int32_t digits = g->Positive().Creator()->Precision();
    // Band 3 holds 5 of the 10 counts, which gives 50.0%. The bounds use the precision the axis
    // labels settled on, not a fixed number of digits.
    EXPECT_EQ(g->ReadoutText(), L"A=(" + format_number_text(lo, digits, true, true, true, false) +
                                    L", " +
                                    format_number_text(hi, digits, true, true, true, false) +
                                    L"); Y=50.0%; n=5; tot=10");
}

TEST_F(DensityGraph, CursorCrossesFromThePositiveToTheNegativeArea) {
    DensityBuffer b(10, 10, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}, {{0, 1}, {5, 1}});
    auto g = Selected(b);
    ASSERT_TRUE(g->Positive().IsShown());
    ASSERT_TRUE(g->Negative().IsShown());
    ViewForDensity& v = g->DensityView();
    // Starting on the first positive band makes the very next step to the left leave the area.
    v.SetCurrent(const_cast<WindowForDensity*>(&g->Positive()));
    v.cursorBand = g->Positive().first;
    ASSERT_TRUE(g->CanMoveCursorLeft());
    ASSERT_TRUE(g->DoMoveCursorLeft(0));
    EXPECT_FALSE(v.OnPositive());
    // Crossing lands on the negative area's first band, not its last: the two areas meet at their
    // first bands.
    EXPECT_EQ(v.cursorBand, g->Negative().first);
    // And back to the right onto the positive area's first band.
    ASSERT_TRUE(g->DoMoveCursorRight(0));
    EXPECT_TRUE(v.OnPositive());
    EXPECT_EQ(v.cursorBand, g->Positive().first);
    // Repeat 7 moves two bands.
    ASSERT_TRUE(g->DoMoveCursorRight(7));
    EXPECT_EQ(v.cursorBand, g->Positive().first + 2);
}

TEST_F(DensityGraph, EqualLabelsComeBackWithMoreDigits) {
    // 24 bands per octave: boundaries 0 and 1 are 1 and 1.029, both "1" at 2 digits.
    DensityBuffer b(2, 24, {{0, 1}, {1, 1}});
    auto g = Selected(b);
    const AxeValuesCreatorForDensity* c = g->Positive().Creator();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Precision(), 3);
    const std::vector<AxeValue>& ticks = g->Positive().xAxis.GetValues().GetTicks();
    // Stops the test here if there are too few ticks, because the next checks index the first two.
    ASSERT_GE(ticks.size(), 2u);
    EXPECT_EQ(ticks[0].text, L"1");
    EXPECT_EQ(ticks[1].text,
              format_number_text(std::pow(2.0, 1.0 / 24), 3, true, true, true, false));
    EXPECT_NE(ticks[1].text, L"1");
}

TEST_F(DensityGraph, DamagedScaleDrawsNothing) {
    // Zero bands per interval gives no usable band width. Both areas stay hidden and the read-out
    // is empty even though both maps hold counts.
    DensityBuffer b(1, 0, {{0, 4}, {1, 2}}, {{0, 3}});
    auto g = Selected(b);
    EXPECT_FALSE(g->Positive().IsShown());
    EXPECT_FALSE(g->Negative().IsShown());
    EXPECT_EQ(g->ReadoutText(), L"");
}

TEST_F(DensityGraph, RangeModeZeroIsZeroToHundred) {
    // The only band holds 1 of 1 counts, so its share is 100%.
    DensityBuffer b(10, 10, {{1, 1}});
    b.Settings().scaleMode = 0;
    auto g = Selected(b);
    const auto full = g->Positive().yAxis.GetFullRange();
    EXPECT_DOUBLE_EQ(full.second, 100.0);
}

}  // namespace
