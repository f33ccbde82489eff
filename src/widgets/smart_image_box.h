#pragma once
// smart::ImageBox: a child window that shows a picture scaled into it with its aspect
// ratio kept and centred, on Colors[37] of the drawing style. Without the enlarge flag a
// picture smaller than the window keeps its size. The picture is borrowed: the owner keeps
// it alive while the box shows it. UI thread only.

#include "platform/gfx/image.h"
#include "platform/ui/window.h"

namespace smart {

class ImageBox : public ui::Window {
  public:
    // Stores picture and flag and creates the visible child with control id 1.
    bool Create(ui::Window* parent, const gfx::Rect& rect, const gfx::Image* image, bool enlarge);

  protected:
    bool OnEraseBkgnd(gfx::DrawContext& dc) override;
    void OnPaint(gfx::DrawContext& dc) override;

  private:
    const gfx::Image* image_ = nullptr;  // not owned
    bool enlarge_ = false;
};

}  // namespace smart
