#pragma once
// LayerWnd: a child window that draws into a stack of off-screen layers of its size, so
// that an expensive picture is drawn once into a lower layer and cheap marks are redrawn on
// a copy of it. Drawing on layer i > 0 starts from the picture of layer i - 1; a paint shows
// the top layer. Subclasses draw between BeginLayer and EndLayer and lay themselves out in
// OnResize, which runs after every size change with both sides positive.
//
// Owns its layers and the drawing context on the current one. UI thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/draw_context.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/image.h"
#include "platform/gfx/region.h"
#include "platform/ui/window.h"

class LayerWnd : public ui::Window {
  public:
    LayerWnd();
    ~LayerWnd() override;

    // Frees the layers and makes n empty ones (none for n <= 0); each gets the window's
    // size at the next size change.
    void SetLayerCount(int32_t n);
    int32_t LayerCount() const { return int32_t(layers_.size()); }
    // The drawing context on layer i; for i > 0 the layer first takes a copy of layer i - 1.
    // Null for a layer that does not exist or has no size.
    gfx::DrawContext* BeginLayer(int32_t i);
    // Ends the drawing on the current layer.
    void EndLayer();
    const gfx::Image* Layer(int32_t i) const;

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    const gfx::Rect& ClientRect() const { return clientRect_; }
    const gfx::Region& ClipRegion() const { return clipRegion_; }

  protected:
    virtual void OnResize() = 0;

    void OnSize(int cx, int cy) override;
    bool OnEraseBkgnd(gfx::DrawContext& dc) override;
    void OnPaint(gfx::DrawContext& dc) override;

  private:
    std::vector<gfx::Image> layers_;
    std::unique_ptr<gfx::DrawContext> dc_;  // on the current layer while drawing
    gfx::Rect clientRect_;
    gfx::Region clipRegion_;
    int32_t width_ = 0;
    int32_t height_ = 0;
};
