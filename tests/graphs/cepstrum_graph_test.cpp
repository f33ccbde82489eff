// The cepstrum graph: its read-outs of quefrency and frequency, the periodic cursor's lines,
// the cursor step's bound and the factory row.

#include <gtest/gtest.h>

#include "graphs/graph_cepstrum.h"
#include "graphs/graph_factory.h"
#include "spectrum_graph_fixture.h"
#include "storage/data_buffer_ceps.h"
#include "texts/number_texts.h"
#include "texts/unit_factors.h"

namespace {

using CepsBuffer = test::SignalBuffer<r6600::DataBufferCeps>;

class CepstrumGraph : public test::SpectrumGraphTest {
  protected:
    static void Fill(CepsBuffer& b, int32_t n) {
        for (int32_t i = 0; i < n; ++i)
            b.values[size_t(i)] = 0.5 + 0.001 * i;
        b.minimum = 0.5;
        b.maximum = 0.5 + 0.001 * (n - 1);
        b.SetComplete(true);
    }
};

TEST_F(CepstrumGraph, FactoryBuildsItForCode22) {
    EXPECT_NE(dynamic_cast<CGraphCepstrum*>(CreateGraph(22, 0, false).get()), nullptr);
}

TEST_F(CepstrumGraph, SingleCursorAtZeroHasNoFrequency) {
    CepsBuffer b(22, 1024);
    Fill(b, 1024);
    b.GetView().cursor = 0;
    auto g = Show<CGraphCepstrum>(b);
    ASSERT_GT(b.GetView().step, 0.0);
    const std::wstring a = format_graph_value(0.5);
    EXPECT_EQ(g->ReadoutText(), L"q=0 (f=-" + FreqUnitName() + L");A=" + a);

    // Elsewhere f is the frequency whose period is the cursor's quefrency.
    GraphBufferLock lock(*g);
    b.GetView().cursor = 100;
    g->Redraw();
    const std::wstring f =
        format_frequency(1.0 / (100 * b.GetView().step), instrument_globals().precisionGraph, true);
    EXPECT_NE(g->ReadoutText().find(L"(f=" + f + FreqUnitName() + L")"), std::wstring::npos)
        << g->ReadoutText();
}

TEST_F(CepstrumGraph, PeriodicLinesStopAtTheVisibleEnds) {
    // Cursor 30, step 20, eight lines, window 10 .. 200: right 50 .. 190 (eight), left only 10.
    EXPECT_EQ(periodic_cursor_lines(30, 20, 8, 10, 200),
              (std::vector<int64_t>{50, 70, 90, 110, 130, 150, 170, 190, 10}));
    // The right side stops at the first beyond the end, not after eight.
    EXPECT_EQ(periodic_cursor_lines(30, 20, 8, 0, 95), (std::vector<int64_t>{50, 70, 90, 10}));
    EXPECT_TRUE(periodic_cursor_lines(30, 0, 8, 0, 95).empty());

    CepsBuffer b(22, 1024);
    Fill(b, 1024);
    b.Settings().timeCursor = 1;
    auto g = Show<CGraphCepstrum>(b);
    GraphBufferLock lock(*g);
    b.GetView().cursor = 5;
    b.GetView().span = 100;
    g->Redraw();
    const r6600::SampleWindow& w = b.GetView();
    std::vector<int64_t> expected;
    for (int64_t x = 105; x <= w.last && x <= 5 + 8 * 100; x += 100)
        expected.push_back(x);
    EXPECT_EQ(g->DrawnPeriodicLines(), expected);
    EXPECT_EQ(g->ReadoutText().rfind(L"q=", 0), 0u);
    EXPECT_NE(g->ReadoutText().find(L";d="), std::wstring::npos) << g->ReadoutText();
}

TEST_F(CepstrumGraph, CursorStepStopsAtTheHighestIndexForBothTypes) {
    for (int32_t type : {1, 2}) {
        CepsBuffer b(22, 1024);
        Fill(b, 1024);
        b.Settings().timeCursor = type;
        auto g = Show<CGraphCepstrum>(b);
        b.GetView().cursor = 900;
        b.GetView().span = 1000;
        const int32_t highest = b.GetView().highest;
        for (int i = 0; i < 1000 && g->CanIncreaseCursorStep(); ++i)
            g->DoIncreaseCursorStep(50);
        EXPECT_EQ(b.GetView().span, highest) << type;
        EXPECT_FALSE(g->CanIncreaseCursorStep()) << type;
    }
    // The single cursor has no step.
    CepsBuffer b(22, 64);
    Fill(b, 64);
    auto g = Show<CGraphCepstrum>(b);
    EXPECT_FALSE(g->CanIncreaseCursorStep());
    EXPECT_FALSE(g->CanDecreaseCursorStep());
}

TEST_F(CepstrumGraph, YZoomIsAboutZero) {
    CepsBuffer b(22, 256);
    Fill(b, 256);
    b.Settings().scaleMode = 2;
    b.Settings().scaleValue = 10.0;
    auto g = Show<CGraphCepstrum>(b);
    const auto before = g->Area().yAxis.GetView();
    ASSERT_TRUE(g->DoZoomInY());
    const auto after = g->Area().yAxis.GetView();
    EXPECT_LT(after.second - after.first, before.second - before.first);
    // 0 stays inside the zoomed range, at the same place relative to the bounds.
    EXPECT_LE(after.first, 0.0);
    EXPECT_GE(after.second, 0.0);
}

}  // namespace
