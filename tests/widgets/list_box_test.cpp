/*
 * Checks list rows and text cells by building them in a real owner window and then looking at
 * their measured sizes, their pixels or the messages they post. A test starts the grid in a layout
 * first, because the styles and fonts it compares with depend on it, and then creates a list and
 * fills it. Drawing tests paint one cell into a picture of its own and search that for ink.
 * Placement tests call RecalcLayout and compare the resulting rectangle with the bounds and
 * anchors given to Create. The tap test goes through the harness and reads back what reached the
 * owner.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "cell_box_support.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/image.h"
#include "system/gui/text_measure.h"
#include "texts/common_texts.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/list_box.h"
#include "widgets/text_cells.h"

namespace {

using test::Posted;

// Adds row building and picture probing to the cell grid fixture, which supplies the owner window
// and the harness.
class ListBoxTest : public test::CellGridTest {
  protected:
    // A list over the whole owner: bounds x 0-400, y 0-400.
    void CreateList(MyListBox& list) {
        // The first four numbers are the bounds and the last four the anchors, each as x pair,
        // then y pair. A failed ASSERT leaves this helper alone, not the calling test, which would
        // go on with a list that has no window.
        ASSERT_TRUE(list.Create(0, 400, 0, 400, 0, 400, 0, 400, &owner_, nullptr, kControlId));
        list.ShowWindow(true);
    }
    // Fills the three common fields and leaves the rest at their defaults; tests set a note, info
    // text or value bytes on the returned copy before adding it.
    ListRowSpec Row(const std::wstring& label, const std::wstring& value, int id = 0) {
        ListRowSpec spec;
        spec.label = label;
        spec.value = value;
        spec.id = id;
        return spec;
    }
    // Draws the cell alone into a picture of the cell's size; returns the picture.
    gfx::Image DrawAlone(MyCell& cell, bool selected) {
        // The cell is drawn at the origin whatever its place in the list, so probe coordinates
        // count from the cell's own corner. cell.rect must have its size by now, as the picture
        // takes its width and height from it.
        const gfx::Rect r(0, 0, cell.rect.Width(), cell.rect.Height());
        gfx::Image image(r.right, r.bottom);
        gfx::DrawContext dc(image);
        cell.Draw(dc, r, selected);
        return image;
    }
    // The box around the pixels of the picture (inside the columns from..to) that differ
    // from the colour.
    static gfx::Rect Ink(const gfx::Image& image, gfx::Colour background, int from = 0,
                         int to = 100000) {
        // Grows from an empty box, so a picture without ink returns an empty rectangle. The right
        // and bottom edges lie one past the last pixel: ink in columns 10 to 12 gives left 10 and
        // right 13. The column "to" is itself excluded and is cut to the picture's width.
        gfx::Rect box;
        for (int y = 0; y < image.Height(); ++y) {
            for (int x = std::max(from, 0); x < std::min(to, image.Width()); ++x) {
                if (image.GetPixel(x, y) != background)
                    box = box.Union(gfx::Rect(x, y, x + 1, y + 1));
            }
        }
        return box;
    }
    // Counts exact matches only. Smoothed glyph edges have mixed colours and are missed, which is
    // why the tests ask for more than a handful of pixels and not for an exact number.
    static int Count(const gfx::Image& image, gfx::Colour colour) {
        int n = 0;
        for (int y = 0; y < image.Height(); ++y) {
            for (int x = 0; x < image.Width(); ++x)
                n += image.GetPixel(x, y) == colour;
        }
        return n;
    }
};

TEST_F(ListBoxTest, ClassicRowsShowALabelWithColonAndTheValueRightAligned) {
    StartGrid(L"1");
    MyListBox list;
    list.SetMinimumColumnWidth(300);
    CreateList(list);
    list.AddParamRow(Row(L"Speed", L"12"));
    // This reference is used again after the second row is added, so the test also needs rows to
    // stay where they are while the list grows.
    MyListBoxCell& row = *list.GetRow(0);
    EXPECT_EQ(row.displayText, L"Speed:");
    EXPECT_EQ(list.Style().labelColumnWidth, 0);
    // Rows span the list's one column.
    const gfx::Image image = DrawAlone(row, false);
    const gfx::Colour background = drawing_style().Colors[37];
    // The label is searched in the left half and the value in the right, so each box holds one
    // text as long as neither crosses the middle.
    const int middle = image.Width() / 2;
    const gfx::Rect label = Ink(image, background, 0, middle);
    const gfx::Rect value = Ink(image, background, middle);
    EXPECT_NEAR(label.left, 10, 3);                  // after the mark column
    EXPECT_NEAR(value.right, image.Width() - 5, 3);  // at the right margin
    EXPECT_GT(Count(image, drawing_style().Colors[43]), 5);

    // A note makes the row one small-font line taller.
    ListRowSpec noted = Row(L"Speed", L"12");
    noted.note = L"rpm";
    list.AddParamRow(noted);
    EXPECT_EQ(list.GetRow(1)->preferredHeight - row.preferredHeight,
              font_height(drawing_style().Fonts[style::FontSmall]));
}

TEST_F(ListBoxTest, SoftKeyRowsPutTheValueInItsColumn) {
    StartGrid(L"2");
    MyListBox list;
    CreateList(list);
    list.AddParamRow(Row(L"Speed", L"12"));
    list.AddParamRow(Row(L"Id", L"7"));
    const MyListBoxCell& row = *list.GetRow(0);
    EXPECT_EQ(row.displayText, L"Speed");
    const ListStyle& style = list.Style();
    // The labels are narrow: the column takes a quarter of the list width.
    EXPECT_EQ(style.labelColumnWidth, 100);
    EXPECT_EQ(row.preferredWidth, 100 + 12 + style.valueColumnWidth);

    gfx::Image image = DrawAlone(*list.GetRow(0), true);
    // The selection triangle in the marker column, the selected background after it.
    EXPECT_EQ(image.GetPixel(2, image.Height() / 2), drawing_style().Colors[56]);
    const gfx::Colour selected = drawing_style().Colors[40];
    EXPECT_EQ(image.GetPixel(image.Width() - 1, 0), selected);
    // The value starts after the marker column of 12, a gap of 10 and the label column of 100, at
    // 122. The search begins 20 earlier, at 102, so that a value drawn too far left is found and
    // fails the comparison.
    const int valueStart = 12 + 10 + style.labelColumnWidth;
    const gfx::Rect value = Ink(image, selected, valueStart - 20);
    EXPECT_NEAR(value.left, valueStart, 3);
    // Starting at 12 keeps the selection triangle out of the label's box.
    const gfx::Rect label = Ink(image, selected, 12, valueStart - 20);
    EXPECT_NEAR(label.left, 22, 3);
}

// A row's info text (the "t = 4 revs" of a settings row) ends inside the right margin that
// the row's width counts for it, not on the row's edge.
TEST_F(ListBoxTest, InfoTextEndsInsideTheRightMargin) {
    StartGrid(L"2");
    MyListBox list;
    CreateList(list);
    ListRowSpec spec = Row(L"Resolution", L"speed / 4");
    spec.info = L"t = 4 revs";
    list.AddParamRow(spec);
    MyListBoxCell& row = *list.GetRow(0);
    // The row gets exactly the size it asked for, so the text has no spare width to hide a margin
    // that was not counted.
    row.rect = gfx::Rect(0, 0, row.preferredWidth, row.preferredHeight);
    const gfx::Image image = DrawAlone(row, false);
    const gfx::Colour ground = image.GetPixel(image.Width() - 1, 0);
    const gfx::Rect ink = Ink(image, ground, image.Width() / 2);
    // Without ink the box's right edge would be 0 and the comparison below would pass for a row
    // that drew no info text.
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_LE(ink.right, image.Width() - drawing_style().CellMetrics[style::ListRightMargin] + 1);
}

// A fixed width drops the value altogether, and with it the colon that the classic layout
// otherwise puts after the label. The row is 150 wide however long the value is, and the picture
// has to be blank from column 80 on.
TEST_F(ListBoxTest, FixedRowWidthShowsLabelsOnly) {
    StartGrid(L"1");
    MyListBox list;
    list.SetFixedRowWidth(150);
    CreateList(list);
    list.AddParamRow(Row(L"Speed", L"12345"));
    const MyListBoxCell& row = *list.GetRow(0);
    EXPECT_EQ(row.displayText, L"Speed");
    EXPECT_EQ(row.valueWidth, 0);
    EXPECT_EQ(row.preferredWidth, 150);
    const gfx::Image image = DrawAlone(*list.GetRow(0), false);
    const gfx::Colour background = drawing_style().Colors[37];
    EXPECT_FALSE(Ink(image, background, 0, 80).IsEmpty());
    EXPECT_TRUE(Ink(image, background, 80).IsEmpty());
}

TEST_F(ListBoxTest, LookupsValuesAndCheckedRows) {
    StartGrid();
    MyListBox list;
    CreateList(list);
    // The value bytes below, 4, 3, 2, 1, are this number in little-endian order. The row hands
    // back the address of this variable, so it has to outlive the list's use of it.
    const int32_t bound = 0x01020304;
    ListRowSpec valued = Row(L"Gain", L"4", 11);
    valued.valueBytes = {4, 3, 2, 1};
    valued.valueSize = 4;
    valued.boundValue = const_cast<int32_t*>(&bound);
    valued.userData = 0x1122334455667788ull;
    list.AddParamRow(valued);
    list.AddItem(L"Plain", 12);
    // Sorting covers the rows added by this call: Alpha and zeta change places, while Gain and
    // Plain keep indexes 0 and 1.
    list.AddTextRows({L"zeta", L"Alpha"}, true);
    EXPECT_EQ(list.GetRow(2)->label, L"Alpha");
    EXPECT_EQ(list.GetRow(3)->label, L"zeta");

    list.SelectByText(L"Plain");
    EXPECT_EQ(list.GetSelectedText(), L"Plain");
    // The lookups treat a miss differently: an unknown text selects the first row, an unknown id
    // leaves the selection alone, and an index past the end takes the last row, here 3.
    list.SelectByText(L"none");
    EXPECT_EQ(list.CurrentIndex(), 0u);
    list.SelectById(12);
    list.SelectById(99);
    EXPECT_EQ(list.GetSelectedId(), 12);
    list.SelectClamped(50);
    EXPECT_EQ(list.CurrentIndex(), 3u);

    list.Select(0, true);
    EXPECT_EQ(list.GetSelectedValueText(), L"4");
    EXPECT_EQ(list.GetSelectedValueSize(), 4);
    EXPECT_EQ(list.GetSelectedBoundValue(), &bound);
    ASSERT_NE(list.GetSelectedOptions(), nullptr);
    EXPECT_EQ(list.GetSelectedOptions(), list.GetValueBytes(0));
    EXPECT_EQ(list.GetSelectedOptions()[0], 4);
    EXPECT_EQ(list.GetSelectedOptions()[3], 1);
    list.SelectById(12);
    EXPECT_EQ(list.GetSelectedOptions(), nullptr) << "a row that stores no value";
    list.Select(0, true);
    EXPECT_EQ(list.GetSelectedUserData(), 0x1122334455667788ull);
    // The size has to match the stored one exactly. Asking for 3 of the 4 bytes copies nothing, so
    // the buffer keeps its nines.
    std::array<uint8_t, 4> out{9, 9, 9, 9};
    list.CopySelectedValue(out.data(), 3);
    EXPECT_EQ(out, (std::array<uint8_t, 4>{9, 9, 9, 9}));
    list.CopySelectedValue(out.data(), 4);
    EXPECT_EQ(out, (std::array<uint8_t, 4>{4, 3, 2, 1}));
    // A row without a value and an index past the four rows both answer with null or an empty
    // text, so callers have to test the pointer.
    EXPECT_EQ(list.GetValueBytes(1), nullptr);
    EXPECT_EQ(list.GetValueText(9), L"");
    EXPECT_EQ(list.GetBoundValue(9), nullptr);

    list.SetItemInfo(12, L"info");
    list.SetItemInfo(77, L"lost");
    for (size_t i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list.GetRow(unsigned(i))->info, i == 1 ? L"info" : L"") << i;

    // Checked rows take precedence over the current one, which counts only when no row is checked.
    // The second result is the index of the first row returned: 0 for the current row, 1 for rows
    // 1 and 3, and -1 when there is neither a check nor a selection.
    std::vector<int> ids;
    int first = 0;
    list.GetCheckedIds(ids, first);  // nothing checked: the current row
    EXPECT_EQ(ids, std::vector<int>{11});
    EXPECT_EQ(first, 0);
    list.GetCell(1)->checked = true;
    list.GetCell(3)->checked = true;
    std::vector<std::wstring> texts;
    EXPECT_EQ(list.GetCheckedTexts(texts, first), 2u);
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"Plain", L"zeta"}));
    EXPECT_EQ(first, 1);
    list.ClearSelection();
    list.GetCell(1)->checked = false;
    list.GetCell(3)->checked = false;
    // Emptied by hand, since the 11 from the first call is still in it.
    ids.clear();
    list.GetCheckedIds(ids, first);
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(first, -1);
}

// In the first case the width is 150 + 6 + 2 = 158, from 120 to 278, and the height 5 * 20 + 2 =
// 102, from 100 to 202. In the second, 400 + 102 passes the bound at 450, so the list ends at the
// other y anchor, 380, and starts at 278. In the fourth, 400 + 158 passes 500, so it ends at the
// other x anchor, 380. Thirty rows would need 602 and get the 400 the bounds allow.
TEST_F(ListBoxTest, PlacementInsideTheBounds) {
    struct Case {
        const wchar_t* facelift;
        int rows;
        int cellWidth;
        std::array<int, 4> anchors;  // x1, x2, y1, y2
        bool keepVertical;
        gfx::Rect placed;
    };
    // Bounds x 100-500, y 50-450; cells 20 high after a 6-pixel scroll bar; the classic
    // layout adds a 2-pixel border.
    const std::vector<Case> cases{
        {L"1", 5, 150, {120, 300, 100, 80}, true, {120, 100, 278, 202}},   // below the anchor
        {L"1", 5, 150, {120, 300, 400, 380}, true, {120, 278, 278, 380}},  // opens upwards
        {L"1", 30, 150, {120, 300, 100, 80}, true, {120, 50, 278, 450}},   // as high as allowed
        {L"1", 5, 150, {400, 380, 100, 80}, true, {222, 100, 380, 202}},   // opens to the left
        {L"1", 5, 600, {120, 300, 100, 80}, true, {100, 100, 500, 202}},   // as wide as allowed
        {L"1", 5, 150, {20, 300, 100, 80}, true, {100, 100, 258, 202}},    // anchor clamped
        {L"2", 5, 150, {120, 300, 100, 80}, false, {120, 50, 276, 450}},   // soft keys: full height
        {L"2", 5, 150, {120, 300, 100, 80}, true, {120, 100, 276, 200}},
    };
    for (const Case& c : cases) {
        StartGrid(c.facelift);
        {
            // The inner block destroys the list before its owner window is destroyed below.
            MyListBox list;
            for (int i = 0; i < c.rows; ++i)
                Add(list, L"row", c.cellWidth, 20);
            // With no minimum, the width comes from the cells alone.
            list.SetMinimumColumnWidth(0);
            ASSERT_TRUE(list.Create(100, 500, 50, 450, c.anchors[0], c.anchors[1], c.anchors[2],
                                    c.anchors[3], &owner_, nullptr, kControlId));
            EXPECT_EQ((list.GetStyle() & ui::WS_BORDER) != 0, c.facelift[0] == L'1');
            list.RecalcLayout(c.keepVertical);
            EXPECT_EQ(list.GetNormalRect(), c.placed) << c.facelift << " " << c.anchors[0];
            // The free strip runs from the list's right edge to that of the bounds, over their
            // full height. It has no width when the list is as wide as allowed.
            EXPECT_EQ(list.GetAreaRight(), gfx::Rect(c.placed.right, 50, 500, 450));
        }
        owner_.DestroyWindow();
    }
}

// A pop-up menu is created over its key (anchors 100-140 here) and placed after filling: its
// rows wrap to the room of its bounds, not to the key, and the placed list is as wide as
// its longest row.
TEST_F(ListBoxTest, APopupMenuWrapsItsRowsToItsBoundsNotToItsKey) {
    StartGrid(L"1");
    for (bool toBounds : {false, true}) {
        MyListBox list;
        ASSERT_TRUE(list.Create(0, 600, 0, 400, 100, 140, 400, 400, &owner_, nullptr, kControlId));
        // This has to come before the rows are added: they are already wrapped when the flag
        // multiLine is read, ahead of RecalcLayout. The pass without it shows the contrast, with
        // the long label broken to fit the 40 pixels of the key.
        if (toBounds)
            list.WrapToPlacementWidth();
        list.AddItem(L"Export to runup", 15);
        list.AddItem(L"New", 1);
        const MyListBoxCell& row = *list.GetRow(0);
        EXPECT_EQ(row.multiLine, !toBounds) << row.displayText;
        if (!toBounds)
            continue;
        EXPECT_EQ(row.preferredHeight, list.GetRow(1)->preferredHeight);
        list.RecalcLayout(false);
        const gfx::Rect placed = list.GetNormalRect();
        EXPECT_GE(placed.Width(), row.labelWidth);
        EXPECT_EQ(placed.left, 100);
        // Both y anchors are 400, the lower bound, so the menu can only open upwards.
        EXPECT_EQ(placed.bottom, 400);
    }
}

TEST_F(ListBoxTest, EmptyListIsWideEnoughForEmptyAndOneRowHigh) {
    StartGrid(L"2");
    MyListBox list;
    list.SetMinimumColumnWidth(0);
    ASSERT_TRUE(list.Create(100, 500, 50, 450, 120, 300, 100, 80, &owner_, nullptr, kControlId));
    list.RecalcLayout(true);
    const int empty =
        measure_text_with_font(drawing_style().Fonts[style::FontNormal], texts::Common().Empty).cx;
    // With no rows the text for an empty list sets the width, after the 6 of the scroll bar. The
    // height from 100 to 120 is one row.
    EXPECT_EQ(list.GetNormalRect(), gfx::Rect(120, 100, 120 + 6 + empty + 10 + 5, 120));
}

TEST_F(ListBoxTest, PickListFlagsPostSelectionAndTapAsTheirOwnCodes) {
    StartGrid();
    MyListBox list;
    list.SetNotifyMessage(0x8006);
    list.SetTapSendsEnter(false);
    list.SetTapSendsRight(true);
    CreateList(list);
    list.AddItem(L"one", 1);
    list.AddItem(L"two", 2);
    list.RecalcLayout(true);
    harness_.RunUntilIdle();
    const gfx::Rect second = list.GetCellRect(1);
    const gfx::Point p = At(list, second.left + 20, (second.top + second.bottom) / 2);
    harness_.Tap(p);
    EXPECT_EQ(TakePosted(), (std::vector<Posted>{{0x8005, 8, kControlId}}));
    // Lets enough time pass that the double tap is not joined to the single tap before it. The row
    // is already selected by then, and just the tap's own message is expected.
    harness_.Advance(1000);
    harness_.DoubleTap(p);
    EXPECT_EQ(TakePosted(), (std::vector<Posted>{{0x8006, 4, kControlId}}));
}

TEST_F(ListBoxTest, TextCellsDrawInSchemeZeroAndHeadersAreNeverSelected) {
    StartGrid();
    const DrawingStyle& s = drawing_style();
    MyCellBox box;
    // The box is given another scheme on purpose: the colours expected below are those the plain
    // list rows use, so the cells must not follow it.
    box.SetColourScheme(1);
    box.AddCell(std::make_unique<MyHeaderCell>(L"Modules"));
    box.AddCell(std::make_unique<MyTextCell>(L"Analyser", 1, true));
    box.AddCell(std::make_unique<MyTextCell>(L"Recorder", 2, false));
    box.AddCell(std::make_unique<MyTextCell>(L"", 3, true));
    ASSERT_TRUE(CreateBox(box, {0, 0, 300, 200}));

    EXPECT_EQ(box.GetCell(0)->preferredWidth,
              measure_text_with_font(s.Fonts[style::FontNormal], L"Modules").cx + 15);
    EXPECT_EQ(box.GetCell(3)->preferredWidth, 15);
    EXPECT_EQ(box.GetCell(1)->preferredHeight, 20);
    // The header and the disabled cell both refuse selection, even when asked for by index. Down
    // skips them as well and wraps at the end, so cells 1 and 3 alternate.
    EXPECT_FALSE(box.Select(0, true));
    EXPECT_FALSE(box.Select(2, true));
    ASSERT_TRUE(box.Select(1, true));
    box.Down();  // past the disabled cell to the empty one
    EXPECT_EQ(box.CurrentIndex(), 3u);
    box.Down();  // the header is passed too
    EXPECT_EQ(box.CurrentIndex(), 1u);

    struct Case {
        unsigned index;
        bool selected;
        gfx::Colour background;
        gfx::Colour text;
    };
    // Covers an enabled cell in both states, the disabled cell with its own text colour on the
    // normal background, and the header, which shares the colours of an enabled cell.
    for (const Case& c :
         {Case{1, false, s.Colors[37], s.Colors[43]}, Case{1, true, s.Colors[40], s.Colors[46]},
          Case{2, false, s.Colors[37], s.Colors[50]}, Case{0, false, s.Colors[37], s.Colors[43]}}) {
        const gfx::Image image = DrawAlone(*box.GetCell(c.index), c.selected);
        EXPECT_EQ(image.GetPixel(0, 0), c.background) << c.index;
        EXPECT_GT(Count(image, c.text), 5) << c.index;
    }
    // The heading is centred in its cell.
    const gfx::Image heading = DrawAlone(*box.GetCell(0), false);
    const gfx::Rect ink = Ink(heading, s.Colors[37]);
    // The centring leaves out the first 10 pixels, so these are taken off the left gap before it
    // is compared with the right one. The tolerance of 4 allows for the blank space around the
    // glyphs.
    EXPECT_NEAR(ink.left - 10, heading.Width() - ink.right, 4);
}

}  // namespace
