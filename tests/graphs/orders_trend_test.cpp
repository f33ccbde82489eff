// The orders trend: the order bars and their table with the half order, the order cursor
// after a definition change, complex Smax's labels and missing detection, the speed range
// corrections, the vector change and the polar cascade's rings.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "graphs/graph_factory.h"
#include "graphs/graph_page.h"
#include "graphs/graph_static_orda.h"
#include "params/cell_settings.h"
#include "storage/data_buffer_orda.h"
#include "storage/data_buffer_smax.h"
#include "trend_graph_fixture.h"

namespace {

using test::kSecond;
using test::kT0;
using OrdaBuffer = test::TrendBuffer<r6600::DataBufferOrda>;
using SmaxBuffer = test::TrendBuffer<r6600::DataBufferSmax>;

class OrdersTrend : public test::TrendTest {
  protected:
    static void Define(OrdaBuffer& b, bool half, int highest) {
        auto* s = b.GetItemTypeParam().GetSettings<r6600::OrdersSettings>();
        ASSERT_NE(s, nullptr);
        s->orders.halfOrders = half;
        s->orders.highestOrder = uint8_t(highest);
    }
    static void Fill(OrdaBuffer& b, double scale) {
        for (size_t k = 0; k < b.amplitude.size(); ++k) {
            b.amplitude[k] = scale * (1.0 + k);
            b.phase[k] = 10.0 * k;
        }
        b.SetComplete(true);
    }
    // The graph of the buffer on a page over the live trend (history allowed).
    CGraph* OnPage(r6600::DataBuffer& b) {
        source_.buffers = {&b};
        source_.keepsHistory = true;
        page_ = std::make_unique<CGraphWnd>(&top, nullptr, &source_, gfx::Rect(0, 0, 600, 300));
        page_->LoadActualSet(b.GetItemId(), false);
        return page_->PageList().empty() ? nullptr : page_->PageList()[0];
    }

    test::BufferSource source_;
    std::unique_ptr<CGraphWnd> page_;
};

TEST_F(OrdersTrend, FactoryBuildsItForTheVectorTypes) {
    for (int32_t code : {9, 10, 33})
        EXPECT_NE(dynamic_cast<CGraphStaticOrda*>(CreateGraph(code, 0, false).get()), nullptr)
            << code;
}

TEST_F(OrdersTrend, HalfOrderBarsStartAtZeroAndTheTableNamesEveryOrder) {
    OrdaBuffer b(9);
    Define(b, true, 10);
    Fill(b, 1.0);
    b.Settings().apsView = 0;
    b.Settings().ordaTable = 1;
    auto g = Show<CGraphStaticOrda>(b);
    ASSERT_TRUE(g->OrderSpectrumShown());
    EXPECT_DOUBLE_EQ(g->OrderAmplitudes().xAxis.GetFixedRange().first, 0.0);
    const DrawableTextGrid& t = g->OrdersTable();
    ASSERT_EQ(t.Rows(), 12);
    EXPECT_EQ(t.Columns(), 3);
    const std::wstring unit = g->OrderAmplitudes().yAxis.GetTitle();
    EXPECT_EQ(t.Cell(0, 1), L"A [" + unit + L"]");
    EXPECT_EQ(t.Cell(1, 0), L"1/2");
    EXPECT_EQ(t.Cell(2, 0), L"1");
    EXPECT_EQ(t.Cell(11, 0), L"10");
    // The cursor on the first bar reads it as the half order.
    {
        GraphBufferLock lock(*g);
        b.GetView().cursor = 0;
        g->Redraw();
    }
    EXPECT_EQ(g->ReadoutText().rfind(L"ord=1/2;", 0), 0u) << g->ReadoutText();
    // Without the half order the abscissa starts half an order before order 1.
    Define(b, false, 10);
    g->Refresh();
    EXPECT_DOUBLE_EQ(g->OrderAmplitudes().xAxis.GetFixedRange().first, 0.5);
    EXPECT_EQ(g->OrdersTable().Cell(1, 0), L"1");
}

// The order bars' abscissa is labelled with the orders, the half order's bar with "1/2".
TEST_F(OrdersTrend, HalfOrderBarIsLabelledOneHalf) {
    OrdaBuffer b(9);
    Define(b, true, 10);
    Fill(b, 1.0);
    b.Settings().apsView = 0;
    auto g = Show<CGraphStaticOrda>(b);
    ASSERT_TRUE(g->OrderSpectrumShown());
    const SignalWindow2D& a = g->OrderAmplitudes();
    const std::vector<std::wstring> labels = DrawnAbscissaLabels(*g, a);
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.front(), L"1/2");
    const std::vector<AxeValue>& ticks = a.xAxis.GetValues().GetTicks();
    const auto half = std::find_if(ticks.begin(), ticks.end(),
                                   [](const AxeValue& t) { return t.text == L"1/2"; });
    ASSERT_NE(half, ticks.end());
    EXPECT_EQ(half->pixel, a.XPixelRounded(0.5));  // under the first bar
    // Every other label is a whole order, from 1 on.
    for (size_t i = 1; i < labels.size(); ++i) {
        EXPECT_EQ(labels[i].find_first_not_of(L"0123456789"), std::wstring::npos)
            << r6600::to_utf8(labels[i]);
        EXPECT_NE(labels[i], L"0");
    }
    EXPECT_EQ(labels[1], L"1");
    EXPECT_EQ(labels.back(), L"10");
}

TEST_F(OrdersTrend, OrderCursorStaysInsideAfterTheHighestOrderDrops) {
    OrdaBuffer b(9);
    Define(b, false, 10);
    Fill(b, 1.0);
    b.Settings().apsView = 0;
    auto g = Show<CGraphStaticOrda>(b);
    b.GetView().cursor = 10;
    Define(b, false, 3);
    g->Refresh();
    EXPECT_EQ(b.GetView().cursor, 3);
    EXPECT_FALSE(g->CanMoveCursorRight());
    EXPECT_TRUE(g->CanMoveCursorLeft());
}

TEST_F(OrdersTrend, ComplexSmaxHasXYLabelsAndNoDetection) {
    double shown = 0.0;
    for (int32_t detection : {0, 1, 2, 3}) {
        SmaxBuffer b(33);
        b.Settings().detectType = detection;
        b.Settings().apsView = 4;
        b.amplitude = 2.0;
        b.phase = 30.0;
        b.SetComplete(true);
        auto g = Show<CGraphStaticOrda>(b);
        EXPECT_EQ(g->RealLabel(), L"X");
        EXPECT_EQ(g->ImagLabel(), L"Y");
        const double v = axis_display_value(g->PolarArea().xAxis, 2.0);
        if (detection == 0)
            shown = v;
        EXPECT_DOUBLE_EQ(v, shown) << detection;
    }
    OrdaBuffer o(9);
    auto g = Show<CGraphStaticOrda>(o);
    EXPECT_EQ(g->RealLabel(), L"Re");
}

TEST(OrdersSpeedRange, CorrectionsAsListed) {
    const struct {
        double min, max, wantMin, wantMax;
    } cases[] = {
        {5.0, 2.0, 0.0, 1.0},          // maximum below minimum
        {0.0, 0.0, 0.0, 1.0},          // maximum 0 becomes 1
        {100.0, 105.0, 94.75, 110.25}, // span 5 below 10.5: half of 10.5 added each side
        {10.0, 50.0, 10.0, 50.0},      // wide enough
        {-20.0, 50.0, 0.0, 50.0},      // negative minimum
    };
    for (const auto& c : cases) {
        double lo = c.min, hi = c.max;
        correct_speed_range(lo, hi);
        EXPECT_DOUBLE_EQ(lo, c.wantMin) << c.min << " " << c.max;
        EXPECT_DOUBLE_EQ(hi, c.wantMax) << c.min << " " << c.max;
    }
}

TEST_F(OrdersTrend, VectorChangeIsTheDistanceFromTheCurrentReading) {
    OrdaBuffer b(9);
    Define(b, false, 10);
    b.Settings().apsView = 3;
    b.CreateTrendStore(44, 200, false);
    for (int i = 0; i < 3; ++i) {
        Fill(b, 1.0 + i);
        b.AppendLive(kT0 + i * kSecond);
    }
    auto* g = dynamic_cast<CGraphStaticOrda*>(OnPage(b));
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->IsViewValid());
    const std::vector<double>& d = g->VectorChange();
    ASSERT_GE(d.size(), 3u);
    // Order 1 of reading i has amplitude 2 (1 + i) at 10 degrees; the newest is current.
    EXPECT_NEAR(d[2], 0.0, 1e-12);
    EXPECT_NEAR(d[1], 2.0, 1e-9);
    EXPECT_NEAR(d[0], 4.0, 1e-9);
}

TEST_F(OrdersTrend, NoCurrentReadingGivesNoVectorChange) {
    OrdaBuffer b(9);
    Define(b, false, 10);
    b.Settings().apsView = 3;
    b.CreateTrendStore(44, 200, false);
    for (int i = 0; i < 3; ++i) {
        Fill(b, 1.0 + i);
        b.AppendLive(kT0 + i * kSecond);
    }
    auto* g = dynamic_cast<CGraphStaticOrda*>(OnPage(b));
    ASSERT_NE(g, nullptr);
    ASSERT_GE(g->VectorChange().size(), 3u);
    ASSERT_GT(g->VectorChange()[0], 0.0);
    // The reading at the reading time has no order 1: there is nothing to measure the change
    // against, and none of the earlier distances may survive in the grown array.
    Fill(b, 4.0);
    b.amplitude[1] = r6600::invalid_double();
    b.AppendLive(kT0 + 3 * kSecond);
    g->Refresh();
    const std::vector<double>& d = g->VectorChange();
    ASSERT_GE(d.size(), 4u);
    for (size_t i = 0; i < d.size(); ++i)
        EXPECT_EQ(d[i], 0.0) << i;
}

TEST_F(OrdersTrend, PolarCascadeDrawsRingsAtTheLastReading) {
    OrdaBuffer b(9);
    Define(b, false, 10);
    b.Settings().apsView = 5;
    b.CreateTrendStore(44, 200, false);
    for (int i = 0; i < 3; ++i) {
        Fill(b, 1.0 + i);
        b.AppendLive(kT0 + i * 5 * kSecond);
    }
    auto* g = dynamic_cast<CGraphStaticOrda*>(OnPage(b));
    ASSERT_NE(g, nullptr);
    const r6600::TrendRowStore* store = b.GetTrendStore();
    ASSERT_NE(store, nullptr);
    EXPECT_DOUBLE_EQ(g->DrawnRingDepth(), store->GetSeconds(store->GetEntryCount() - 1));
}

}  // namespace
