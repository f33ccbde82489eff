/*
 * Paints a borrowed picture, fitted to the client area, over a solid background.
 */
#include "widgets/smart_image_box.h"

#include "system/gui/rect_helpers.h"
#include "widgets/drawing_style.h"
#include "widgets/window_bases.h"

namespace smart {

bool ImageBox::Create(ui::Window* parent, const gfx::Rect& rect, const gfx::Image* image,
                      bool enlarge) {
    image_ = image;
    enlarge_ = enlarge;
    constexpr uint32_t kStyle =
        ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_CLIPSIBLINGS | ui::WS_CLIPCHILDREN;
    return ui::Window::Create(widgets::kPlainWindowClass, L"", kStyle, rect, parent, 1);
}

bool ImageBox::OnEraseBkgnd(gfx::DrawContext& dc) {
    (void)dc;
    return true;  // OnPaint covers the whole client area
}

void ImageBox::OnPaint(gfx::DrawContext& dc) {
    const gfx::Rect client = GetClientRect();
    // The fill comes first because it shows through transparent pixels and around a picture that
    // does not fill the window.
    dc.FillSolidRect(client, drawing_style().Colors[37]);
    if (!image_ || image_->IsEmpty())
        return;
    // A 200 by 100 picture in a 100 by 100 window becomes 100 by 50, with 25 rows of background
    // above and below.
    const gfx::Rect dst =
        utils::fit_rect(image_->Width(), image_->Height(), client, enlarge_, false);
    dc.AlphaBlend(dst, *image_, image_->Bounds());
}

}  // namespace smart
