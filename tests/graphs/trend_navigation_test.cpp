// The graph page's reading time over a history set of overall values written to data files:
// held-key steps, the newest reading, trend clicks, the status field, deleting the newest
// reading and the trend stores of a new measurement.

#include <gtest/gtest.h>

#include "graphs/graph_static_wideband.h"
#include "system/runup_global_settings.h"
#include "texts/datetime_texts.h"
#include "trend_graph_fixture.h"

namespace {

using test::kSecond;
using test::kT0;
using test::reading_times;
using test::ValueBuffer;

constexpr int32_t kItem = 1;
constexpr int32_t kPageWidth = 500;

// Each test writes its readings through Open, or builds its own buffers and page, then drives the
// page through the shared trend state and checks that state, the graph's redraw count or the
// status text. source keeps plain pointers to the buffers, which stay owned by the fixture or by
// the test body.
class Navigation : public test::TrendTest {
  protected:
    void SetUp() override {
        TrendTest::SetUp();
        const gfx::FontPtr& f = drawing_style().Fonts[style::FontNormal];
        ASSERT_TRUE(bar.Create(&top, f, f, 2, 0, 560, 800));
        source.projectPath = test::wide(project.path());
    }
    void TearDown() override {
        // The page was built on top, bar and source, so it goes before the base fixture takes down
        // its own part.
        page.reset();
        TrendTest::TearDown();
    }

    // n readings `step` apart in the buffer, shown as a history set on a page.
    void Open(size_t n, r6600::FILETIME step = kSecond) {
        times = reading_times(n, step);
        buffer = std::make_unique<ValueBuffer>(1, kItem);
        // Reading i carries the value i, so a value also tells its place in the history.
        buffer->Write(project.path(), times, [&](size_t i) { buffer->value = double(i); });
        source.buffers = {buffer.get()};
        page = std::make_unique<CGraphWnd>(&top, &bar, &source,
                                           gfx::Rect(0, 0, kPageWidth, 300));
        page->LoadHistorySet(kItem, false);
        ASSERT_EQ(page->PageList().size(), 1u);
        // The cast gives null for a page of another type, which the next check catches.
        graph = dynamic_cast<CGraphStaticWideband*>(page->PageList()[0]);
        ASSERT_NE(graph, nullptr);
    }
    void MoveTo(r6600::FILETIME t) {
        // Writing the time first and then asking the page to show it puts the page at a chosen
        // reading without going through a step or a click.
        trend_state().currentReadingTime = t;
        page->ShowReadingAtSelectedTime(true);
    }
    std::wstring Status() const { return bar.Field(1)->right; }

    CMyStatusBar bar;
    test::BufferSource source;
    std::vector<r6600::FILETIME> times;
    std::unique_ptr<ValueBuffer> buffer;
    // Declared after bar, source and buffer, so it is also destroyed before them.
    std::unique_ptr<CGraphWnd> page;
    // Points into the page's list and is not owned here. It is set only by Open; tests that build
    // their own page leave it null.
    CGraphStaticWideband* graph = nullptr;
};

// The plot's width in pixels on the page, measured on a graph of the same width.
int32_t plot_width(ui::Window& parent) {
    ValueBuffer b(1, 99);
    CGraphStaticWideband g;
    g.Attach(&parent, &b);
    // The rectangle must match the one Open gives the page, or the measured width would not be
    // that of the page's plot.
    g.ShowAt(gfx::Rect(0, 0, kPageWidth, 300), 0);
    return g.Plot().plotRect.Width();
}

TEST_F(Navigation, HeldKeyStepsATenthOfItsLevelPlusOneReadings) {
    // Readings one pixel apart: as many seconds in the range as the plot has pixels.
    const int32_t pixels = plot_width(top);
    // The cases reach from reading 17 to reading 23, so this width leaves room on both sides and
    // no step is cut off at an edge.
    ASSERT_GT(pixels, 40);
    // One reading more than pixels gives exactly that many one-second gaps, so one pixel stands
    // for one reading.
    Open(size_t(pixels) + 1);
    struct Case {
        int32_t level;
        size_t forward;
        size_t back;
    };
    // The level is divided by ten without remainder and one is added: levels 0 and 9 step 1
    // reading, from 20 to 21 or 19; 10 and 19 step 2; 20 and 29 step 3, to 23 or 17.
    for (const Case c : {Case{0, 21, 19}, Case{9, 21, 19}, Case{10, 22, 18}, Case{19, 22, 18},
                         Case{20, 23, 17}, Case{29, 23, 17}}) {
        // Going back to reading 20 before each step keeps the cases from adding up.
        MoveTo(times[20]);
        page->TrendForward(c.level);
        EXPECT_EQ(trend_state().currentReadingTime, times[c.forward]) << c.level;
        MoveTo(times[20]);
        page->TrendBack(c.level);
        EXPECT_EQ(trend_state().currentReadingTime, times[c.back]) << c.level;
    }
}

TEST_F(Navigation, WithoutASelectedGraphStepsUseTheHistoryAndTheRangeEdges) {
    // An empty range has no accelerated step.
    EXPECT_EQ(trend_step_span(16), 0);
    times = reading_times(4);
    ValueBuffer b(1, kItem);
    b.Write(project.path(), times, [&](size_t i) { b.value = double(i); });
    source.buffers = {&b};
    page = std::make_unique<CGraphWnd>(&top, &bar, &source, gfx::Rect(0, 0, kPageWidth, 300));
    // A creator that returns null leaves the page with a loaded history but no graph, so the steps
    // below cannot take their readings from one.
    page->SetGraphCreator([](int32_t, int32_t, bool) { return std::unique_ptr<CGraph>(); });
    page->LoadHistorySet(kItem, false);
    ASSERT_EQ(page->GraphCount(), 0u);
    // Four readings one second apart span 3 s, so level 16 moves by 1/1600 of the range, 1.875 ms;
    // level 34 by 1/800, 3.75 ms; level 55 by 1/25, 120 ms.
    EXPECT_EQ(trend_step_span(16), int64_t(3 * kSecond / 1600));
    EXPECT_EQ(trend_step_span(34), int64_t(3 * kSecond / 800));
    EXPECT_EQ(trend_step_span(55), int64_t(3 * kSecond / 25));

    TrendState& t = trend_state();
    t.currentReadingTime = times[1];
    page->TrendForward(0);
    EXPECT_EQ(t.currentReadingTime, times[2]);
    page->TrendBack(0);
    EXPECT_EQ(t.currentReadingTime, times[1]);
    // From one second past the newest reading, a forward step lands on the newest reading; the
    // mirrored case below lands on the oldest.
    t.currentReadingTime = times[3] + kSecond;
    page->TrendForward(0);
    EXPECT_EQ(t.currentReadingTime, times[3]);
    t.currentReadingTime = times[0] - kSecond;
    page->TrendBack(0);
    EXPECT_EQ(t.currentReadingTime, times[0]);
}

TEST_F(Navigation, ForwardOnTheNewestReadingChangesAndRedrawsNothing) {
    Open(5);
    ASSERT_EQ(trend_state().currentReadingTime, times[4]);
    // The count shows a needless repaint that the unchanged time alone would hide.
    const int32_t redraws = graph->RedrawCount();
    page->TrendForward(0);
    page->TrendForward(30);
    EXPECT_EQ(trend_state().currentReadingTime, times[4]);
    EXPECT_EQ(graph->RedrawCount(), redraws);
}

TEST_F(Navigation, TrendClickOnTheCurrentTimeDoesNothing) {
    Open(5);
    TrendState& t = trend_state();
    const int32_t redraws = graph->RedrawCount();
    // A click is played by storing the clicked time and then notifying the page, in that order.
    t.trendSelectedTime = t.currentReadingTime;
    page->OnTrendTimeSelected();
    EXPECT_EQ(graph->RedrawCount(), redraws);
    t.trendSelectedTime = times[1];
    page->OnTrendTimeSelected();
    EXPECT_EQ(t.currentReadingTime, times[1]);
    EXPECT_GT(graph->RedrawCount(), redraws);
}

TEST_F(Navigation, StatusCountsTheExactRecord) {
    Open(17);
    trend_state().trendSelectedTime = times[2];
    page->OnTrendTimeSelected();
    // The record number counts from one, so times[2] is the third of 17.
    EXPECT_EQ(Status(), format_filetime(times[2]) + L" (3/17)");
    // Half a second after a record no reading matches exactly, so the status shows the time
    // without a count.
    MoveTo(times[2] + kSecond / 2);
    EXPECT_EQ(Status(), format_filetime(times[2] + kSecond / 2));
    trend_state().relativeTime = true;
    MoveTo(times[3]);
    // Relative time is measured from the first reading: times[3] lies 3 s after it and is record
    // 4.
    EXPECT_EQ(Status(), format_duration_units_ms(3 * int64_t(kSecond)) + L" (4/17)");
}

TEST_F(Navigation, ClearLastDataDeletesTheNewestReading) {
    Open(3);
    ASSERT_EQ(trend_state().currentReadingTime, times[2]);
    page->ClearLastData();
    TrendState& t = trend_state();
    EXPECT_EQ(t.currentReadingTime, times[1]);
    // The ends of the range and of the view move back with the current time, so neither reaches
    // past the remaining readings.
    EXPECT_EQ(t.trendEnd, times[1]);
    EXPECT_EQ(t.viewEnd, times[1]);
    EXPECT_EQ(buffer->GetRecordCount(), 2);
    ASSERT_NE(buffer->GetHistoryStore(), nullptr);
    EXPECT_EQ(buffer->GetHistoryStore()->GetEntryCount(), 2u);
    EXPECT_EQ(Status(), format_filetime(times[1]) + L" (2/2)");

    // The file is closed and read by a second buffer to prove that the deletion reached the disk
    // and not only the store in memory.
    buffer->CommitAndClose();
    ValueBuffer reopened(1, kItem);
    ASSERT_TRUE(reopened.OpenDataFile(test::wide(project.path() / "data"), test::wide(project.path())));
    EXPECT_EQ(reopened.GetRecordCount(), 2);
}

TEST_F(Navigation, ClearingTheOnlyReadingEmptiesTheRange) {
    Open(1);
    ASSERT_FALSE(Status().empty());
    page->ClearLastData();
    const TrendState& t = trend_state();
    // A start later than the end marks an empty range.
    EXPECT_GT(t.trendStart, t.trendEnd);
    EXPECT_EQ(t.currentReadingTime, 0u);
    EXPECT_EQ(buffer->GetRecordCount(), 0);
    EXPECT_TRUE(Status().empty());
}

TEST_F(Navigation, StartTrendsSizesEveryStoreAndTheHistoryWindow) {
    ValueBuffer a(1, 1);
    ValueBuffer b(1, 2);
    source.buffers = {&a, &b};
    page = std::make_unique<CGraphWnd>(&top, &bar, &source, gfx::Rect(0, 0, kPageWidth, 300));
    page->LoadActualSet(1, false);
    ASSERT_EQ(page->PageList().size(), 2u);
    // The setting is shared by the program, so it is put back right after the start, before a
    // failing check could leave the test.
    const int32_t minutes = runup_global_settings().online_trend_minutes;
    runup_global_settings().online_trend_minutes = 5;
    page->StartTrends();
    runup_global_settings().online_trend_minutes = minutes;
    // Times count in units of 100 ns, so a minute is 600000000 and five are 3000000000. That fits
    // an unsigned 32-bit number but not a signed one, hence the u suffixes.
    EXPECT_EQ(CGraph::SharedHistoryWindow().length, 5u * 600000000u);
    for (ValueBuffer* v : {&a, &b}) {
        ASSERT_NE(v->GetTrendStore(), nullptr);
        EXPECT_EQ(v->GetTrendStore()->GetKeep(), 10000u);
        EXPECT_EQ(v->GetTrendStore()->GetCapacity(), 25000u);
    }
    // The next start makes every store anew, whatever it held and however it was sized.
    a.GetTrendStore()->Append(r6600::DataRecordHeader());
    // Sizes far from 10000 and 25000 show that the second start replaces a store already there.
    b.CreateTrendStore(5, 10, false);
    page->StartTrends();
    ASSERT_NE(a.GetTrendStore(), nullptr);
    EXPECT_EQ(a.GetTrendStore()->GetEntryCount(), 0u);
    ASSERT_NE(b.GetTrendStore(), nullptr);
    EXPECT_EQ(b.GetTrendStore()->GetKeep(), 10000u);
    EXPECT_EQ(b.GetTrendStore()->GetCapacity(), 25000u);
}

}  // namespace
