// The text table's layout and the graph header's time text.

#include <gtest/gtest.h>

#include "graphs/cell_grid.h"
#include "graphs/graph_time_text.h"
#include "graphs/table.h"
#include "system/gui/text_measure.h"

namespace {

// A cell of a fixed size.
class SizedCell : public Tools::TableCell {
  public:
    SizedCell(int w, int h) : size_{w, h} {}
    gfx::Size GetSize() const override { return size_; }
    // Draws nothing and keeps the rectangle the table passed in; drawn is mutable because Draw is
    // const.
    void Draw(gfx::DrawContext&, int32_t l, int32_t t, int32_t r, int32_t b) const override {
        drawn = gfx::Rect(l, t, r, b);
    }
    gfx::Size size_;
    mutable gfx::Rect drawn;
};

TEST(Table, SpanningCellWidensOnlyItsLastColumnByItsOverhang) {
    struct Case {
        int spanWidth;
        int secondColumnEnd;
    };
    // First row: 30 and 20 wide. Second row: one cell over both columns.
    for (const Case c : {Case{40, 50}, Case{70, 70}, Case{20, 50}}) {
        // Without the span the columns end at 30 and 50. A span of 40 or 20 fits into that; one of
        // 70 overhangs by 20, which goes to the second column alone and moves its end to 70.
        Tools::Table t;
        t.AddNext(std::make_shared<SizedCell>(30, 10));
        t.AddNext(std::make_shared<SizedCell>(20, 12));
        t.NewRow();
        auto span = std::make_shared<SizedCell>(c.spanWidth, 8);
        t.AddSpan(span, 2, 1);
        t.Layout();
        EXPECT_EQ(t.ColumnPositions(), (std::vector<int32_t>{0, 30, c.secondColumnEnd}));
        // A row is as high as its tallest cell: 12 from 10 and 12, then 8 more for the spanning
        // cell.
        EXPECT_EQ(t.RowPositions(), (std::vector<int32_t>{0, 12, 20}));
        EXPECT_EQ(t.GetSize(), (gfx::Size{c.secondColumnEnd, 20}));
        gfx::DrawContext dc;
        t.Draw(dc, 100, 50);
        // Draw adds its offset to the layout positions: the second row runs from 50 + 12 = 62 to
        // 50 + 20 = 70.
        EXPECT_EQ(span->drawn, gfx::Rect(100, 62, 100 + c.secondColumnEnd, 70));
    }
}

TEST(Table, EmptyAndClearedTablesHaveNoSize) {
    Tools::Table t;
    t.Layout();
    EXPECT_EQ(t.GetSize(), (gfx::Size{0, 0}));
    EXPECT_TRUE(t.IsEmpty());
    // Positions count from zero, so a cell in row 3 makes four rows.
    t.AddAt(std::make_shared<SizedCell>(5, 5), 2, 3);
    EXPECT_EQ(t.RowCount(), 4);
    t.Place(nullptr, 0, 5, 1, 6);  // moves the counts, appends nothing
    EXPECT_EQ(t.RowCount(), 6);
    // Has to take back the row count raised by Place too, for which no cell was stored.
    t.Clear();
    t.Layout();
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_EQ(t.RowCount(), 0);
    EXPECT_EQ(t.GetSize(), (gfx::Size{0, 0}));
}

TEST(Table, TextCellsMeasureTheirTexts) {
    const gfx::FontPtr font = gfx::Font::Create(L"DejaVu Sans", -13, 400);
    const gfx::Size text = measure_text_with_font(font, L"Hello");
    const gfx::Size value = measure_text_with_font(font, L"12.5");
    const int blank = measure_text_with_font(font, L" ").cx;
    // The last argument is a percentage of the text height; the width stays that of the text.
    EXPECT_EQ(Tools::TableSpaceCell(L"Hello", font, 50).GetSize(),
              (gfx::Size{text.cx, text.cy * 50 / 100}));
    const gfx::Colour white{255, 255, 255};
    // An empty second text adds neither the blank nor the 5 pixels of spacing.
    EXPECT_EQ(Tools::TableStr2Cell(L"Hello", font, 0, white, L"", font, 2, white).GetSize(), text);
    EXPECT_EQ(Tools::TableStr2Cell(L"Hello", font, 0, white, L"12.5", font, 2, white).GetSize(),
              (gfx::Size{text.cx + value.cx + blank + 5, std::max(text.cy, value.cy)}));
}

TEST(CellGrid, EveryConstructorGivesTheRectangleWithoutSpans) {
    const gfx::Rect expected(10, 20, 40, 60);
    for (const CellGrid& grid : {CellGrid(gfx::Point{10, 20}, gfx::Size{30, 40}),
                                 CellGrid(10, 20, 40, 60), CellGrid(expected)}) {
        EXPECT_EQ(grid.Bounds(), expected);
        EXPECT_TRUE(grid.Columns().empty());
        EXPECT_TRUE(grid.Rows().empty());
    }
    EXPECT_EQ(CellGrid().Bounds(), gfx::Rect(0, 0, 0, 0));
}

TEST(GraphTimeText, DigitCountOfTheWholeSeconds) {
    struct Case {
        double seconds;
        int digits;
    };
    // The fraction is cut, not rounded, so 999.9 still has three digits. Negative values and
    // values below one count as one digit.
    for (const Case c : {Case{-3, 1}, Case{0, 1}, Case{0.5, 1}, Case{9.5, 1}, Case{10, 2},
                         Case{120, 3}, Case{999.9, 3}, Case{1000, 4}})
        EXPECT_EQ(GraphTimeText::DigitCount(c.seconds), c.digits) << c.seconds;
}

TEST(GraphTimeText, ProgressFormRightAlignsTheElapsedSeconds) {
    GraphTimeText t;
    t.SetDuration(120);
    EXPECT_EQ(t.GetCurrentText(), L" T:120s");
    // Update returns whether the count changed. The elapsed seconds are padded to the digits of
    // the duration: 5 becomes three characters wide beside 120.
    EXPECT_TRUE(t.Update(5));
    EXPECT_EQ(t.GetCurrentText(), L" T:  5s/120s");
    EXPECT_FALSE(t.Update(5));
    EXPECT_TRUE(t.Update(17));
    EXPECT_EQ(t.GetCurrentText(), L" T: 17s/120s");
    t.Reset();
    EXPECT_EQ(t.GetCurrentText(), L" T:120s");
    EXPECT_TRUE(t.Update(17));  // the reset forgot the last count
}

TEST(GraphTimeText, NoDurationLeavesNoTimePart) {
    GraphTimeText t;
    t.SetDuration(120);
    // A duration of 0 takes back the 120 set before it.
    t.SetDuration(0);
    EXPECT_EQ(t.GetCurrentText(), L"");
    // The count is still followed without a duration, although no text shows it.
    EXPECT_TRUE(t.Update(3));
    EXPECT_EQ(t.GetCurrentText(), L"");
}

}  // namespace
