// The graph page: layout by height class, status texts, polling under the buffer lock, the
// single-graph view and the key modes of both layouts.

#include "graphs/graph_page.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "graph_fixture.h"
#include "graphs/graph_page_source.h"
#include "texts/analyzer_texts.h"
#include "widgets/btn_bar.h"
#include "widgets/status_bar.h"

namespace {

using test::FakeBuffer;
using test::TestGraph;

// A page over fake buffers. Open builds the page, and each graph the creator makes is also
// recorded in graphs, in order of creation, so buffer i and graph i belong together until the page
// is rebuilt. heightClass and configure must be set before Open, because the creator reads them
// while the actual set is loaded.
class Page : public test::GraphTest {
  protected:
    void SetUp() override {
        GraphTest::SetUp();
        // The index is the height class a TestGraph is made with. Class 0 takes 100 pixels, so
        // four graphs fit on the default page of 450 and a fifth does not.
        screen_graph_heights() = {100, 150, 150, 150, 300};
        const gfx::FontPtr& f = drawing_style().Fonts[style::FontNormal];
        ASSERT_TRUE(bar.Create(&top, f, f, 2, 0, 560, 800));
    }
    void TearDown() override {
        // The page goes before the base fixture is torn down; left to the member destructors it
        // would outlive that teardown. The word for a graph is set back because one test replaces
        // it in the shared texts.
        page.reset();
        texts::Analyzer().Graph = L"Graph";
        GraphTest::TearDown();
    }
    // n complete buffers of class-0 graphs; the one with id select is selected.
    void Open(int n, int select, int height = 450, int32_t type = 4) {
        for (int i = 0; i < n; ++i) {
            // Buffer i gets the id 100 + i, so a select of 105 means the graph with index 5.
            buffers.push_back(std::make_unique<FakeBuffer>(100 + i, type));
            buffers.back()->SetComplete(true);
            source.buffers.push_back(buffers.back().get());
        }
        page = std::make_unique<CGraphWnd>(&top, &bar, &source, gfx::Rect(0, 0, 400, height));
        page->SetGraphCreator([this](int32_t, int32_t, bool) {
            auto g = std::make_unique<TestGraph>(heightClass);
            // The page owns the graph; this plain pointer is good only while the page keeps it,
            // and a reload or clear ends that.
            graphs.push_back(g.get());
            // Runs before the page receives the graph, so the abilities a test switches on are
            // already there when the page first asks for them.
            configure(*g);
            return g;
        });
        page->LoadActualSet(select, false);
    }
    std::wstring Field0() const { return bar.Field(0)->right; }

    CMyStatusBar bar;
    test::BufferSource source;
    std::vector<std::unique_ptr<FakeBuffer>> buffers;
    std::unique_ptr<CGraphWnd> page;
    std::vector<TestGraph*> graphs;
    int32_t heightClass = 0;
    std::function<void(TestGraph&)> configure = [](TestGraph&) {};
};

TEST_F(Page, SelectedLastGraphPullsTheWindowBack) {
    Open(6, 105);
    ASSERT_EQ(graphs.size(), 6u);
    // Index 5 has to be visible and four graphs fit, so the window is 5 - 3 = 2 up to 5.
    EXPECT_EQ(page->FirstVisible(), 2);
    EXPECT_EQ(page->LastVisible(), 5);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(graphs[size_t(i)]->IsShown(), i >= 2) << i;
    // 450 - 4 x 100 = 50 spread over the four: 12 each, two pixels left over.
    EXPECT_EQ(graphs[2]->GetNormalRect(), gfx::Rect(0, 0, 400, 113));
    // The two pixels left over go to the first two graphs: heights 113, 113, 112 and 112 add up to
    // 450.
    EXPECT_EQ(graphs[3]->GetNormalRect(), gfx::Rect(0, 113, 400, 226));
    EXPECT_EQ(graphs[4]->GetNormalRect(), gfx::Rect(0, 226, 400, 338));
    EXPECT_EQ(graphs[5]->GetNormalRect().bottom, 450);
    EXPECT_EQ(Field0(), L"Graph 6 / 6");

    // A language whose word holds a conversion: shown as it is.
    texts::Analyzer().Graph = L"Gr %s";
    page->RefreshAll(false);
    EXPECT_EQ(Field0(), L"Gr %s 6 / 6");
}

TEST_F(Page, SelectingInsideTheWindowKeepsTheLayout) {
    Open(6, 105);
    // Index 3 lies inside the visible 2..5, so only the selection and the status text change. The
    // text counts from one, the index from zero.
    EXPECT_TRUE(page->SelectGraph(3));
    EXPECT_EQ(page->FirstVisible(), 2);
    EXPECT_EQ(Field0(), L"Graph 4 / 6");
    EXPECT_TRUE(page->SelectGraph(0));
    // Index 0 lies above the window, which therefore moves to 0..3 and hides graph 5.
    EXPECT_EQ(page->FirstVisible(), 0);
    EXPECT_TRUE(graphs[0]->IsShown());
    EXPECT_FALSE(graphs[5]->IsShown());
}

TEST_F(Page, EmptyPageAndOneGraph) {
    Open(0, 0);
    EXPECT_EQ(Field0(), L"No Measurements");
    EXPECT_FALSE(page->SelectGraph(0));
    page.reset();
    graphs.clear();
    Open(1, 100);
    // With one graph there is nothing to switch to: the toggle is refused and the page is not in
    // single-graph mode, although the graph itself already reports that it is maximised and fills
    // the page.
    EXPECT_FALSE(page->ToggleSingleGraph());
    EXPECT_FALSE(page->IsSingleGraph());
    EXPECT_TRUE(graphs[0]->IsMaximised());
    EXPECT_EQ(graphs[0]->GetNormalRect(), gfx::Rect(0, 0, 400, 450));
}

TEST_F(Page, GraphTallerThanThePageHidesEveryGraph) {
    heightClass = 4;  // 300 pixels on a page of 250
    Open(3, 101, 250);
    // The selected graph, id 101, is no exception: it is not squeezed or cut to fit.
    for (TestGraph* g : graphs)
        EXPECT_FALSE(g->IsShown());
}

TEST_F(Page, PollPullsRedrawsAndClearsInOneLockSpan) {
    Open(6, 105);
    // With 105 selected the page shows 2..5, so graph 4 is visible and graph 0 is not.
    TestGraph& shown = *graphs[4];
    TestGraph& hidden = *graphs[0];
    buffers[4]->SetNewData(true);
    buffers[0]->SetNewData(true);
    // Loading has pulled data already, so the counts are compared with their values before the
    // poll.
    const int pulls = shown.pulls;
    const int hiddenPulls = hidden.pulls;
    page->PollData();
    EXPECT_EQ(shown.pulls, pulls + 1);
    EXPECT_TRUE(shown.pullHeld);
    // Equal span numbers mean that the pull and the drawing fell within one holding of the lock,
    // so the engine cannot change the buffer between them.
    EXPECT_EQ(shown.pullSpan, shown.drawSpan);
    EXPECT_FALSE(buffers[4]->HasNewData());
    EXPECT_EQ(hidden.pulls, hiddenPulls);
    EXPECT_TRUE(buffers[0]->HasNewData());

    // Hidden, it keeps the flag through further polls.
    page->PollData();
    EXPECT_EQ(hidden.pulls, hiddenPulls);
    EXPECT_TRUE(buffers[0]->HasNewData());

    // On the page again it catches up at once: the layout ends by refreshing every graph.
    page->SelectGraph(0);
    // Selecting graph 0 scrolls it into view. At least one pull is asked for, not an exact number,
    // and the flag must be gone afterwards.
    EXPECT_GT(hidden.pulls, hiddenPulls);
    EXPECT_FALSE(buffers[0]->HasNewData());
    const int caughtUp = hidden.pulls;
    page->PollData();
    EXPECT_EQ(hidden.pulls, caughtUp) << "nothing new is left to pull";
}

TEST_F(Page, NewElapsedSecondsRepaintOnlyTheHeader) {
    Open(2, 101);
    TestGraph& g = *graphs[1];
    g.TimeLabel().SetDuration(10.0);
    buffers[1]->SetProgressShown(true);
    buffers[1]->SetProgressValue(3);
    const int redraws = g.RedrawCount();
    // Makes sure the text is not there beforehand, so that finding it after the poll proves that
    // the poll drew the header.
    ASSERT_EQ(g.DrawnHeaderLeft().find(L"T: 3s/10s"), std::wstring::npos);
    page->PollData();
    // No new-data flag was set, so the graph as a whole must not be redrawn for a mere change of
    // the elapsed seconds.
    EXPECT_EQ(g.RedrawCount(), redraws);
    EXPECT_NE(g.DrawnHeaderLeft().find(L" T: 3s/10s"), std::wstring::npos)
        << "the header was drawn again";
    EXPECT_FALSE(g.TimeLabel().Update(3));  // the poll took the count
}

TEST_F(Page, SingleGraphModeServesOnlyTheSelected) {
    Open(3, 101);
    page->SetKeyMode(GraphKeyMode::None);
    page->ToggleSingleGraph();
    ASSERT_TRUE(page->IsSingleGraph());
    EXPECT_EQ(Field0(), L"Graph 2 / 3 maximalized");
    // All three buffers have new data, so a graph left out of the poll is left out because of the
    // mode, not for want of data.
    for (auto& b : buffers)
        b->SetNewData(true);
    const int other = graphs[0]->pulls;
    const int mine = graphs[1]->pulls;
    page->PollData();
    EXPECT_EQ(graphs[0]->pulls, other);
    EXPECT_EQ(graphs[1]->pulls, mine + 1);
}

TEST_F(Page, OneGraphMovesTheClassicModeToTheFirstAvailable) {
    configure = [](TestGraph& g) { g.moveX = true; };  // moves only: zoom mode 2 is off
    Open(1, 100);
    EXPECT_EQ(page->KeyMode(), GraphKeyMode::MoveAxis);
}

TEST_F(Page, OnlySecondChannelShiftable) {
    // The value is a channel index from zero: 1 is the second channel, which type 11 provides.
    configure = [](TestGraph& g) { g.onlyChannelShiftable = 1; };
    Open(1, 100, 450, 11);
    ASSERT_EQ(page->ChannelCount(), 2);
    page->SetKeyMode(GraphKeyMode::CursorStep);
    page->NextModeKey();
    EXPECT_EQ(page->KeyMode(), GraphKeyMode::ShiftBand);
    // The label counts channels from one while the sub-mode is the index, so Shift2 goes with
    // sub-mode 1. The first channel is passed over because it cannot be shifted.
    EXPECT_EQ(page->GetModeLabel(), L"Shift2");
    EXPECT_EQ(page->SubMode(), 1);
}

TEST_F(Page, ClassicSideButtonsFollowTheModeAndTheSelection) {
    Open(3, 101);
    page->SetKeyMode(GraphKeyMode::SelectGraph);
    page->UpdateSideButtons();
    // Hides the fixture's status bar of the same name for the rest of this test.
    const BtnBar& bar = screen_button_bar();
    EXPECT_EQ(page->HintLine2(), L"Select");
    EXPECT_EQ(bar.Button(0).caption, L"Select/\nPosition");
    EXPECT_TRUE(bar.Button(14).enabled);  // UP: a graph above the selected one
    EXPECT_TRUE(bar.Button(3).enabled);   // F2: two graphs or more
    EXPECT_FALSE(bar.Button(4).enabled);  // F3: no settings dialog registered
    set_graph_settings_runner(
        [](const GraphSettingsInput&, GraphSettingsResult&) { return false; });
    // Selecting the top graph also updates the buttons: UP goes off, and F3 comes on because a
    // settings dialog is now registered.
    page->SelectGraph(0);
    EXPECT_FALSE(bar.Button(14).enabled);
    EXPECT_TRUE(bar.Button(13).enabled);
    EXPECT_TRUE(bar.Button(4).enabled);
    page->NextSubModeKey();
    EXPECT_EQ(page->HintLine2(), L"Position");
}

TEST_F(Page, SoftKeyActionsActOnTheCachedGraph) {
    configure = [](TestGraph& g) { g.moveX = true; };
    Open(2, 101);
    r6600::SampleWindow& w = buffers[1]->GetView();
    w.lowest = 0, w.highest = 999, w.first = 500, w.last = 600;
    ASSERT_EQ(page->GetSelectedGraph(), graphs[1]);
    // Action 8 moves the window one sample to the left, here from 500 to 499.
    page->Action(8).Invoke();
    EXPECT_EQ(w.first, 499);

    // The two bool actions never repeat.
    EXPECT_EQ(page->Action(40).repeat, 0);
    EXPECT_EQ(page->Action(41).repeat, 0);
    soft_key_manager().SetKeyText(1, L"max", true, nullptr, &page->Action(41));
    soft_key_manager().Dispatch(SoftKeyManager::KeyCode(1), 0);
    EXPECT_TRUE(page->IsSingleGraph());
    // Bit 30 marks a key message as an auto-repeat. Any repeat that reached the action would
    // toggle the view again.
    for (int i = 0; i < 8; ++i)
        soft_key_manager().Dispatch(SoftKeyManager::KeyCode(1), 1u << 30);
    EXPECT_TRUE(page->IsSingleGraph());
}

// The caching buffer query stores the selected graph for the soft-key actions, or clears
// the cache when no graph is selected; the plain query leaves the cache alone.
TEST_F(Page, CachingBufferQueryFeedsTheSoftKeyActions) {
    configure = [](TestGraph& g) { g.moveX = true; };
    Open(2, 101);
    r6600::SampleWindow& w = buffers[1]->GetView();
    w.lowest = 0, w.highest = 999, w.first = 500, w.last = 600;
    // The graph is deselected directly, so the page finds no selected graph and the query has to
    // empty the cache.
    graphs[1]->SetActive(false, false);
    EXPECT_EQ(page->GetSelectedBufferCaching(), nullptr);
    page->Action(8).Invoke();
    EXPECT_EQ(w.first, 500) << "the cache was cleared";

    graphs[1]->SetActive(true, false);
    EXPECT_EQ(page->GetSelectedBuffer(), buffers[1].get());
    page->Action(8).Invoke();
    EXPECT_EQ(w.first, 500) << "the plain query does not fill the cache";
    EXPECT_EQ(page->GetSelectedBufferCaching(), buffers[1].get());
    // The same action that did nothing twice now moves the window, because the query before it
    // stored graph 1.
    page->Action(8).Invoke();
    EXPECT_EQ(w.first, 499);
}

TEST_F(Page, SettingsHideTheStatusMessageWhenTheDialogThrows) {
    Open(2, 101);
    CMyStatusBar message;  // created hidden; a text shows it
    const gfx::FontPtr& f = drawing_style().Fonts[style::FontNormal];
    ASSERT_TRUE(message.Create(&top, f, f, 1, 0, 500, 800));
    current_status_bar() = &message;
    current_message_bar() = &message;
    bool shownWhileOpen = false;
    // The return type has to be written out: the body has no return statement, so it would be
    // deduced as void.
    set_graph_settings_runner([&](const GraphSettingsInput&, GraphSettingsResult&) -> bool {
        shownWhileOpen = message.IsWindowVisible();
        throw std::runtime_error("dialog failed");
    });
    // The exception passes through to the caller, and the message must be hidden on that way out
    // as well.
    EXPECT_THROW(page->OpenGraphSettings(), std::runtime_error);
    EXPECT_TRUE(shownWhileOpen);
    EXPECT_FALSE(message.IsWindowVisible());
    // message is a local, so the global pointers to it must be cleared before it is destroyed.
    current_status_bar() = nullptr;
    current_message_bar() = nullptr;
}

TEST_F(Page, AGraphInItsSettingsDialogIsNeitherPolledNorRebuilt) {
    Open(2, 101);
    TestGraph* edited = graphs[1];
    TestGraph* other = graphs[0];
    const size_t created = graphs.size();
    int editedPulls = -1, otherPulls = -1;
    bool kept = false, stillMarked = false;
    // The runner takes the place of an open dialog: whatever it calls on the page happens while
    // graph 1 is being edited.
    set_graph_settings_runner([&](const GraphSettingsInput&, GraphSettingsResult&) {
        const int e = edited->pulls, o = other->pulls;
        buffers[0]->SetNewData(true);
        buffers[1]->SetNewData(true);
        page->PollData();         // a timer tick with new data
        page->ReloadActualSet();  // the end of a run
        page->ClearGraphs();
        // The differences are stored here because edited and other point to graphs that the
        // delayed reload replaces once the dialog has closed.
        editedPulls = edited->pulls - e;
        otherPulls = other->pulls - o;
        kept = page->GraphCount() == 2 && page->GraphInSettings() == edited;
        stillMarked = buffers[1]->HasNewData();
        return false;
    });
    page->OpenGraphSettings();
    EXPECT_EQ(editedPulls, 0);
    EXPECT_EQ(otherPulls, 1);
    EXPECT_TRUE(kept);
    EXPECT_TRUE(stillMarked);
    // After the dialog: the reload made two new graphs, then the clear removed them.
    EXPECT_EQ(graphs.size(), created + 2);
    // The delayed calls run in the order they were made. A clear before the reload would leave two
    // graphs on the page.
    EXPECT_EQ(page->GraphCount(), 0u);
    EXPECT_EQ(page->GraphInSettings(), nullptr);
}

}  // namespace
