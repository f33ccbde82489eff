/*
 * Shows readings as a label, a value and a unit side by side, and lines up the readings of a group
 * in common columns. Create makes the three windows without a size, Place or PlaceAbove assigns
 * the row's rectangle, and the group's Layout divides it. Setting a text runs CheckFit, which lays
 * out the group and those chained after it when a part has become too narrow.
 */
#include "widgets/display3.h"

#include <algorithm>

#include "system/gui/text_measure.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"

namespace {

int text_width(const ui::Window& w, const std::wstring& text) {
    return text.empty() ? 0 : measure_text_with_font(w.GetFont(), text).cx;
}

}  // namespace

Display3::~Display3() {
    for (ui::Window* w : {static_cast<ui::Window*>(&label_), static_cast<ui::Window*>(&value_),
                          static_cast<ui::Window*>(&unit_)}) {
        // A part may already be gone, since a parent window destroys its children with itself.
        if (w->IsWindow())
            w->DestroyWindow();
    }
}

void Display3::Create(Display3Group* group, ui::Window* parent, const gfx::FontPtr& valueFont,
                      const gfx::FontPtr& labelFont, gfx::ColorRef textColour,
                      const gfx::BrushPtr& focusBrush, const gfx::BrushPtr& normalBrush,
                      const wchar_t* label) {
    label_.Create(label, parent, labelFont, textColour, nullptr, 0, 0, 0, 0, ui::SS_LEFTNOWORDWRAP,
                  1);
    value_.Create(parent, valueFont, textColour, focusBrush, normalBrush, ui::ES_RIGHT, 0, 0, 0, 0,
                  0, false, true);
    unit_.Create(L"", parent, drawing_style().Fonts[style::FontLabel], textColour, nullptr, 0, 0, 0,
                 0, ui::SS_LEFTNOWORDWRAP, 1);
    // The group keeps a plain pointer and does not own the item; without a group CheckFit does
    // nothing.
    group_ = group;
    if (group)
        group->items.push_back(this);
}

int Display3::LabelTextWidth() const {
    return text_width(label_, label_.GetStoredText());
}

int Display3::UnitTextWidth() const {
    return text_width(unit_, unit_.GetStoredText());
}

int Display3::ValueWidth() const {
    const int v = text_width(value_, value_.GetWindowText());
    const int d = measure_text_with_font(value_.GetFont(), L"8").cx;
    // One digit's width is kept spare. With digits 10 wide, a text of 35 needs 45, which
    // minSixDigits_ raises to 60.
    int width = v + d;
    if (minSixDigits_ && width < 6 * d)
        width = 6 * d;
    return width;
}

void Display3::CheckFit() {
    if (!group_)
        return;
    // Only a lack of room triggers a layout; a shorter text leaves the columns as they are, so
    // changing values do not make them jump.
    if (label_.GetClientRect().Width() < LabelTextWidth() ||
        value_.GetClientRect().Width() < ValueWidth() ||
        unit_.GetClientRect().Width() < UnitTextWidth()) {
        group_->Layout();
        // Later groups may start at the right edge of this group's units, which has just moved.
        if (group_->next)
            group_->next->LayoutChain();
    }
}

void Display3::SetLabel(const std::wstring& text) {
    label_.SetText(text.c_str());
    CheckFit();
}

void Display3::SetValueText(const std::wstring& text) {
    value_.SetText(text);
    CheckFit();
}

void Display3::SetUnit(const std::wstring& text) {
    unit_.SetText(text.empty() ? L"" : (L"[" + text + L"]").c_str());
    CheckFit();
}

void Display3::SetAll(const std::wstring& label, const std::wstring& value,
                      const std::wstring& unit) {
    label_.SetText(label.c_str());
    value_.SetText(value);
    unit_.SetText(unit.empty() ? L"" : (L"[" + unit + L"]").c_str());
    // One check after all three texts are set, so the group is not laid out for a mixture of old
    // and new ones.
    CheckFit();
}

void Display3::Clear() {
    label_.SetText(L"");
    value_.SetText(L"");
    unit_.SetText(L"");
}

void Display3::SetColours(gfx::ColorRef textColour, const gfx::BrushPtr& brush) {
    for (widgets::MyStaticDisplay* part : {&label_, &unit_}) {
        part->SetColours(textColour, brush);
    }
    value_.SetColours(textColour, brush, brush);
}

void Display3::Enable(bool enable) {
    label_.EnableWindow(enable);
    value_.EnableWindow(enable);
    unit_.EnableWindow(enable);
}

void Display3::Repaint() {
    label_.Invalidate();
    value_.Invalidate();
    unit_.Invalidate();
}

void Display3::Show(bool show) {
    label_.ShowWindow(show);
    value_.ShowWindow(show);
    unit_.ShowWindow(show);
}

// Gives label and value no width but the full row height, which Layout compares with the font. As
// ValueWidth is at least one digit, the next CheckFit of a grouped item then runs a layout. The
// unit spans the row, so its right edge stands for the item's until the parts are placed.
void Display3::Park() {
    const int h = rect_.Height();
    label_.MoveWindow(gfx::Rect(rect_.left, rect_.top, rect_.left, rect_.top + h));
    value_.MoveWindow(gfx::Rect(rect_.left, rect_.top, rect_.left, rect_.top + h));
    unit_.MoveWindow(gfx::Rect(rect_.left, rect_.top, rect_.right, rect_.top + h));
}

int Display3::Place(int left, int right, int top, int height) {
    rect_ = gfx::Rect(left, top, right, top + height);
    Park();
    // The returned bottom edge can serve as the next row's top: top 10 and height 30 give 40.
    // PlaceAbove returns the top edge for stacking upwards.
    return top + height;
}

int Display3::PlaceAbove(int left, int right, int bottom, int height) {
    rect_ = gfx::Rect(left, bottom - height, right, bottom);
    Park();
    return bottom - height;
}

// w is the width of label and value together, shared by the group, so the right-aligned values end
// and the units begin at one x. With L 0, w 120 and a label of 50, the value takes 50 to 120 and
// the unit starts at 120.
void Display3::PlaceParts(int w) {
    const int L = rect_.left, T = rect_.top, B = rect_.bottom;
    const int M = T + (B - T) / 2;
    const int labelWidth = LabelTextWidth();
    const int valueTop = M - font_height(value_.GetFont()) / 2;
    label_.MoveWindow(gfx::Rect(L, valueTop, L + labelWidth, B));
    value_.MoveWindow(gfx::Rect(L + labelWidth, valueTop, L + w, B));
    // The unit has its own font, so it is centred on the row by its own height.
    unit_.MoveWindow(
        gfx::Rect(L + w, M - font_height(unit_.GetFont()) / 2, L + w + UnitTextWidth(), B));
}

std::wstring Display3::GetLabelText(bool trim) const {
    std::wstring text = label_.GetStoredText();
    if (trim) {
        while (!text.empty() && text.back() == L':')
            text.pop_back();
    }
    return text;
}

std::wstring Display3::GetText(bool trim) const {
    return GetLabelText(trim) + L" " + value_.GetWindowText() + L" " + unit_.GetStoredText();
}

void Display3Group::Layout() {
    if (items.empty())
        return;
    if (!leftNeighbours.empty()) {
        int x = leftNeighbours.front()->unit_.GetNormalRect().right;
        for (Display3* n : leftNeighbours)
            x = std::max(x, n->unit_.GetNormalRect().right);
        for (Display3* item : items) {
            if (item->rect_.left != x) {
                // Only the left edge moves; the right one stays, so the item gets narrower or
                // wider.
                item->rect_.left = x;
                item->Park();
            }
        }
    }
    for (;;) {
        bool fits = true;
        columnWidth = 0;
        for (Display3* item : items) {
            if (item->value_.GetClientRect().Height() < font_height(item->value_.GetFont())) {
                fits = false;
                break;
            }
            columnWidth = std::max(columnWidth, item->LabelTextWidth() + item->ValueWidth());
        }
        if (fits) {
            for (Display3* item : items) {
                // Needs the final columnWidth, hence the second pass: label and value widths of
                // 100 and 130 with units of 30 and 10 require 160 for the first item, not 130.
                if (columnWidth + item->UnitTextWidth() > item->rect_.Width()) {
                    fits = false;
                    break;
                }
            }
        }
        // Index 0 ends the search even if the texts still do not fit.
        if (fits || fontIndex == 0)
            break;
        // The index only falls here, so the loop ends, and a later layout starts from the reduced
        // font. The unit keeps its font.
        --fontIndex;
        const gfx::FontPtr& font = FontTableNormal().At(fontIndex);
        for (Display3* item : items) {
            item->label_.SetFont(font, true);
            item->value_.SetFont(font, true);
        }
    }
    for (Display3* item : items)
        item->PlaceParts(columnWidth);
}

void Display3Group::LayoutChain() {
    // Goes in chain order, so a group that starts beside an earlier one sees its new unit edges.
    // The chain must end in a null next.
    for (Display3Group* g = this; g; g = g->next)
        g->Layout();
}
