// The one-block base's time axis and trigger, the time-waveform graph's totals, ranges and
// cursors, and the orbit graph's gap offsets.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/dc_sensor_settings.h"
#include "graphs/axe.h"
#include "graphs/plot_style.h"
#include "spectrum_graph_fixture.h"
#include "texts/view_setting_texts.h"

namespace {

using TimeBuffer = test::SignalBuffer<r6600::DataBufferTime>;
using OrbitBuffer = test::SignalBuffer<r6600::DataBufferOrbit>;

class TimeGraph : public test::SpectrumGraphTest {
  protected:
    // n samples of amplitude a over `periods` periods, complete, with the range filled in.
    static void Sine(TimeBuffer& b, int32_t n, double a, int32_t periods) {
        for (int32_t i = 0; i < n; ++i)
            b.samples[size_t(i)] = a * std::sin(2 * std::numbers::pi * periods * i / n);
        b.minimum = -a;
        b.maximum = a;
        b.SetComplete(true);
    }
};

TEST_F(TimeGraph, TimeAxisTakesMillisecondsUpToFiveSeconds) {
    struct Case {
        double seconds;
        double factor;
        const wchar_t* unit;
    };
    for (const Case& c : {Case{5.0, 2.0, L"ms"}, Case{5.01, 0.002, L"s"}, Case{0.0, 0.002, L""}}) {
        Axe axis;
        std::wstring unit = L"?";
        CGraphDynamic::SetupTimeAxisFor(axis, 0.002, c.seconds, unit);
        EXPECT_DOUBLE_EQ(axis.GetFactor(), c.factor) << c.seconds;
        EXPECT_EQ(unit, c.unit) << c.seconds;
    }
}

TEST_F(TimeGraph, PreTriggerPutsZeroOnTheTriggerAndMovesTheCursorOnlyWhenNew) {
    TimeBuffer b(2, 1000);
    Sine(b, 1000, 1.0, 10);
    b.Header().Set<int32_t>(r6600::DataRecordHeader::kOffsetProcessingMode, 1);
    b.Header().Set<int32_t>(r6600::DataRecordHeader::kOffsetTriggerOffset, 512);
    auto g = Show<CGraphTime>(b);
    EXPECT_DOUBLE_EQ(g->LinearArea().xAxis.GetOffset(), -512.0);
    EXPECT_EQ(b.GetView().cursor, 512);

    GraphBufferLock lock(*g);
    b.GetView().cursor = 700;  // the user moves it

    // The trigger's tick at the top of the plot: drawn while sample 512 is in view. The
    // cursor's read-out line keeps its ground over it; below that line the tick shows.
    const gfx::Colour tick = plot::trigger_pen()->GetColour();
    const SignalWindow2D& a = g->LinearArea();
    const int32_t below = std::max(a.plotRect.top + 1, a.areaRect.top + a.lineHeight);
    const auto tickPixels = [&](int32_t x) {
        int n = 0;
        for (int32_t y = below; y <= a.plotRect.top + 24; ++y)
            n += g->MemDC().GetPixel(x, y) == tick ? 1 : 0;
        return n;
    };
    g->Redraw();
    const int32_t x512 = g->LinearArea().XPixelRounded(512);
    EXPECT_GE(tickPixels(x512), a.plotRect.top + 24 - below - 3);
    EXPECT_GT(tickPixels(x512), 3);
    b.GetView().first = 600;  // scrolled past the trigger
    g->Redraw();
    const gfx::Rect& p = g->LinearArea().plotRect;
    int seen = 0;
    for (int32_t x = p.left; x <= p.right; ++x)
        seen += tickPixels(x);
    EXPECT_EQ(seen, 0);
    b.GetView().first = 0;
    g->PullNewData();  // a second reading with the same trigger
    EXPECT_EQ(b.GetView().cursor, 700);
    b.Header().Set<int32_t>(r6600::DataRecordHeader::kOffsetTriggerOffset, 256);
    g->PullNewData();
    EXPECT_EQ(b.GetView().cursor, 256);

    // Without the pre-trigger flag x = 0 is the first sample.
    b.Header().Set<int32_t>(r6600::DataRecordHeader::kOffsetProcessingMode, 0);
    g->PullNewData();
    EXPECT_DOUBLE_EQ(g->LinearArea().xAxis.GetOffset(), 0.0);
}

TEST_F(TimeGraph, TotalsReadTheSignalAsDrawnWithItsGap) {
    TimeBuffer b(2, 1000);
    Sine(b, 1000, 1.0, 10);
    b.Header().Set<float>(r6600::DataRecordHeader::kOffsetDc1, 0.5f);
    auto g = Show<CGraphTime>(b);
    const std::wstring& r = g->ReadoutText();
    EXPECT_NE(r.find(L"totRMS=0.866; tot0P=1.5"), std::wstring::npos) << r;
}

TEST_F(TimeGraph, FixedRangeIsSymmetricOnlyForNegativeSignals) {
    struct Case {
        double lowest;
        double low;
    };
    for (const Case& c : {Case{-0.2, -4.0}, Case{0.0, 0.0}}) {
        TimeBuffer b(2, 100);
        b.SetComplete(true);
        b.minimum = c.lowest;
        b.maximum = 1.0;
        b.Settings().scaleValue = 4.0;
        auto g = Show<CGraphTime>(b);
        const auto fixed = g->LinearArea().yAxis.GetFixedRange();
        EXPECT_DOUBLE_EQ(fixed.first, c.low) << c.lowest;
        EXPECT_NEAR(fixed.second, 4.0, 1e-9) << c.lowest;
    }
}

TEST_F(TimeGraph, PeriodicCursorWithoutStepTakesTheSamplesPerRevolution) {
    TimeBuffer b(2, 1000);
    Sine(b, 1000, 1.0, 10);
    b.Header().SetSpeed(25.0);
    b.Settings().timeCursor = kTimeCursorPeriodic;
    b.GetView().span = 0;
    auto g = Show<CGraphTime>(b);
    const int32_t perRev = b.GetSamplesPerPeriod();
    ASSERT_GT(perRev, 0);
    EXPECT_EQ(b.GetView().span, perRev);
    EXPECT_EQ(g->ReadoutText().rfind(L"t=", 0), 0u);
    EXPECT_NE(g->ReadoutText().find(L"; d="), std::wstring::npos) << g->ReadoutText();
}

// With "align graphs" on, a linked waveform takes the cursor type of the one the user works
// in: a periodic cursor there gives it the periodic read-out too.
TEST_F(TimeGraph, AlignedWaveformFollowsThePeriodicCursor) {
    TimeBuffer ba(2, 1000);
    TimeBuffer bb(2, 1000);
    for (TimeBuffer* b : {&ba, &bb}) {
        Sine(*b, 1000, 1.0, 10);
        b->Header().SetSpeed(25.0);
    }
    ba.Settings().timeCursor = kTimeCursorPeriodic;
    auto ga = Show<CGraphTime>(ba, {0, 0, 640, 300});
    auto gb = Show<CGraphTime>(bb, {0, 300, 640, 600});
    ASSERT_EQ(gb->ReadoutText().find(L"; d="), std::wstring::npos) << gb->ReadoutText();
    ga->AddLink(*gb);
    ASSERT_EQ(ga->LinkedGraphs().size(), 1u);
    ASSERT_TRUE(ga->DoMoveCursorRight(1));

    EXPECT_EQ(bb.GetDataCell().graphSettings.timeCursor, kTimeCursorPeriodic);
    EXPECT_EQ(gb->ReadoutText().rfind(L"t=", 0), 0u) << gb->ReadoutText();
    EXPECT_NE(gb->ReadoutText().find(L"; d="), std::wstring::npos) << gb->ReadoutText();
}

// The cursor's read-out stays readable over the tacho marks at the plot's top: under its
// text, down the whole length of the marks, no pixel has the marks' colour, while they show
// beside it.
// The read-out and the unit label sit over the revolution marks on their own text line: no
// mark runs through either text, and the marks under them run on below the line.
TEST_F(TimeGraph, TheReadoutAndTheUnitLabelSitOverTheTachoMarksOnTheirLine) {
    TimeBuffer b(2, 1000);
    Sine(b, 1000, 1.0, 10);
    for (int i = 0; i < 1000; i += 7)
        b.flags[size_t(i)] = 1;
    auto g = Show<CGraphTime>(b);
    GraphBufferLock lock(*g);
    g->Redraw();
    ASSERT_FALSE(g->ReadoutText().empty());
    const SignalWindow2D& a = g->LinearArea();
    gfx::DrawContext measure;
    measure.SelectFont(plot::axis_font());
    const gfx::Size readout = measure.GetTextExtent(g->ReadoutText());
    const gfx::Size unit = measure.GetTextExtent(g->YUnitText());
    ASSERT_GT(unit.cx, 0);
    const int marksEnd = a.plotRect.top + 3 * plot::AxisTextHeight() / 2 + 1;
    struct Box {
        const char* name;
        gfx::Rect text;
    };
    const Box boxes[] = {
        {"read-out", gfx::Rect(a.areaRect.right - readout.cx + 2, a.areaRect.top + 1,
                               a.areaRect.right - 2, a.areaRect.top + readout.cy)},
        {"unit label", gfx::Rect(a.plotRect.left + 3, a.plotRect.top + 1,
                                 a.plotRect.left + 2 + unit.cx, a.plotRect.top + unit.cy)},
    };
    const gfx::Colour tacho = plot::tacho_pen()->GetColour();
    for (const Box& box : boxes) {
        ASSERT_LT(box.text.bottom, marksEnd) << box.name;
        int through = 0, below = 0;
        for (int y = box.text.top; y < marksEnd; ++y)
            for (int x = box.text.left; x < box.text.right; ++x)
                if (g->MemDC().GetPixel(x, y) == tacho)
                    (y < box.text.bottom ? through : below) += 1;
        EXPECT_EQ(through, 0) << box.name;
        EXPECT_GT(below, 0) << box.name;
    }
}

TEST_F(TimeGraph, CircularViewTurnsOncePerRevolution) {
    TimeBuffer b(2, 1000);
    Sine(b, 1000, 1.0, 10);
    b.flags[100] = 1;
    b.flags[300] = 1;
    b.Settings().timeView = 1;
    auto g = Show<CGraphTime>(b);
    ASSERT_EQ(g->Angles().size(), 1000u);
    EXPECT_DOUBLE_EQ(g->Angles()[0], std::numbers::pi / 2);
    EXPECT_NEAR(g->Angles()[100], -std::numbers::pi / 2, 1e-9);
}

TEST_F(TimeGraph, OrbitViewOfTheProbeSignalsOffsetsBothAxesByTheGaps) {
    OrbitBuffer b(3, 200);
    b.SetComplete(true);
    b.maximum = 1.0;
    b.minimum = -1.0;
    b.Settings().orbitView = 1;
    b.Header().Set<float>(r6600::DataRecordHeader::kOffsetDc1, 0.25f);
    b.Header().Set<float>(r6600::DataRecordHeader::kOffsetDc2, -0.5f);
    auto g = Show<CGraphOrbit>(b);
    EXPECT_DOUBLE_EQ(g->UpperArea().yAxis.GetOffset(), 0.25);
    EXPECT_DOUBLE_EQ(g->LowerArea().yAxis.GetOffset(), -0.5);
    EXPECT_TRUE(g->HasCursorStep());
    b.Settings().orbitView = 0;
    EXPECT_FALSE(g->HasCursorStep());
    EXPECT_EQ(g->GetCursorPlotArea(), &g->UpperArea());
}

// With the time axes in degrees of the revolution, the degrees are named with the sense in
// which the record counts its angles, as its phases are.
TEST_F(TimeGraph, DegreeTimeAxisNamesTheSenseOfTheAngles) {
    OrbitBuffer b(3, 200);
    b.SetComplete(true);
    b.maximum = 1.0;
    b.minimum = -1.0;
    b.Settings().timeAxeUnit = 1;
    b.Settings().orbitView = 0;
    for (const bool against : {false, true}) {
        b.Header().SetAgainstRotation(against);
        auto g = Show<CGraphOrbit>(b);
        const std::wstring unit = against ? L"\u00B0\u1D2C\u1D3F" : L"\u00B0\u1D42\u1D3F";
        EXPECT_NE(g->ReadoutText().find(unit + L";X="), std::wstring::npos)
            << "against " << against;
    }
}

TEST_F(TimeGraph, ProbeLabelsSitAtTheirAnglesAroundTheOrbit) {
    OrbitBuffer b(3, 200);
    b.SetComplete(true);
    r6600::DcSensorSettings probe;
    probe.positionAngle = 90.0f;
    b.SetDcSensor(0, probe);
    probe.positionAngle = 180.0f;
    b.SetDcSensor(1, probe);
    auto g = Show<CGraphOrbit>(b);
    EXPECT_EQ(g->ProbeA().Text().substr(0, 1), L"A");
    EXPECT_EQ(g->ProbeB().Text().substr(0, 1), L"B");
    // A at 90 degrees lies right of the centre, B at 180 degrees below it.
    const gfx::Point a = g->ProbeA().Anchor();
    const gfx::Point c = g->ProbeB().Anchor();
    EXPECT_GT(a.x, c.x);
    EXPECT_GT(c.y, a.y);
    EXPECT_TRUE(g->Geometry().IsValid());
}

}  // namespace

namespace {

TEST_F(TimeGraph, ValueReadoutsDashOverloadedChannels) {
    TimeBuffer b(2, 100);
    b.SetComplete(true);
    auto g = Show<CGraphTime>(b);
    const double v[4] = {1.0, 2.0, 3.0, 4.0};
    g->FormatCentreLineValue(v, 0x2, L"um");
    const std::wstring a = format_value_precision(1.0) + L" um";
    EXPECT_EQ(g->ValueText(), L"A: " + a + L"; B: - um; X: - um;  ; Y: - um;  ");
    g->FormatCentreLineValue(v, 0, L"um");
    EXPECT_EQ(g->ValueText().find(L'-'), std::wstring::npos) << g->ValueText();
    g->FormatBinaryValue(2);
    EXPECT_EQ(g->ValueText(), L"1");
    g->FormatBinaryValue(0);
    EXPECT_EQ(g->ValueText(), L"0");
}

}  // namespace
