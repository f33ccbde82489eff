#pragma once
// BalancingVectorDiagram: the polar diagram of the measured run vectors of each measuring
// point ("Balancing Vectors" on the balancer screen and in the RTF report). Each point's
// diagram shows the grid, the amplitude scale (a nice value above the longest vector of
// the whole table), the unit label and one marked, labelled point per run: IR for the
// initial run, TR (TR1, TR2 with two planes) for the trial runs, CR1, CR2 ... for the
// correction runs. The trial runs and the first correction run are joined to the initial
// run, later correction runs to the run before them.
//
// The table and the project are borrowed for the drawings (Init, then DrawAll or
// DrawPoint); the context is the caller's and keeps its selection. No window. UI thread.

#include "balancing/dc_object_keeper.h"
#include "params/balancing_vector_table.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/geometry.h"
#include "storage/project_balancer.h"
#include "system/gui/polar_painter.h"

// The first of 1, 1.2, 1.6, 2, 2.4, 3, 4, 5, 6, 8, 10 times the decade of m that is not
// below m; 0 for 0.
double balancing_full_scale(double m);

class BalancingVectorDiagram {
  public:
    void Init(const r6600::BalancingVectorTable* table, const r6600::ProjectBalancer* project);
    // Fills the rectangle and draws every point's diagram side by side, captioned "Point A",
    // "Point B" ... when there is more than one point.
    void DrawAll(gfx::DrawContext& dc, const gfx::Rect& rect);
    // One point's diagram over the whole rectangle, without caption; nothing for an index
    // outside the table.
    void DrawPoint(gfx::DrawContext& dc, int point, const gfx::Rect& rect);

    double FullScale() const { return fullScale_; }
    // The geometry of the diagram drawn last.
    const PolarPainter& Geometry() const { return painter_; }

  private:
    void DrawOnePoint(gfx::DrawContext& dc, int point, const gfx::Rect& rect, bool caption);
    void DrawVectors(gfx::DrawContext& dc, int point);

    DcObjectKeeper keeper_;
    const r6600::BalancingVectorTable* table_ = nullptr;  // borrowed
    const r6600::ProjectBalancer* project_ = nullptr;     // borrowed
    double fullScale_ = 0.0;
    PolarPainter painter_;
};
