#include "widgets/list_box.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "system/gui/text_measure.h"
#include "system/text_helpers.h"
#include "texts/common_texts.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/layout_record.h"
#include "widgets/window_bases.h"

namespace {

// What a classic row adds to its measured width.
constexpr int kClassicRowExtra = 12;

constexpr unsigned kOneLine = gfx::DT_SINGLELINE | gfx::DT_NOPREFIX;

int metric(int index) {
    return drawing_style().CellMetrics[size_t(index)];
}

bool soft_keys() {
    return layout_record().IsSoftKeyLayout();
}

int text_width(const gfx::FontPtr& font, const std::wstring& text) {
    return text.empty() ? 0 : measure_text_with_font(font, text).cx;
}

gfx::Colour palette(int index) {
    return drawing_style().Colors[size_t(index)];
}

}  // namespace

// --- Rows ---------------------------------------------------------------------------------

MyListBoxCell::MyListBoxCell(const ListRowSpec& spec, const ListStyle& style)
    : mark(spec.mark),
      label(spec.label),
      value(spec.value),
      note(spec.note),
      info(spec.info),
      suffix(spec.suffix),
      valueBytes(spec.valueBytes),
      boundValue(spec.boundValue),
      valueSize(spec.valueSize),
      kind(spec.kind),
      userData(spec.userData),
      style_(style) {
    id = spec.id;
    enabled = spec.enabled;
    Measure();
}

void MyListBoxCell::Measure() {
    const int rowHeight = metric(style::ListRowHeight);
    if (style_.fixedRowWidth > 0) {
        labelWidth = preferredWidth = style_.fixedRowWidth;
        valueWidth = 0;
        preferredHeight = rowHeight;
        multiLine = false;
        displayText = label;
        return;
    }
    const int infoWidth = text_width(style_.smallFont, info);
    bool infoCounted = false;
    valueWidth = std::max(text_width(style_.valueFont, value), text_width(style_.smallFont, note));
    if (valueWidth > 0) {
        valueWidth +=
            metric(style::ListRightMargin) + metric(style::ListMarkColumnWidth) + infoWidth;
        infoCounted = true;
    }
    const bool soft = soft_keys();
    displayText = label + suffix;
    if (!soft && !label.empty() && !value.empty())
        displayText += L":";

    const int reserved = metric(style::ListMarkColumnWidth) + metric(style::ListRightMargin) +
                         (infoCounted ? 0 : infoWidth);
    gfx::Size wrapped;
    // Without a known list width there is nothing to wrap to: the label stays on one line.
    if (style_.listWidth > 0)
        wrapped = wrap_text_with_font(style_.emphasisFont, displayText, style_.listWidth - reserved,
                                      false);
    else
        wrapped = displayText.empty() ? gfx::Size{}
                                      : measure_text_with_font(style_.emphasisFont, displayText);
    labelWidth = wrapped.cx > 0 ? wrapped.cx + reserved : wrapped.cx;
    multiLine = displayText.find(L'\n') != std::wstring::npos;
    preferredWidth = labelWidth + valueWidth;
    preferredHeight = std::max(rowHeight, wrapped.cy);
    if (!soft) {
        preferredWidth += kClassicRowExtra;
        if (!note.empty())
            preferredHeight += font_height(style_.smallFont);
    } else {
        preferredWidth += metric(style::ListMarkerWidth);
    }
}

void MyListBoxCell::Draw(gfx::DrawContext& dc, const gfx::Rect& rect, bool selected) {
    const DrawingStyle& ds = drawing_style();
    const int set = std::clamp(style_.colourSet, 0, 2);
    const bool soft = soft_keys();
    gfx::Rect r = rect;
    const gfx::BrushPtr& background = ds.SelectBrushes[0][size_t(set)];
    const gfx::BrushPtr& selectedBackground = ds.SelectBrushes[1][size_t(set)];
    if (!soft) {
        if (const gfx::BrushPtr& b = selected ? selectedBackground : background)
            dc.FillRect(r, *b);
    } else {
        if (background)
            dc.FillRect(r, *background);
        const int m = metric(style::ListMarkerWidth);
        if (selected) {
            const int centre = (r.top + r.bottom) / 2;
            const std::array<gfx::Point, 3> triangle{gfx::Point{r.left, centre - m / 2},
                                                     gfx::Point{r.left, centre + m / 2},
                                                     gfx::Point{r.left + m, centre}};
            const gfx::PenPtr oldPen = dc.SelectPen(gfx::Pen::Null());
            const gfx::BrushPtr oldBrush = dc.SelectBrush(ds.SelectMarkerBrush);
            dc.Polygon(triangle);
            dc.SelectBrush(oldBrush);
            dc.SelectPen(oldPen);
            r.left += m;
            if (selectedBackground)
                dc.FillRect(r, *selectedBackground);
        } else {
            r.left += m;
        }
    }
    dc.SetBkMode(gfx::BkMode::Transparent);
    const gfx::FontPtr previous = dc.GetFont();
    auto select = [&](const gfx::FontPtr& font) { select_font_if(dc, font); };

    if (kind == kCaptionRow) {
        dc.SetTextColor(palette(49));
        select(style_.emphasisFont);
        dc.DrawText(displayText, r, gfx::DT_CENTER | gfx::DT_VCENTER | kOneLine);
        dc.SelectFont(previous);
        return;
    }
    if (!enabled)
        dc.SetTextColor(palette(50 + set));
    else if (checked)
        dc.SetTextColor(palette(49));
    else
        dc.SetTextColor(palette((selected ? 46 : 43) + set));
    const gfx::FontPtr& labelFont = checked ? style_.emphasisFont : style_.normalFont;
    if (!mark.empty()) {
        select(labelFont);
        dc.DrawText(mark, r, gfx::DT_LEFT | gfx::DT_VCENTER | kOneLine);
    }
    // A fixed row width is measured for the label alone, and shows only that.
    const bool labelOnly = style_.fixedRowWidth > 0;
    if (!info.empty() && !labelOnly) {
        // The row's width reserves the right margin after the info text as after the value.
        select(style_.smallFont);
        gfx::Rect at = r;
        at.right -= metric(style::ListRightMargin);
        dc.DrawText(info, at, gfx::DT_RIGHT | gfx::DT_VCENTER | kOneLine);
    }
    r.left += metric(style::ListMarkColumnWidth);
    if (!displayText.empty()) {
        select(labelFont);
        const unsigned flags = multiLine ? gfx::DT_WORDBREAK | gfx::DT_VCENTER | gfx::DT_NOPREFIX
                                         : gfx::DT_VCENTER | kOneLine;
        dc.DrawText(displayText, r, flags);
    }
    if (labelOnly) {
        dc.SelectFont(previous);
        return;
    }
    r.left += style_.labelColumnWidth;
    r.right -= metric(style::ListRightMargin);
    const unsigned align = soft ? gfx::DT_LEFT : gfx::DT_RIGHT;
    if (!note.empty()) {
        select(style_.smallFont);
        dc.DrawText(note, r, align | gfx::DT_BOTTOM | kOneLine);
    }
    if (!value.empty()) {
        select(style_.valueFont);
        const unsigned vertical = !note.empty() || !info.empty() ? gfx::DT_TOP : gfx::DT_VCENTER;
        dc.DrawText(value, r, align | vertical | kOneLine);
    }
    dc.SelectFont(previous);
}

// --- List ---------------------------------------------------------------------------------

MyListBox::MyListBox() {
    const DrawingStyle& ds = drawing_style();
    style_.normalFont = ds.Fonts[style::FontNormal];
    style_.valueFont = ds.Fonts[style::FontValue];
    style_.smallFont = ds.Fonts[style::FontSmall];
    style_.emphasisFont = ds.Fonts[style::FontNormalBold];
}

bool MyListBox::Create(int minX, int maxX, int minY, int maxY, int anchorX1, int anchorX2,
                       int anchorY1, int anchorY2, ui::Window* parent, ui::Window* owner,
                       int controlId, uint8_t listFlag) {
    SetPlacementQuiet(minX, maxX, minY, maxY, anchorX1, anchorX2, anchorY1, anchorY2);
    style_.listFlag = listFlag;
    style_.colourSet = ColourScheme();
    style_.listWidth = maxX - minX;
    uint32_t windowStyle = ui::WS_CHILD | ui::WS_CLIPSIBLINGS | ui::WS_TABSTOP;
    if (!soft_keys())
        windowStyle |= ui::WS_BORDER;
    if (!ui::Window::Create(widgets::kPlainWindowClass, L"", windowStyle,
                            gfx::Rect(anchorX1, anchorY1, anchorX2, anchorY2), parent, controlId,
                            owner))
        return false;
    BringWindowToTop();
    return true;
}

void MyListBox::SetPlacementQuiet(int minX, int maxX, int minY, int maxY, int anchorX1,
                                  int anchorX2, int anchorY1, int anchorY2) {
    minX_ = minX;
    maxX_ = maxX;
    minY_ = minY;
    maxY_ = maxY;
    anchorX1_ = anchorX1;
    anchorX2_ = anchorX2;
    anchorY1_ = anchorY1;
    anchorY2_ = anchorY2;
}

void MyListBox::RecalcLayout(bool keepVerticalPlacement) {
    const std::vector<int>& columns = ColumnPositions();
    const std::vector<int>& rows = RowPositions();
    int width = columns.empty() ? 0 : columns.back();
    if (ColumnWidths().empty()) {
        const int empty = text_width(style_.normalFont, texts::Common().Empty) +
                          metric(style::ListMarkColumnWidth) + metric(style::ListRightMargin);
        width += std::max(MinimumColumnWidth(), empty);
    }
    if (!ScrollBarLeft())
        width += metric(style::ListScrollBarWidth);
    int height = rows.empty() ? 0 : rows.back();
    if (RowHeights().empty())
        height += metric(style::ListRowHeight);
    const bool soft = soft_keys();
    if (!soft) {
        width += 2;
        height += 2;
    }

    int y = anchorY1_;
    if (y + height > maxY_) {
        // Opens upwards from the second anchor, else as far as the bounds go.
        y = anchorY2_ - height;
        if (y < minY_) {
            y = maxY_ - height;
            if (y < minY_) {
                y = minY_;
                height = maxY_ - minY_;
            }
        }
    }
    if (soft && !keepVerticalPlacement) {
        y = minY_;
        height = maxY_ - minY_;
    }

    anchorX1_ = std::clamp(anchorX1_, minX_, std::max(minX_, maxX_));
    anchorX2_ = std::clamp(anchorX2_, minX_, std::max(minX_, maxX_));
    int x = anchorX1_;
    if (x + width > maxX_) {
        x = anchorX2_ - width;
        if (x < minX_) {
            x = minX_;
            if (maxX_ - width < minX_)
                width = maxX_ - minX_;
        }
    }
    if (IsWindow())
        MoveWindow(gfx::Rect(x, y, x + width, y + height), true);
    EnsureSelectedVisible();
}

gfx::Rect MyListBox::GetAreaRight() const {
    return gfx::Rect(GetNormalRect().right, minY_, maxX_, maxY_);
}

void MyListBox::SetFonts(const gfx::FontPtr& normal, const gfx::FontPtr& emphasis) {
    style_.normalFont = normal;
    style_.emphasisFont = emphasis ? emphasis : normal;
}

void MyListBox::BeforeLayout() {
    style_.labelColumnWidth = 0;
    style_.valueColumnWidth = 0;
    if (!soft_keys())
        return;
    for (const auto& cell : Cells()) {
        if (const auto* row = dynamic_cast<const MyListBoxCell*>(cell.get())) {
            style_.labelColumnWidth = std::max(style_.labelColumnWidth, row->labelWidth);
            style_.valueColumnWidth = std::max(style_.valueColumnWidth, row->valueWidth);
        }
    }
    const int quarter = (maxX_ - minX_) / 4;
    if (style_.labelColumnWidth > 0)
        style_.labelColumnWidth = std::max(style_.labelColumnWidth, quarter);
    if (style_.valueColumnWidth > 0)
        style_.valueColumnWidth = std::max(style_.valueColumnWidth, quarter);
    for (const auto& cell : Cells()) {
        if (dynamic_cast<const MyListBoxCell*>(cell.get()))
            cell->preferredWidth =
                style_.labelColumnWidth + metric(style::ListMarkerWidth) + style_.valueColumnWidth;
    }
}

void MyListBox::AddItem(const std::wstring& label, int id, bool enabled) {
    ListRowSpec spec;
    spec.label = label;
    spec.id = id;
    spec.enabled = enabled;
    AddParamRow(spec);
}

void MyListBox::WrapToPlacementWidth() {
    wrapToPlacement_ = true;
    style_.listWidth = maxX_ - minX_;
}

void MyListBox::AddParamRow(const ListRowSpec& spec) {
    style_.colourSet = ColourScheme();
    // Pick lists are created with no width at their anchors and placed after filling:
    // only a real client width replaces the placement width.
    if (!wrapToPlacement_ && IsWindow() && GetClientRect().Width() > 0)
        style_.listWidth = GetClientRect().Width();
    AddCell(std::make_unique<MyListBoxCell>(spec, style_), 1, 1);
}

void MyListBox::AddMenuItem(const ListRowSpec& item) {
    ListRowSpec spec;
    spec.label = item.label;
    spec.id = item.id;
    spec.mark = item.mark;
    spec.note = item.note;
    spec.info = item.info;
    spec.suffix = item.suffix;
    AddParamRow(spec);
}

void MyListBox::AddTextRows(std::vector<std::wstring> texts, bool sorted) {
    if (sorted)
        utils::sort_texts(texts);
    for (const std::wstring& text : texts)
        AddItem(text, 0, true);
}

void MyListBox::SetItemInfo(int id, const std::wstring& text) {
    const unsigned index = IndexOfId(id);
    MyListBoxCell* row = GetRow(index);
    if (!row)
        return;
    row->info = text;
    if (IsWindow())
        InvalidateRect(GetCellRect(index), true);
}

MyListBoxCell* MyListBox::GetRow(unsigned index) const {
    return dynamic_cast<MyListBoxCell*>(GetCell(index));
}

void MyListBox::SelectById(int id) {
    const unsigned index = IndexOfId(id);
    if (index < Count())
        Select(index, true);
}

void MyListBox::SelectByText(const std::wstring& text) {
    const unsigned index = IndexOfText(text);
    Select(index < Count() ? index : 0, true);
}

void MyListBox::SelectClamped(unsigned index) {
    Select(std::min<unsigned>(index, unsigned(Count() - 1)), true);
}

std::vector<unsigned> MyListBox::CheckedOrCurrent(int& first) const {
    std::vector<unsigned> rows;
    for (size_t i = 0; i < Count(); ++i) {
        if (GetCell(unsigned(i))->checked)
            rows.push_back(unsigned(i));
    }
    if (rows.empty() && CurrentIndex() < Count())
        rows.push_back(CurrentIndex());
    first = rows.empty() ? -1 : int(rows.front());
    return rows;
}

void MyListBox::GetCheckedIds(std::vector<int>& ids, int& first) const {
    for (unsigned index : CheckedOrCurrent(first))
        ids.push_back(GetId(index));
}

size_t MyListBox::GetCheckedTexts(std::vector<std::wstring>& texts, int& first) const {
    const std::vector<unsigned> rows = CheckedOrCurrent(first);
    for (unsigned index : rows)
        texts.push_back(GetCell(index)->Text());
    return rows.size();
}

const uint8_t* MyListBox::GetValueBytes(unsigned index) const {
    const MyListBoxCell* row = GetRow(index);
    return row && !row->valueBytes.empty() ? row->valueBytes.data() : nullptr;
}

void* MyListBox::GetBoundValue(unsigned index) const {
    const MyListBoxCell* row = GetRow(index);
    return row ? row->boundValue : nullptr;
}

int MyListBox::GetValueSize(unsigned index) const {
    const MyListBoxCell* row = GetRow(index);
    return row ? row->valueSize : 0;
}

std::wstring MyListBox::GetValueText(unsigned index) const {
    const MyListBoxCell* row = GetRow(index);
    return row ? row->value : std::wstring();
}

uint64_t MyListBox::GetSelectedUserData() const {
    const MyListBoxCell* row = GetRow(CurrentIndex());
    return row ? row->userData : 0;
}

void MyListBox::CopySelectedValue(void* buffer, size_t length) const {
    const MyListBoxCell* row = GetRow(CurrentIndex());
    if (!row || !buffer || length == 0 || row->valueBytes.empty() ||
        length < row->valueBytes.size())
        return;
    std::memcpy(buffer, row->valueBytes.data(), row->valueBytes.size());
}
