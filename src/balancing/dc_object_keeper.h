#pragma once
// DcObjectKeeper: protects a drawing context's selection while a balancing picture draws
// into it. Attach remembers the selected pen, font and brush and the background mode, then
// sets the transparent background; Restore selects them back and detaches. Both do nothing
// without a context, and destroying an attached keeper restores. The context is borrowed:
// it must outlive the attachment. One thread at a time (the context's).

#include "platform/gfx/brush.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/font.h"
#include "platform/gfx/pen.h"

class DcObjectKeeper {
  public:
    DcObjectKeeper() = default;
    ~DcObjectKeeper() { Restore(); }
    DcObjectKeeper(const DcObjectKeeper&) = delete;
    DcObjectKeeper& operator=(const DcObjectKeeper&) = delete;

    // A keeper already attached restores its first context before taking the new one.
    void Attach(gfx::DrawContext* dc);
    void Attach(gfx::DrawContext& dc) { Attach(&dc); }
    void Restore();
    // The attached context, or null.
    gfx::DrawContext* Context() const { return dc_; }

  private:
    gfx::DrawContext* dc_ = nullptr;  // not owned
    gfx::PenPtr pen_;
    gfx::FontPtr font_;
    gfx::BrushPtr brush_;
    gfx::BkMode bkMode_ = gfx::BkMode::Opaque;
};
