#pragma once
// MyListBox: the one-column list of the touch interface (settings dialogs, pick lists,
// find dialogs). A MyCellBox whose cells are MyListBoxCell rows, placed as a pop-up inside
// given bounds (RecalcLayout), with row adders, look-ups by id and text, check marks and
// the accessors of a row's value. Every row measures itself when it is added, from the
// list's style record (ListStyle), which all rows of the list share.
//
// Two layouts: in the classic layout a row shows "label:" with its value right-aligned; in
// the soft-key layout the label column and the value column are as wide as their widest
// entries, each at least a quarter of the placement width, and the selected row is marked
// by a triangle on its left.
//
// Fonts: the label (normal) font Fonts[1], the value font Fonts[0], the small font
// Fonts[3] (notes, info texts) and the emphasis font Fonts[2] (checked rows, caption rows,
// the wrapping of labels). Metrics: the marker width CellMetrics[0], the mark column
// CellMetrics[1], the right margin CellMetrics[2], the row height CellMetrics[3].
//
// The list owns its rows; a row's bound value is only referenced and must outlive the
// list. UI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/font.h"
#include "widgets/cell_box.h"

// The look of one list, shared by reference with its rows.
struct ListStyle {
    int labelColumnWidth = 0;  // soft-key layout only; 0 in the classic layout
    int valueColumnWidth = 0;
    int listWidth = 0;  // the placement width; labels wrap to it
    uint8_t listFlag = 0;
    gfx::FontPtr normalFont;
    gfx::FontPtr valueFont;
    gfx::FontPtr smallFont;
    gfx::FontPtr emphasisFont;
    int colourSet = 0;
    int fixedRowWidth = 0;  // above 0: every row this wide, showing its label only
};

// What a row is built from. Kind 1 is a caption row (centred emphasised label only).
struct ListRowSpec {
    std::wstring label;
    std::wstring value;
    int id = 0;
    void* boundValue = nullptr;       // not owned
    std::vector<uint8_t> valueBytes;  // copied into the row
    int valueSize = 0;
    std::wstring mark;
    std::wstring note;
    int kind = 0;
    bool enabled = true;
    std::wstring info;
    std::wstring suffix;
    uint64_t userData = 0;
};

class MyListBoxCell : public MyCell {
  public:
    static constexpr int kCaptionRow = 1;

    // Copies the row's texts and measures it with the style.
    MyListBoxCell(const ListRowSpec& spec, const ListStyle& style);

    void Draw(gfx::DrawContext& dc, const gfx::Rect& rect, bool selected) override;
    const std::wstring& Text() const override { return label; }

    std::wstring mark;
    std::wstring label;
    std::wstring value;
    std::wstring note;
    std::wstring info;
    std::wstring suffix;
    std::vector<uint8_t> valueBytes;
    void* boundValue = nullptr;  // not owned
    int valueSize = 0;
    int kind = 0;
    uint64_t userData = 0;
    int labelWidth = 0;
    int valueWidth = 0;
    bool multiLine = false;
    std::wstring displayText;

  private:
    void Measure();

    const ListStyle& style_;
};

class MyListBox : public MyCellBox {
  public:
    // Cell-box defaults (activation by double tap), empty column widths and the style's
    // fonts.
    MyListBox();

    // Stores the placement bounds, creates the window hidden over (first anchor x, first
    // anchor y, second anchor x, second anchor y) as a child with the sibling-clipping and
    // tab-stop styles (a border in the classic layout), notifying owner (the parent when
    // null), and puts it on top of its siblings. RecalcLayout then places it.
    bool Create(int minX, int maxX, int minY, int maxY, int anchorX1, int anchorX2, int anchorY1,
                int anchorY2, ui::Window* parent, ui::Window* owner, int controlId,
                uint8_t listFlag = 0);
    // The eight bounds in the order of Create, without touching the window.
    void SetPlacementQuiet(int minX, int maxX, int minY, int maxY, int anchorX1, int anchorX2,
                           int anchorY1, int anchorY2);
    // Sizes the window for its cells and places it inside the bounds: below the first
    // anchor, else above the second, else as high as the bounds allow; in the soft-key
    // layout over the whole height of the bounds unless keepVerticalPlacement.
    void RecalcLayout(bool keepVerticalPlacement);
    // (window right, minimum y, maximum x, maximum y): the room right of the list.
    gfx::Rect GetAreaRight() const;

    void SetFonts(const gfx::FontPtr& normal, const gfx::FontPtr& emphasis);
    void SetFixedRowWidth(int width) { style_.fixedRowWidth = width; }
    // Rows added from now on wrap to the placement width (maximum x - minimum x), not to the
    // window's width: a pop-up menu is created over its key, as narrow as the key, and then
    // placed as wide as its longest row needs, within its bounds.
    void WrapToPlacementWidth();
    const ListStyle& Style() const { return style_; }

    // --- Rows ---
    void AddItem(const std::wstring& label, int id, bool enabled = true);
    void AddParamRow(const ListRowSpec& spec);
    // A command row: the item's label, id, mark, note, info and suffix, no value, enabled.
    void AddMenuItem(const ListRowSpec& item);
    // One enabled row per text, sorted first when asked.
    void AddTextRows(std::vector<std::wstring> texts, bool sorted);
    // Replaces the info text of the row with the id and repaints it; nothing without one.
    void SetItemInfo(int id, const std::wstring& text);
    MyListBoxCell* GetRow(unsigned index) const;

    // --- Selection ---
    void SelectById(int id);
    // Selects the first row with the text (exact), or row 0 when none has it.
    void SelectByText(const std::wstring& text);
    void SelectClamped(unsigned index);
    std::wstring GetSelectedText() const { return GetSelectedKeyText(); }
    // Ids (texts) of the checked rows in order and the index of the first; without checked
    // rows the current row's; first -1 when there is neither.
    void GetCheckedIds(std::vector<int>& ids, int& first) const;
    size_t GetCheckedTexts(std::vector<std::wstring>& texts, int& first) const;

    // --- Row values (index out of range, or no current row: the empty result) ---
    const uint8_t* GetValueBytes(unsigned index) const;
    void* GetBoundValue(unsigned index) const;
    int GetValueSize(unsigned index) const;
    std::wstring GetValueText(unsigned index) const;
    const uint8_t* GetSelectedOptions() const { return GetValueBytes(CurrentIndex()); }
    void* GetSelectedBoundValue() const { return GetBoundValue(CurrentIndex()); }
    int GetSelectedValueSize() const { return GetValueSize(CurrentIndex()); }
    std::wstring GetSelectedValueText() const { return GetValueText(CurrentIndex()); }
    uint64_t GetSelectedUserData() const;
    // Copies the current row's value bytes when the buffer holds them all; else nothing.
    void CopySelectedValue(void* buffer, size_t length) const;

  protected:
    void BeforeLayout() override;

  private:
    // Rows of the checked cells, else of the current one.
    std::vector<unsigned> CheckedOrCurrent(int& first) const;

    ListStyle style_;
    int minX_ = 0;
    int maxX_ = 0;
    int minY_ = 0;
    int maxY_ = 0;
    int anchorX1_ = 0;
    int anchorX2_ = 0;
    int anchorY1_ = 0;
    int anchorY2_ = 0;
    bool wrapToPlacement_ = false;
};
