#pragma once
// The cascade plot areas: traces drawn one behind the other in an oblique projection. The X
// and Y axes lie on the front face; the depth axis (zAxis) runs diagonally from the front
// face to the back face, and a trace at a depth is drawn on the front-face axes shifted up
// and right by that depth's pixel (SetDepth sets the shift as pixel offsets of the X and Y
// axes; everything mapped afterwards lands on that trace plane).
//
// The 3-D areas build on SignalWindow2D so that the front-face axes use the flat areas'
// label, tick and mapping code; the point of a value pair is the same rounded, clamped pair
// of pixels with the current offsets.
//
// Offsets are part of the axis state: an operation that sets a depth leaves them set,
// except the hit tests and the zoom, which reset them. A graph draws a cascade as: clip to
// the plot, DrawFrame, each trace (setting its depth), the cursor slice, then
// ClipOffAndResetDepth.
//
// The polygon buffer is reused across traces and drawings and only grows. UI thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "graphs/cascade_entry.h"
#include "graphs/signal_window.h"

struct ColorSet;

class SignalWindow3D : public SignalWindow2D {
  public:
    SignalWindow3D();

    // The base layout, then the faces: h = plot width / 3, l = plot height / 3 (truncated),
    // front = plot less h on the right and l at the top, back = plot less h on the left and
    // l at the bottom, depth axis 0 .. D = trunc(hypot(h, l)) pixels; shiftX = h / D and
    // shiftY = -l / D (both 0 when D is 0: a plot under 3 pixels has no depth).
    void SetArea(const gfx::Rect& rect, int32_t headerLines, bool withAxes);

    // The depth pixel of a depth value (rounded, clamped).
    int32_t DepthPixel(double depthValue) const;
    void SetDepth(double depthValue);
    void SetDepthPixel(int32_t pixel);
    void ClipOffAndResetDepth(gfx::DrawContext& dc);
    void ResetDepth();

    // The highlighted cross-section at the cursor index through the stored slice values
    // (sorted by depth) and, with DrawCursorSlice, the live trace's value at its depth. Drawn
    // in XOR mode with the cascade cursor pen and brush, so drawing it twice erases it.
    // Nothing when the index lies outside the X axis's fixed range or fewer than 3 points
    // were collected.
    void DrawCursorSlice(gfx::DrawContext& dc, int32_t index, double liveValue, double liveDepth,
                         const double* sliceValues, const double* sliceDepths, int32_t count);
    void DrawCursorSliceStored(gfx::DrawContext& dc, int32_t index, const double* sliceValues,
                               const double* sliceDepths, int32_t count);
    // One trace filled with the vertical gradient of seven colours (the scheme's cascade
    // colours when colour is black, else colour throughout), clipped to the trace's outline
    // (one point per pixel column at the column's highest value). Nothing when the depth maps
    // outside the depth axis. The offsets stay at the trace's depth.
    void DrawTraceGradient(gfx::DrawContext& dc, gfx::Colour colour, const double* values,
                           int32_t first, int32_t last, double depthValue);
    // A polyline of value pairs each at its own depth, with circle markers when asked and
    // the points are sparse; installs a Pt2Cursor3D over first .. last.
    void DrawXYZ(gfx::DrawContext& dc, const ColorSet& style, const double* xs, const double* ys,
                 const double* depths, int32_t first, int32_t last, bool markers);
    // A line from the value origin to (x, y) at a depth; nothing for an invalid value.
    void DrawVector3D(gfx::DrawContext& dc, const gfx::PenPtr& pen, double x, double y,
                      double depthValue);
    // The perspective frame: the back face's bottom and left edges, the floor diagonal and
    // the grid lines of the X and Y ticks across the floor and the back face.
    void DrawFrame(gfx::DrawContext& dc, bool drawMinor) const;

    // The two-coordinate cursor of a cascade over the list and its depths (neither owned).
    void SetCascadeCursor(const std::vector<CascadeEntry>* records, const double* depthValues,
                          const double* liveValues, double liveDepth, int32_t first,
                          int32_t last);
    // Zooms about the pointer at the depth of the trace under it; nothing when no trace is
    // found there.
    void ZoomAt(int32_t x, int32_t y, double factor, bool zoomX, bool zoomY) override;

    // The points the last slice or trace collected.
    const std::vector<gfx::Point>& PolygonPoints() const { return points_; }
    size_t PolygonCapacity() const { return capacity_; }

    gfx::Rect frontFace;
    gfx::Rect backFace;
    Axe zAxis;
    double shiftX = 1.0;
    double shiftY = 1.0;

  protected:
    // Prepares the buffer for up to n points (it grows, never shrinks) and empties it.
    void BeginPolygon(size_t n);
    void AddSlicePoint(double x, double y, int32_t depthPixel);
    void AddSlicePointAtDepth(double x, double y, double depthValue);
    bool WithinZSpan(int32_t pixel) const;

  private:
    void DrawSlice(gfx::DrawContext& dc, int32_t index, bool withLive, double liveValue,
                   double liveDepth, const double* sliceValues, const double* sliceDepths,
                   int32_t count);

    std::vector<gfx::Point> points_;
    size_t usable_ = 0;
    size_t capacity_ = 0;
};

class SignalWindow3DProporcional : public SignalWindow3D {};

// Polar traces (order vectors) on the cascade's trace planes: round through range factors.
class SignalWindow3DPolar : public SignalWindow3D {
  public:
    SignalWindow3DPolar() { polar = true; }
    // The 3-D layout; then the longer of the two front-face spans gets the range factor of
    // their ratio (none when a span is 0).
    void SetArea(const gfx::Rect& rect, int32_t headerLines, bool withAxes);
    // The axis cross and the rings of the X ticks on the trace plane of a depth.
    void DrawGrid(gfx::DrawContext& dc, double depthValue);
};

// The cursor of DrawXYZ: the nearest point by squared pixel distance, each point at its own
// depth; the offsets are reset afterwards. Borrows the arrays.
class Pt2Cursor3D final : public Pt2Cursor {
  public:
    Pt2Cursor3D(SignalWindow3D& area, const double* xs, const double* ys, const double* depths,
                int32_t first, int32_t last)
        : area_(area), xs_(xs), ys_(ys), depths_(depths), first_(first), last_(last) {}
    bool IndexAt(gfx::Point point, int32_t& index) const override;
    const double* DepthValues() const override { return depths_; }

  private:
    SignalWindow3D& area_;  // not owned
    const double* xs_;
    const double* ys_;
    const double* depths_;
    int32_t first_;
    int32_t last_;
};

// The cascade's two-coordinate cursor: which index of which stored trace (or of the live
// one) lies nearest a pixel, the trace reported by its time. The earlier record and the
// lower index win ties; the offsets are 0 again afterwards.
class Pt2Cursor2Cascade final : public Pt2Cursor2 {
  public:
    Pt2Cursor2Cascade(SignalWindow3D& area, const std::vector<CascadeEntry>* records,
                      const double* depthValues, const double* liveValues, double liveDepth,
                      int32_t first, int32_t last)
        : area_(area), records_(records), depths_(depthValues), live_(liveValues),
          liveDepth_(liveDepth), first_(first), last_(last) {}
    bool IndexAt(gfx::Point point, int32_t& index, double& second) const override;
    // The same, also giving the depth of the trace that holds the point (-1.0 for none).
    bool IndexAtDepth(gfx::Point point, int32_t& index, double& second, double& depth) const;

  private:
    SignalWindow3D& area_;  // not owned
    const std::vector<CascadeEntry>* records_;
    const double* depths_;
    const double* live_;
    double liveDepth_;
    int32_t first_;
    int32_t last_;
};
