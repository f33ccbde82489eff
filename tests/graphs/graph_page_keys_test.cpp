// The classic layout's arrow keys in every key mode and sub-mode, both ways: which query of the
// selected graph each key asks (refusing just that one disables the key), which action it
// runs with which repeat and channel, and what the page-level modes (graph selection and
// position, the reading time) do with the page.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "graph_fixture.h"
#include "graphs/graph_page.h"
#include "platform/ui/virtual_keys.h"
#include "widgets/status_bar.h"

namespace {

using test::FakeBuffer;

// Every query answers true except the refused one; every action is noted with its repeat
// and channel.
class KeyLogGraph : public CGraph {
  public:
    void LayoutPlot(int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void DrawPlot(gfx::DrawContext&) override {}

    bool CanMoveCursorLeft() override { return Allow("MoveCursorLeft"); }
    bool CanMoveCursorRight() override { return Allow("MoveCursorRight"); }
    bool CanDecreaseCursorStep() override { return Allow("DecreaseCursorStep"); }
    bool CanIncreaseCursorStep() override { return Allow("IncreaseCursorStep"); }
    bool CanZoomInX() override { return Allow("ZoomInX"); }
    bool CanZoomOutX() override { return Allow("ZoomOutX"); }
    bool CanZoomInY() override { return Allow("ZoomInY"); }
    bool CanZoomOutY() override { return Allow("ZoomOutY"); }
    bool CanZoomInZ() override { return Allow("ZoomInZ"); }
    bool CanZoomOutZ() override { return Allow("ZoomOutZ"); }
    bool CanMoveXLeft() override { return Allow("MoveXLeft"); }
    bool CanMoveXRight() override { return Allow("MoveXRight"); }
    bool CanMoveYUp() override { return Allow("MoveYUp"); }
    bool CanMoveYDown() override { return Allow("MoveYDown"); }
    bool CanMoveZDown() override { return Allow("MoveZDown"); }
    bool CanMoveZUp() override { return Allow("MoveZUp"); }
    bool CanShiftBandDown(int32_t ch) override { return Allow("ShiftBandDown", ch); }
    bool CanShiftBandUp(int32_t ch) override { return Allow("ShiftBandUp", ch); }
    bool CanShortenBand(int32_t ch) override { return Allow("ShortenBand", ch); }
    bool CanLengthenBand(int32_t ch) override { return Allow("LengthenBand", ch); }

    void MoveCursorLeft(int32_t r) override { Note("MoveCursorLeft", r); }
    void MoveCursorRight(int32_t r) override { Note("MoveCursorRight", r); }
    void DecreaseCursorStep(int32_t r) override { Note("DecreaseCursorStep", r); }
    void IncreaseCursorStep(int32_t r) override { Note("IncreaseCursorStep", r); }
    void ZoomInX() override { Note("ZoomInX"); }
    void ZoomOutX() override { Note("ZoomOutX"); }
    void ZoomInY() override { Note("ZoomInY"); }
    void ZoomOutY() override { Note("ZoomOutY"); }
    void ZoomInZ() override { Note("ZoomInZ"); }
    void ZoomOutZ() override { Note("ZoomOutZ"); }
    void MoveXLeft(int32_t r) override { Note("MoveXLeft", r); }
    void MoveXRight(int32_t r) override { Note("MoveXRight", r); }
    void MoveYUp(int32_t r) override { Note("MoveYUp", r); }
    void MoveYDown(int32_t r) override { Note("MoveYDown", r); }
    void MoveZDown() override { Note("MoveZDown"); }
    void MoveZUp() override { Note("MoveZUp"); }
    void ShiftBandDown(int32_t r, int32_t ch) override { Note("ShiftBandDown", r, ch); }
    void ShiftBandUp(int32_t r, int32_t ch) override { Note("ShiftBandUp", r, ch); }
    void ShortenBand(int32_t r, int32_t ch) override { Note("ShortenBand", r, ch); }
    void LengthenBand(int32_t r, int32_t ch) override { Note("LengthenBand", r, ch); }

    // The query's name, with " ch<n>" for a band query of channel n.
    std::string refused;
    std::vector<std::string> log;

  private:
    static std::string Name(const char* what, int32_t ch) {
        return ch < 0 ? std::string(what) : std::string(what) + " ch" + std::to_string(ch);
    }
    bool Allow(const char* what, int32_t ch = -1) const { return refused != Name(what, ch); }
    void Note(const char* what, int32_t repeat = -1, int32_t ch = -1) {
        std::string entry = Name(what, ch);
        if (repeat >= 0)
            entry += " r" + std::to_string(repeat);
        log.push_back(entry);
    }
};

class PageKeys : public test::GraphTest {
  protected:
    void SetUp() override {
        GraphTest::SetUp();
        screen_graph_heights() = {100, 150, 150, 150, 300};
        const gfx::FontPtr& f = drawing_style().Fonts[style::FontNormal];
        ASSERT_TRUE(bar.Create(&top, f, f, 2, 0, 560, 800));
    }
    void TearDown() override {
        page.reset();
        GraphTest::TearDown();
    }
    // Three complete buffers (ids 100 to 102) of two-channel graphs; the one with id select
    // is selected.
    void Open(int32_t select) {
        for (int i = 0; i < 3; ++i) {
            buffers.push_back(std::make_unique<FakeBuffer>(100 + i, 11));
            buffers.back()->SetComplete(true);
            source.buffers.push_back(buffers.back().get());
        }
        page = std::make_unique<CGraphWnd>(&top, &bar, &source, gfx::Rect(0, 0, 400, 450));
        page->SetGraphCreator([this](int32_t, int32_t, bool) {
            auto g = std::make_unique<KeyLogGraph>();
            graphs.push_back(g.get());
            return g;
        });
        page->LoadActualSet(select, false);
    }
    // The mode, then the sub-mode stepped to from 0 (every sub-mode is available while the
    // graph allows everything).
    void Enter(GraphKeyMode mode, int32_t sub) {
        page->SetKeyMode(mode);
        for (int32_t i = 0; i < sub; ++i)
            page->NextSubModeKey();
        ASSERT_EQ(page->SubMode(), sub);
    }
    bool CanPress(uint32_t key) {
        switch (key) {
            case ui::VK_LEFT:
                return page->CanLeft();
            case ui::VK_RIGHT:
                return page->CanRight();
            case ui::VK_UP:
                return page->CanUp();
            default:
                return page->CanDown();
        }
    }
    std::vector<int32_t> PageOrder() const {
        std::vector<int32_t> ids;
        for (const CGraph* g : page->PageList())
            ids.push_back(g->GetDlgCtrlID());
        return ids;
    }

    CMyStatusBar bar;
    test::BufferSource source;
    std::vector<std::unique_ptr<FakeBuffer>> buffers;
    std::unique_ptr<CGraphWnd> page;
    std::vector<KeyLogGraph*> graphs;
};

const char* key_name(uint32_t key) {
    switch (key) {
        case ui::VK_LEFT:
            return "LEFT";
        case ui::VK_RIGHT:
            return "RIGHT";
        case ui::VK_UP:
            return "UP";
        default:
            return "DOWN";
    }
}

// --- Modes that act on the selected graph ---------------------------------------------------

struct GraphKeyCase {
    GraphKeyMode mode;
    int32_t sub;
    uint32_t key;
    std::string query;   // what the key asks of the graph; empty: the key is never enabled
    std::string action;  // what it then runs (repeat 7)
};

std::ostream& operator<<(std::ostream& os, const GraphKeyCase& c) {
    return os << "mode " << int32_t(c.mode) << "/" << c.sub << " " << key_name(c.key);
}

std::vector<GraphKeyCase> graph_key_cases() {
    std::vector<GraphKeyCase> cases = {
        {GraphKeyMode::Zoom, 0, ui::VK_UP, "ZoomInX", "ZoomInX"},
        {GraphKeyMode::Zoom, 0, ui::VK_DOWN, "ZoomOutX", "ZoomOutX"},
        // The Y axis zooms the other way round: UP widens it.
        {GraphKeyMode::Zoom, 1, ui::VK_UP, "ZoomOutY", "ZoomOutY"},
        {GraphKeyMode::Zoom, 1, ui::VK_DOWN, "ZoomInY", "ZoomInY"},
        {GraphKeyMode::Zoom, 2, ui::VK_UP, "ZoomInZ", "ZoomInZ"},
        {GraphKeyMode::Zoom, 2, ui::VK_DOWN, "ZoomOutZ", "ZoomOutZ"},
        {GraphKeyMode::MoveAxis, 0, ui::VK_UP, "MoveXLeft", "MoveXLeft r7"},
        {GraphKeyMode::MoveAxis, 0, ui::VK_DOWN, "MoveXRight", "MoveXRight r7"},
        {GraphKeyMode::MoveAxis, 1, ui::VK_UP, "MoveYUp", "MoveYUp r7"},
        {GraphKeyMode::MoveAxis, 1, ui::VK_DOWN, "MoveYDown", "MoveYDown r7"},
        // Z moves take no repeat.
        {GraphKeyMode::MoveAxis, 2, ui::VK_UP, "MoveZDown", "MoveZDown"},
        {GraphKeyMode::MoveAxis, 2, ui::VK_DOWN, "MoveZUp", "MoveZUp"},
        {GraphKeyMode::CursorStep, 0, ui::VK_UP, "DecreaseCursorStep", "DecreaseCursorStep r7"},
        {GraphKeyMode::CursorStep, 0, ui::VK_DOWN, "IncreaseCursorStep", "IncreaseCursorStep r7"},
        {GraphKeyMode::None, 0, ui::VK_UP, "", ""},
        {GraphKeyMode::None, 0, ui::VK_DOWN, "", ""},
    };
    // Sub-mode 2 of the band modes is both channels, passed on as channel 2.
    for (int32_t ch = 0; ch < 3; ++ch) {
        const std::string c = " ch" + std::to_string(ch);
        cases.push_back({GraphKeyMode::ShiftBand, ch, ui::VK_UP, "ShiftBandDown" + c,
                         "ShiftBandDown" + c + " r7"});
        cases.push_back({GraphKeyMode::ShiftBand, ch, ui::VK_DOWN, "ShiftBandUp" + c,
                         "ShiftBandUp" + c + " r7"});
        cases.push_back({GraphKeyMode::BandLength, ch, ui::VK_UP, "ShortenBand" + c,
                         "ShortenBand" + c + " r7"});
        cases.push_back({GraphKeyMode::BandLength, ch, ui::VK_DOWN, "LengthenBand" + c,
                         "LengthenBand" + c + " r7"});
    }
    // LEFT and RIGHT move the cursor in every mode but the record preview's.
    for (int32_t m = 0; m <= int32_t(GraphKeyMode::BandLength); ++m) {
        const auto mode = GraphKeyMode(m);
        cases.push_back({mode, 0, ui::VK_LEFT, "MoveCursorLeft", "MoveCursorLeft r7"});
        cases.push_back({mode, 0, ui::VK_RIGHT, "MoveCursorRight", "MoveCursorRight r7"});
    }
    return cases;
}

class GraphKeys : public PageKeys, public ::testing::WithParamInterface<GraphKeyCase> {};

TEST_P(GraphKeys, AskTheirQueryAndRunTheirAction) {
    const GraphKeyCase& c = GetParam();
    Open(101);
    KeyLogGraph& g = *graphs[1];
    ASSERT_EQ(page->GetSelectedGraphNoCache(), &g);
    Enter(c.mode, c.sub);
    const bool enabled = !c.query.empty();
    EXPECT_EQ(CanPress(c.key), enabled);
    g.log.clear();
    EXPECT_EQ(page->OnArrowKey(c.key, 7), enabled);
    EXPECT_EQ(g.log, enabled ? std::vector<std::string>{c.action} : std::vector<std::string>{});
    for (const KeyLogGraph* other : graphs) {
        if (other != &g) {
            EXPECT_TRUE(other->log.empty()) << "only the selected graph takes keys";
        }
    }
    if (!enabled)
        return;

    // Refusing the key's own query (everything else still allowed) disables the key.
    g.refused = c.query;
    g.log.clear();
    EXPECT_FALSE(CanPress(c.key));
    EXPECT_FALSE(page->OnArrowKey(c.key, 7));
    EXPECT_TRUE(g.log.empty());
    EXPECT_EQ(page->KeyMode(), c.mode);
}

INSTANTIATE_TEST_SUITE_P(EveryModeBothWays, GraphKeys, ::testing::ValuesIn(graph_key_cases()));

// --- Graph selection and position (mode 1) --------------------------------------------------

struct SelectionCase {
    int32_t sub;  // 0 selects, 1 moves the selected graph
    uint32_t key;
    int32_t edge;  // the selected index where the key is disabled
    int32_t selectedAfter;
    int32_t selectedIdAfter;
    std::vector<int32_t> orderAfter;
};

std::ostream& operator<<(std::ostream& os, const SelectionCase& c) {
    return os << "mode 1/" << c.sub << " " << key_name(c.key);
}

class SelectionKeys : public PageKeys, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionKeys, SelectOrMoveOneGraphAndStopAtTheEnds) {
    const SelectionCase& c = GetParam();
    Open(101);
    Enter(GraphKeyMode::SelectGraph, c.sub);
    EXPECT_TRUE(CanPress(c.key));
    EXPECT_TRUE(page->OnArrowKey(c.key, 7));
    EXPECT_EQ(page->GetSelectedIndex(), c.selectedAfter);
    EXPECT_EQ(page->GetSelectedItemId(), c.selectedIdAfter);
    EXPECT_EQ(PageOrder(), c.orderAfter);
    for (const KeyLogGraph* g : graphs)
        EXPECT_TRUE(g->log.empty());

    // At the end of the page the key does nothing.
    ASSERT_TRUE(page->SelectGraph(c.edge));
    const std::vector<int32_t> order = PageOrder();
    EXPECT_FALSE(CanPress(c.key));
    EXPECT_FALSE(page->OnArrowKey(c.key, 7));
    EXPECT_EQ(page->GetSelectedIndex(), c.edge);
    EXPECT_EQ(PageOrder(), order);
}

INSTANTIATE_TEST_SUITE_P(
    BothWays, SelectionKeys,
    ::testing::Values(SelectionCase{0, ui::VK_UP, 0, 0, 100, {100, 101, 102}},
                      SelectionCase{0, ui::VK_DOWN, 2, 2, 102, {100, 101, 102}},
                      SelectionCase{1, ui::VK_UP, 0, 0, 101, {101, 100, 102}},
                      SelectionCase{1, ui::VK_DOWN, 2, 2, 101, {100, 102, 101}}));

// --- Reading time (mode 4) ----------------------------------------------------------------

struct ReadingTimeCase {
    uint32_t key;
    r6600::FILETIME edge;  // the reading time where the key is disabled
    r6600::FILETIME after;
};

std::ostream& operator<<(std::ostream& os, const ReadingTimeCase& c) {
    return os << "mode 4 " << key_name(c.key);
}

class ReadingTimeKeys : public PageKeys, public ::testing::WithParamInterface<ReadingTimeCase> {};

TEST_P(ReadingTimeKeys, StepToTheRangeEdgeWithoutRecords) {
    const ReadingTimeCase& c = GetParam();
    Open(101);
    TrendState& t = trend_state();
    t.trendStart = 1000;
    t.trendEnd = 3000;
    t.currentReadingTime = 2000;
    Enter(GraphKeyMode::ReadingTime, 0);
    // Only a history set by reading time has a reading time to step.
    t.trendMode = 0;
    EXPECT_FALSE(CanPress(c.key));
    t.trendMode = 1;
    EXPECT_TRUE(CanPress(c.key));
    EXPECT_TRUE(page->OnArrowKey(c.key, 7));
    // The buffers hold no records: the step ends on the range's edge in its direction.
    EXPECT_EQ(t.currentReadingTime, c.after);
    for (const KeyLogGraph* g : graphs)
        EXPECT_TRUE(g->log.empty());

    t.currentReadingTime = c.edge;
    EXPECT_FALSE(CanPress(c.key));
    EXPECT_FALSE(page->OnArrowKey(c.key, 7));
    EXPECT_EQ(t.currentReadingTime, c.edge);
}

INSTANTIATE_TEST_SUITE_P(BothWays, ReadingTimeKeys,
                         ::testing::Values(ReadingTimeCase{ui::VK_UP, 1000, 1000},
                                           ReadingTimeCase{ui::VK_DOWN, 3000, 3000}));

}  // namespace
