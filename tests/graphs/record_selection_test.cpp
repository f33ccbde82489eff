// The recorder's review of a finished record: the ranges it opens with, the selection keys
// at the view's edges, zooming in and out again, the arrow modes, presses, records shorter
// than a second, and clamp_window.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "acquisition/records/record_fixture.h"
#include "acquisition/records/record_player.h"
#include "graph_fixture.h"
#include "graphs/layer_wnd_rec_preview_all.h"

namespace {

using records::RecordPlayer;
using Range = LayerWndRecPreviewAll::Range;

TEST(ClampWindow, ShiftsInsideKeepingTheLength) {
    struct Case {
        int64_t start, end, low, high;
        Range want;
    };
    for (const Case& c : {Case{-5, 10, 0, 100, {0, 15}}, Case{90, 120, 0, 100, {70, 100}},
                          Case{-10, 200, 0, 100, {0, 100}}, Case{20, 30, 0, 100, {20, 30}}}) {
        int64_t s = c.start;
        int64_t e = c.end;
        clamp_window(s, e, c.low, c.high);
        EXPECT_EQ(Range(s, e), c.want) << c.start << " " << c.end;
    }
}

// Records of 1,000 samples per frame at 10,000 samples per second.
class RecordSelection : public test::GraphTest {
  protected:
    void SetUp() override {
        GraphTest::SetUp();
        if (!test::have_python())
            GTEST_SKIP() << "no python3 to write the record";
    }
    bool Open(int64_t frames) {
        test::RecordShape shape;
        shape.rate = 10000;
        shape.blockLength = 125;
        shape.ac = {1, 0, 0, 0};
        shape.dc = {0, 0, 0, 0};
        shape.tacho = false;
        shape.frames = frames;
        const std::string name = "rec" + std::to_string(frames);
        if (!test::make_record(dir.path(), name, shape))
            return false;
        if (!player.Open(dir.Wide(""), std::wstring(name.begin(), name.end()), true))
            return false;
        Settle();
        return window.Create(&player, &top, {0, 0, 400, 200}, 0);
    }
    // Waits for the overview and lets the window see that it is done.
    void Settle() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (player.GetPreview().IsLoading() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (window.IsWindow())
            window.Redraw();
    }

    test::TempDir dir;
    RecordPlayer player;
    LayerWndRecPreviewAll window;
};

TEST_F(RecordSelection, OpensWithTheMiddleHalfSelected) {
    ASSERT_TRUE(Open(1000));
    EXPECT_EQ(window.ViewRange(), Range(0, 999999));
    EXPECT_EQ(window.Selection(), Range(249999, 749998));
    EXPECT_EQ(window.MinimalLength(), 10000);
    EXPECT_FALSE(window.IsBusy());
    EXPECT_EQ(window.ChannelCount(), 1u);
    EXPECT_FALSE(window.Caption(0).empty());
    EXPECT_EQ(window.LengthText(), L"Length: 00:00:49.999") << "499,999 samples at 10,000 S/s";
    EXPECT_EQ(window.CursorText().rfind(L"Cursor: 00:00:24.999 (", 0), 0u);
}

TEST_F(RecordSelection, SelectionKeysStopAtTheViewEdges) {
    ASSERT_TRUE(Open(1000));
    for (int i = 0; i < 2000 && window.CanMoveSelectionLeft(); ++i)
        window.MoveSelectionLeft(30);
    EXPECT_FALSE(window.CanMoveSelectionLeft());
    EXPECT_EQ(window.Selection(), Range(0, 499999)) << "the length is kept at the left edge";
    window.UpdateKeys();
    EXPECT_FALSE(window.IsModeAvailable(3));
    for (int i = 0; i < 2000 && window.CanMoveSelectionRight(); ++i)
        window.MoveSelectionRight(30);
    EXPECT_EQ(window.Selection().second, 999999);
    EXPECT_EQ(window.Selection().second - window.Selection().first, window.MinimalLength())
        << "shrunk down to exactly the minimal length";
    EXPECT_EQ(window.ViewRange(), Range(0, 999999));
}

TEST_F(RecordSelection, ZoomingOutKeepsTheCentreWithTheFirstZoomedWidth) {
    ASSERT_TRUE(Open(1000));
    window.ZoomInToSelection();
    Settle();
    ASSERT_EQ(window.ViewRange(), Range(249999, 749998));
    for (int i = 0; i < 50; ++i)
        window.ShortenSelection(30);
    const Range second = window.Selection();
    ASSERT_LT(second.second, 749998);
    window.ZoomInToSelection();
    Settle();
    ASSERT_EQ(window.ViewRange(), second);
    window.ZoomOut();
    Settle();
    const int64_t centre = second.first + (second.second - second.first) / 2;
    const Range v = window.ViewRange();
    EXPECT_EQ(v.second - v.first, 749998 - 249999);
    EXPECT_EQ(v.first, centre - (749998 - 249999) / 2);
    window.ZoomOut();
    Settle();
    EXPECT_EQ(window.ViewRange(), Range(0, 999999));
    EXPECT_FALSE(window.CanZoomOut());
}

TEST_F(RecordSelection, EqualDistancesMoveTheEnd) {
    ASSERT_TRUE(Open(1000));
    window.PressAt(749999);  // nearer the end
    ASSERT_EQ(window.Selection(), Range(249999, 749999));
    window.PressAt(499999);  // as far from both
    EXPECT_EQ(window.Selection(), Range(249999, 499999));
    window.PressAt(250000);  // nearer the start: the start moves with the length kept
    EXPECT_EQ(window.Selection(), Range(250000, 500000));
}

// With the whole record selected and in view, moving has nothing to do: TAB goes from the
// selection mode to the zoom mode (the ordinate can always zoom in) and back, skipping it.
TEST_F(RecordSelection, TabSkipsModesWithoutWork) {
    ASSERT_TRUE(Open(20));
    for (int i = 0; i < 100 && window.CanLengthenSelection(); ++i)
        window.LengthenSelection(30);
    for (int i = 0; i < 100 && window.CanMoveSelectionLeft(); ++i)
        window.MoveSelectionLeft(30);
    for (int i = 0; i < 100 && window.CanLengthenSelection(); ++i)
        window.LengthenSelection(30);
    ASSERT_EQ(window.Selection(), Range(0, 19999));
    EXPECT_FALSE(window.IsModeAvailable(LayerWndRecPreviewAll::kMoveMode));
    window.NextMode();
    EXPECT_EQ(window.Mode(), LayerWndRecPreviewAll::kZoomMode);
    window.NextMode();
    EXPECT_EQ(window.Mode(), LayerWndRecPreviewAll::kSelectionMode);
}

// A record shorter than the minimal second: the whole record is the minimal length, so
// keys and drags keep their ranges instead of resetting them and reloading the overview.
TEST_F(RecordSelection, RecordOfOneSecondOpensWhole) {
    ASSERT_TRUE(Open(10));
    EXPECT_EQ(window.ViewRange(), Range(0, 9999));
    EXPECT_EQ(window.Selection(), Range(0, 9999));
}

TEST_F(RecordSelection, HalfSecondRecordOpensWholeAndADragLoadsNothing) {
    ASSERT_TRUE(Open(5));
    EXPECT_EQ(window.MinimalLength(), 5000);
    EXPECT_EQ(window.ViewRange(), Range(0, 4999));
    EXPECT_EQ(window.Selection(), Range(0, 4999));
    const int32_t loads = window.OverviewLoadCount();
    window.PressAt(4000);
    window.SetSelectionFromPoint(4500);
    window.MoveSelectionRight(0);
    window.ShortenSelection(0);
    EXPECT_EQ(window.OverviewLoadCount(), loads);
    EXPECT_EQ(window.Selection(), Range(0, 4999));
}

}  // namespace
