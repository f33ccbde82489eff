/*
 * Saves a context's selection in members that hold one context at a time, and puts it back.
 */
#include "balancing/dc_object_keeper.h"

void DcObjectKeeper::Attach(gfx::DrawContext* dc) {
    Restore();
    if (dc == nullptr)
        return;
    dc_ = dc;
    pen_ = dc->GetPen();
    font_ = dc->GetFont();
    brush_ = dc->GetBrush();
    bkMode_ = dc->SetBkMode(gfx::BkMode::Transparent);
}

void DcObjectKeeper::Restore() {
    // dc_ also serves as the attached mark, so a repeated Restore does nothing.
    if (dc_ == nullptr)
        return;
    dc_->SelectPen(std::move(pen_));
    dc_->SelectFont(std::move(font_));
    dc_->SelectBrush(std::move(brush_));
    dc_->SetBkMode(bkMode_);
    pen_ = nullptr;
    font_ = nullptr;
    brush_ = nullptr;
    dc_ = nullptr;
}
