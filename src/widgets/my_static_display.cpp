/*
 * Keeps a label's stored text and colours apart from what its window shows, so the setters record
 * state whether or not a window exists. New text reaches the window only while visible_ is set,
 * and a transparent label then has its parent repaint the area beneath. Colours take effect when
 * the control's colour request is answered during painting. The two free functions place windows
 * one after another along a running y.
 */
#include "widgets/my_static_display.h"

#include "system/gui/window_helpers.h"

namespace widgets {

bool MyStaticDisplay::Create(const wchar_t* text, ui::Window* parent, const gfx::FontPtr& font,
                             gfx::ColorRef text_colour, const gfx::BrushPtr& background, int x,
                             int y, int width, int height, uint32_t static_style, int visible) {
    textColour_ = text_colour;
    // An unchanged brush needs no work because transparent_ already agrees with it; a new label
    // starts with a null brush and the flag set.
    if (background != background_) {
        background_ = background;
        transparent_ = background_ ? 0 : 1;
    }
    text_ = text ? text : L"";
    uint32_t style = ui::WS_CHILD | ui::WS_CLIPSIBLINGS | static_style;
    if (visible == 1)
        style |= ui::WS_VISIBLE;
    // The visible argument controls only WS_VISIBLE. visible_ controls the text, so a label
    // blanked before creation starts empty while text_ keeps its words.
    if (!CreateStatic(visible_ ? text_ : std::wstring(), style,
                      gfx::Rect(x, y, x + width, y + height), parent, 1))
        return false;
    SetFont(font, true);
    if (transparent_)
        InvalidateParentArea();
    return true;
}

void MyStaticDisplay::SetText(const wchar_t* text) {
    const std::wstring_view next = text ? std::wstring_view(text) : std::wstring_view();
    if (next == text_)
        return;
    text_ = next;
    if (!IsWindow())
        return;
    // A blanked label only stores the new text; SetTextVisible shows it later.
    if (visible_)
        SetWindowText(text_);
    if (transparent_)
        InvalidateParentArea();
}

void MyStaticDisplay::SetColours(gfx::ColorRef text_colour, const gfx::BrushPtr& background) {
    textColour_ = text_colour;
    background_ = background;
    transparent_ = background ? 0 : 1;
}

uint8_t MyStaticDisplay::SetTextVisible(uint8_t shown) {
    const uint8_t old = visible_;
    if (shown == old)
        return old;
    visible_ = shown;
    if (!IsWindow())
        return old;
    SetWindowText(visible_ ? text_ : std::wstring());
    if (transparent_)
        InvalidateParentArea();
    return old;
}

bool MyStaticDisplay::OnCtlColorReflect(ui::ColourRequest& request) {
    request.text_colour = gfx::Colour::FromColorRef(textColour_);
    request.background_mode = gfx::BkMode::Transparent;
    // The null brush leaves the parent's pixels in place, so old text disappears only when the
    // parent repaints the area.
    request.brush = transparent_ ? gfx::Brush::Null() : background_;
    return true;
}

void MyStaticDisplay::InvalidateParentArea() {
    if (ui::Window* parent = GetParent())
        parent->InvalidateRect(utils::normal_window_rect(*this), true);
}

// The returned top is the y for the next window up: y 100 and height 20 give a window from 80 to
// 100 and return 80.
int place_window_above(ui::Window& window, int left, int right, int y, int height) {
    window.MoveWindow(gfx::Rect(left, y - height, right, y), true);
    return y - height;
}

int place_window_below(ui::Window& window, int left, int right, int y, int height) {
    window.MoveWindow(gfx::Rect(left, y, right, y + height), true);
    return y + height;
}

}  // namespace widgets
