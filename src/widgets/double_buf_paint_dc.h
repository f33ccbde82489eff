#pragma once
// A scoped double-buffered paint context: a window's paint handler draws into this object
// (it is a drawing context on a picture of the window's client size), and the picture is
// copied to the paint context in one piece when the object goes, so the screen never shows
// a half-drawn window. The picture starts with the window's pixels as they are.
//
//   void MyWindow::OnPaint(gfx::DrawContext& paint) {
//       widgets::DoubleBufPaintDC dc(*this, paint);
//       dc.FillSolidRect(...);  // and so on
//   }
//
// UI thread; lives inside one paint handler.

#include "platform/gfx/draw_context.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/image.h"
#include "platform/ui/window.h"

namespace widgets {

namespace detail {
// Holds the picture so that it exists before the drawing context built on it.
struct PaintBuffer {
    explicit PaintBuffer(gfx::Size size) : picture(size.cx, size.cy) {}
    gfx::Image picture;
};
}  // namespace detail

class DoubleBufPaintDC : private detail::PaintBuffer, public gfx::DrawContext {
  public:
    DoubleBufPaintDC(const ui::Window& window, gfx::DrawContext& paint);
    // Copies the whole picture to the client rectangle of the paint context.
    ~DoubleBufPaintDC();
    DoubleBufPaintDC(const DoubleBufPaintDC&) = delete;
    DoubleBufPaintDC& operator=(const DoubleBufPaintDC&) = delete;

  private:
    gfx::DrawContext& paint_;  // not owned
    gfx::Rect client_;
};

}  // namespace widgets
