/*
 * Seeds an off-screen picture with the window's pixels and copies it back on destruction.
 */
#include "widgets/double_buf_paint_dc.h"

namespace widgets {

namespace {

// An empty picture gets a default context; the constructor and destructor then both skip their
// copies, so nothing drawn reaches the window.
gfx::DrawContext context_on(gfx::Image& picture) {
    return picture.IsEmpty() ? gfx::DrawContext() : gfx::DrawContext(picture);
}

}  // namespace

DoubleBufPaintDC::DoubleBufPaintDC(const ui::Window& window, gfx::DrawContext& paint)
    : detail::PaintBuffer(window.GetClientRect().GetSize()),
      gfx::DrawContext(context_on(picture)),
      paint_(paint),
      client_(window.GetClientRect()) {
    if (!picture.IsEmpty())
        BitBlt(client_, paint_, {0, 0});
}

DoubleBufPaintDC::~DoubleBufPaintDC() {
    if (picture.IsEmpty())
        return;
    BeginDirect();
    EndDirect();
    paint_.BitBlt(client_, picture, {0, 0});
}

}  // namespace widgets
