/*
 * Manages the off-screen layers and the one drawing context that is open on them at a time. That
 * context draws into an image held in layers_, so it is closed before the images are replaced or
 * freed.
 */
#include "graphs/layer_wnd.h"

LayerWnd::LayerWnd() = default;

LayerWnd::~LayerWnd() {
    dc_.reset();
    DestroyWindow();
}

void LayerWnd::SetLayerCount(int32_t n) {
    dc_.reset();
    layers_.clear();
    // Before the first size change the sides are 0, so the layers start as 1 x 1 images.
    for (int32_t i = 0; i < n; ++i)
        layers_.emplace_back(std::max(width_, 1), std::max(height_, 1));
}

gfx::DrawContext* LayerWnd::BeginLayer(int32_t i) {
    dc_.reset();
    if (i < 0 || i >= LayerCount() || layers_[size_t(i)].IsEmpty())
        return nullptr;
    dc_ = std::make_unique<gfx::DrawContext>(layers_[size_t(i)]);
    if (i > 0)
        dc_->BitBlt(gfx::Rect(0, 0, layers_[size_t(i)].Width(), layers_[size_t(i)].Height()),
                    layers_[size_t(i) - 1], {0, 0});
    return dc_.get();
}

void LayerWnd::EndLayer() {
    dc_.reset();
}

const gfx::Image* LayerWnd::Layer(int32_t i) const {
    return i >= 0 && i < LayerCount() ? &layers_[size_t(i)] : nullptr;
}

void LayerWnd::OnSize(int cx, int cy) {
    width_ = cx;
    height_ = cy;
    clientRect_ = gfx::Rect(0, 0, cx, cy);
    // A window without area keeps its old layers and clip region, and the subclass is not told.
    if (cx <= 0 || cy <= 0)
        return;
    dc_.reset();
    for (gfx::Image& layer : layers_)
        layer = gfx::Image(cx, cy);
    clipRegion_ = gfx::Region(clientRect_);
    OnResize();
}

bool LayerWnd::OnEraseBkgnd(gfx::DrawContext&) {
    // Reports the background as done: the paint covers the whole client area, and erasing first
    // would flicker.
    return true;
}

void LayerWnd::OnPaint(gfx::DrawContext& dc) {
    if (!layers_.empty() && !layers_.back().IsEmpty())
        dc.BitBlt(clientRect_, layers_.back(), {0, 0});
}
