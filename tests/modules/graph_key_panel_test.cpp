// The graph key panel of the classic layout over a graph whose abilities the test switches
// and a record-preview strip that records its keys: the kinds and options offered, the F10
// caption, the side buttons and hint lines, and what each arrow does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphs/graph.h"
#include "graphs/graph_fixture.h"
#include "graphs/layer_wnd_rec_preview.h"
#include "graphs/trend_state.h"
#include "modules/graph_key_panel.h"
#include "widgets/btn_bar.h"
#include "widgets/dialog_support.h"

namespace {

// A graph answering its queries from switches and logging the actions that reach it.
class PanelGraph : public CGraph {
  public:
    // The graph keeps only the address of the buffer, so the buffer must outlive it.
    explicit PanelGraph(r6600::DataBuffer& b) { buffer = &b; }
    void DrawPlot(gfx::DrawContext&) override {}
    void LayoutPlot(int32_t, int32_t, int32_t, int32_t, int32_t) override {}

    // In and out, or left and right, answer from one switch, so a test turns an ability on as a
    // whole and not for a single direction.
    bool CanZoomInX() override { return zoomX; }
    bool CanZoomOutX() override { return zoomX; }
    bool CanZoomInY() override { return zoomY; }
    bool CanZoomOutY() override { return zoomY; }
    bool CanZoomInZ() override { return zoomZ; }
    bool CanZoomOutZ() override { return zoomZ; }
    bool CanMoveXLeft() override { return moveX; }
    bool CanMoveXRight() override { return moveX; }
    bool CanMoveCursorLeft() override { return cursor; }
    bool CanMoveCursorRight() override { return cursor; }
    bool CanIncreaseCursorStep() override { return step; }
    bool CanDecreaseCursorStep() override { return step; }
    bool CanShiftBandUp(int32_t ch) override { return Band(shift, ch); }
    bool CanShiftBandDown(int32_t ch) override { return Band(shift, ch); }
    bool CanLengthenBand(int32_t ch) override { return Band(length, ch); }
    bool CanShortenBand(int32_t ch) override { return Band(length, ch); }

    // Zooms are logged without a number because they take no repeat count; the moves below append
    // theirs, so comparing the log checks order and arguments together.
    void ZoomInX() override { log.push_back(L"ZoomInX"); }
    void ZoomOutX() override { log.push_back(L"ZoomOutX"); }
    void ZoomInY() override { log.push_back(L"ZoomInY"); }
    void ZoomOutY() override { log.push_back(L"ZoomOutY"); }
    void MoveXLeft(int32_t r) override { log.push_back(L"MoveXLeft " + std::to_wstring(r)); }
    void MoveXRight(int32_t r) override { log.push_back(L"MoveXRight " + std::to_wstring(r)); }
    void MoveCursorLeft(int32_t r) override { log.push_back(L"CursorLeft " + std::to_wstring(r)); }
    void MoveCursorRight(int32_t r) override {
        log.push_back(L"CursorRight " + std::to_wstring(r));
    }
    void ShiftBandUp(int32_t r, int32_t ch) override {
        log.push_back(L"ShiftUp " + std::to_wstring(r) + L" " + std::to_wstring(ch));
    }

    bool zoomX = false, zoomY = false, zoomZ = false, moveX = false, cursor = false, step = false;
    bool shift[2] = {false, false};
    bool length[2] = {false, false};
    std::vector<std::wstring> log;

  private:
    // Channels 0 and 1 ask for one band, and 2 asks for both but is true as soon as either can.
    // With {true, false}, channel 2 answers true although band two cannot move. Any other channel
    // would index past the array.
    static bool Band(const bool (&b)[2], int32_t ch) { return ch == 2 ? b[0] || b[1] : b[ch]; }
};

// A strip without a record that notes its keys and its selection.
class PanelStrip : public LayerWndRecPreview {
  public:
    void ScrollBack(int32_t r) override { log.push_back(L"Back " + std::to_wstring(r)); }
    void ScrollForward(int32_t r) override { log.push_back(L"Forward " + std::to_wstring(r)); }
    void OnPreviousChannel() override { log.push_back(L"Previous"); }
    void OnNextChannel() override { log.push_back(L"Next"); }
    // The parameter hides the member of the same name, hence the explicit this.
    void SetSelected(bool selected, bool) override { this->selected = selected; }
    bool selected = false;
    std::vector<std::wstring> log;
};

class GraphKeyPanelTest : public test::DialogTest {
  protected:
    // The trend state is global, so it is put back to defaults before the panel is reset; a trend
    // left on would make an extra kind available.
    void SetUp() override {
        test::DialogTest::SetUp();
        UseClassic();
        trend_state() = TrendState();
        panel.Reset();
    }
    void TearDown() override {
        trend_state() = TrendState();
        test::DialogTest::TearDown();
    }

    const KeyFace& Button(int i) { return screen_button_bar().Button(i); }
    std::wstring Hint(int line) { return hint_labels()[line == 1 ? 0 : 3].GetStoredText(); }

    // Declaration order matters: the graph takes the buffer's address and the context takes the
    // graph's, so each must be declared after what it points to.
    test::FakeBuffer buffer{1, 4};
    PanelGraph graph{buffer};
    PanelStrip strip;
    GraphKeyPanel panel;
    // No strip, and a last value of 1 for a single graph; with 2 there the selection kind becomes
    // available.
    GraphKeyPanel::Context one{&graph, nullptr, 0, 1};
};

TEST_F(GraphKeyPanelTest, AGraphThatSupportsNothingOffersNothing) {
    panel.SetSideButtons(one);
    EXPECT_EQ(panel.Kind(), GraphKeyPanel::kNothing);
    EXPECT_EQ(Button(0).ShownCaption(), L"");
    EXPECT_TRUE(Button(0).enabled);
    EXPECT_FALSE(Button(1).enabled) << "TAB";
    // 10 and 11 are the left and right buttons, 13 and 14 the up and down ones.
    for (int arrow : {10, 11, 13, 14})
        EXPECT_FALSE(Button(arrow).enabled) << arrow;
    EXPECT_EQ(Hint(1), L"");
    EXPECT_EQ(Hint(2), L"");
    // With no kind to move to, the search for the next one must still end and stay where it is.
    panel.NextKind(one);
    EXPECT_EQ(panel.Kind(), GraphKeyPanel::kNothing);
}

TEST_F(GraphKeyPanelTest, ZoomOnXAndYCyclesItsAxesAndZoomsTheChosenOne) {
    graph.zoomX = graph.zoomY = true;
    graph.cursor = true;
    panel.SetSideButtons(one);
    ASSERT_EQ(panel.Kind(), GraphKeyPanel::kZoom);
    EXPECT_EQ(panel.GetKindCaption(one), L"Zoom X/\nZoom Y");
    EXPECT_EQ(Button(0).ShownCaption(), L"Zoom X/\nZoom Y");
    EXPECT_FALSE(Button(1).enabled) << "zoom is the only kind";
    // The second hint names only the chosen option, while the button caption lists all of them;
    // the first hint tells what left and right do.
    EXPECT_EQ(Hint(2), L"Zoom X");
    EXPECT_EQ(Hint(1), L"Cursor");
    EXPECT_TRUE(panel.HasSeveralOptions(one));

    // Two steps from option 0 are enough to see the wrap: 0, then 1, then past the unavailable 2
    // back to 0.
    std::vector<int32_t> axes{panel.Option()};
    for (int i = 0; i < 2; ++i) {
        panel.NextOption(one);
        axes.push_back(panel.Option());
    }
    EXPECT_EQ(axes, (std::vector<int32_t>{0, 1, 0})) << "Z is skipped";

    // The loop ended on option 0, so UP zooms X; one more step selects Y for DOWN. The count of 3
    // still gives a single zoom, whereas the cursor moves pass theirs on and ignore the chosen
    // axis.
    panel.OnUp(3, one);
    panel.NextOption(one);
    panel.OnDown(3, one);
    panel.OnLeft(2, one);
    panel.OnRight(4, one);
    EXPECT_EQ(graph.log, (std::vector<std::wstring>{L"ZoomInX", L"ZoomOutY", L"CursorLeft 2",
                                                    L"CursorRight 4"}));
}

TEST_F(GraphKeyPanelTest, TabGoesThroughTheAvailableKindsOnly) {
    graph.zoomX = graph.moveX = graph.step = true;
    panel.SetSideButtons(one);
    EXPECT_TRUE(Button(1).enabled);
    std::vector<int32_t> kinds{panel.Kind()};
    // Three kinds are available, so the third step shows the return to the first.
    for (int i = 0; i < 3; ++i) {
        panel.NextKind(one);
        kinds.push_back(panel.Kind());
    }
    EXPECT_EQ(kinds, (std::vector<int32_t>{2, 3, 5, 2}));
    // Move on X: UP moves right by the step count.
    panel.NextKind(one);
    // The loop stopped at kind 2 and one further step led to 3, which sends UP and DOWN to the
    // graph's X movement with their counts unchanged.
    panel.OnUp(3, one);
    panel.OnDown(1, one);
    EXPECT_EQ(graph.log, (std::vector<std::wstring>{L"MoveXRight 3", L"MoveXLeft 1"}));
}

TEST_F(GraphKeyPanelTest, AFirstBandThatAloneCanShiftStaysOnBandOne) {
    // The graph now also answers yes for channel 2, as either band suffices there. The panel must
    // therefore not offer "both" on that answer alone, and the caption has to stay at Shift1.
    graph.shift[0] = true;
    panel.SetSideButtons(one);
    ASSERT_EQ(panel.Kind(), GraphKeyPanel::kBandShift);
    EXPECT_EQ(panel.GetKindCaption(one), L"Shift1");
    EXPECT_EQ(Hint(2), L"Shift1");
    panel.NextOption(one);
    EXPECT_EQ(panel.Option(), 0);
    EXPECT_FALSE(panel.HasSeveralOptions(one));
    panel.OnUp(2, one);
    // The count comes first, then the band index: 2 steps of band 0.
    EXPECT_EQ(graph.log, (std::vector<std::wstring>{L"ShiftUp 2 0"}));

    // Nothing refreshes the panel here: the caption and the options are worked out from the
    // graph's current answers at each call. Two steps then lead from option 0 over 1 to 2.
    graph.shift[1] = true;
    EXPECT_EQ(panel.GetKindCaption(one), L"Shift1/\nShift2/\nShift1,2");
    panel.NextOption(one);
    panel.NextOption(one);
    EXPECT_EQ(panel.Option(), 2) << "both bands";
}

TEST_F(GraphKeyPanelTest, TheStripTakesTheArrowsInKindEightAndTabGivesThemBack) {
    graph.zoomX = true;
    GraphKeyPanel::Context c{&graph, &strip, 0, 1};
    panel.SetSideButtons(c);
    ASSERT_EQ(panel.Kind(), GraphKeyPanel::kZoom);
    // Zoom is the only kind of this graph, so the next stop is the strip. The step itself must
    // select the strip, which is checked before the buttons are refreshed.
    panel.NextKind(c);
    ASSERT_EQ(panel.Kind(), GraphKeyPanel::kRecordPreview);
    EXPECT_TRUE(strip.selected);
    panel.SetSideButtons(c);
    EXPECT_EQ(Button(0).ShownCaption(), L"");
    EXPECT_FALSE(Button(4).enabled) << "no properties in kind 8";

    // UP and DOWN change the channel and drop the count, while LEFT and RIGHT scroll by it.
    panel.OnUp(1, c);
    panel.OnDown(1, c);
    panel.OnLeft(3, c);
    panel.OnRight(2, c);
    EXPECT_EQ(strip.log,
              (std::vector<std::wstring>{L"Previous", L"Next", L"Back 3", L"Forward 2"}));
    // The graph can still zoom, so an empty log proves that the strip took the arrows instead of
    // sharing them.
    EXPECT_TRUE(graph.log.empty());

    // Leaving the kind must also clear the strip's selection, or it would look active while the
    // graph has the arrows.
    panel.NextKind(c);
    EXPECT_EQ(panel.Kind(), GraphKeyPanel::kZoom) << "the first graph kind again";
    EXPECT_FALSE(strip.selected);
}

TEST_F(GraphKeyPanelTest, OneGraphNeverOffersSelectionAndKeepsMaxMinDisabled) {
    graph.zoomX = graph.step = true;
    GraphKeyPanel::Context c{&graph, &strip, 0, 1};
    EXPECT_FALSE(panel.IsKindAvailable(GraphKeyPanel::kSelect, c));
    // As many steps as there are kinds go round the whole cycle, whichever kinds are available;
    // the strip is supplied so that its kind is visited too.
    for (int i = 0; i < GraphKeyPanel::kKindCount; ++i) {
        panel.NextKind(c);
        EXPECT_NE(panel.Kind(), GraphKeyPanel::kSelect);
        panel.SetSideButtons(c);
        EXPECT_FALSE(Button(3).enabled) << "F2 in kind " << panel.Kind();
    }
    // Only the last value matters for this: the same graph offers selection once the context
    // speaks of two.
    GraphKeyPanel::Context two{&graph, nullptr, 0, 2};
    EXPECT_TRUE(panel.IsKindAvailable(GraphKeyPanel::kSelect, two));
}

TEST_F(GraphKeyPanelTest, AChoiceTheGraphLostIsRepairedAndTrendUpDownStayDisabled) {
    graph.step = true;
    panel.SetSideButtons(one);
    ASSERT_EQ(panel.Kind(), GraphKeyPanel::kStep);
    EXPECT_EQ(Hint(2), L"Delta X");

    // The graph can no longer step; a trend view is on with readings on both sides.
    graph.step = false;
    // The trend view is switched on in the global state and not in the graph, so it can be offered
    // although all of the graph's switches are off.
    TrendState& t = trend_state();
    t.trendMode = 1;
    t.trendStart = 10;
    t.trendEnd = 30;
    // 20 lies strictly between 10 and 30, so the disabled up and down buttons below cannot be
    // explained by the reading standing at an end.
    t.currentReadingTime = 20;
    // Refreshing the buttons is what repairs the choice: the step kind is no longer available, so
    // the panel moves to one that is.
    panel.SetSideButtons(one);
    EXPECT_EQ(panel.Kind(), GraphKeyPanel::kTrend);
    EXPECT_EQ(Button(0).ShownCaption(), L"Trend");
    EXPECT_FALSE(Button(14).enabled);
    EXPECT_FALSE(Button(13).enabled);
    EXPECT_EQ(Hint(2), L"");

    // Without a graph object only kind 0 is left.
    GraphKeyPanel::Context none{nullptr, nullptr, 0, 1};
    // The trend state is still on at this point, so this also shows that the trend kind needs a
    // graph.
    panel.SetSideButtons(none);
    EXPECT_EQ(panel.Kind(), GraphKeyPanel::kNothing);
}

}  // namespace
