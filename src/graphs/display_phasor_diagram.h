#pragma once
// DisplayPhasorDiagram: the three current phasors of the motor-current graph. Phasor 0
// points right, each next one turned by the angle between them (degrees, counter-clockwise);
// each has an arrow in its phase colour, its label "I₁", "I₂" or "I₃" outside the tip, and
// an arc near the centre with the angle text. A label or angle text that would move by 5
// pixels or less between two draws stays where it was, so the texts do not jitter.
//
// UI thread only.

#include <array>
#include <string>

#include "graphs/display.h"

class DisplayPhasorDiagram : public Display {
  public:
    DisplayPhasorDiagram();

    void SetPhaseColor(int32_t k, gfx::Colour colour);
    // The angles between phases 1 and 2, 2 and 3, 3 and 1; the angle texts end in the
    // against- or with-rotation degree marker.
    void Draw(gfx::DrawContext& dc, float angle12, float angle23, float angle31,
              bool againstRotation);

    // Where each label and each angle text was last drawn.
    gfx::Point LabelAnchor(int32_t k) const { return labelAnchors_.at(size_t(k)); }
    gfx::Point AngleAnchor(int32_t k) const { return angleAnchors_.at(size_t(k)); }
    // The angle text each phasor last drew.
    const std::wstring& AngleText(int32_t k) const { return angleTexts_.at(size_t(k)); }
    gfx::Point Centre() const { return centre_; }
    int32_t Radius() const { return radius_; }

  private:
    void DrawPhasor(int32_t k, gfx::DrawContext& dc, gfx::Point centre, int32_t r, int32_t m,
                    double start, double sweep, bool againstRotation);

    gfx::FontPtr angleFont_;  // the style's
    gfx::FontPtr labelFont_;  // the style's
    std::array<gfx::Colour, 3> colours_{};
    std::array<gfx::Point, 3> labelAnchors_{};
    std::array<gfx::Point, 3> angleAnchors_{};
    std::array<std::wstring, 3> angleTexts_{};
    gfx::Point centre_;
    int32_t radius_ = 0;
};
