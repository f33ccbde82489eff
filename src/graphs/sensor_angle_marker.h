#pragma once
// A probe's circled label around a shaft plot (SensorAngleMarker): the label sits on a
// circle around the plot centre at the probe's mounting angle, and two short arrow arcs
// show the sense from one probe of a pair to the other. Angles are degrees counted
// clockwise from the top (12 o'clock). The shaft graphs own two each; UI thread.

#include <cstdint>
#include <string>

#include "platform/gfx/colour.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/pen.h"

class SensorAngleMarker {
  public:
    // The two arrow arcs towards another marker, in the drawing routine's angles (clockwise
    // from the positive x axis).
    struct ArrowArcs {
        gfx::Rect square;
        float firstStart = 0.0f;
        float secondStart = 0.0f;
        float sweep = 0.0f;
    };

    // Stores the four values and lays the label out with the current radius and centre.
    // The pen belongs to the caller and must outlive the drawing.
    void Set(float angleDeg, std::wstring text, gfx::Colour colour, gfx::PenPtr pen);
    // Does nothing when the angle equals the stored one exactly.
    void SetAngle(float angleDeg);
    // Stores the circle and computes the label box (a square around the text in the label
    // font, inside the circle at the angle).
    void Layout(int32_t radius, int32_t centreX, int32_t centreY);
    // The label centred in its box and a circle over the box; the context's colour, font,
    // pen and brush are restored afterwards, its background mode is left alone.
    void Draw(gfx::DrawContext& dc) const;
    // Two arrow arcs, diametrically opposite, from this marker towards the other.
    void DrawArcsTo(gfx::DrawContext& dc, const SensorAngleMarker& other) const;
    ArrowArcs ArcsTo(const SensorAngleMarker& other) const;

    float Angle() const { return angle_; }
    const std::wstring& Text() const { return text_; }
    const gfx::Rect& Box() const { return box_; }
    gfx::Point Anchor() const { return anchor_; }

  private:
    int32_t centreX_ = 0;
    int32_t centreY_ = 0;
    int32_t radius_ = 1;
    float angle_ = 0.0f;
    std::wstring text_;
    gfx::Rect box_;
    gfx::Point anchor_;
    gfx::Colour colour_;
    gfx::PenPtr pen_;
};
