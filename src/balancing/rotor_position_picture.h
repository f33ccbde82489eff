#pragma once
// RotorPositionPicture: the rotor seen from its end, with the positions of trial and
// correction weights, components (blades) or sliding blocks. Angle 0 lies at the top; the
// angles run clockwise when the rotation code is 1 with the phase-direction flag set or 0
// with it clear, counter-clockwise otherwise (always for code 2, undefined rotation).
//
// Every drawing first runs the set-up: it fills the rectangle with the plot background,
// lays the polar geometry out in it and loads the weight symbols "mass.svg" and
// "mass-t.svg" from the folder "balancer" of the program's pictures (a missing symbol is
// drawn as a circle). Angles are degrees. The context is the caller's and keeps its
// selection. No window. UI thread.

#include <string>
#include <vector>

#include "balancing/dc_object_keeper.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/picture.h"
#include "system/gui/polar_painter.h"

class RotorPositionPicture {
  public:
    // More components than this are drawn as the plain rotor outline.
    static constexpr int kMaxSectors = 60;

    // One weight at its angle (brought into (-180, 180]); with arc, the arc from 0 to the
    // weight marked in red with the text "Arc".
    void DrawSingleWeight(gfx::DrawContext& dc, const gfx::Rect& rect, double angle, int rotation,
                          bool flag, double trialAngle, bool withArc);
    // A weight symbol at each angle (sliding blocks).
    void DrawWeightList(gfx::DrawContext& dc, const gfx::Rect& rect,
                        const std::vector<double>& angles, int rotation, bool flag);
    void DrawTwoWeights(gfx::DrawContext& dc, const gfx::Rect& rect, double angle1, double angle2,
                        int rotation, bool flag, double trialAngle);
    // Components counted from 1.
    void DrawComponentWeights(gfx::DrawContext& dc, const gfx::Rect& rect, int count,
                              int component1, int component2, int rotation, bool flag,
                              double trialAngle);

    // --- Elements, in the current set-up ---
    // Attaches the context (its selection is given back by Finish or at destruction).
    void Setup(gfx::DrawContext& dc, const gfx::Rect& rect, int rotation, bool flag);
    void Finish() { keeper_.Restore(); }
    // The components as sectors of the rim (at most kMaxSectors) with the hub, or the
    // outline and hub.
    void DrawComponents(gfx::DrawContext& dc, int count);
    void DrawComponentNumbers(gfx::DrawContext& dc, int count);
    void DrawRotor(gfx::DrawContext& dc);
    void DrawTrialMarker(gfx::DrawContext& dc, double trialAngle);
    void DrawAngleScale(gfx::DrawContext& dc);
    void DrawRotationArrow(gfx::DrawContext& dc);
    void DrawWeight(gfx::DrawContext& dc, double angle);
    void DrawComponentWeight(gfx::DrawContext& dc, int component);
    void DrawArcMarking(gfx::DrawContext& dc, double angle);

    // --- State of the current set-up ---
    const PolarPainter& Geometry() const { return painter_; }
    bool IsClockwise() const { return painter_.IsClockwise(); }
    int RimRadius() const { return painter_.PlotRadius(); }
    int WeightRadius() const { return weightRadius_; }
    int NumberRadius() const { return numberRadius_; }
    // Where the "Arc" label was drawn last.
    const gfx::Rect& ArcLabelRect() const { return arcLabelRect_; }

  private:
    void SelectLineStyle(gfx::DrawContext& dc, int width);

    DcObjectKeeper keeper_;
    PolarPainter painter_;
    gfx::Rect rect_;
    int rotation_ = 2;
    bool flag_ = false;
    int angleTextWidth_ = 0;
    int lineHeight_ = 0;
    int halfScaleHeight_ = 0;
    int weightRadius_ = 0;
    int numberRadius_ = 0;
    int arrowRadius_ = 0;
    int symbolHalfSize_ = 0;
    gfx::VectorPicture trialSymbol_;
    gfx::VectorPicture weightSymbol_;
    std::vector<gfx::Rect> covered_;
    gfx::Rect arcLabelRect_;
};
