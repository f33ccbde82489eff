// The spectrum graph: a measured spectrum drawn end to end, its cursor sets and read-outs,
// its tables and bearing marks, and the one-block base's time axis and trigger handling.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include <sstream>
#include "instrument/instrument.h"
#include "core/signal_group.h"
#include "graphs/graph_factory.h"
#include "graphs/plot_style.h"
#include "params/bearing_definition.h"
#include "params/limit_band_mask.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/picture.h"
#include "png_rows_script.h"
#include "spectrum_graph_fixture.h"
#include "support/test_support.h"
#include "texts/number_texts.h"
#include "widgets/select_dlg.h"

namespace {

using test::SpecBuffer;

class SpectrumGraph : public test::SpectrumGraphTest {
  protected:
    // 400 lines of 1 Hz, all 0 but 2.5 at line 100, speed 25 Hz, complete.
    void Fill(SpecBuffer& b, double speed = 25.0) {
        std::fill(b.amplitude.begin(), b.amplitude.end(), 0.0);
        b.amplitude[100] = 2.5;
        b.Header().SetSpeed(speed);
        b.SetComplete(true);
    }
};

// Finds the tallest column of the colour and whether the colour shows outside the rectangle.
const std::string kColumnScript = std::string(test::kPngRowsScript) + R"PY(
want = tuple(int(v) for v in sys.argv[2].split(','))
l, t, r, bo = (int(v) for v in sys.argv[3].split(','))
count, outside = [0] * w, 0
for y in range(h):
    for x in range(w):
        px = tuple(rows[y][x * bpp:x * bpp + 3])
        if px == want:
            count[x] += 1
            if not (l <= x <= r and t <= y <= bo):
                outside += 1
best = max(range(w), key=lambda x: count[x])
print(best, count[best], outside)
)PY";

TEST_F(SpectrumGraph, MeasuredSpectrumDrawsItsPeakAndReadout) {
    SpecBuffer b(400);
    Fill(b);
    auto g = CreateGraph(4, 4, false);
    ASSERT_NE(dynamic_cast<CGraphSpectrum*>(g.get()), nullptr);
    auto* s = static_cast<CGraphSpectrum*>(g.get());
    s->Attach(&top, &b);
    s->ShowAt({0, 0, 640, 400}, 0);
    s->Refresh();
    EXPECT_DOUBLE_EQ(s->HzPerLine(), 1.0);
    EXPECT_EQ(b.GetView().cursor, 100);  // the cursor followed the maximum
    EXPECT_EQ(s->ReadoutText(), L"f=100; ord=4; Y=2.5; tot=2.04");

    test::TempDir dir;
    const auto png = dir / "spectrum.png";
    ASSERT_TRUE(gfx::save_png(s->Buffer(), png));
    const gfx::Rect p = s->AmplitudeArea().plotRect;
    const int peakX = s->AmplitudeArea().XPixelRounded(100);

    b.Header().SetSpeed(0.0);
    s->Refresh();
    EXPECT_EQ(s->ReadoutText(), L"f=100; Y=2.5; tot=2.04");

    if (!test::have_python())
        GTEST_SKIP() << "no python3: the drawn spectrum is not read back";
    const test::CommandOutput out = test::run_python_script(
        kColumnScript, test::quoted(png) + " 0,170,255 " +
                           fmt::format("{},{},{},{}", p.left, p.top, p.right, p.bottom));
    int column = -1, height = 0, outside = -1;
    ASSERT_EQ(std::sscanf(out.output.c_str(), "%d %d %d", &column, &height, &outside), 3)
        << out.output;
    EXPECT_NEAR(column, peakX, 1);
    EXPECT_GT(height, 20);
    EXPECT_EQ(outside, 0);
}

TEST_F(SpectrumGraph, FactoryRowsGiveTheGraphClasses) {
    for (int32_t t : {2, 14, 7, 47})
        EXPECT_NE(dynamic_cast<CGraphTime*>(CreateGraph(t, t, false).get()), nullptr) << t;
    EXPECT_NE(dynamic_cast<CGraphTime*>(CreateGraph(35, 2, false).get()), nullptr);
    EXPECT_NE(dynamic_cast<CGraphOrbit*>(CreateGraph(3, 3, false).get()), nullptr);
    for (int32_t t : {4, 13, 29, 48, 49})
        EXPECT_NE(dynamic_cast<CGraphSpectrum*>(CreateGraph(t, t, false).get()), nullptr) << t;
    EXPECT_NE(dynamic_cast<CGraphSpectrum*>(CreateGraph(5, 5, true).get()), nullptr);
    EXPECT_EQ(CreateGraph(35, 35, false), nullptr);
}

// The spectrum beside the speed pick list: no header line, no cursor, a tap places the
// cursor instead of selecting the graph; it needs a buffer to show.
TEST_F(SpectrumGraph, PickListSpectrumHasNoHeaderNorCursorAndNeedsABuffer) {
    SpecBuffer b(400);
    Fill(b);
    {
        auto plain = Show<CGraphSpectrum>(b);
        ASSERT_FALSE(plain->DrawnHeaderLeft().empty());
        ASSERT_FALSE(plain->ReadoutText().empty());
    }

    install_graph_hooks();
    const widgets::PickListGraphFactory factory = widgets::set_pick_list_graph_factory({});
    ASSERT_TRUE(factory) << "the hooks install the pick list's spectrum";
    std::unique_ptr<widgets::PickListGraph> pick = factory();
    auto* g = dynamic_cast<CGraphSpectrum*>(pick.get());
    ASSERT_NE(g, nullptr);
    pick->ConfigureForPickList();
    const gfx::Rect placed{10, 20, 410, 320};
    EXPECT_FALSE(pick->Attach(&top, nullptr, placed));
    EXPECT_FALSE(g->IsWindow());

    ASSERT_TRUE(pick->Attach(&top, &b, placed));
    pick->Setup();
    EXPECT_EQ(g->GetNormalRect(), placed);
    EXPECT_GT(g->RedrawCount(), 0) << "set up with the buffer's reading";
    EXPECT_TRUE(g->DrawnHeaderLeft().empty()) << "no header line";
    EXPECT_TRUE(g->ReadoutText().empty()) << "no cursor read-out";

    const auto& area = g->AmplitudeArea();
    const int y = (area.plotRect.top + area.plotRect.bottom) / 2;
    harness.Tap(g->ClientToScreen(gfx::Point{area.XPixelRounded(300), y}));
    EXPECT_NEAR(b.GetView().cursor, 300, 2) << "the tap acts inside the graph";
}

TEST_F(SpectrumGraph, TwoSidedMirrorJoinsBothValuesAndVanishesOutsideTheLines) {
    SpecBuffer b(1024);
    for (int32_t i = 0; i < 1024; ++i)
        b.amplitude[size_t(i)] = 1.0 + i % 7;
    b.Header().Set<double>(r6600::DataRecordHeader::kOffsetAbscissaStart, -512.0);
    b.SetComplete(true);
    auto g = Show<CGraphSpectrum>(b);
    g->DisableCursorAtMax(false);
    GraphBufferLock lock(*g);
    b.GetView().cursor = 600;
    g->Redraw();
    EXPECT_EQ(g->ZeroLine(), 512);
    EXPECT_EQ(g->MirrorCursor(), 424);
    const std::wstring two = g->ReadoutText();
    EXPECT_NE(two.find(L"Y=" + format_graph_value(1.0 + 600 % 7) + L"/" +
                       format_graph_value(1.0 + 424 % 7)),
              std::wstring::npos)
        << two;
    // Cursor 0 mirrors onto line 1024, beyond the last line: one value, no mirror.
    b.GetView().cursor = 0;
    g->Redraw();
    EXPECT_FALSE(g->HasMirror());
    EXPECT_EQ(g->ReadoutText().find(L'/'), std::wstring::npos) << g->ReadoutText();
}

// The spectrum answers the second band-window query with its band window: the time view's
// window of the buffer.
TEST_F(SpectrumGraph, AlternativeBandWindowIsTheTimeViewsWindow) {
    SpecBuffer b(400);
    Fill(b);
    auto g = Show<CGraphSpectrum>(b);
    EXPECT_EQ(g->GetBandWindowAlt(), &b.view2);
    EXPECT_EQ(g->GetBandWindowAlt(), g->GetBandWindow());
    EXPECT_FALSE(g->HasOwnSettingsKey());
}

TEST_F(SpectrumGraph, CursorSetsStopAtTheViewAndTakeTheRevolutionStep) {
    SpecBuffer b(800);
    Fill(b);
    default_graph_record().harmonicLines = 8;
    auto g = Show<CGraphSpectrum>(b);
    GraphBufferLock lock(*g);
    b.GetView().last = 450;
    g->OnXWindowChanged();
    g->Redraw();
    const std::vector<double> lines = g->HarmonicLines(100);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NEAR(lines[0], 200, 1e-9);
    EXPECT_NEAR(lines[2], 400, 1e-9);

    // Sideband and delta with step 0 take the samples per revolution (25 Hz over 1 Hz lines).
    const int32_t perRev = b.GetSamplesPerPeriod();
    ASSERT_GT(perRev, 0);
    for (int32_t type : {kCursorSideband, kCursorDelta}) {
        b.Settings().spectrumCursor = type;
        b.GetView().span = 0;
        g->Redraw();
        EXPECT_EQ(b.GetView().span, perRev) << type;
    }

    // A delta end beyond the last visible line: no end line, the band still sums to it.
    b.GetView().cursor = 95;
    b.GetView().span = 10;
    b.GetView().last = 100;
    g->Redraw();
    EXPECT_FALSE(g->DrewDeltaEnd());
    EXPECT_NEAR(g->LastBandTotal(), std::sqrt(6.25 / 1.5), 1e-12);
    b.GetView().last = 450;
    g->Redraw();
    EXPECT_TRUE(g->DrewDeltaEnd());
}

TEST_F(SpectrumGraph, CursorAtMaximumLeavesAMaximumOnTheFirstSearchedLine) {
    SpecBuffer b(400);
    Fill(b);
    std::fill(b.amplitude.begin(), b.amplitude.end(), 0.0);
    b.amplitude[0] = 9.0;  // the maximum is the first searched line
    auto g = Show<CGraphSpectrum>(b);
    EXPECT_EQ(b.GetView().cursor, 0);
    GraphBufferLock lock(*g);
    b.GetView().cursor = 50;
    b.amplitude[0] = 8.0;
    b.Header().SetRecordTime(2);  // a new reading converts again
    g->PullNewData();
    g->Redraw();
    EXPECT_EQ(b.GetView().cursor, 50);
}

// A click on one spectrum ends its cursor-follows-maximum mode, and with "align graphs" on
// the mode of the spectra linked to it as well; with the setting off they keep following.
TEST_F(SpectrumGraph, ClickEndsCursorAtMaximumInLinkedSpectraOnlyWhenAligned) {
    const bool aligned = instrument_globals().alignGraphs;
    for (const bool align : {false, true}) {
        SCOPED_TRACE(align ? "aligned" : "not aligned");
        SpecBuffer ba(400);
        SpecBuffer bb(400);
        Fill(ba);
        Fill(bb);
        auto ga = Show<CGraphSpectrum>(ba, {0, 0, 640, 300});
        auto gb = Show<CGraphSpectrum>(bb, {0, 300, 640, 600});
        ga->AddLink(*gb);
        ga->EnableCursorAtMax();
        gb->EnableCursorAtMax();
        instrument_globals().alignGraphs = align;
        const gfx::Rect plot = ga->AmplitudeArea().plotRect;
        ga->MoveCursorToPoint(plot.left + plot.Width() / 3, plot.top + plot.Height() / 2);
        EXPECT_FALSE(ga->IsCursorAtMax());
        EXPECT_EQ(gb->IsCursorAtMax(), !align);
    }
    instrument_globals().alignGraphs = aligned;
}

// With "align graphs" on, a linked spectrum takes the scale kind of the one the user works
// in: switched to dB there, it draws its own amplitudes in dB too, while its range mode
// stays its own.
TEST_F(SpectrumGraph, AlignedSpectrumFollowsASwitchToDb) {
    SpecBuffer ba(400);
    SpecBuffer bb(400);
    Fill(ba);
    Fill(bb);
    auto ga = Show<CGraphSpectrum>(ba, {0, 0, 640, 300});
    auto gb = Show<CGraphSpectrum>(bb, {0, 300, 640, 600});
    ASSERT_NE(gb->AmplitudeArea().yAxis.GetScaleKind(), Axe::kDb);
    ga->AddLink(*gb);
    ASSERT_EQ(ga->LinkedGraphs().size(), 1u);
    // The user sets the first graph's Y axis to dB (and its range to fixed) in its settings.
    set_graph_settings_runner([](const GraphSettingsInput& in, GraphSettingsResult& out) {
        out.cursorStep = in.cursorStep;
        out.settings = in.buffer->GetDataCell().graphSettings;
        out.settings.axeY = 2;       // dB
        out.settings.scaleMode = 2;  // fixed range: not the linked graph's business
        return true;
    });
    ASSERT_TRUE(ga->OpenSettingsDialog());
    ASSERT_EQ(ga->AmplitudeArea().yAxis.GetScaleKind(), Axe::kDb);

    EXPECT_EQ(bb.GetDataCell().graphSettings.axeY, 2);
    EXPECT_EQ(bb.GetDataCell().graphSettings.scaleMode, 0);
    const Axe& y = gb->AmplitudeArea().yAxis;
    EXPECT_EQ(y.GetScaleKind(), Axe::kDb);
    EXPECT_EQ(y.GetTitle().rfind(L"dB (", 0), 0u) << r6600::to_utf8(y.GetTitle());
    // The labels drawn on its ordinate are decibels in whole tens, not the linear 0 .. 2.5.
    const std::vector<AxeValue>& ticks = y.GetValues().GetTicks();
    ASSERT_GE(ticks.size(), 2u);
    for (const AxeValue& t : ticks) {
        int value = 1;
        size_t used = 0;
        EXPECT_NO_THROW(value = std::stoi(t.text, &used)) << r6600::to_utf8(t.text);
        EXPECT_EQ(used, t.text.size()) << r6600::to_utf8(t.text);
        EXPECT_EQ(value % 10, 0) << r6600::to_utf8(t.text);
    }
}

// The line style is each graph's own: linked to a spectrum drawn as needles, a spectrum drawn
// as a curve keeps its curve when the two are aligned (scale and cursor follow, not the style).
TEST_F(SpectrumGraph, AlignedSpectrumKeepsItsOwnLineStyle) {
    SpecBuffer ba(400);
    SpecBuffer bb(400);
    for (SpecBuffer* b : {&ba, &bb}) {
        Fill(*b);
        for (int i = 0; i < 400; ++i)
            if (i != 100)
                b->amplitude[size_t(i)] = 0.2 + 0.1 * std::sin(i * 0.3);  // 0.1 .. 0.3
    }
    ba.Settings().graphLines = 1;  // needles
    auto ga = Show<CGraphSpectrum>(ba, {0, 0, 640, 300});
    auto gb = Show<CGraphSpectrum>(bb, {0, 300, 640, 600});
    ASSERT_TRUE(ga->DrewNeedles());
    ASSERT_FALSE(gb->DrewNeedles());
    // Ink between the baseline and the curve's lowest value, left of the cursor: needles
    // fill it, a curve leaves it to the grid.
    const auto ink_under_curve = [](const CGraphSpectrum& g) {
        const SignalWindow2D& a = g.AmplitudeArea();
        const gfx::Image& frame = g.Buffer();
        int ink = 0;
        for (int32_t y = a.YPixelRounded(0.09); y <= a.YPixelRounded(0.01); ++y)
            for (int32_t x = a.plotRect.left + 2; x < a.XPixelRounded(90.0); ++x)
                ink += frame.GetPixel(x, y) != plot::background_colour() ? 1 : 0;
        return ink;
    };
    const int before = ink_under_curve(*gb);
    ga->AddLink(*gb);
    ASSERT_TRUE(ga->DoMoveCursorRight(1));  // synchronises the linked graph
    ASSERT_EQ(bb.GetView().cursor, ba.GetView().cursor);

    EXPECT_EQ(bb.GetDataCell().graphSettings.graphLines, 0);
    EXPECT_FALSE(gb->DrewNeedles());
    EXPECT_LE(ink_under_curve(*gb), before + 10);
    EXPECT_GT(ink_under_curve(*ga), before + 200);  // what needles there look like
}

// The header's time is the whole reading's, every average included, as the run's progress
// counts it up (one record's time would show the count running past its total).
TEST_F(SpectrumGraph, HeaderTimeIsTheWholeAveragedReading) {
    SpecBuffer b(400);
    Fill(b);
    auto* s = b.GetItemTypeParam().GetSettings<r6600::SpectrumSettings>();
    s->numAvg = 4;
    s->overlap = 0;
    auto g = Show<CGraphSpectrum>(b);
    const double one = b.GetAcquisitionTime();
    ASSERT_DOUBLE_EQ(one, 1.0);
    EXPECT_NE(g->DrawnHeaderLeft().find(L" T:4s"), std::wstring::npos)
        << r6600::to_utf8(g->DrawnHeaderLeft());
    EXPECT_EQ(g->DrawnHeaderLeft().find(L" T:1s"), std::wstring::npos);
}

// The frequency axis's "0" is drawn centred on the axis start, half of it left of the plot,
// like every other label on its tick.
TEST_F(SpectrumGraph, AbscissaStartLabelIsCentredOnItsTick) {
    SpecBuffer b(400);
    Fill(b);
    auto g = Show<CGraphSpectrum>(b);
    const SignalWindow2D& a = g->AmplitudeArea();
    const std::vector<AxeValue>& ticks = a.xAxis.GetValues().GetTicks();
    const auto zero =
        std::find_if(ticks.begin(), ticks.end(), [](const AxeValue& t) { return t.text == L"0"; });
    ASSERT_NE(zero, ticks.end());
    EXPECT_EQ(zero->pixel, a.plotRect.left);
    gfx::DrawContext measure;
    measure.SelectFont(plot::axis_font());
    const gfx::Size size = measure.GetTextExtent(L"0");
    ASSERT_GT(size.cx, 3);
    EXPECT_EQ(zero->labelPos, zero->pixel - size.cx / 2);
    // Its left half is ink on the frame, left of the axis start and below the tick marks.
    const gfx::Image& frame = g->Buffer();
    const int32_t top = a.plotRect.bottom + 1 + plot::TickLength();
    int ink = 0;
    for (int32_t y = top; y < top + size.cy; ++y)
        for (int32_t x = zero->labelPos; x < zero->pixel; ++x)
            ink += frame.GetPixel(x, y) != plot::background_colour() ? 1 : 0;
    EXPECT_GT(ink, 0);
}

TEST_F(SpectrumGraph, NeedlesOnlyWithoutExtraCurves) {
    SpecBuffer b(400);
    Fill(b);
    b.Settings().graphLines = 1;
    auto g = Show<CGraphSpectrum>(b);
    EXPECT_TRUE(g->DrewNeedles());
    GraphBufferLock lock(*g);
    b.maxSpectrum.assign(400, 3.0);
    g->Redraw();
    EXPECT_FALSE(g->DrewNeedles());
}

TEST_F(SpectrumGraph, PeakTableOfAShortOrRisingSpectrumKeepsNoPeak) {
    SpecBuffer b(2);
    b.amplitude = {1.0, 2.0};
    b.SetComplete(true);
    b.Settings().peakList = 1;
    auto g = Show<CGraphSpectrum>(b);
    ASSERT_EQ(g->Peaks().size(), 5u);
    for (const SpectrumPeak& p : g->Peaks()) {
        EXPECT_EQ(p.line, 0);
        EXPECT_EQ(p.value, 0.0);
    }
}

TEST_F(SpectrumGraph, SynchTableNeedsASpeed) {
    SpecBuffer b(400);
    Fill(b, 0.0);
    b.Settings().synchTable = 1;
    auto g = Show<CGraphSpectrum>(b);
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(g->SynchTable().Cell(r, 1), format_fixed3(INVALID_VALUE)) << r;
    EXPECT_EQ(g->SynchTable().Cell(1, 0), L"SubSynch");
    GraphBufferLock lock(*g);
    b.Header().SetSpeed(25.0);
    g->PullNewData();
    g->Redraw();
    EXPECT_EQ(g->SynchTable().Cell(2, 2), L"100.00");  // all energy at 4 x 25 Hz
}

TEST_F(SpectrumGraph, BearingMarksAtSpeedZeroTakeTheCursorFrequency) {
    instrument().InitCnt(1, 1);
    r6600::ChannelBearing record;
    record.bearingOption = r6600::ChannelBearing::kOptionGeometry;
    instrument().SetChannelRecord(0, &record);
    SpecBuffer b(400);
    Fill(b, 0.0);
    auto g = Show<CGraphSpectrum>(b);
    const auto marks = g->BearingMarks();
    instrument().SetChannelRecord(0, nullptr);
    ASSERT_EQ(marks.size(), 5u);
    EXPECT_EQ(marks[1].label, L"SPEED");
    EXPECT_DOUBLE_EQ(marks[1].line, 100.0);
    EXPECT_FALSE(marks[1].showValue);
    EXPECT_TRUE(marks[0].showValue);
}

// "Bearing Faults" on a dB spectrum: the fault frequencies are drawn, and the axis keeps its
// absolute reference (title and 0 dB), as with the choice off.
TEST_F(SpectrumGraph, BearingFaultsDrawTheirMarksAndKeepTheDbReference) {
    instrument().InitCnt(1, 1);
    r6600::ChannelBearing record;
    record.bearingOption = r6600::ChannelBearing::kOptionGeometry;
    instrument().SetChannelRecord(0, &record);
    struct Seen {
        std::wstring title;
        double reference = 0;
        int markPixels = 0;
    };
    auto show = [this](uint8_t bearingFaults) {
        SpecBuffer b(400);
        Fill(b);
        b.Settings().axeY = 2;  // dB
        b.Settings().bearingFaults = bearingFaults;
        auto g = Show<CGraphSpectrum>(b);
        Seen seen;
        const Axe& y = g->AmplitudeArea().yAxis;
        seen.title = y.GetTitle();
        seen.reference = y.GetDbReference();
        const gfx::Image& frame = g->Buffer();
        const gfx::Rect p = g->AmplitudeArea().plotRect;
        for (int yy = std::max(p.top, 0); yy < std::min(p.bottom, frame.Height()); ++yy)
            for (int x = std::max(p.left, 0); x < std::min(p.right, frame.Width()); ++x)
                seen.markPixels += frame.GetPixel(x, yy) == plot::fault_freqs_colour() ? 1 : 0;
        return seen;
    };
    const Seen off = show(0);
    const Seen on = show(1);
    instrument().SetChannelRecord(0, nullptr);
    EXPECT_NE(off.title.find(L"dB ("), std::wstring::npos) << r6600::to_utf8(off.title);
    EXPECT_EQ(on.title, off.title);
    EXPECT_DOUBLE_EQ(on.reference, off.reference);
    EXPECT_LT(off.reference, 1e-3);  // the unit's own, not the peak's 2.5
    EXPECT_GT(on.markPixels, off.markPixels + 20);
}

// The mark labels are the only texts in the fault-frequency colour: the unit texts and the
// read-out drawn after them keep the graph's text colour, with the bearing marks on or off.
TEST_F(SpectrumGraph, UnitTextsAndReadoutKeepTheTextColourAfterTheMarks) {
    instrument().InitCnt(1, 1);
    r6600::ChannelBearing record;
    record.bearingOption = r6600::ChannelBearing::kOptionGeometry;
    instrument().SetChannelRecord(0, &record);
    for (uint8_t bearingFaults : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(int(bearingFaults));
        SpecBuffer b(400);
        Fill(b);
        b.Settings().bearingFaults = bearingFaults;
        auto g = Show<CGraphSpectrum>(b);
        ASSERT_FALSE(g->ReadoutText().empty());
        const gfx::Image& frame = g->Buffer();
        const SignalWindow2D& a = g->AmplitudeArea();
        const gfx::Rect p = a.plotRect;
        const int line = a.lineHeight;
        // The X unit at the bottom right, the Y unit at the top left, the read-out at the top
        // right: the boxes hold no mark (the marks stand at a few hundred hertz at most).
        const std::vector<gfx::Rect> boxes{{p.right - 30, p.bottom - line, p.right, p.bottom},
                                           {p.left + 1, p.top, p.left + 60, p.top + line},
                                           {p.right - 200, p.top, p.right, p.top + line}};
        for (const gfx::Rect& box : boxes) {
            int text = 0, marks = 0;
            for (int y = box.top; y < box.bottom; ++y)
                for (int x = box.left; x < box.right; ++x) {
                    const gfx::Colour c = frame.GetPixel(x, y);
                    text += c == plot::text_selected_colour() ? 1 : 0;
                    marks += c == plot::fault_freqs_colour() ? 1 : 0;
                }
            EXPECT_GT(text, 0) << box.left << "," << box.top;
            EXPECT_EQ(marks, 0) << box.left << "," << box.top;
        }
    }
    instrument().SetChannelRecord(0, nullptr);
}

TEST_F(SpectrumGraph, ConvertedCurveCacheConvertsOncePerReading) {
    SpecBuffer b(400);
    Fill(b);
    auto g = Show<CGraphSpectrum>(b);
    const int32_t before = g->AmplitudeCache().ConversionCount();
    GraphBufferLock lock(*g);
    g->Redraw();
    g->Redraw();
    EXPECT_EQ(g->AmplitudeCache().ConversionCount(), before);
    // Without a unit conversion the curve is the buffer's own array.
    EXPECT_EQ(g->AmplitudeCurve(), b.amplitude.data());
}

TEST_F(SpectrumGraph, OverlayColoursLabelsAndLegendRows) {
    EXPECT_EQ(CGraph::LimitLevelColour(0), gfx::Colour::FromColorRef(0x00B400));
    EXPECT_EQ(CGraph::LimitLevelColour(2), gfx::Colour::FromColorRef(0x0000FF));
    EXPECT_EQ(CGraph::LimitLevelColour(3), plot::cursor_colour());
    EXPECT_EQ(CGraph::FrequencyMarkLabel(0, L"own"), L"own");
    EXPECT_EQ(CGraph::FrequencyMarkLabel(6, L"own"), L"fRBPF");

    SpecBuffer b(400);
    Fill(b);
    auto g = Show<CGraphSpectrum>(b);
    g->AddLegendRow(L"L", L"1.5", L"mm/s", 0);
    EXPECT_EQ(g->StatisticsTable().CellCount(), 3u);
    g->AddLegendRow(L"R", L"2", L"mm/s", 0x2);
    ASSERT_EQ(g->StatisticsTable().CellCount(), 7u);
    const auto* last = dynamic_cast<const Tools::TableStrCell*>(g->StatisticsTable().Cell(6));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Colour(), plot_style().GraphColors[3]);
}

// A spectrum graph whose status message and reading the test sets.
class MaskGraph : public CGraphSpectrum {
  public:
    void SetStatus(const std::wstring& text) { statusMessage = text; }
    void NewReading() { maskChecked = false; }
    // The mask drawn on the amplitude plot into an image of the graph's size.
    void DrawTable(r6600::SignalGroup& group) {
        gfx::Image image(640, 400);
        gfx::DrawContext dc(image);
        dc.SelectFont(plot::axis_font());
        DrawValueTable2(dc, amplArea, &group);
    }
    gfx::Image DrawMask(r6600::SignalGroup& group) {
        gfx::Image image(640, 400);
        gfx::DrawContext dc(image);
        DrawBandMask(dc, amplArea, &group);
        return image;
    }
};

TEST_F(SpectrumGraph, FailedMaskExtendsTheStatusOncePerReading) {
    SpecBuffer b(4);
    b.SetComplete(true);
    r6600::SignalGroup group(L"A", std::make_shared<r6600::SignalCharacteristicsAmpl>());
    r6600::LimitBandMask& mask = b.AttachMask();
    mask.signals = &group;
    mask.binStep = 1.0;
    mask.binCount = 4;
    std::istringstream band("h\n0;0;2\n3;0;2\n");
    ASSERT_EQ(mask.Parse(band), r6600::NoError);
    group.WritableSamples(0) = {1.0, 5.0, 1.0, 1.0};  // line 1 above the band

    auto g = Show<MaskGraph>(b);
    mask.loaded = true;  // attaching reports the (missing) file and leaves it unloaded
    g->SetStatus(L"Low speed");
    const gfx::Image first = g->DrawMask(group);
    g->DrawMask(group);  // a redraw of the same reading
    EXPECT_EQ(g->StatusMessage(), L"Low speed & Borders crossed");
    // The outside line's needle is drawn in the alert colour.
    const int32_t x = g->AmplitudeArea().XPixelRounded(1);
    const gfx::Rect& p = g->AmplitudeArea().plotRect;
    int alert = 0;
    for (int32_t y = p.top; y <= p.bottom; ++y)
        for (int32_t dx = -1; dx <= 1; ++dx)
            alert += first.GetPixel(x + dx, y) == plot_style().GraphColors[3];
    EXPECT_GT(alert, 0);
    g->NewReading();
    g->SetStatus(L"");
    g->CheckBandMask();
    EXPECT_EQ(g->StatusMessage(), L"Borders crossed");

    group.WritableSamples(0) = {1.0, 1.0, 1.0, 1.0};  // inside: the message stays as it is
    g->NewReading();
    g->SetStatus(L"");
    g->CheckBandMask();
    EXPECT_EQ(g->StatusMessage(), L"");
}

TEST_F(SpectrumGraph, ValueTableShowsListedLinesAndInvalidBeyondTheCurve) {
    SpecBuffer b(400);
    Fill(b);
    r6600::SignalGroup group(L"A", std::make_shared<r6600::SignalCharacteristicsAmpl>());
    group.WritableSamples(0) = b.amplitude;
    auto g = Show<MaskGraph>(b);
    g->DrawTable(group);
    EXPECT_EQ(g->ValueTable().Rows(), 0);  // no listed index: no table

    b.Settings().tablePositions = {100, 400};
    g->DrawTable(group);
    ASSERT_EQ(g->ValueTable().Rows(), 3);
    EXPECT_EQ(g->ValueTable().Cell(1, 0), L"100");
    EXPECT_EQ(g->ValueTable().Cell(1, 1), L"2.5");
    EXPECT_EQ(g->ValueTable().Cell(2, 1), format_graph_value(INVALID_VALUE));
}

}  // namespace
