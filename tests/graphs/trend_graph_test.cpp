// The trend graphs: the base's window and values at the reading time over a history store
// built from written records, the overall-value trend's percentages, read-outs, statistics
// and header, the factory's trend classes, and the ultrasound and phase-shift trends.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>

#include "graphs/graph_factory.h"
#include "graphs/graph_host.h"
#include "graphs/graph_static_phase_shift.h"
#include "graphs/graph_static_ultrasound.h"
#include "graphs/graph_static_wideband.h"
#include "params/ex_rows.h"
#include "platform/ui/window.h"
#include "system/current_module.h"
#include "texts/view_setting_texts.h"
#include "trend_graph_fixture.h"

namespace {

using test::kSecond;
using test::kT0;
using test::reading_times;
using test::ValueBuffer;

// Expected texts are built with the formatter the graphs use, so the tests check how a read-out is
// put together and don't depend on how a number is rounded.
std::wstring fvp(double v) {
    return format_value_precision(v);
}

class Trend : public test::TrendTest {
  protected:
    // n readings one second apart from kT0 with the values, as a history set.
    void Readings(ValueBuffer& b, const std::vector<double>& values, r6600::FILETIME current) {
        // Write calls the fill function just before it appends each record, so reading i carries
        // values[i] at kT0 + i seconds. The list must not be empty, because front() and back() of
        // the times give the history window.
        const auto times = reading_times(values.size());
        b.Write(project.path(), times, [&](size_t i) { b.value = values[i]; });
        History(times.front(), times.back(), current);
    }
};

// --- The trend base -------------------------------------------------------------------------

TEST_F(Trend, ZoomInStopsAtOneSecond) {
    ValueBuffer b(1);
    Readings(b, std::vector<double>(10, 1.0), kT0 + 4 * kSecond);
    auto g = Show<CGraphStaticWideband>(b);
    // 15000000 units of 100 ns are 1.5 s, so the window runs from 3 s to 4.5 s after kT0. It is a
    // little wider than the smallest window, which leaves one zoom step that has to be cut short.
    g->SetView(kT0 + 3 * kSecond, kT0 + 3 * kSecond + 15000000);
    g->Refresh();
    ASSERT_TRUE(g->IsViewValid());
    ASSERT_TRUE(g->CanZoomInX());
    ASSERT_TRUE(g->DoZoomInX());
    // Halving 1.5 s would give 0.75 s, so the width is held at 1 s. The new window, 3.5 s to 4.5
    // s, has the reading time of 4 s at its middle; the middle of the old window was 3.75 s.
    EXPECT_EQ(g->ViewEnd() - g->ViewStart(), kSecond);  // not 0.75 s
    EXPECT_EQ(g->ViewStart(), kT0 + 3 * kSecond + kSecond / 2);
    EXPECT_FALSE(g->CanZoomInX());
    EXPECT_TRUE(g->CanZoomOutX());
}

TEST_F(Trend, VisibleReadingsIncludeTheViewEndsAndOneBeyond) {
    ValueBuffer b(1);
    Readings(b, std::vector<double>(10, 1.0), kT0 + 4 * kSecond);
    auto g = Show<CGraphStaticWideband>(b);
    g->SetView(kT0 + 3 * kSecond, kT0 + 6 * kSecond);
    g->Refresh();
    // Readings 3, 4, 5 and 6 lie in the window, the ones exactly on its ends included. One more on
    // either side gives 2 and 7. The seconds below count from the first reading at kT0.
    EXPECT_EQ(g->FirstVisible(), 2);
    EXPECT_EQ(g->LastVisible(), 7);
    EXPECT_DOUBLE_EQ(g->ViewStartSeconds(), 3.0);
    EXPECT_DOUBLE_EQ(g->ViewEndSeconds(), 6.0);

    // One reading: the window is that reading, and the value view is drawn.
    ValueBuffer one(1, 2);
    // The second item gets its own id and project folder, which keeps its record apart from the
    // ten readings above. History then replaces the program-wide window with one of zero width, so
    // the view is not valid although reading 0 is still the visible one.
    test::TempDir other;
    one.Write(other.path(), {kT0}, [&](size_t) { one.value = 5.0; });
    History(kT0, kT0, kT0);
    auto single = Show<CGraphStaticWideband>(one);
    EXPECT_EQ(single->FirstVisible(), 0);
    EXPECT_EQ(single->LastVisible(), 0);
    EXPECT_FALSE(single->IsViewValid());
}

TEST_F(Trend, BetweenReadingsTheLaterOfTwoEqualNeighboursIsNearest) {
    ValueBuffer b(1);
    // The readings lie at 0 s and 2 s and the reading time at 1 s, so both are exactly 1 s away.
    // The tie goes to the later one: value 2.0, index 1.
    b.Write(project.path(), {kT0, kT0 + 2 * kSecond},
            [&](size_t i) { b.value = i == 0 ? 1.0 : 2.0; });
    History(kT0, kT0 + 2 * kSecond, kT0 + kSecond);
    auto g = Show<CGraphStaticWideband>(b);
    ASSERT_TRUE(g->IsViewValid());
    EXPECT_TRUE(r6600::is_invalid(g->AtReadingTime().exact));
    EXPECT_EQ(g->AtReadingTime().nearest, 2.0);
    EXPECT_EQ(g->IndexAtReadingTime(b.GetHistoryStore()), 1);
    // No reading lies on the time: the "Y" read-out has no value, the dotted line the nearer.
    EXPECT_EQ(g->ReadoutText(), L"Y=" + fvp(INVALID_VALUE));
    const gfx::Rect& r = g->Plot().plotRect;
    // A quarter of the width is enough, since a dotted pen leaves gaps along the row.
    EXPECT_GT(test::TrendTest::CountOnRow(*g, g->Plot().YPixelRounded(2.0), r.left, r.right,
                                          test::kCursorDotted),
              r.Width() / 4);
    // The count over the whole plot equals the count on the row of 2.0, so no other row has a
    // dotted pixel; a second line at 1.0 would show up here.
    EXPECT_EQ(CountIn(*g, r, test::kCursorDotted),
              CountOnRow(*g, g->Plot().YPixelRounded(2.0), r.left, r.right, test::kCursorDotted));

    // On the reading itself the read-out shows it.
    trend_state().currentReadingTime = kT0;
    // ShowReadingAt is given no time, so the new one has to be in the trend state before the call.
    g->ShowReadingAt(true);
    EXPECT_EQ(g->ReadoutText(), L"Y=" + fvp(1.0));
}

// A window that shows graphs as the page does and answers what they ask of it.
class HostWindow : public ui::Window, public GraphHost {
  public:
    // The answer comes from a plain field, which lets a test set it before a graph is attached.
    bool KeepsHistory() const override { return keeps; }
    bool keeps = false;
};

TEST_F(Trend, HistoryIsOfferedBelowAHostThatKeepsOne) {
    for (const bool keeps : {false, true}) {
        // Locals are destroyed in reverse order, so the graph goes first, then its buffer, then
        // the host window it is attached to. Keep the declarations in this order.
        HostWindow host;
        host.keeps = keeps;
        ASSERT_TRUE(
            host.Create(L"Host", L"", ui::WS_CHILD | ui::WS_VISIBLE, {0, 0, 600, 300}, &top, 1));
        ValueBuffer b(1);
        CGraphStaticWideband g;
        ASSERT_TRUE(g.Attach(&host, &b));
        EXPECT_EQ(g.GetHost(), &host);
        EXPECT_EQ(g.IsHistoryAllowed(), keeps) << keeps;
    }
    // A graph in a window that is no host (a module's own window) has none.
    ValueBuffer b(1);
    // The same kind of graph directly on the top window: with no host to ask, history is refused
    // just as it is under a host that answers false.
    CGraphStaticWideband g;
    ASSERT_TRUE(g.Attach(&top, &b));
    EXPECT_EQ(g.GetHost(), nullptr);
    EXPECT_FALSE(g.IsHistoryAllowed());
}

TEST_F(Trend, IndexModeShowsTheNewestReadingAndOffersNoWindowKeys) {
    ValueBuffer b(1);
    b.Settings().apsView = 1;
    // AppendLive writes no data file, so the store for the trend rows has to exist before the
    // first reading is appended.
    b.CreateTrendStore(100, 200, false);
    for (int i = 0; i < 3; ++i) {
        b.value = 1.0 + i;
        b.AppendLive(kT0 + i * kSecond);
    }
    test::BufferSource source;
    source.buffers = {&b};
    // The page does allow history here. The refused zoom, move and cursor keys below therefore
    // come from the index mode and not from a host without history.
    source.keepsHistory = true;
    CGraphWnd page(&top, nullptr, &source, gfx::Rect(0, 0, 600, 300));
    page.LoadActualSet(b.GetItemId(), false);
    ASSERT_EQ(page.PageList().size(), 1u);
    auto* g = dynamic_cast<CGraphStaticWideband*>(page.PageList()[0]);
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->IsTimeMode());
    EXPECT_TRUE(g->IsHistoryAllowed());
    ASSERT_TRUE(g->IsViewValid());
    // No History call sets a reading time in this test; the value is that of the last row
    // appended, 1.0 + 2 = 3.0.
    EXPECT_EQ(g->AtReadingTime().exact, 3.0);
    EXPECT_EQ(g->ReadoutText(), L"Y=" + fvp(3.0));
    // All three rows, 0 to 2, are in view.
    EXPECT_EQ(g->FirstVisible(), 0);
    EXPECT_EQ(g->LastVisible(), 2);
    EXPECT_FALSE(g->CanZoomInX());
    EXPECT_FALSE(g->CanZoomOutX());
    EXPECT_FALSE(g->CanMoveXLeft());
    EXPECT_FALSE(g->CanMoveXRight());
    EXPECT_FALSE(g->CanMoveCursorLeft());
    EXPECT_FALSE(g->CanMoveCursorRight());
}

// --- The overall-value trend ------------------------------------------------------------------

TEST_F(Trend, PercentagesOfLimitAndReference) {
    struct Case {
        bool limit;
        bool reference;
        int32_t module;
        const wchar_t* text;
    };
    // With a value of 110, the limit of 100 gives (110 - 100) / 100 = +10% and the reference of 50
    // gives (110 - 50) / 50 = +120%. A limit without a reference is named in the route module but
    // not in module 0; with a reference, module 0 names both.
    for (const Case c : {Case{true, true, 0, L" [L+10%, R+120%]"}, Case{false, true, 0, L" [R+120%]"},
                         Case{true, false, 0, L""}, Case{true, false, kModuleRoute, L" [L+10%]"}}) {
        ValueBuffer b(1);
        b.value = 110.0;
        b.SetComplete(true);
        if (c.limit)
            b.SetLimitRecord({r6600::LimitRecord::kValid | r6600::LimitRecord::kEnabled, 100.0, 0});
        if (c.reference)
            b.SetReference(50.0);
        // The module is program-wide state and has to be set before the graph is built and
        // refreshed. The loop uses EXPECT, which carries on after a failure, so the reset to 0
        // after it is still reached.
        CurrentModuleId = c.module;
        auto g = Show<CGraphStaticWideband>(b);
        EXPECT_EQ(g->LimitPercentText(), c.text);
        // The percentages are a text of their own, with a leading space, and are not part of the
        // value text.
        EXPECT_EQ(g->ValueText(), fvp(110.0) + L" " + g->YUnitText());
    }
    CurrentModuleId = 0;
}

// An overall-value graph with the alarm limits the test gives.
class LimitedWideband : public CGraphStaticWideband {
  public:
    Json::Value setup;
    Json::Value alarms;
    // The base class configures first and the test's limits are applied after it, so they are the
    // ones that stand.
    void ConfigureFromMeasurement() override {
        CGraphStaticWideband::ConfigureFromMeasurement();
        UseLimits(setup, alarms);
    }
};

// A limit's colour text is in blue-green-red order: "#0000FF" is red, "#FF0000" blue. The
// value's band is drawn in the colour of its alarm level, the one reading of the alarm.
TEST_F(Trend, AlarmLevelsAreDrawnInTheirBlueGreenRedColours) {
    Json::Value alarms(Json::arrayValue);
    alarms.append(r6600::make_alarm(1, 1, "#009900", "Ok"));
    alarms.append(r6600::make_alarm(2, 2, "#0000FF", "Red"));
    alarms.append(r6600::make_alarm(3, 3, "#FF0000", "Blue"));
    Json::Value entry(Json::objectValue);
    entry["type"] = "user";
    // Two limit values make three bands, matched in order by the three alarm ids: 5.0 lies between
    // 2.8 and 7.1 and takes alarm 2, while 10.0 lies above 7.1 and takes alarm 3.
    entry["lim_vals"].append(2.8);
    entry["lim_vals"].append(7.1);
    for (int id : {1, 2, 3})
        entry["alarm_ids"].append(id);
    struct Case {
        double value;
        gfx::Colour drawn;
        gfx::Colour absent;
    };
    const gfx::Colour red{255, 0, 0}, blue{0, 0, 255};
    for (const Case& c : {Case{5.0, red, blue}, Case{10.0, blue, red}}) {
        ValueBuffer b(1);
        b.value = c.value;
        b.SetComplete(true);
        // Show creates and attaches a graph in one go and leaves no moment to fill in setup and
        // alarms, so its steps are done by hand here.
        auto g = std::make_unique<LimitedWideband>();
        g->setup["limits"]["0"] = entry;
        g->alarms = alarms;
        g->Attach(&top, &b);
        g->ShowAt({0, 0, 600, 300}, 0);
        g->Refresh();
        const widgets::AlarmLevel* level = g->LevelOf(g->LimitState());
        ASSERT_NE(level, nullptr) << c.value;
        EXPECT_EQ(level->colour, c.drawn) << c.value;
        const gfx::Rect all{0, 0, 600, 300};
        EXPECT_GT(CountIn(*g, all, c.drawn), 20) << c.value;
        // If the colour text were read in red-green-blue order, the two cases would swap colours.
        // Demanding that the other colour is absent from the whole graph catches that.
        EXPECT_EQ(CountIn(*g, all, c.absent), 0) << c.value;
    }

    // The default alarms: Ok green, Warning yellow, Alert orange, Danger red.
    const Json::Value defaults = r6600::make_default_alarms();
    widgets::AlarmLevelTable table;
    const std::pair<unsigned, gfx::Colour> colours[] = {
        {1, {0, 153, 0}}, {2, {255, 240, 0}}, {3, {255, 153, 0}}, {4, {255, 0, 0}}};
    for (const auto& [id, colour] : colours)
        EXPECT_EQ(widgets::alarm_level_lookup(table, id, defaults).colour, colour) << id;
}

TEST_F(Trend, OverloadedReadingShowsOnlyTheUnit) {
    ValueBuffer b(1);
    b.value = 110.0;
    b.SetReference(50.0);
    b.SetComplete(true);
    // This status marks the reading as overloaded. The number becomes a dash, and the percentage
    // text stays empty although the reference of 50 would otherwise give R+120%.
    b.Header().SetStatus(0x1);
    auto g = Show<CGraphStaticWideband>(b);
    // An empty unit would let the comparison below pass on a bare dash.
    ASSERT_FALSE(g->YUnitText().empty());
    EXPECT_EQ(g->ValueText(), L"- " + g->YUnitText());
    EXPECT_EQ(g->LimitPercentText(), L"");
}

TEST_F(Trend, StatisticsTableOverAllReadings) {
    struct Case {
        std::vector<double> values;
        std::vector<std::wstring> column1;
        std::vector<std::wstring> column2;
    };
    const std::wstring none = fvp(INVALID_VALUE);
    const Case cases[] = {
        {{1.0, 2.0, 3.0},
         {L"3", fvp(2.0), fvp(2.0 / 3.0), fvp(3.0), fvp(1.0), fvp(2.0)},
         {fvp(150.0) + L"%", fvp(50.0) + L"%", fvp(100.0) + L"%"}},
        // A mean of 0 has no shares.
        {{-1.0, 1.0}, {L"2", fvp(0.0), fvp(1.0), fvp(1.0), fvp(-1.0), fvp(2.0)}, {none, none, none}},
    };
    for (const Case& c : cases) {
        // Both cases use item id 1 and Write appends to the item's data file, so each case needs a
        // fresh folder to keep the readings of the one before out of its count.
        test::TempDir dir;
        ValueBuffer b(1);
        b.Settings().statisticsTable = 1;
        const auto times = reading_times(c.values.size());
        b.Write(dir.path(), times, [&](size_t i) { b.value = c.values[i]; });
        History(times.front(), times.back(), times.back());
        auto g = Show<CGraphStaticWideband>(b, {0, 0, 600, 400});
        const DrawableTextGrid& s = g->Statistics();
        ASSERT_EQ(s.Rows(), 6);
        const wchar_t* labels[] = {L"n", L"EX", L"\u03C3", L"Xmax", L"Xmin", L"Xmax-Xmin"};
        for (int row = 0; row < 6; ++row) {
            EXPECT_EQ(s.Cell(row, 0), labels[row]);
            EXPECT_EQ(s.Cell(row, 1), c.column1[size_t(row)]) << row;
        }
        // The last three rows also carry their share of the mean. For 1, 2, 3 the mean is 2, so
        // the maximum is 3 / 2 = 150%, the minimum 1 / 2 = 50% and their difference 2 / 2 = 100%.
        // With -1 and 1 the mean is 0, and the cells hold the text of an invalid value without a
        // percent sign.
        for (int row = 3; row < 6; ++row)
            EXPECT_EQ(s.Cell(row, 2), c.column2[size_t(row - 3)]) << row;
        EXPECT_FALSE(s.DrawnRect().IsEmpty());
    }
}

TEST_F(Trend, StatisticsTableInAOneLinePlotIsNotDrawn) {
    ValueBuffer b(1);
    b.Settings().statisticsTable = 1;
    Readings(b, {1.0, 2.0, 3.0}, kT0);
    auto g = Show<CGraphStaticWideband>(b, {0, 0, 600, 90});
    // A valid view rules out a missing trend as the reason for the empty rectangle: the table has
    // its six rows but finds no room at a height of 90.
    ASSERT_TRUE(g->IsViewValid());
    EXPECT_EQ(g->Statistics().Rows(), 6);
    EXPECT_TRUE(g->Statistics().DrawnRect().IsEmpty());
}

TEST_F(Trend, FactoryMakesTheTrendClasses) {
    for (int32_t code : {1, 6, 12, 15, 17, 20, 21, 26, 50, 51}) {
        const std::unique_ptr<CGraph> g = CreateGraph(code, 0, false);
        EXPECT_NE(dynamic_cast<CGraphStaticWideband*>(g.get()), nullptr) << code;
    }
    // The temporary unique_ptr lives until the end of the full expression, so the cast works on a
    // live graph. 24 and 27 are also the type numbers given to the phase-shift and ultrasound
    // buffers in the tests below.
    EXPECT_NE(dynamic_cast<CGraphStaticPhaseShift*>(CreateGraph(24, 0, false).get()), nullptr);
    EXPECT_NE(dynamic_cast<CGraphStaticUltrasound*>(CreateGraph(27, 0, false).get()), nullptr);
}

// --- Ultrasound and phase shift -----------------------------------------------------------------

TEST_F(Trend, UltrasoundHeaderRoundsTheSecondValueByItsSize) {
    // Below 9.95 the second value has one decimal, so 9.94 reads 9.9. From 9.95 on, one decimal
    // would round up to 10.0, and the value is shown without decimals as 10. std::pair deduces its
    // members by value, so the two literals of different length both become pointers and the list
    // has a single element type.
    for (const auto& [second, text] :
         {std::pair{9.94, L"Level: 42 dB, Shock Factor: 9.9"},
          std::pair{9.95, L"Level: 42 dB, Shock Factor: 10"}}) {
        test::UltrasoundBuffer b(27);
        b.level = 42.0;
        b.crest = second;
        b.SetComplete(true);
        auto g = Show<CGraphStaticUltrasound>(b);
        EXPECT_EQ(g->ValueText(), text);
    }
}

TEST_F(Trend, UltrasoundReferenceGivesTheLegendRowAndTheLine) {
    for (bool withReference : {true, false}) {
        test::TempDir dir;
        test::UltrasoundBuffer b(27);
        if (withReference)
            b.SetReference(45.0);
        const auto times = reading_times(3);
        b.Write(dir.path(), times, [&](size_t i) {
            // The levels are 40, 45 and 50, so the curve passes through the reference of 45 at the
            // second reading.
            b.level = 40.0 + 5.0 * double(i);
            b.crest = 3.0;
        });
        History(times.front(), times.back(), times.back());
        auto g = Show<CGraphStaticUltrasound>(b);
        ASSERT_TRUE(g->IsViewValid());
        EXPECT_EQ(g->StatisticsTable().IsEmpty(), !withReference);
        const gfx::Rect& r = g->LevelArea().plotRect;
        const int line =
            CountOnRow(*g, g->LevelArea().YPixelRounded(45.0), r.left, r.right, test::kReferenceLine);
        // The curve may cover part of the reference line where it crosses, so more than half of
        // the row is enough. Without a reference the whole plot is searched, which would also find
        // a line drawn at a wrong height.
        if (withReference)
            EXPECT_GT(line, r.Width() / 2);
        else
            EXPECT_EQ(CountIn(*g, r, test::kReferenceLine), 0);
    }
}

class ShiftGraph : public CGraphStaticPhaseShift {
  public:
    // Gives the test access to the cursor flag of the base class. It is set before the graph is
    // attached and drawn, so the first drawing already follows it.
    void SetCursorShown(bool on) { cursorShown = on; }
};

TEST_F(Trend, ComplexPlaneWithoutReadoutStillDrawsItsMarkers) {
    test::PhaseShiftBuffer b(24);
    b.Settings().apsView = 1;
    const auto times = reading_times(3);
    b.Write(project.path(), times, [&](size_t i) {
        // The ratios are 1.0, 1.5 and 2.0 and the shifts 0, 30 and 60 degrees. The reading time is
        // that of the last record, hence +60.0 and 2.0 in the read-out below.
        b.ratio = 1.0 + 0.5 * double(i);
        b.shift = 30.0 * double(i);
        b.coherence = 0.9;
    });
    History(times.front(), times.back(), times.back());
    for (bool readout : {false, true}) {
        auto g = std::make_unique<ShiftGraph>();
        g->SetCursorShown(readout);
        g->Attach(&top, &b);
        g->ShowAt({0, 0, 600, 400}, 0);
        g->ShowReadingAt(true);
        ASSERT_TRUE(g->IsComplexPlane());
        ASSERT_TRUE(g->IsViewValid());
        // Checked in both passes: hiding the read-out must not take the markers away with it.
        EXPECT_GT(CountIn(*g, g->ComplexArea().plotRect, test::kCurve), 0);
        if (readout) {
            const std::wstring& r = g->ReadoutText();
            EXPECT_EQ(r.rfind(L"Re=", 0), 0u) << r;
            EXPECT_NE(r.find(L";\u03A6B-\u03A6A=+60.0;B/A=" + fvp(2.0) + L";Coh=0.9"),
                      std::wstring::npos)
                << r;
        } else {
            EXPECT_TRUE(g->ReadoutText().empty());
        }
    }
}

// A partner graph with a complete reading adds the vector sum of the two current values as
// a line in the legend colour; without one, or while the partner's reading is incomplete,
// the value view draws no such line.
TEST_F(Trend, APartnerWithACompleteReadingAddsTheVectorSumLine) {
    ValueBuffer a(1);
    a.value = 3.0;
    a.SetComplete(true);
    ValueBuffer b(1, 2);
    b.value = 4.0;
    b.SetComplete(true);
    auto ga = Show<CGraphStaticWideband>(a);
    auto gb = Show<CGraphStaticWideband>(b);
    // Pixels near the legend colour (the text is anti-aliased): only that line has it.
    const auto legend_ink = [&] {
        // The graph is redrawn before counting, so each call sees the links and the completeness
        // of the partner as they are at that moment.
        ga->Refresh();
        const gfx::Image* image = ga->MemDC().Target();
        int n = 0;
        for (int y = 0; y < image->Height(); ++y)
            for (int x = 0; x < image->Width(); ++x) {
                const gfx::Colour c = image->GetPixel(x, y);
                // The range takes in the magenta that the fixture gives to kReferenceLine. No
                // reference is set on either buffer, so a reference line can't add to the count.
                n += c.r > 120 && c.b > 120 && c.g < 60;
            }
        return n;
    };
    const int alone = legend_ink();
    EXPECT_EQ(alone, 0);
    ga->SetPartner(gb.get());
    EXPECT_EQ(ga->Partner(), gb.get());
    const int withSum = legend_ink();
    EXPECT_GT(withSum, 20);
    // The partner stays linked and just its reading turns incomplete. Refreshing the first graph
    // alone has to be enough to remove the line.
    b.SetComplete(false);
    EXPECT_EQ(legend_ink(), alone);
    // The reading is made complete again before the link is cleared; otherwise the line would be
    // missing for the earlier reason and the last check would prove nothing about ClearLinks.
    b.SetComplete(true);
    ga->ClearLinks();
    EXPECT_EQ(ga->Partner(), nullptr);
    EXPECT_EQ(legend_ink(), alone);
}

}  // namespace
