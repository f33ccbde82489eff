#pragma once
// CorrectionResultPanel: the total correction weight of a balancing job ("Total Mass" on
// the balancer screen): per plane a caption, a rotor position picture with the weights and
// a small table (angle and mass, or the two component weights with their components). One
// plane fills the rectangle; two planes share it, plane 1 left and plane 2 right; the
// second plane is seen from the other end (its rotation codes 0 and 1 exchanged).
//
// The project is borrowed for one Draw; the context is the caller's and keeps its
// selection. No window. UI thread.

#include <string>

#include "balancing/dc_object_keeper.h"
#include "balancing/rotor_position_picture.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/geometry.h"
#include "storage/project_balancer.h"

class CorrectionResultPanel {
  public:
    void Draw(gfx::DrawContext& dc, const gfx::Rect& rect, const r6600::ProjectBalancer& project);
    // The widest label of the balancer's result tables in the label font, with the ":".
    static int LabelColumnWidth(gfx::DrawContext& dc);

    // The picture of the plane drawn last.
    const RotorPositionPicture& Picture() const { return picture_; }

  private:
    void DrawPlane(gfx::DrawContext& dc, const gfx::Rect& rect, int plane);
    // One table row: label, value right-aligned, unit.
    void DrawRow(gfx::DrawContext& dc, const gfx::Rect& rect, int top, const std::wstring& label,
                 const std::wstring& value, const std::wstring& unit);

    DcObjectKeeper keeper_;
    const r6600::ProjectBalancer* project_ = nullptr;  // borrowed for one Draw
    RotorPositionPicture picture_;
    int labelWidth_ = 0;
    int valueWidth_ = 0;
    int lineHeight_ = 0;
    std::wstring weightUnit_;
    std::wstring degreeUnit_;
};
