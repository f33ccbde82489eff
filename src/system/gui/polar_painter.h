#pragma once
// PolarPainter: draws polar diagrams (the balancer's polar graph and the diagrams of the
// balancing report) on a drawing context: a circular grid with axes, angle ticks and
// labels, scale labels, sector wedges and numbers, symbols and markers placed by radius
// and angle, arcs and radial arrows, rotation symbols and a half-transparent point cloud.
//
// It holds the diagram's geometry so that every operation turns a radius and an angle
// into a device point the same way. The point of radius r (device units) and angle a
// (radians) is, with b = a + zero angle,
//     x = centre x + [r cos b],  y = centre y - [r sin b]  (+ when clockwise is set),
// [v] being v clamped to +-1,000,000 and rounded to the nearest integer, halves away from
// zero. An operation whose point is not finite draws nothing. Angles given in degrees are
// turned into radians first; angles grow counter-clockwise on the screen unless clockwise
// is set.
//
// Three angle conventions meet here: the painter's (above); anti-aliased arcs (degrees
// clockwise from three o'clock on the screen, no zero angle, no direction:
// DrawArcArrow, DrawRotation, DrawRotationArrow); and pies and arcs between radial points
// (DrawSectors, DrawPie, DrawArc), which follow the painter's points.
//
// Colours and fonts come from the skin handed over at construction (skin_resources.h);
// the labels read the display setting "phase range" (value_text_hooks.h). A full scale
// that is not a positive finite number leaves the scale at 0: no markers, scale labels or
// cloud are drawn.
//
// One thread at a time (the thread that owns the context).

#include <complex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/draw_context.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/picture.h"
#include "system/gui/skin_resources.h"

// The room any angle label needs: the ceiling of the diagonal of the box of "-360°" in
// the context's font.
int max_angle_label_size(gfx::DrawContext& dc);
// True when the rectangle shares a pixel with one of the list.
bool rect_overlaps_any(const gfx::Rect& rect, const std::vector<gfx::Rect>& list);

class PolarPainter {
  public:
    explicit PolarPainter(SkinResources skin = {});

    // --- Set-up ---
    // The plot rectangle is the bounds reduced by margin + extra on each side; the centre
    // the integer means of its sides (truncated); the outer radius half its smaller side;
    // the plot radius the outer radius, or 4/5 of it (integer division) when reduced;
    // scale = plot radius / full scale.
    void Layout(const gfx::Rect& bounds, double full_scale, int margin, int extra_left,
                int extra_right, int extra_top, int extra_bottom, bool reduced);
    void SetClockwise(bool clockwise) { clockwise_ = clockwise; }
    void SetZeroAngle(double degrees);
    // Sector angle = 360 / n; n below 1 keeps the sector angle as it is.
    void SetSectorCount(int n);
    // 5 when the plot radius is smaller than the outer radius, else 4.
    int GridCircleCount() const;

    // --- Geometry ---
    // The point rule above; the centre when the radius or the angle is not finite.
    gfx::Point PointAt(double radius, double angle_rad) const;
    gfx::Point PointAtDegrees(double radius, double angle_deg) const;
    // Radius = modulus x scale, angle = the argument.
    gfx::Point PointOfComplex(std::complex<double> value) const;
    // The text's box (measured without prefix processing) centred on the point of radius
    // r - d, d = ceil(sqrt(w² + h²) / 2): the label stands wholly inside the radius.
    gfx::Rect LabelRectInside(gfx::DrawContext& dc, int radius, double angle_deg,
                              std::wstring_view text) const;
    // The box centred on the point of the radius.
    gfx::Rect LabelRectAt(gfx::DrawContext& dc, int radius, double angle_deg,
                          std::wstring_view text) const;

    // --- Drawing (angles in degrees unless said) ---
    // Dashed grid circles, the outer circle, dashed diagonals and the axes.
    void DrawGrid(gfx::DrawContext& dc);
    // The balancer's polar graph frame: lays the diagram out in the bounds around the
    // four angle labels (" 0°", "90°", "180°" and "270°", or "-90°" without the flag),
    // draws the grid and the labels, and the full-scale text fitted into the top-right
    // corner when the full scale is above 0. Each label stands clear of the ring, of its
    // axis and of a marker on the ring at its angle (kFrameLabelGap pixels beside the
    // axis, one pixel off the ring's width). The text alignment is restored; the diagram
    // font (or the fitted one) and a transparent background stay selected.
    void DrawFrame(gfx::DrawContext& dc, const gfx::Rect& bounds, double full_scale,
                   const std::wstring& full_scale_text, bool flag);
    // The values 0, 1/4, 2/4 ... of the full scale right of the vertical axis above the
    // grid circles (4 labels, 5 in the reduced layout).
    void DrawScaleLabels(gfx::DrawContext& dc);
    // Ticks every 10 degrees (longer every 30, none on the axes) and labels every 30.
    void DrawAngleTicks(gfx::DrawContext& dc);
    // Labels "%d°" every step degrees from 0 on the circle of the radius, those whose box
    // meets a rectangle to avoid left out. Nothing for a step of 0 or less.
    void DrawAngleLabels(gfx::DrawContext& dc, int radius, int step,
                         const std::vector<gfx::Rect>& avoid);
    // Sector numbers "%d" (from 1) every step sectors while the angle is at most 350.
    // Nothing for a step of 0 or less or without a sector angle.
    void DrawSectorNumbers(gfx::DrawContext& dc, int radius, int step,
                           const std::vector<gfx::Rect>& avoid);
    // Sets the sector count and draws a pie (current pen and brush) of half a sector's
    // angle around each sector's direction; nothing for n below 1.
    void DrawSectors(gfx::DrawContext& dc, int radius, int n);
    void DrawPie(gfx::DrawContext& dc, int radius, double from, double to);
    // An arc with the current pen from the point at "from" to the point at "to"; nothing
    // when the two points coincide (0 to 360 among them).
    void DrawArc(gfx::DrawContext& dc, int radius, double from, double to);
    // An anti-aliased arc of the current pen colour, sweep degrees around the centre
    // angle, with an arrow cap at its end (flag) or start.
    void DrawArcArrow(gfx::DrawContext& dc, int radius, double centre_angle, double sweep,
                      bool flag);
    // Current pen and brush.
    void DrawCircle(gfx::DrawContext& dc, int radius);
    // Anti-aliased, current pen colour, solid.
    void DrawCircleOutline(gfx::DrawContext& dc, int radius, float width);
    // The text centred above the diagram (bottom at centre y - outer radius - margin).
    void DrawTitle(gfx::DrawContext& dc, std::wstring_view text);
    // The picture stretched into the square of half side s around the point; without a
    // picture an ellipse with the current pen and brush. The square becomes the last label
    // rectangle.
    void DrawSymbol(gfx::DrawContext& dc, int radius, double angle,
                    const gfx::VectorPicture* picture, int half_size);
    void DrawSectorSymbol(gfx::DrawContext& dc, int radius, int sector,
                          const gfx::VectorPicture* picture, int half_size);
    // An arrow of the current pen colour from the point at r + l / 2 to the point at r,
    // its head l / 2 long; out: the box around the head's reach.
    void DrawRadialArrow(gfx::DrawContext& dc, int radius, int length, double angle,
                         gfx::Rect& out);
    void DrawRadialTick(gfx::DrawContext& dc, int radius, double angle, int half_length);
    // The two diagonals of the square of half side s in a red pen 2 wide.
    void DrawCross(gfx::DrawContext& dc, int radius, double angle, int half_size);
    // Kinds 0 and 1: the rotation arc below the centre with its arrow at the end (0) or
    // the start (1) and the text "Rot." beneath; other kinds draw nothing.
    void DrawRotation(gfx::DrawContext& dc, int radius, int kind);
    // The rotation arrow around the whole diagram in the axis colour.
    void DrawRotationArrow(gfx::DrawContext& dc, bool flag);
    // The text centred in its box on the point at r - d, r or r + d; the box becomes the
    // last label rectangle.
    void DrawLabelInside(gfx::DrawContext& dc, int radius, double angle, std::wstring_view text);
    void DrawLabelAt(gfx::DrawContext& dc, int radius, double angle, std::wstring_view text);
    void DrawLabelOutside(gfx::DrawContext& dc, int radius, double angle, std::wstring_view text);
    // A disc of radius 5 in the marker colour at magnitude x scale; nothing for a missing
    // magnitude or angle.
    void DrawVectorMarker(gfx::DrawContext& dc, double magnitude, double angle);
    // A disc of half side s at PointOfComplex in the colour and alpha; nothing for a
    // missing part.
    void DrawComplexMarker(gfx::DrawContext& dc, std::complex<double> value, gfx::ColorRef colour,
                           uint8_t alpha, int half_size);
    // Green discs of diameter 6 at the points of the pairs (magnitude, angle in radians),
    // painted together at half opacity, so overlapping points do not darken; pairs with a
    // missing value are left out. Only the bounds are painted.
    void DrawPointCloud(gfx::DrawContext& dc, const std::vector<double>& magnitudes,
                        const std::vector<double>& angles);

    // --- State ---
    const gfx::Rect& Bounds() const { return bounds_; }
    const gfx::Rect& PlotRect() const { return plotRect_; }
    gfx::Point Centre() const { return centre_; }
    int Margin() const { return margin_; }
    int PlotRadius() const { return plotRadius_; }
    int OuterRadius() const { return outerRadius_; }
    double FullScale() const { return fullScale_; }
    double Scale() const { return scale_; }
    bool IsClockwise() const { return clockwise_; }
    double SectorAngle() const { return sectorAngle_; }
    const gfx::Rect& LastLabelRect() const { return lastLabelRect_; }
    // The four angle labels of the last DrawFrame: text, box and the colour drawn in.
    struct PlacedText {
        std::wstring text;
        gfx::Rect box;
        gfx::Colour colour;
    };
    const std::vector<PlacedText>& FrameLabels() const { return frameLabels_; }
    // How far a frame label stands beside its axis: a vector marker's disc (radius 5) on
    // the ring at that angle, and a pixel more.
    static constexpr int kFrameLabelGap = 6;
    const SkinResources& Skin() const { return skin_; }

  private:
    // The point rule; false when the result is not finite.
    bool Locate(double radius, double angle_rad, gfx::Point& out) const;
    bool LocateDegrees(double radius, double angle_deg, gfx::Point& out) const {
        return Locate(radius, angle_deg * kRadPerDeg, out);
    }
    gfx::Rect Square(int radius) const;
    void SetScale(double full_scale);
    // The label text of an angle ("%d°"), turned into -180 .. 180 from `from` on unless
    // "phase range" is 1.
    static std::wstring AngleText(int angle, int from);
    void DrawLabelCentred(gfx::DrawContext& dc, double radius, double angle,
                          std::wstring_view text);
    gfx::Rect BoxAt(gfx::Point p, gfx::Size size) const;

    static constexpr double kRadPerDeg = 3.14159265358979323846 / 180.0;

    gfx::Rect bounds_;
    gfx::Rect plotRect_;
    gfx::Point centre_;
    int margin_ = 0;
    int plotRadius_ = 0;
    int outerRadius_ = 0;
    double fullScale_ = 0.0;
    double scale_ = 0.0;
    bool clockwise_ = false;
    double zeroAngle_ = 0.0;    // radians
    double sectorAngle_ = 0.0;  // degrees; 0 until a sector count is set
    gfx::Rect lastLabelRect_;
    std::vector<PlacedText> frameLabels_;
    SkinResources skin_;
};
