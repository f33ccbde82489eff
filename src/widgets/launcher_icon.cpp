#include "widgets/launcher_icon.h"

#include "system/gui/text_measure.h"
#include "system/gui/window_helpers.h"
#include "widgets/double_buf_paint_dc.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/ftion.h"
#include "widgets/mem_bitmap.h"
#include "widgets/skin.h"
#include "widgets/window_bases.h"

namespace widgets {

namespace {

// The room left free at the icon's edges for its name.
constexpr int kTextMargin = 10;

}  // namespace

Icon::~Icon() {
    if (IsWindow())
        DestroyWindow();
}

bool Icon::Create(ui::Window* launcher, int moduleId) {
    return ui::Window::Create(kPlainWindowClass, L"", ui::WS_CHILD | ui::WS_CLIPSIBLINGS, {},
                              launcher, moduleId);
}

void Icon::SetFrames(const MemBitmap* backdrop, const PictureHolder* selectedFrame,
                     const PictureHolder* normalFrame) {
    backdrop_ = backdrop;
    selectedFrame_ = selectedFrame;
    normalFrame_ = normalFrame;
}

void Icon::SetPictures(const SkinIconPair& pair) {
    normalPicture_.Load(pair.normal);
    selectedPicture_.Load(pair.selected.index == PictureFile::kNone ? pair.normal : pair.selected);
}

bool Icon::OnEraseBkgnd(gfx::DrawContext& dc) {
    (void)dc;
    return true;
}

void Icon::OnPaint(gfx::DrawContext& paint) {
    DoubleBufPaintDC dc(*this, paint);
    const bool selected = IsSelected();
    const Skin& look = skin();
    const gfx::ColorRef key = look.transparentColour.ToColorRef();
    const gfx::Rect client = GetClientRect();
    if (backdrop_ != nullptr)
        backdrop_->DrawPart(dc, utils::normal_window_rect(*this));
    if (const PictureHolder* frame = selected ? selectedFrame_ : normalFrame_)
        frame->Draw(dc, client, key);
    const gfx::Rect picture{look.iconPictureLeft, look.iconPictureTop, look.iconPictureRight,
                            look.iconPictureBottom};
    (selected ? selectedPicture_ : normalPicture_).Draw(dc, picture, key);
    DrawName(dc, selected);
}

void Icon::DrawName(gfx::DrawContext& dc, bool selected) {
    const Skin& look = skin();
    if (text_ == nullptr || text_->empty() || look.iconFontHeight == 0)
        return;
    const int width = GetClientRect().Width();
    int room = 0;
    switch (look.iconTextHorizontalAlignment) {
        case 0:
            room = width - kTextMargin - look.iconTextX;
            break;
        case 1:
            room = width - 2 * kTextMargin;
            break;
        default:
            room = look.iconTextX - kTextMargin;
            break;
    }
    const gfx::FontPtr previous = select_font_if(dc, drawing_style().Fonts[style::FontBigValue]);
    dc.SetBkMode(gfx::BkMode::Transparent);
    dc.SetTextColor(selected ? look.iconTextColourSelected : look.iconTextColour);
    std::wstring text = *text_;
    wrap_text_to_width(dc, text, room, false);
    draw_text_at(dc, text, look.iconTextX, look.iconTextY, look.iconTextVerticalAlignment,
                 look.iconTextHorizontalAlignment);
    dc.SelectFont(previous);
}

void Icon::OnSetFocus(ui::WindowHandle previous) {
    (void)previous;
    Invalidate(false);
}

void Icon::OnKillFocus(ui::WindowHandle next) {
    (void)next;
    Invalidate(false);
}

void Icon::PassToParent(const ui::Message& m) {
    ui::Window* parent = GetParent();
    if (parent == nullptr)
        return;
    const gfx::Point p = parent->ScreenToClient(ClientToScreen(m.point));
    parent->SendMessage(m.id, m.wparam, ui::point_to_lparam(p));
}

void Icon::OnLButtonDown(const ui::Message& m) {
    doubleTap_ = false;
    SetFocus();
    PassToParent(m);
}

void Icon::OnLButtonDblClk(const ui::Message& m) {
    (void)m;
    doubleTap_ = true;
    SetFocus();
}

void Icon::OnLButtonUp(const ui::Message& m) {
    if (doubleTap_ && clickEvent_ != nullptr) {
        doubleTap_ = false;
        clickEvent_->Invoke();
        return;
    }
    PassToParent(m);
}

void Icon::OnMouseMove(const ui::Message& m) {
    PassToParent(m);
}

}  // namespace widgets
