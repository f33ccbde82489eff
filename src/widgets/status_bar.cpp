#include "widgets/status_bar.h"

#include <algorithm>
#include <climits>

#include "platform/gfx/draw_context.h"
#include "system/gui/text_measure.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/layout_record.h"

namespace {

constexpr int kFieldLeft = 3;
constexpr int kFieldRightInset = 6;
// A left text of at most this many characters is never cut.
constexpr size_t kUncutLength = 6;

std::wstring single_line(std::wstring text) {
    std::replace(text.begin(), text.end(), L'\n', L' ');
    return text;
}

bool classic_layout() {
    return !layout_record().IsSoftKeyLayout();
}

}  // namespace

bool CMyStatusBar::Create(ui::Window* parent, const gfx::FontPtr& firstFont,
                          const gfx::FontPtr& otherFont, int fieldCount, int x, int y, int width) {
    firstFont_ = firstFont;
    otherFont_ = otherFont;
    fields_.clear();
    int top = 0;
    for (int i = 0; i < fieldCount; ++i) {
        const int height = font_height(i == 0 ? firstFont_ : otherFont_);
        StatusField field;
        field.rect = gfx::Rect(kFieldLeft, top, width - kFieldRightInset, top + height);
        fields_.push_back(std::move(field));
        top += height;
    }
    return CreateStyled(parent, ui::WS_CHILD | ui::WS_CLIPSIBLINGS | ui::WS_CLIPCHILDREN,
                        gfx::Rect(x, y, x + width, y + top + 1), 0);
}

void CMyStatusBar::GetFieldRect(int index, gfx::Rect& out) const {
    if (const StatusField* field = Field(index))
        out = field->rect;
}

const StatusField* CMyStatusBar::Field(int index) const {
    return index >= 0 && size_t(index) < fields_.size() ? &fields_[size_t(index)] : nullptr;
}

bool CMyStatusBar::IgnoresTexts() const {
    return softKeyOnly_ && classic_layout();
}

const gfx::FontPtr& CMyStatusBar::FieldFont(int index) const {
    return index == 0 && firstFieldUsesFirstFont_ ? firstFont_ : otherFont_;
}

bool CMyStatusBar::TextTooWide(const std::wstring& text, const gfx::Rect& rect,
                               const gfx::FontPtr& font) const {
    return measure_text_with_font(font, text).cx > rect.Width();
}

bool CMyStatusBar::ApplyText(StatusField& field, int index, int part, const std::wstring& text,
                             bool stopWhenShown) {
    if (part == kCentredPart) {
        if (!TextTooWide(text, field.rect, FieldFont(index))) {
            if (stopWhenShown && field.centred == text)
                return false;
            field.centred = text;
            field.left.clear();
            field.right.clear();
            return true;
        }
        part = kLeftPart;  // too wide to centre: shown from the left
    }
    if (part == kRightPart) {
        if (stopWhenShown && field.right == text)
            return false;
        field.right = text;
        field.centred.clear();
    } else if (part == kLeftPart) {
        if (stopWhenShown && field.left == text)
            return false;
        field.left = text;
        field.centred.clear();
    }
    return true;
}

void CMyStatusBar::SetFieldText(const std::wstring& text, int index, int part) {
    if (IgnoresTexts())
        return;
    ShowWindow(true);
    if (!Field(index))
        return;
    if (!ApplyText(fields_[size_t(index)], index, part, single_line(text), true))
        return;
    if (index == 0)
        message_.clear();
    Invalidate(true);
}

void CMyStatusBar::UpdateFieldText(const std::wstring& text, int index, int part) {
    if (IgnoresTexts())
        return;
    ShowWindow(true);
    if (!Field(index))
        return;
    StatusField& field = fields_[size_t(index)];
    const StatusField before = field;
    ApplyText(field, index, part, single_line(text), false);

    gfx::DrawContext dc;
    dc.SelectFont(index == 0 ? firstFont_ : otherFont_);
    SegmentShortening rule;
    rule.trailing = field.right;
    rule.minimumWidth = INT_MIN;
    rule.uncutLength = kUncutLength;
    field.left = shorten_segments_to_width(field.left, field.rect.Width(), dc, rule);

    if (field.left == before.left && field.right == before.right && field.centred == before.centred)
        return;
    if (index == 0)
        message_.clear();
    Invalidate(true);
}

void CMyStatusBar::AppendFieldText(const std::wstring& text, int index, int part) {
    // Appending needs the field's current text: there is none to take for a field that
    // does not exist.
    const StatusField* field = Field(index);
    if (!field)
        return;
    std::wstring current;
    if (part == kLeftPart)
        current = field->left;
    else if (part == kRightPart)
        current = field->right;
    else if (part == kCentredPart)
        current = field->centred;
    SetFieldText(current + text, index, part);
}

void CMyStatusBar::SetLastFieldRight(const std::wstring& text) {
    SetFieldText(text, LastFieldIndex(), kRightPart);
}

void CMyStatusBar::SetMessage(const std::wstring& text) {
    if (IgnoresTexts())
        return;
    ShowWindow(true);
    // The screen's status bar lies in the same place and came later: the message is
    // shown over it, not beneath it.
    BringWindowToTop();
    SetFieldText(L"", LastFieldIndex(), kRightPart);
    const std::wstring shown = single_line(text);
    if (shown == message_)
        return;
    message_ = shown;
    Invalidate(true);
}

void CMyStatusBar::OnPaint(gfx::DrawContext& dc) {
    const DrawingStyle& style = drawing_style();
    gfx::DrawContext& mem = MemDC();
    {
        // Every paint starts from the same context state.
        gfx::SavedState saved(mem);
        const gfx::Rect client = ClientRect();
        if (const gfx::BrushPtr& fill = style.Brushes[2])
            mem.FillRect(client, *fill);
        mem.SetBkMode(gfx::BkMode::Transparent);
        constexpr unsigned kOneLine = gfx::DT_VCENTER | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX;
        for (size_t i = 0; i < fields_.size(); ++i) {
            const StatusField& field = fields_[i];
            const gfx::FontPtr previous = select_font_if(mem, otherFont_);
            mem.DrawText(field.right, field.rect, gfx::DT_RIGHT | kOneLine);
            if (i == 0 && firstFieldUsesFirstFont_)
                select_font_if(mem, firstFont_);
            mem.DrawText(field.centred, field.rect, gfx::DT_CENTER | kOneLine);
            mem.DrawText(field.left, field.rect, gfx::DT_LEFT | kOneLine);
            mem.SelectFont(previous);
        }
        if (!message_.empty()) {
            select_font_if(mem, style.Fonts[style::FontNormalBold]);
            mem.SetTextColor(style.Colors[43]);
            mem.DrawText(message_, client, gfx::DT_CENTER | kOneLine);
        }
        if (bottomLine_ && style.Pens[4]) {
            mem.SelectPen(style.Pens[4]);
            mem.MoveTo(0, client.bottom - 1);
            mem.LineTo(client.right, client.bottom - 1);
        }
    }
    CWndDoubleBuffer::OnPaint(dc);
}

CMyStatusBar*& current_status_bar() {
    static CMyStatusBar* bar = nullptr;
    return bar;
}

CMyStatusBar*& current_message_bar() {
    static CMyStatusBar* bar = nullptr;
    return bar;
}

void show_status_message(const std::wstring& text) {
    if (classic_layout()) {
        if (CMyStatusBar* bar = current_status_bar())
            bar->SetFieldText(text, bar->LastFieldIndex(), CMyStatusBar::kLeftPart);
        return;
    }
    if (CMyStatusBar* bar = current_message_bar())
        bar->SetMessage(text);
}

void hide_status_message() {
    if (CMyStatusBar* bar = current_message_bar())
        bar->ShowWindow(false);
}
