/*
 * Lays out cells on a grid of columns and rows, paints them with a scroll bar and keeps one
 * current cell that keys and taps move. Relayout sizes the tracks, sums them into edge positions
 * and gives each cell a rectangle in content coordinates, which GetCellRect shifts by the scroll
 * position for painting, hit testing and invalidation. Select and ClearSelection change the
 * current cell through SetCurrent, which calls the handlers, while messages to the owner go
 * through Notify. Scrolling goes through SetScrollState, which keeps the position inside the
 * content. Lookups and paging follow the order in which cells were added.
 */
#include "widgets/cell_box.h"

#include <algorithm>
#include <cstdlib>

#include "system/gui/drawing_helpers.h"
#include "system/text_helpers.h"
#include "texts/common_texts.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/layout_record.h"

namespace {

int metric(int index) {
    return drawing_style().CellMetrics[size_t(index)];
}

// The scheme is limited to 0..2, but the row is used as given and must exist in the brush table.
const gfx::BrushPtr& scheme_brush(int row, int scheme) {
    return drawing_style().SelectBrushes[size_t(row)][size_t(std::clamp(scheme, 0, 2))];
}

// One step along the grid: past the first or last track the position wraps to the other
// end and carries one track on across (from the last to the first, or back).
void step_with_wrap(int& along, int alongCount, int& across, int acrossCount, bool backwards) {
    if (backwards) {
        if (along == 0) {
            // One past the end, because the decrement below then lands on the last track.
            along = alongCount;
            across = across == 0 ? acrossCount - 1 : across - 1;
        }
        --along;
    } else if (++along >= alongCount) {
        along = 0;
        across = across >= acrossCount - 1 ? 0 : across + 1;
    }
}

// The length test comes first so that the loop never reads past the end of text. An empty prefix
// matches every text.
bool starts_with_folded(const std::wstring& text, const std::wstring& prefix) {
    if (prefix.size() > text.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (utils::fold_case(text[i]) != utils::fold_case(prefix[i]))
            return false;
    }
    return true;
}

}  // namespace

MyCellBox::MyCellBox() {
    // In the soft key layout a column gets at least a quarter of the work width, since LayoutGrid
    // starts each column at this minimum.
    if (layout_record().IsSoftKeyLayout())
        minColumnWidth_ = drawing_style().Metrics.workWidth / 4;
}

MyCellBox::~MyCellBox() {
    // The window goes first, while the cells it may still paint exist.
    if (IsWindow())
        DestroyWindow();
}

// --- Building the grid ---------------------------------------------------------------

void MyCellBox::AddCell(std::unique_ptr<MyCell> cell, int columns, int rows) {
    if (!cell)
        return;
    cell->column = insertColumn_;
    cell->row = insertRow_;
    cell->lastColumn = insertColumn_ + std::max(columns, 1) - 1;
    cell->lastRow = insertRow_ + std::max(rows, 1) - 1;
    cells_.push_back(std::move(cell));
    // Moves on by one row whatever the span was, so successive calls fill a column downwards.
    ++insertRow_;
    if (IsWindow()) {
        // The layout must run first, because the new cell has no valid rectangle to invalidate
        // before it.
        Relayout();
        InvalidateCell(unsigned(cells_.size() - 1));
    }
}

void MyCellBox::SetInsertPosition(int column, int row) {
    insertColumn_ = column;
    insertRow_ = row;
}

void MyCellBox::AddSeparator(int column, int firstRow, int lastRow) {
    separators_.push_back({column, firstRow, lastRow});
}

void MyCellBox::RemoveAll() {
    cells_.clear();
    insertColumn_ = 0;
    insertRow_ = 0;
    if (IsWindow()) {
        Relayout();
        Invalidate(true);
    }
}

// Accepts any index, including kNone, and returns null when it is out of range; the box keeps
// ownership of the cell.
MyCell* MyCellBox::GetCell(unsigned index) const {
    return index < cells_.size() ? cells_[index].get() : nullptr;
}

bool MyCellBox::IsCellEnabled(unsigned index) const {
    const MyCell* cell = GetCell(index);
    return cell && cell->enabled;
}

// Only stores the scheme; the new colours appear with the next paint.
void MyCellBox::SetColourScheme(int scheme) {
    colourScheme_ = std::clamp(scheme, 0, 2);
}

void MyCellBox::InvalidateCell(unsigned index) {
    if (IsWindow() && index < cells_.size())
        InvalidateRect(GetCellRect(index), false);
}

// Counted from the cells and not from the column widths, so the result is right even before a
// layout has run. An empty box has 0 columns.
int MyCellBox::GridColumns() const {
    int columns = 0;
    for (const auto& cell : cells_)
        columns = std::max(columns, cell->lastColumn + 1);
    return columns;
}

int MyCellBox::GridRows() const {
    int rows = 0;
    for (const auto& cell : cells_)
        rows = std::max(rows, cell->lastRow + 1);
    return rows;
}

// Recomputes tracks, positions and cell rectangles from scratch. It is needed after any change to
// the cells, because drawing, hit testing and scrolling use the stored results.
void MyCellBox::Relayout() {
    BeforeLayout();
    columnWidths_.clear();
    rowHeights_.clear();
    columnPositions_.clear();
    rowPositions_.clear();
    LayoutGrid();
    // The positions hold one entry more than there are tracks, so track i reaches from entry i to
    // entry i + 1. Widths 40 and 60 give 0, 40, 100 with the scroll bar on the right, and a cell
    // over both columns spans 0 to 100. A scroll bar on the left shifts all columns by its width.
    columnPositions_.push_back(scrollBarLeft_ ? metric(style::ListScrollBarWidth) : 0);
    for (int w : columnWidths_)
        columnPositions_.push_back(columnPositions_.back() + w);
    rowPositions_.push_back(0);
    for (int h : rowHeights_)
        rowPositions_.push_back(rowPositions_.back() + h);
    for (const auto& cell : cells_) {
        cell->rect =
            gfx::Rect(columnPositions_[size_t(cell->column)], rowPositions_[size_t(cell->row)],
                      columnPositions_[size_t(cell->lastColumn) + 1],
                      rowPositions_[size_t(cell->lastRow) + 1]);
    }
    contentHeight_ = rowPositions_.back();
    if (IsWindow())
        UpdateWindow();
    // The content may have become shorter, so the old scroll position is passed through the limits
    // again. This needs the new contentHeight_.
    SetScrollState(scrollPos_, viewHeight_);
}

// Works in two passes: the first sizes tracks from cells that lie in a single track, the second
// widens them for spanning cells. The second pass needs the final sizes of the first to tell
// whether a spanning cell already fits.
void MyCellBox::LayoutGrid() {
    for (const auto& cell : cells_) {
        while (int(columnWidths_.size()) <= cell->lastColumn)
            columnWidths_.push_back(minColumnWidth_);
        while (int(rowHeights_.size()) <= cell->lastRow)
            rowHeights_.push_back(defaultRowHeight_);
        // A cell that spans several columns of one row still sizes its row (and one
        // spanning rows of one column its column): a heading over two columns must not
        // leave its row without height.
        if (cell->column == cell->lastColumn) {
            int& w = columnWidths_[size_t(cell->column)];
            w = std::max(w, cell->preferredWidth);
        }
        if (cell->row == cell->lastRow) {
            int& h = rowHeights_[size_t(cell->row)];
            h = std::max(h, cell->preferredHeight);
        }
    }
    // A spanning cell that does not fit the tracks it spans widens each of them evenly.
    auto distribute = [](std::vector<int>& tracks, int first, int last, int size) {
        const int count = last - first + 1;
        int sum = 0;
        for (int i = first; i <= last; ++i)
            sum += tracks[size_t(i)];
        if (sum >= size)
            return;
        // The added 1 makes up for the remainder lost in the division: a size of 100 over 3 tracks
        // gives at least 34 each, 102 in total. Tracks that are already larger keep their size.
        for (int i = first; i <= last; ++i)
            tracks[size_t(i)] = std::max(tracks[size_t(i)], size / count + 1);
    };
    for (const auto& cell : cells_) {
        if (cell->lastColumn > cell->column)
            distribute(columnWidths_, cell->column, cell->lastColumn, cell->preferredWidth);
        if (cell->lastRow > cell->row)
            distribute(rowHeights_, cell->row, cell->lastRow, cell->preferredHeight);
    }
}

// --- Selection -------------------------------------------------------------------------

void MyCellBox::SetCurrent(unsigned index) {
    current_ = index;
    for (const Handler& handler : selectionHandlers_)
        handler(*this);
}

// Returns false and changes nothing for a disabled cell or an index out of range. Choosing the
// current cell again succeeds without calling handlers or notifying the owner.
bool MyCellBox::Select(unsigned index, bool ensureVisible) {
    if (!IsCellEnabled(index))
        return false;
    // Any selection made from outside ends the track that Move follows; Move stores its own
    // position again after calling here.
    rememberedRow_ = -1;
    rememberedColumn_ = -1;
    if (index == current_) {
        // Asked to show it: the row may have been scrolled away meanwhile.
        if (ensureVisible && IsWindow())
            EnsureSelectedVisible();
        return true;
    }
    // The mark is toggled on the cell being left, not on the one being entered, and only if the
    // cell being left is enabled.
    if (checkOnSelect_ && multiCheck_ && current_ < cells_.size() && cells_[current_]->enabled)
        cells_[current_]->checked = !cells_[current_]->checked;
    if (!IsWindow()) {
        SetCurrent(index);
        return true;
    }
    // The old cell is invalidated while current_ still names it; both cells need a repaint because
    // Draw is told which one is current.
    InvalidateCell(current_);
    SetCurrent(index);
    InvalidateCell(index);
    if (ensureVisible)
        EnsureSelectedVisible();
    Notify(kCodeSelectionChanged);
    return true;
}

// Calls the selection handlers but, unlike Select, posts nothing to the owner.
void MyCellBox::ClearSelection() {
    InvalidateCell(current_);
    SetCurrent(kNone);
    rememberedRow_ = -1;
    rememberedColumn_ = -1;
}

bool MyCellBox::SelectByTextAndId(const std::wstring& text, int id) {
    for (size_t i = 0; i < cells_.size(); ++i) {
        if (cells_[i]->Text() == text && cells_[i]->id == id)
            return Select(unsigned(i), true);
    }
    return false;
}

// The first match in cell order decides: if that cell is disabled the result is false, and later
// matches are not tried.
bool MyCellBox::SelectByPrefix(const std::wstring& text) {
    for (size_t i = 0; i < cells_.size(); ++i) {
        if (starts_with_folded(cells_[i]->Text(), text))
            return Select(unsigned(i), true);
    }
    return false;
}

void MyCellBox::SelectFirstEnabled() {
    for (size_t i = 0; i < cells_.size(); ++i) {
        if (cells_[i]->enabled) {
            Select(unsigned(i), true);
            return;
        }
    }
}

void MyCellBox::SelectLast() {
    // In an empty box the index wraps to the largest unsigned value, which Select rejects. A
    // disabled last cell leaves the selection as it was.
    Select(unsigned(cells_.size() - 1), true);
}

// Goes to the cell after the one with this id, or to the first cell if the id is unknown, is the
// last one, or is followed by a disabled cell. With ids 5, 7, 9, the call with 7 selects index 2
// and the call with 9 selects index 0.
void MyCellBox::SelectAfterId(int id) {
    const unsigned found = IndexOfId(id);
    const unsigned next = found < cells_.size() ? found + 1 : 0;
    if (next < cells_.size() && Select(next, false))
        EnsureVisible(next);
    else
        Select(0, true);
}

// --- Queries ---------------------------------------------------------------------------

int MyCellBox::GetSelectedId() const {
    return GetId(current_);
}

int MyCellBox::GetId(unsigned index) const {
    const MyCell* cell = GetCell(index);
    return cell ? cell->id : 0;
}

// Leaves out untouched when there is no such cell.
void MyCellBox::GetTextInto(unsigned index, std::wstring& out) const {
    if (const MyCell* cell = GetCell(index))
        out = cell->Text();
}

std::wstring MyCellBox::GetSelectedKeyText() const {
    const MyCell* cell = CurrentCell();
    return cell ? cell->Text() : std::wstring();
}

unsigned MyCellBox::IndexOfText(const std::wstring& text) const {
    for (size_t i = 0; i < cells_.size(); ++i) {
        if (cells_[i]->Text() == text)
            return unsigned(i);
    }
    return kNone;
}

// With duplicate ids the first cell wins. Callers can test the result against the cell count, as
// kNone is out of range.
unsigned MyCellBox::IndexOfId(int id) const {
    for (size_t i = 0; i < cells_.size(); ++i) {
        if (cells_[i]->id == id)
            return unsigned(i);
    }
    return kNone;
}

bool MyCellBox::IsLastId(int id) const {
    return !cells_.empty() && cells_.back()->id == id;
}

// Converts from content to window coordinates: a cell at 120 with the box scrolled by 100 is at
// 20. A cell scrolled off above has a negative top.
gfx::Rect MyCellBox::GetCellRect(unsigned index) const {
    const MyCell* cell = GetCell(index);
    return cell ? cell->rect.Offset(0, -scrollPos_) : gfx::Rect();
}

int MyCellBox::GetSelectedTop() const {
    return current_ < cells_.size() ? GetCellRect(current_).top : 0;
}

int MyCellBox::GetSelectedBottom() const {
    return current_ < cells_.size() ? GetCellRect(current_).bottom : 0;
}

// Also false without a valid selection, and Move relies on that before it reads the current cell.
bool MyCellBox::AnyOtherEnabled() const {
    if (current_ >= cells_.size())
        return false;
    for (size_t i = 0; i < cells_.size(); ++i) {
        if (i != current_ && cells_[i]->enabled)
            return true;
    }
    return false;
}

// --- Check marks -------------------------------------------------------------------------

bool MyCellBox::ToggleMultiCheck() {
    multiCheck_ = !multiCheck_;
    return multiCheck_;
}

// Affects only the first cell with this id; an unknown id is ignored.
void MyCellBox::Uncheck(int id) {
    const unsigned index = IndexOfId(id);
    if (index < cells_.size()) {
        cells_[index]->checked = false;
        InvalidateCell(index);
    }
}

bool MyCellBox::HasCheckedItem() const {
    return std::any_of(cells_.begin(), cells_.end(), [](const auto& c) { return c->checked; });
}

// --- Actions -----------------------------------------------------------------------------

void MyCellBox::Notify(uintptr_t code) {
    if (!IsWindow())
        return;
    ui::Window* owner = GetOwner();
    if (!owner)
        return;
    const uint32_t message = code == kCodeSelectionChanged ? kNotifyMessage : notifyMessage_;
    owner->PostMessage(message, code, intptr_t(GetDlgCtrlID()));
}

void MyCellBox::Up() {
    Move(Direction::Up);
}

void MyCellBox::Down() {
    Move(Direction::Down);
}

// With fewer than two columns there is nowhere to go sideways, so the key is passed to the owner
// instead. This happens for an empty box too, whereas Right stays silent there.
void MyCellBox::Left() {
    if (GridColumns() < 2)
        Notify(kCodeLeft);
    else
        Move(Direction::Left);
}

void MyCellBox::Right() {
    if (GridColumns() < 2) {
        if (!cells_.empty())
            Notify(kCodeRight);
    } else {
        Move(Direction::Right);
    }
}

void MyCellBox::Enter() {
    if (!cells_.empty())
        Notify(kCodeEnter);
}

// The first call only removes check marks if there are any; the owner hears of it once none are
// left. Back skips this step and notifies at once.
void MyCellBox::Escape() {
    if (HasCheckedItem()) {
        for (const auto& cell : cells_)
            cell->checked = false;
        if (IsWindow())
            Invalidate(false);
        return;
    }
    Notify(kCodeEscape);
}

void MyCellBox::Back() {
    Notify(kCodeEscape);
}

// Finds the cell that covers a grid position, searching in a circle from candidate in the
// direction of travel. Where cells overlap, the first one met in that direction wins. A hole in
// the grid gives kNone.
unsigned MyCellBox::FindCovering(int row, int column, unsigned candidate, bool backwards) const {
    const size_t n = cells_.size();
    size_t i = candidate < n ? candidate : 0;
    for (size_t step = 0; step < n; ++step) {
        const MyCell& c = *cells_[i];
        if (row >= c.row && row <= c.lastRow && column >= c.column && column <= c.lastColumn)
            return unsigned(i);
        // Adding n before subtracting 1 keeps the unsigned index from wrapping below zero at i =
        // 0.
        i = backwards ? (i + n - 1) % n : (i + 1) % n;
    }
    return kNone;
}

// Walks the grid one position at a time from the current cell until it meets another cell that can
// be selected. Holes, disabled cells and further positions of the current cell are passed over; if
// the walk returns to its start, the selection stays.
void MyCellBox::Move(Direction direction) {
    if (!AnyOtherEnabled())
        return;
    const int rows = GridRows();
    const int columns = GridColumns();
    const MyCell& current = *cells_[current_];
    const size_t n = cells_.size();
    // A remembered -1 turns into a huge unsigned value and fails the test, so the cell's own edge
    // is used. Moving down starts from its last row and moving right from its last column, so that
    // a spanning cell is left at once.
    int row = unsigned(rememberedRow_) < n
                  ? rememberedRow_
                  : (direction == Direction::Down ? current.lastRow : current.row);
    int column = unsigned(rememberedColumn_) < n
                     ? rememberedColumn_
                     : (direction == Direction::Right ? current.lastColumn : current.column);
    const int startRow = row;
    const int startColumn = column;
    const bool backwards = direction == Direction::Up || direction == Direction::Left;
    unsigned candidate = current_;
    // Every grid position is visited at most once before the walk is back at its start.
    for (long guard = long(rows) * columns + 1; guard > 0; --guard) {
        switch (direction) {
            case Direction::Up:
                step_with_wrap(row, rows, column, columns, true);
                break;
            case Direction::Down:
                step_with_wrap(row, rows, column, columns, false);
                break;
            case Direction::Left:
                step_with_wrap(column, columns, row, rows, true);
                break;
            case Direction::Right:
                step_with_wrap(column, columns, row, rows, false);
                break;
        }
        if (row == startRow && column == startColumn)
            return;
        const unsigned found = FindCovering(row, column, candidate, backwards);
        if (found == kNone)
            continue;
        // Select refuses disabled cells, and the walk then goes on from there.
        if (found != current_ && Select(found, false)) {
            EnsureVisible(found);
            // Must follow Select, which resets both values. Remembering the position keeps the
            // track across spanning cells: going down column 1 through a heading over columns 0
            // and 1, the next step down is still in column 1.
            rememberedRow_ = row;
            rememberedColumn_ = column;
            return;
        }
        candidate = found;
    }
}

// Adds up cell heights in list order and stops at the first enabled cell for which the sum exceeds
// the view. With a view of 100 and enabled cells of height 30, the sums 30, 60, 90, 120 lead from
// cell 0 to cell 4. Near the end the last enabled cell is taken.
void MyCellBox::PageDown() {
    if (current_ >= cells_.size())
        return;
    unsigned target = current_;
    int height = 0;
    for (unsigned i = current_; i + 1 < cells_.size();) {
        height += cells_[i]->rect.Height();
        ++i;
        if (cells_[i]->enabled) {
            target = i;
            if (height > viewHeight_)
                break;
        }
    }
    if (target != current_ && Select(target, false))
        ScrollTo(cells_[target]->rect.top);
}

void MyCellBox::PageUp() {
    if (current_ >= cells_.size())
        return;
    unsigned target = current_;
    int height = 0;
    for (unsigned i = current_; i > 0;) {
        --i;
        // Here the height of the cell stepped onto is counted, whereas PageDown counts the cell
        // being left.
        height += cells_[i]->rect.Height();
        if (cells_[i]->enabled) {
            target = i;
            if (height > viewHeight_)
                break;
        }
    }
    if (target != current_ && Select(target, false))
        ScrollTo(cells_[target]->rect.top);
}

// --- Scrolling ---------------------------------------------------------------------------

void MyCellBox::SetScrollState(int position, int viewHeight) {
    if (IsWindow())
        UpdateWindow();
    const int oldPosition = scrollPos_;
    const int oldView = viewHeight_;
    scrollPos_ = position;
    viewHeight_ = viewHeight;
    // The limit at the end comes before the limit at zero, because content shorter than the view
    // makes the first result negative: content 100 and view 300 give -200, then 0.
    if (scrollPos_ + viewHeight_ > contentHeight_)
        scrollPos_ = contentHeight_ - viewHeight_;
    if (scrollPos_ < 0)
        scrollPos_ = 0;
    if (scrollPos_ != oldPosition || viewHeight_ != oldView)
        OnScrollChanged();
}

gfx::Rect MyCellBox::ScrollBarStrip() const {
    const gfx::Rect client = GetClientRect();
    const int width = metric(style::ListScrollBarWidth);
    return scrollBarLeft_ ? gfx::Rect(0, 0, width, client.bottom)
                          : gfx::Rect(client.right - width, 0, client.right, client.bottom);
}

void MyCellBox::ScrollTo(int position) {
    const int old = scrollPos_;
    SetScrollState(position, viewHeight_);
    if (!IsWindow())
        return;
    // The content moves; the scroll-bar strip stays and is drawn anew.
    gfx::Rect content = GetClientRect();
    const gfx::Rect strip = ScrollBarStrip();
    if (scrollBarLeft_)
        content.left = strip.right;
    else
        content.right = strip.left;
    // Uses the position after limiting, not the one asked for. Going from 40 to 100 moves the
    // content by -60, that is upwards; at the end of the content the distance is 0.
    ScrollWindow(0, old - scrollPos_, &content);
    UpdateWindow();
    ui::WindowDC dc = GetDC();
    DrawScrollBar(dc.Get());
}

void MyCellBox::EnsureVisible(unsigned index) {
    if (index >= cells_.size())
        return;
    // The rectangle and the start position are taken together, before any scrolling, so both
    // corrections below count from the same state. At position 100 with a view of 200, a cell
    // bottom at 260 scrolls to 160.
    const gfx::Rect r = GetCellRect(index);
    const int start = scrollPos_;
    if (r.top < 0)
        ScrollTo(start + r.top);
    // A cell taller than the view ends bottom-aligned.
    if (r.bottom > viewHeight_)
        ScrollTo(start + r.bottom - viewHeight_);
}

void MyCellBox::EnsureSelectedVisible() {
    if (current_ >= cells_.size())
        return;
    const gfx::Rect r = GetCellRect(current_);
    if (r.top < 0 || r.bottom > viewHeight_) {
        // The cell before the selection becomes the first line, so the selection shows
        // with what leads to it.
        const unsigned first = current_ > 0 ? current_ - 1 : current_;
        ScrollTo(cells_[first]->rect.top);
    }
}

// --- Window messages ---------------------------------------------------------------------

int MyCellBox::OnCreate() {
    scrollPos_ = 0;
    // The cells may have been added before the window existed, when AddCell does no layout.
    Relayout();
    SetFocus();
    RegisterTouchWindow(ui::TWF_WANTPALM);
    return 0;
}

void MyCellBox::OnDestroy() {
    for (const Handler& handler : destroyHandlers_)
        handler(*this);
}

bool MyCellBox::OnEraseBkgnd(gfx::DrawContext& dc) {
    // The whole clip area gets the background here, so OnPaint need not fill the gaps between
    // cells.
    utils::fill_clip_box(dc, scheme_brush(0, colourScheme_));
    return true;
}

void MyCellBox::OnPaint(gfx::DrawContext& dc) {
    const DrawingStyle& style = drawing_style();
    const gfx::Rect client = GetClientRect();
    const int rowHeight = metric(style::ListRowHeight);
    // An empty box shows a text in the place of its first row, indented by the mark column.
    if (cells_.empty()) {
        const int left = columnPositions_.empty() ? 0 : columnPositions_.front();
        const gfx::Rect r(left + metric(style::ListMarkColumnWidth), client.top, client.right,
                          client.top + rowHeight);
        const gfx::FontPtr previous = dc.SelectFont(style.Fonts[style::FontNormal]);
        dc.SetTextColor(style.Colors[size_t(50 + colourScheme_)]);
        dc.SetBkMode(gfx::BkMode::Transparent);
        dc.DrawText(texts::Common().Empty, r,
                    gfx::DT_SINGLELINE | gfx::DT_VCENTER | gfx::DT_NOPREFIX);
        dc.SelectFont(previous);
    }
    for (size_t i = 0; i < cells_.size(); ++i) {
        const gfx::Rect r = GetCellRect(unsigned(i));
        if (dc.RectVisible(r))
            cells_[i]->Draw(dc, r, i == current_);
    }
    if (!separators_.empty()) {
        const gfx::Rect box = dc.GetClipBox();
        const gfx::PenPtr previous =
            dc.SelectPen(gfx::Pen::Create(gfx::PenStyle::Solid, 1, style.Colors[43]));
        const int rows = int(rowHeights_.size());
        for (const Separator& s : separators_) {
            // There is one position more than there are columns, so a column number equal to the
            // column count is valid and puts the line at the right edge of the grid.
            if (s.column < 0 || size_t(s.column) >= columnPositions_.size())
                continue;
            const int x = columnPositions_[size_t(s.column)];
            if (x < box.left || x >= box.right)
                continue;
            const int y1 = s.firstRow >= 0 && s.firstRow < rows ? rowPositions_[size_t(s.firstRow)]
                                                                : client.top + rowHeight / 2;
            const int y2 = s.lastRow >= 0 && s.lastRow < rows ? rowPositions_[size_t(s.lastRow) + 1]
                                                              : client.bottom - rowHeight / 2;
            dc.MoveTo(x, y1);
            dc.LineTo(x, y2);
        }
        dc.SelectPen(previous);
    }
    // Comes after the cells so that the bar lies on top of anything drawn in its strip.
    if (dc.RectVisible(ScrollBarStrip()))
        DrawScrollBar(dc);
}

void MyCellBox::DrawScrollBar(gfx::DrawContext& dc) const {
    const gfx::Rect client = GetClientRect();
    // Content that fits needs no bar, and this also keeps a content height of 0 out of the
    // divisions below.
    if (contentHeight_ <= 0 || client.Height() >= contentHeight_)
        return;
    const gfx::Rect strip = ScrollBarStrip();
    const gfx::BrushPtr& background = scheme_brush(0, colourScheme_);
    const uint64_t view = uint64_t(std::max(viewHeight_, 0));
    const uint64_t content = uint64_t(contentHeight_);
    // The thumb takes the same share of the strip as the view takes of the content. View 200,
    // content 800 and position 400 give a top of 100 and a length of 50, before the minimum length
    // is applied. The 64-bit type keeps the products from overflowing.
    uint64_t top = view * uint64_t(std::max(scrollPos_, 0)) / content;
    const uint64_t length = std::max<uint64_t>(view * view / content, kMinimumThumb);
    if (length >= uint64_t(client.Height())) {
        dc.FillRect(strip, *background);
        return;
    }
    // A thumb enlarged to the minimum length could reach below the strip, so it is pushed back up
    // to end at its bottom.
    if (top + length > uint64_t(strip.bottom))
        top = uint64_t(strip.bottom) - length;
    const int thumbTop = int(top);
    const int thumbBottom = int(top + length);
    dc.FillRect(gfx::Rect(strip.left, strip.top, strip.right, thumbTop), *background);
    dc.FillRect(gfx::Rect(strip.left, thumbTop, strip.right, thumbBottom),
                *scheme_brush(2, colourScheme_));
    dc.FillRect(gfx::Rect(strip.left, thumbBottom, strip.right, strip.bottom), *background);
}

void MyCellBox::OnLButtonDown(const ui::Message& m) {
    SetFocus();
    SetCapture();
    pressX_ = m.point.x;
    pressY_ = m.point.y;
    // The reference for the whole gesture: OnMouseMove counts from it, and OnLButtonUp compares
    // with it to tell a tap from a drag.
    scrollAtPress_ = scrollPos_;
    pressed_ = true;
    for (size_t i = 0; i < cells_.size(); ++i) {
        if (GetCellRect(unsigned(i)).Contains(m.point)) {
            // Selects without scrolling, because a scroll here would make the release look like
            // the end of a drag.
            Select(unsigned(i), false);
            break;
        }
    }
}

void MyCellBox::OnMouseMove(const ui::Message& m) {
    if (!pressed_)
        return;
    const int dy = m.point.y - pressY_;
    if (std::abs(dy) <= kDragDeadZone)
        return;
    // The content follows the finger behind the dead zone.
    if (dy > 0)
        ScrollTo(scrollAtPress_ - dy + kDragDeadZone);
    else
        ScrollTo(scrollAtPress_ - dy - kDragDeadZone);
}

void MyCellBox::OnLButtonDblClk(const ui::Message& m) {
    (void)m;
    // The second press of a double tap does not set pressed_, so moving the finger during it does
    // not scroll. The flag is used up by the next release.
    SetCapture();
    doubleTapSeen_ = true;
}

void MyCellBox::OnLButtonUp(const ui::Message& m) {
    (void)m;
    if (ui::Window::GetCapture() == this)
        ui::Window::ReleaseCapture();
    // A press that scrolled the content was a drag and never activates.
    if (scrollPos_ == scrollAtPress_ && (doubleTapSeen_ || !doubleTapOnly_)) {
        // Enter takes precedence when both options are set; with neither, a tap only selects.
        if (tapSendsEnter_)
            Enter();
        else if (tapSendsRight_)
            Right();
    }
    pressed_ = false;
    doubleTapSeen_ = false;
}

bool MyCellBox::OnMouseWheel(const ui::Message& m) {
    // One wheel message scrolls by a third of a row, whatever the size of the delta; only its sign
    // counts.
    const int step = metric(style::ListRowHeight) / 3;
    ScrollTo(m.wheel_delta > 0 ? scrollPos_ - step : scrollPos_ + step);
    return true;
}

void MyCellBox::OnSize(int cx, int cy) {
    (void)cx;
    // Without a usable height the last view height is kept, so the scroll position is not
    // recalculated for a view of nothing.
    if (cy <= 0)
        return;
    SetScrollState(scrollPos_, cy);
}

void MyCellBox::OnWindowPosChanged() {
    for (const Handler& handler : moveHandlers_)
        handler(*this);
}
