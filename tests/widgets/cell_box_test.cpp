#include <gtest/gtest.h>

#include <vector>

#include "cell_box_support.h"
#include "widgets/cell_box.h"
#include "widgets/drawing_style.h"

namespace {

using test::Posted;

constexpr uint32_t kList = 0x8005;
constexpr uint32_t kPick = 0x8006;
constexpr intptr_t kId = test::CellGridTest::kControlId;

class CellBoxTest : public test::CellGridTest {
  protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        StartGrid();
    }
};

TEST_F(CellBoxTest, SpanningCellWidensOnlyTooNarrowColumns) {
    struct Case {
        int left, right;
        std::vector<int> widths;
    };
    const std::vector<Case> cases{{10, 10, {51, 51}}, {60, 50, {60, 50}}, {99, 0, {99, 51}}};
    for (const Case& c : cases) {
        MyCellBox box;
        box.SetMinimumColumnWidth(0);
        Add(box, L"a", c.left, 20);
        box.SetInsertPosition(1, 0);
        Add(box, L"b", c.right, 20);
        box.SetInsertPosition(0, 1);
        Add(box, L"wide", 100, 30, true, 0, 2, 1);
        ASSERT_TRUE(CreateBox(box, {0, 0, 300, 200}));
        EXPECT_EQ(box.ColumnWidths(), c.widths) << c.left << " " << c.right;
        // Columns start right of the scroll bar; every cell covers its tracks.
        const int first = 6;
        EXPECT_EQ(box.GetCell(0)->rect, gfx::Rect(first, 0, first + c.widths[0], 20));
        EXPECT_EQ(box.GetCell(2)->rect,
                  gfx::Rect(first, 20, first + c.widths[0] + c.widths[1], 50));
        EXPECT_EQ(box.ContentHeight(), 50);
    }
    // With the scroll bar on the right the first column starts at 0; new columns start at
    // the minimum width, rows grow to the tallest single cell and a cell spanning rows
    // spreads over them.
    MyCellBox box;
    box.SetMinimumColumnWidth(40);
    box.SetScrollBarLeft(false);
    Add(box, L"tall", 40, 61, true, 0, 1, 2);
    box.SetInsertPosition(1, 0);
    Add(box, L"x", 10, 20);
    Add(box, L"y", 10, 10);
    ASSERT_TRUE(CreateBox(box, {0, 0, 300, 200}));
    EXPECT_EQ(box.ColumnPositions(), (std::vector<int>{0, 40, 80}));
    EXPECT_EQ(box.RowHeights(), (std::vector<int>{31, 31}));
}

// A grid of two columns and three rows, cells in column order:
//   0 3
//   1 4
//   2 5
class GridNavigation : public CellBoxTest {
  protected:
    void Fill(MyCellBox& box, const std::vector<bool>& enabled) {
        box.SetMinimumColumnWidth(0);
        for (int i = 0; i < 6; ++i) {
            box.SetInsertPosition(i / 3, i % 3);
            Add(box, std::wstring(1, wchar_t(L'a' + i)), 50, 20, enabled[size_t(i)], 100 + i);
        }
    }
};

TEST_F(GridNavigation, ArrowsWrapAroundTheGrid) {
    enum Action { Up, Down, Left, Right };
    struct Case {
        unsigned from;
        Action action;
        std::vector<bool> enabled;
        unsigned to;
    };
    const std::vector<bool> all(6, true);
    const std::vector<Case> cases{
        {0, Up, all, 5},     // row 0 of column 0: bottom row of the last column
        {5, Right, all, 0},  // last column of the last row: column 0, row 0
        {2, Down, all, 3},   // below the last row: the top of the next column
        {5, Down, all, 0},   // ... and from the last column back to the first
        {0, Left, all, 5},   // left of column 0 of row 0: the last column of the last row
        {1, Right, all, 4},
        {4, Left, all, 1},
        {0, Down, {true, false, true, true, true, true}, 2},  // a disabled cell is passed
        {0, Left, {true, true, true, true, true, false}, 2},
        {4, Up, {false, false, false, false, true, false}, 4},  // the only enabled cell
    };
    for (const Case& c : cases) {
        MyCellBox box;
        Fill(box, c.enabled);
        ASSERT_TRUE(CreateBox(box, {0, 0, 300, 200}));
        ASSERT_TRUE(box.Select(c.from, false));
        TakePosted();
        switch (c.action) {
            case Up:
                box.Up();
                break;
            case Down:
                box.Down();
                break;
            case Left:
                box.Left();
                break;
            case Right:
                box.Right();
                break;
        }
        EXPECT_EQ(box.CurrentIndex(), c.to) << c.from << " " << int(c.action);
        const std::vector<Posted> expected =
            c.to == c.from ? std::vector<Posted>{} : std::vector<Posted>{{kList, 8, kId}};
        EXPECT_EQ(TakePosted(), expected) << c.from << " " << int(c.action);
        const bool alone = c.enabled == std::vector<bool>{false, false, false, false, true, false};
        EXPECT_EQ(box.CanMoveUp(), !alone);
    }
}

TEST_F(GridNavigation, MovingThroughAWideCellKeepsTheColumn) {
    MyCellBox box;
    box.SetMinimumColumnWidth(0);
    Add(box, L"a", 50, 20);
    box.SetInsertPosition(1, 0);
    Add(box, L"b", 50, 20);
    box.SetInsertPosition(0, 1);
    Add(box, L"wide", 100, 20, true, 0, 2, 1);
    box.SetInsertPosition(0, 2);
    Add(box, L"c", 50, 20);
    box.SetInsertPosition(1, 2);
    Add(box, L"d", 50, 20);
    ASSERT_TRUE(CreateBox(box, {0, 0, 300, 200}));
    ASSERT_TRUE(box.Select(1, false));
    box.Down();
    EXPECT_EQ(box.CurrentIndex(), 2u);
    box.Down();
    EXPECT_EQ(box.CurrentIndex(), 4u);  // column 1 again, not column 0
}

TEST_F(CellBoxTest, SelectionLookupsAndQuietReselection) {
    MyCellBox box;
    Add(box, L"Čerpadlo", 80, 20, true, 7);
    Add(box, L"Motor", 80, 20, true, 8);
    Add(box, L"motor", 80, 20, false, 9);
    ASSERT_TRUE(CreateBox(box, {0, 0, 300, 200}));
    int handlerRuns = 0;
    box.AddSelectionHandler([&](const MyCellBox&) { ++handlerRuns; });

    EXPECT_TRUE(box.SelectByPrefix(L"čerp"));
    EXPECT_EQ(box.CurrentIndex(), 0u);
    EXPECT_FALSE(box.SelectByPrefix(L"pump"));
    EXPECT_EQ(box.CurrentIndex(), 0u);
    EXPECT_EQ(box.IndexOfText(L"motor"), 2u);
    EXPECT_EQ(box.IndexOfText(L"MOTOR"), MyCellBox::kNone);
    EXPECT_FALSE(box.Select(2, true));  // disabled
    EXPECT_FALSE(box.Select(3, true));  // out of range
    EXPECT_TRUE(box.SelectByTextAndId(L"Motor", 8));
    EXPECT_FALSE(box.SelectByTextAndId(L"Motor", 9));
    EXPECT_EQ(box.GetSelectedId(), 8);
    EXPECT_EQ(box.GetId(5), 0);
    EXPECT_TRUE(box.IsLastId(9));
    EXPECT_EQ(handlerRuns, 2);
    EXPECT_EQ(TakePosted(), (std::vector<Posted>{{kList, 8, kId}, {kList, 8, kId}}));

    // The current cell again: true, no repaint, no post, no handler.
    ASSERT_FALSE(box.HasPendingUpdate());
    EXPECT_TRUE(box.Select(1, true));
    EXPECT_FALSE(box.HasPendingUpdate());
    EXPECT_TRUE(TakePosted().empty());
    EXPECT_EQ(handlerRuns, 2);

    box.ClearSelection();
    EXPECT_EQ(box.CurrentIndex(), MyCellBox::kNone);
    EXPECT_EQ(box.GetSelectedId(), 0);
    EXPECT_EQ(handlerRuns, 3);
    EXPECT_TRUE(TakePosted().empty());
    EXPECT_FALSE(box.CanMoveDown());

    box.SelectAfterId(7);
    EXPECT_EQ(box.CurrentIndex(), 1u);
    box.SelectAfterId(8);  // the next cell is disabled: back to the first
    EXPECT_EQ(box.CurrentIndex(), 0u);
}

TEST_F(CellBoxTest, CheckMarksFollowTheCellBeingLeftAndEscapeClearsThemFirst) {
    MyCellBox box;
    Add(box, L"A", 80, 20, true, 1);
    Add(box, L"B", 80, 20, true, 2);
    Add(box, L"C", 80, 20, true, 3);
    ASSERT_TRUE(CreateBox(box, {0, 0, 300, 200}));
    box.SetCheckOnSelect(true);
    ASSERT_TRUE(box.Select(0, false));
    box.Down();  // multi-check still off
    EXPECT_FALSE(box.HasCheckedItem());
    EXPECT_TRUE(box.ToggleMultiCheck());
    box.Up();  // from B to A: B is checked, not A
    EXPECT_TRUE(box.GetCell(1)->checked);
    EXPECT_FALSE(box.GetCell(0)->checked);
    box.Uncheck(2);
    EXPECT_FALSE(box.HasCheckedItem());
    box.Down();
    EXPECT_TRUE(box.GetCell(0)->checked);
    TakePosted();

    box.Escape();
    EXPECT_FALSE(box.HasCheckedItem());
    EXPECT_TRUE(TakePosted().empty());
    box.Escape();
    EXPECT_EQ(TakePosted(), (std::vector<Posted>{{kList, 2, kId}}));
    box.Back();
    EXPECT_EQ(TakePosted(), (std::vector<Posted>{{kList, 2, kId}}));
}

TEST_F(CellBoxTest, KeyCodesOfEmptyAndSingleColumnBoxes) {
    MyCellBox empty;
    ASSERT_TRUE(CreateBox(empty, {0, 0, 300, 200}));
    empty.Enter();
    empty.Right();
    EXPECT_TRUE(TakePosted().empty());
    empty.Left();
    EXPECT_EQ(TakePosted(), (std::vector<Posted>{{kList, 3, kId}}));

    MyCellBox column;
    column.SetNotifyMessage(kPick);
    Add(column, L"a", 80, 20);
    ASSERT_TRUE(CreateBox(column, {0, 0, 300, 200}));
    column.Right();
    column.Enter();
    EXPECT_EQ(TakePosted(), (std::vector<Posted>{{kPick, 4, kId}, {kPick, 1, kId}}));
    // The selection change goes out as 0x8005 even in a pick list.
    column.Select(0, true);
    EXPECT_EQ(TakePosted(), (std::vector<Posted>{{kList, 8, kId}}));
}

TEST_F(CellBoxTest, PagesMoveByTheViewHeight) {
    MyCellBox box;
    for (int i = 0; i < 20; ++i)
        Add(box, L"row", 80, 30, i != 7);
    ASSERT_TRUE(CreateBox(box, {0, 0, 300, 100}));
    ASSERT_TRUE(box.Select(0, false));
    box.PageDown();
    // 0, 1, 2, 3 add 120 > 100: cell 4 is the target and the first visible line.
    EXPECT_EQ(box.CurrentIndex(), 4u);
    EXPECT_EQ(box.ScrollPosition(), 120);
    box.PageDown();  // 4 ... 7 (disabled) add 120 > 100 at cell 8
    EXPECT_EQ(box.CurrentIndex(), 8u);
    box.PageUp();  // 7 (disabled), 6 and 5 add 90; 4 reaches 120
    EXPECT_EQ(box.CurrentIndex(), 4u);
    box.SelectLast();
    EXPECT_EQ(box.CurrentIndex(), 19u);
    EXPECT_EQ(box.ScrollPosition(), 500);  // the end: content 600, view 100
    box.PageDown();
    EXPECT_EQ(box.CurrentIndex(), 19u);
}

TEST_F(CellBoxTest, EnsureVisibleShowsTheCellBeforeTheSelection) {
    MyCellBox box;
    for (int i = 0; i < 10; ++i)
        Add(box, L"row", 80, 30);
    Add(box, L"tall", 80, 150);
    ASSERT_TRUE(CreateBox(box, {0, 0, 300, 100}));
    ASSERT_TRUE(box.Select(6, true));
    EXPECT_EQ(box.ScrollPosition(), 150);  // cell 5 at the top
    box.EnsureVisible(10);                 // taller than the view: bottom-aligned
    EXPECT_EQ(box.ScrollPosition(), 350);
    EXPECT_EQ(box.GetCellRect(10).bottom, 100);
    box.EnsureVisible(0);
    EXPECT_EQ(box.ScrollPosition(), 0);
    EXPECT_EQ(box.GetSelectedTop(), 180);
}

// The current cell asked to show again comes back into view (a pop-up's first row selected
// again after the list was scrolled).
TEST_F(CellBoxTest, SelectingTheCurrentCellAgainBringsItIntoView) {
    MyCellBox box;
    for (int i = 0; i < 20; ++i)
        Add(box, L"row", 80, 30);
    ASSERT_TRUE(CreateBox(box, {0, 0, 300, 100}));
    ASSERT_TRUE(box.Select(0, true));
    box.ScrollTo(300);
    ASSERT_LT(box.GetCellRect(0).bottom, 0);
    ASSERT_TRUE(box.Select(0, true));
    EXPECT_EQ(box.ScrollPosition(), 0);
}

TEST_F(CellBoxTest, DragScrollsOnlyBeyondTheDeadZoneAndNeverActivates) {
    MyCellBox box;
    box.SetDoubleTapOnly(false);
    for (int i = 0; i < 10; ++i)
        Add(box, L"row", 80, 40);
    ASSERT_TRUE(CreateBox(box, {0, 0, 300, 200}));
    harness_.RunUntilIdle();
    harness_.Drag(At(box, 50, 150), At(box, 50, 140), 5);
    EXPECT_EQ(box.ScrollPosition(), 0);
    // Not moved: the press on cell 3 was a tap.
    EXPECT_EQ(TakePosted(), (std::vector<Posted>{{kList, 8, kId}, {kList, 1, kId}}));

    // Presses far enough apart in time not to make double taps.
    harness_.Advance(1000);
    harness_.Drag(At(box, 50, 150), At(box, 50, 139), 5);
    EXPECT_EQ(box.ScrollPosition(), 1);
    harness_.Advance(1000);
    harness_.Drag(At(box, 50, 150), At(box, 50, 100), 5);
    EXPECT_EQ(box.ScrollPosition(), 41);
    harness_.Advance(1000);
    harness_.Drag(At(box, 50, 100), At(box, 50, 180), 5);
    EXPECT_EQ(box.ScrollPosition(), 0);
    for (const Posted& p : TakePosted())
        EXPECT_NE(p.code, 1u) << p;
}

TEST_F(CellBoxTest, TapsSelectAndDoubleTapsActivate) {
    // The default box activates on a double tap with Enter; the pick-list flags make a
    // double tap a Right in their own message.
    struct Case {
        bool pickList;
        Posted activation;
    };
    for (const Case& c : {Case{false, {kList, 1, kId}}, Case{true, {kPick, 4, kId}}}) {
        MyCellBox box;
        if (c.pickList) {
            box.SetNotifyMessage(kPick);
            box.SetTapSendsEnter(false);
            box.SetTapSendsRight(true);
        }
        for (int i = 0; i < 4; ++i)
            Add(box, L"row", 80, 40);
        ASSERT_TRUE(CreateBox(box, {0, 0, 300, 200}));
        harness_.Tap(At(box, 50, 50));
        EXPECT_EQ(box.CurrentIndex(), 1u);
        EXPECT_EQ(TakePosted(), (std::vector<Posted>{{kList, 8, kId}}));
        harness_.DoubleTap(At(box, 50, 90));
        EXPECT_EQ(box.CurrentIndex(), 2u);
        EXPECT_EQ(TakePosted(), (std::vector<Posted>{{kList, 8, kId}, c.activation}));
    }
}

TEST_F(CellBoxTest, WheelScrollsAThirdOfTheRowHeightPerMessage) {
    MyCellBox box;
    for (int i = 0; i < 10; ++i)
        Add(box, L"row", 80, 40);
    ASSERT_TRUE(CreateBox(box, {0, 0, 300, 200}));
    harness_.Wheel(At(box, 50, 50), -1);
    EXPECT_EQ(box.ScrollPosition(), 6);  // row height 20
    // Whatever the delta of one message.
    box.SendMessage(ui::WM_MOUSEWHEEL, uintptr_t(uint16_t(int16_t(-720))) << 16,
                    ui::point_to_lparam(At(box, 50, 50)));
    EXPECT_EQ(box.ScrollPosition(), 12);
    harness_.Wheel(At(box, 50, 50), 1);
    harness_.Wheel(At(box, 50, 50), 1);
    harness_.Wheel(At(box, 50, 50), 1);
    EXPECT_EQ(box.ScrollPosition(), 0);
}

TEST_F(CellBoxTest, ScrollingMovesTheShownContentWithIt) {
    MyCellBox box;
    for (int i = 0; i < 10; ++i)
        Add(box, L"row", 80, 40)->colour = gfx::Colour{0, uint8_t(20 * i), 100};
    ASSERT_TRUE(CreateBox(box, {0, 0, 300, 200}));
    harness_.RunUntilIdle();
    auto pixel = [&](int x, int y) { return harness_.Snapshot(box).GetPixel(x, y); };
    auto shown_at = [&](int y) { return pixel(50, y); };
    auto colour_of = [&](int i) { return static_cast<test::BlockCell*>(box.GetCell(i))->colour; };
    box.ScrollTo(50);  // cell 1 from -10, cell 5 ends at 190
    harness_.RunUntilIdle();
    EXPECT_EQ(shown_at(0), colour_of(1));
    EXPECT_EQ(shown_at(29), colour_of(1));
    EXPECT_EQ(shown_at(30), colour_of(2));
    EXPECT_EQ(shown_at(199), colour_of(6));
    box.ScrollTo(10);
    harness_.RunUntilIdle();
    EXPECT_EQ(shown_at(29), colour_of(0));
    EXPECT_EQ(shown_at(30), colour_of(1));
    EXPECT_EQ(shown_at(199), colour_of(5));
    // The thumb follows: 200 x 10 / 400 = 5 from the top, 100 long.
    const gfx::Colour thumb = drawing_style().Colors[53];
    EXPECT_NE(shown_at(0), thumb);
    EXPECT_EQ(pixel(2, 4), drawing_style().Colors[37]);
    EXPECT_EQ(pixel(2, 5), thumb);
    EXPECT_EQ(pixel(2, 104), thumb);
    EXPECT_EQ(pixel(2, 105), drawing_style().Colors[37]);
}

TEST_F(CellBoxTest, ScrollThumbIsAtLeastTenPixelsAndAbsentWhileTheContentFits) {
    const DrawingStyle& s = drawing_style();
    const gfx::Colour thumb = s.Colors[53];
    ASSERT_NE(thumb, s.Colors[37]);
    struct Case {
        int cells;
        int thumbPixels;  // in one column of the strip
    };
    // 2 cells fit; 10 cells: 200 x 200 / 400 = 100; 400 cells: 200 x 200 / 16000 -> 10.
    for (const Case& c : {Case{2, 0}, Case{10, 100}, Case{400, 10}}) {
        MyCellBox box;
        for (int i = 0; i < c.cells; ++i)
            Add(box, L"row", 80, 40);
        ASSERT_TRUE(CreateBox(box, {0, 0, 300, 200}));
        harness_.RunUntilIdle();
        EXPECT_EQ(CountColour({2, 0, 3, 200}, thumb), c.thumbPixels) << c.cells;
        if (c.cells == 400) {
            // At the end the thumb sits at the strip's bottom.
            box.SelectLast();
            harness_.RunUntilIdle();
            EXPECT_EQ(CountColour({2, 190, 3, 200}, thumb), 10);
        }
    }
}

TEST_F(CellBoxTest, EmptyBoxPaintsEmptyInTheDimColour) {
    MyCellBox box;
    box.SetColourScheme(1);
    ASSERT_TRUE(CreateBox(box, {0, 0, 300, 200}));
    harness_.RunUntilIdle();
    const DrawingStyle& s = drawing_style();
    EXPECT_GT(CountColour({0, 0, 300, 20}, s.Colors[51]), 10);
    EXPECT_EQ(CountColour({0, 20, 300, 200}, s.Colors[51]), 0);
    EXPECT_GT(CountColour({0, 20, 300, 200}, s.Colors[38]), 50000);
}

TEST_F(CellBoxTest, RemoveAllDeletesTheCellsAndHandlersRun) {
    MyCellBox box;
    Add(box, L"a", 80, 20);
    int moves = 0;
    int destroys = 0;
    box.AddMoveHandler([&](const MyCellBox&) { ++moves; });
    box.AddDestroyHandler([&](const MyCellBox&) { ++destroys; });
    ASSERT_TRUE(CreateBox(box, {0, 0, 300, 200}));
    box.MoveWindow({10, 10, 200, 200});
    EXPECT_GE(moves, 1);
    box.RemoveAll();
    EXPECT_EQ(box.Count(), 0u);
    EXPECT_EQ(box.ContentHeight(), 0);
    Add(box, L"b", 80, 20);
    EXPECT_EQ(box.GetCell(0)->row, 0);
    box.DestroyWindow();
    EXPECT_EQ(destroys, 1);
}

}  // namespace
