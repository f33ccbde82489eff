#pragma once
// MyCellBox: the program's touch grid of cells, the base of every list, pick list, menu
// and settings dialog. It owns its cells (MyCell), places them on a grid of columns and
// rows sized from the cells' preferred sizes, scrolls vertically by finger drag, wheel or
// page moves, keeps one current cell, moves it with the arrow actions across the grid
// (always wrapping around), and reports events to its owner window by posted messages:
// the notification message (0x8005 unless changed) with the event code as first and the
// box's control id as second parameter. Codes: 1 Enter, 2 Escape or Back, 3 Left and
// 4 Right in a single-column box, 8 the selection changed (always posted as 0x8005).
// Owners read the current cell when they handle a notification: by then it may have
// changed again.
//
// Cells live in content coordinates (the top of the first row is 0); the window shows the
// content from the scroll position down. Indexes are unsigned; an index not below the cell
// count is out of range and means "none" for the current cell. Setters ignore such
// indexes and queries answer neutrally (0, -1, false, an empty text or rectangle).
//
// A box may be filled before its window exists; the cells are laid out when it is
// created. Repaints, posts and layouts are skipped while there is no window.
//
// Keys are not read from the window: the screens and dialogs bind the box's action
// callbacks (upAction ...) to their keys. The box draws with the drawing style's list
// members (drawing_style.h): text indent CellMetrics[1], right margin CellMetrics[2], row
// height CellMetrics[3], scroll-bar width CellMetrics[4], the list font Fonts[1], and per
// colour scheme s (0 to 2) the background, selection and thumb brushes SelectBrushes[0..2][s]
// and the dim text colour Colors[50 + s].
//
// UI thread only; nothing locks.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/draw_context.h"
#include "platform/gfx/geometry.h"
#include "platform/ui/window.h"
#include "widgets/ftion.h"

// One cell of a cell box. The grid position and span are -1 until the cell is added to a
// box; the rectangle (content coordinates) is written by the box's layout.
class MyCell {
  public:
    MyCell() = default;
    virtual ~MyCell() = default;
    MyCell(const MyCell&) = delete;
    MyCell& operator=(const MyCell&) = delete;

    // Draws the cell into rect (window coordinates).
    virtual void Draw(gfx::DrawContext& dc, const gfx::Rect& rect, bool selected) = 0;
    // The text the box searches and selects by.
    virtual const std::wstring& Text() const = 0;

    int column = -1;
    int row = -1;
    int lastColumn = -1;
    int lastRow = -1;
    gfx::Rect rect;
    int preferredWidth = 0;
    int preferredHeight = 0;
    int id = 0;
    bool enabled = true;
    bool checked = false;
};

class MyCellBox : public ui::Window {
  public:
    static constexpr uint32_t kNotifyMessage = 0x8005;
    static constexpr uint32_t kPickNotifyMessage = 0x8006;
    static constexpr uintptr_t kCodeEnter = 1;
    static constexpr uintptr_t kCodeEscape = 2;
    static constexpr uintptr_t kCodeLeft = 3;
    static constexpr uintptr_t kCodeRight = 4;
    static constexpr uintptr_t kCodeSelectionChanged = 8;
    static constexpr unsigned kNone = unsigned(-1);
    // A drag moves the content only beyond this many pixels.
    static constexpr int kDragDeadZone = 10;
    static constexpr int kMinimumThumb = 10;

    using Handler = std::function<void(const MyCellBox&)>;
    struct Separator {
        int column = 0;
        int firstRow = 0;
        int lastRow = 0;
    };

    // The minimum column width is a quarter of the work-area width in the soft-key layout
    // and 0 in the classic one (read now; an owner may set it later).
    MyCellBox();
    ~MyCellBox() override;

    // --- Building the grid ---
    // The cell takes the insert position with the span; the insert position moves one row
    // down. With a window the grid is laid out again and the new cell repainted.
    void AddCell(std::unique_ptr<MyCell> cell, int columns = 1, int rows = 1);
    void SetInsertPosition(int column, int row);
    // A vertical line at the column's left edge from the first to the last row (a row
    // outside the grid stands for the top or the bottom of the window).
    void AddSeparator(int column, int firstRow, int lastRow);
    // Deletes every cell and resets the insert position; the current index stays.
    void RemoveAll();
    size_t Count() const { return cells_.size(); }
    MyCell* GetCell(unsigned index) const;
    bool IsCellEnabled(unsigned index) const;
    void SetColourScheme(int scheme);
    int ColourScheme() const { return colourScheme_; }
    void Relayout();
    void InvalidateCell(unsigned index);

    // --- Settings (before use) ---
    void SetNotifyMessage(uint32_t message) { notifyMessage_ = message; }
    void SetDoubleTapOnly(bool on) { doubleTapOnly_ = on; }
    void SetTapSendsEnter(bool on) { tapSendsEnter_ = on; }
    void SetTapSendsRight(bool on) { tapSendsRight_ = on; }
    void SetScrollBarLeft(bool on) { scrollBarLeft_ = on; }
    bool ScrollBarLeft() const { return scrollBarLeft_; }
    void SetMinimumColumnWidth(int width) { minColumnWidth_ = width; }
    int MinimumColumnWidth() const { return minColumnWidth_; }

    // --- Selection ---
    // False for an out-of-range or disabled cell (nothing changes). Selecting the current
    // cell changes nothing and posts nothing (with ensureVisible it is scrolled into view).
    bool Select(unsigned index, bool ensureVisible);
    void ClearSelection();
    unsigned CurrentIndex() const { return current_; }
    MyCell* CurrentCell() const { return GetCell(current_); }
    bool SelectByTextAndId(const std::wstring& text, int id);
    // The first cell whose text starts with the text, compared without regard to case.
    bool SelectByPrefix(const std::wstring& text);
    void SelectFirstEnabled();
    void SelectLast();
    void SelectAfterId(int id);

    // --- Queries ---
    int GetSelectedId() const;
    int GetId(unsigned index) const;
    void GetTextInto(unsigned index, std::wstring& out) const;
    std::wstring GetSelectedKeyText() const;
    // First index whose text equals the text exactly; -1 (kNone) when none.
    unsigned IndexOfText(const std::wstring& text) const;
    unsigned IndexOfId(int id) const;
    bool IsLastId(int id) const;
    // Window coordinates (the content rectangle moved up by the scroll position).
    gfx::Rect GetCellRect(unsigned index) const;
    int GetSelectedTop() const;
    int GetSelectedBottom() const;
    int GetTop() const { return GetNormalRect().top; }
    int GetRight() const { return GetNormalRect().right; }
    // Navigation wraps, so the four agree: a cell is current and another is enabled.
    bool CanMoveUp() const { return AnyOtherEnabled(); }
    bool CanMoveDown() const { return AnyOtherEnabled(); }
    bool CanMoveLeft() const { return AnyOtherEnabled(); }
    bool CanMoveRight() const { return AnyOtherEnabled(); }
    bool AnyOtherEnabled() const;

    // --- Check marks ---
    bool GetCheckOnSelect() const { return checkOnSelect_; }
    void SetCheckOnSelect(bool on) { checkOnSelect_ = on; }
    bool IsMultiCheck() const { return multiCheck_; }
    bool ToggleMultiCheck();
    void Uncheck(int id);
    bool HasCheckedItem() const;

    // --- Scrolling ---
    void ScrollTo(int position);
    void EnsureVisible(unsigned index);
    void EnsureSelectedVisible();
    void SetScrollState(int position, int viewHeight);
    int ScrollPosition() const { return scrollPos_; }
    int ViewHeight() const { return viewHeight_; }
    int ContentHeight() const { return contentHeight_; }

    // --- Grid (after a layout) ---
    const std::vector<int>& ColumnWidths() const { return columnWidths_; }
    const std::vector<int>& RowHeights() const { return rowHeights_; }
    const std::vector<int>& ColumnPositions() const { return columnPositions_; }
    const std::vector<int>& RowPositions() const { return rowPositions_; }

    // --- Handlers (copied; run on the UI thread) ---
    void AddMoveHandler(Handler handler) { moveHandlers_.push_back(std::move(handler)); }
    void AddSelectionHandler(Handler handler) { selectionHandlers_.push_back(std::move(handler)); }
    void AddDestroyHandler(Handler handler) { destroyHandlers_.push_back(std::move(handler)); }

    // --- Actions ---
    virtual void Up();
    virtual void Down();
    virtual void Left();
    virtual void Right();
    virtual void Enter();
    virtual void Escape();
    virtual void Back();
    virtual void PageUp();
    virtual void PageDown();

    // The callbacks the screens bind to their keys: the arrows repeat while held.
    FtionVoid<MyCellBox> toggleMultiCheckAction{this, &MyCellBox::OnToggleMultiCheck};
    FtionVoid<MyCellBox> upAction{this, &MyCellBox::Up, true};
    FtionVoid<MyCellBox> downAction{this, &MyCellBox::Down, true};
    FtionVoid<MyCellBox> leftAction{this, &MyCellBox::Left, true};
    FtionVoid<MyCellBox> rightAction{this, &MyCellBox::Right, true};
    FtionVoid<MyCellBox> enterAction{this, &MyCellBox::Enter};
    FtionVoid<MyCellBox> escapeAction{this, &MyCellBox::Escape};
    FtionVoid<MyCellBox> backAction{this, &MyCellBox::Back};
    FtionVoid<MyCellBox> pageUpAction{this, &MyCellBox::PageUp};
    FtionVoid<MyCellBox> pageDownAction{this, &MyCellBox::PageDown};

  protected:
    // First step of every layout; the list box sizes its label and value columns here.
    virtual void BeforeLayout() {}
    // The scroll position or the view height changed.
    virtual void OnScrollChanged() {}

    // Posts the event code to the owner (the notification message; code 8 as 0x8005).
    void Notify(uintptr_t code);
    const std::vector<std::unique_ptr<MyCell>>& Cells() const { return cells_; }
    // The grid's column count from the cells' spans (0 without cells).
    int GridColumns() const;
    int GridRows() const;

    int OnCreate() override;
    void OnDestroy() override;
    bool OnEraseBkgnd(gfx::DrawContext& dc) override;
    void OnPaint(gfx::DrawContext& dc) override;
    void OnLButtonDown(const ui::Message& m) override;
    void OnLButtonUp(const ui::Message& m) override;
    void OnLButtonDblClk(const ui::Message& m) override;
    void OnMouseMove(const ui::Message& m) override;
    bool OnMouseWheel(const ui::Message& m) override;
    void OnSize(int cx, int cy) override;
    void OnWindowPosChanged() override;

  private:
    enum class Direction { Up, Down, Left, Right };

    void OnToggleMultiCheck() { ToggleMultiCheck(); }
    void SetCurrent(unsigned index);
    void LayoutGrid();
    void Move(Direction direction);
    // The cell covering (row, column), searched from the candidate in the direction's
    // order with wrap-around; kNone when none.
    unsigned FindCovering(int row, int column, unsigned candidate, bool backwards) const;
    gfx::Rect ScrollBarStrip() const;
    void DrawScrollBar(gfx::DrawContext& dc) const;

    std::vector<std::unique_ptr<MyCell>> cells_;
    unsigned current_ = kNone;
    bool pressed_ = false;
    bool doubleTapSeen_ = false;
    int pressX_ = 0;
    int pressY_ = 0;
    int scrollAtPress_ = 0;
    int contentHeight_ = 0;
    int viewHeight_ = 0;
    int scrollPos_ = 0;
    bool checkOnSelect_ = false;
    bool multiCheck_ = false;
    std::vector<Separator> separators_;
    std::vector<int> columnWidths_;
    std::vector<int> rowHeights_;
    std::vector<int> columnPositions_;
    std::vector<int> rowPositions_;
    int rememberedRow_ = -1;
    int rememberedColumn_ = -1;
    int insertRow_ = 0;
    int insertColumn_ = 0;
    uint32_t notifyMessage_ = kNotifyMessage;
    bool doubleTapOnly_ = true;
    bool tapSendsEnter_ = true;
    bool tapSendsRight_ = false;
    bool scrollBarLeft_ = true;
    int colourScheme_ = 0;
    std::vector<Handler> moveHandlers_;
    std::vector<Handler> selectionHandlers_;
    std::vector<Handler> destroyHandlers_;
    int minColumnWidth_ = 0;
    int defaultRowHeight_ = 0;
};
